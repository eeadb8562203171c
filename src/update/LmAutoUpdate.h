#pragma once

// The update manifest's items, their parse from XML, and the tests that decide whether the
// local installation needs an item. Downloading, verification and applying build on these.

#include <QByteArray>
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
    // The SHA-256 of the item's file (32 bytes) from the manifest's "sha256" attribute; every
    // item that names a file has one, items that name none (data values) need none.
    QByteArray Sha256;
    bool operator==(const TLmAppUpdateItem&) const = default;
};

class TLmAppUpdateItems : public QList<TLmAppUpdateItem> {
public:
    // Custom items (kind 3): whether one is needed (false when unset), and how it is applied.
    std::function<void(TLmAppUpdateItems&, TLmAppUpdateItem&, bool& needsUpdate)> OnCustomCheck;
    std::function<void(TLmAppUpdateItems&, TLmAppUpdateItem&)> OnCustomApply;
};

// What a manifest says about itself, from the attributes of its document element.
struct TLmManifestInfo {
    // The publication number ("serial" on the document element); 0 when it carries none.
    qint64 Serial = 0;
};

// Every element child of the document element is one item; its children "type",
// "displayname", "source", "version", "size", "target" and "confirm" give the fields, its
// attribute "sha256" the digest of its file (64 hex digits). Raises on a document that is not
// well-formed, on integers and digests that do not convert, and on an item that names a file but
// gives no digest: the signed manifest is what vouches for every file it names.
TLmAppUpdateItems ParseManifest(const QByteArray& xml, TLmManifestInfo* info = nullptr);

// Whether an item names a file to download: every kind but data values, given a source.
bool NamesFile(const TLmAppUpdateItem& item);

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

// Orders two dotted versions by the numbers of their parts (missing parts count as 0; a part
// that is not a number is compared as text): negative, zero or positive.
int CompareVersions(const QString& a, const QString& b);
// Whether a version is lower than an installed one; never when either is unknown (empty).
bool IsDowngrade(const QString& version, const QString& installedVersion);

// The version of an installed file (empty when it has none).
using TLmFileVersion = std::function<QString(const QString& path)>;
// The needs-update test of one item. A file or program whose version is lower than the installed
// one's is never needed, whatever the text comparison of IsVersionNewer or the sizes say.
bool NeedsUpdate(TLmAppUpdateItems& items, TLmAppUpdateItem& item, const TLmMacroFolders& folders,
                 const TLmFileVersion& fileVersion);

} // namespace korva
