// A report's .pmd file, read through the file loader; the lists it holds, written again, must
// read back to the same text.

#include "FuzzSupport.h"

#include "reports/KPmd.h"

#include <QFile>

using namespace korva;
using namespace korva::fuzz;

namespace {

QByteArray joined(const TKLines& lines)
{
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines.at(i) + "\r\n";
    return text;
}

QString fileName;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    usePrivateHome();
    fileName = qEnvironmentVariable("KORVA_HOME") + QStringLiteral("/input.pmd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    TKPmdLists lists;
    lists.LoadFromFile(fileName);

    // A section too short to hold a keyword reads as an empty list of no kind, which has no
    // written form; every other list must come back as it was.
    TKPmdLists kept;
    for (int i = 0; i < lists.Count(); ++i)
        if (!lists[i].IsEmpty())
            kept.Add(lists[i]);
    TKLines written;
    kept.SaveToLines(written);
    TKPmdLists reread;
    reread.LoadFromLines(written);
    TKLines rewritten;
    reread.SaveToLines(rewritten);
    requireSame(joined(written), joined(rewritten), "pmd");
    return 0;
}
