// The update manifest: the XML parse, and the version and name helpers on what it gives.

#include "FuzzSupport.h"

#include "platform/Error.h"
#include "update/LmAutoUpdate.h"

using namespace korva;
using namespace korva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLmAppUpdateItems items;
    try {
        items = ParseManifest(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Error&) {
        return 0;
    }
    const TLmMacroFolders folders{QStringLiteral("/app"), QStringLiteral("/win"),
                                  QStringLiteral("/sys")};
    QString previous = QStringLiteral("1.0.0.0");
    for (const TLmAppUpdateItem& item : items) {
        // What the parse promises: every file it lets through is bound by a whole digest.
        if (!item.Sha256.isEmpty() && item.Sha256.size() != 32)
            std::abort();
        if (NamesFile(item) && item.Sha256.isEmpty())
            std::abort();
        // The order of versions decides what is a downgrade: it must not depend on the side.
        if (CompareVersions(item.Version, item.Version) != 0 ||
            CompareVersions(item.Version, previous) != -CompareVersions(previous, item.Version))
            std::abort();
        IsVersionNewer(item.Version, previous);
        DocumentName(item.Source);
        ExpandUpdateMacros(item.Target, folders);
        previous = item.Version;
    }
    return 0;
}
