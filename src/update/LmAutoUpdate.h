#pragma once

// The update manifest's items, their parse from XML, and the tests that decide whether the
// local installation needs an item. Downloading, verification and applying build on these.

#include <QList>
#include <QString>

#include <functional>

namespace korva {

struct TLmAppUpdateItem {
    int32_t Kind = 0; // 0 file, 1 data value, 2 program to run, 3 custom
    QString DisplayName;
    QString Source;  // URL of the file (kinds 0, 2, 3) or the value to write (kind 1)
    QString Version; // dotted, e.g. 1.2.0.31
    int32_t Size = 0;
    QString Target; // kind 0: destination folder; kind 2: installed file; macros allowed
    int32_t Confirm = 0;
    QString DownloadDir;
    bool operator==(const TLmAppUpdateItem&) const = default;
};

class TLmAppUpdateItems : public QList<TLmAppUpdateItem> {
public:
    // Custom items (kind 3): whether one is needed (false when unset), and how it is applied.
    std::function<void(TLmAppUpdateItems&, TLmAppUpdateItem&, bool& needsUpdate)> OnCustomCheck;
    std::function<void(TLmAppUpdateItems&, TLmAppUpdateItem&)> OnCustomApply;
};

// Every element child of the document element is one item; its children "type",
// "displayname", "source", "version", "size", "target" and "confirm" give the fields. Raises
// on a document that is not well-formed and on integers that do not convert.
TLmAppUpdateItems ParseManifest(const QByteArray& xml);

// The folders the macros stand for: "$APP" the running program's folder (no trailing
// separator), "$WIN" and "$SYS" the system's folders.
struct TLmMacroFolders {
    QString App, Win, Sys;
};
// Replaces $APP, $WIN and $SYS, in that order, ignoring case.
QString ExpandUpdateMacros(const QString& text, const TLmMacroFolders& folders);

// The document name of a URL: what follows the last "/" of its path.
QString DocumentName(const QString& url);

// Whether the item's version is newer than the file's: both split at "." and padded to four
// parts, compared part by part as text (ordinal); the first greater part decides.
bool IsVersionNewer(const QString& itemVersion, const QString& fileVersion);

// The version of an installed file (empty when it has none).
using TLmFileVersion = std::function<QString(const QString& path)>;
// The needs-update test of one item.
bool NeedsUpdate(TLmAppUpdateItems& items, TLmAppUpdateItem& item, const TLmMacroFolders& folders,
                 const TLmFileVersion& fileVersion);

} // namespace korva
