/*
 * Turns an update manifest into items and decides which of them the installation needs.
 * ParseManifest converts the fields through toInteger and toDigest and throws on the first bad
 * one, so a caller gets a full list or none. NeedsUpdate then tests one item at a time, with the
 * local files and the caller's fileVersion as its sources. Two version tests work side by side:
 * CompareVersions orders parts as numbers and backs IsDowngrade, while IsVersionNewer compares
 * them as text.
 */
#include "LmAutoUpdate.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace korva {

namespace {

// Empty text and numbers beyond the range of int are refused as well as letters. The message
// quotes the text untrimmed, as the manifest gave it.
int32_t toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(
            QCoreApplication::translate("UpdateManifest", "'%1' is not a valid integer value")
                .arg(text));
    return value;
}

QByteArray toDigest(const QString& text)
{
    const QByteArray hex = text.trimmed().toLatin1();
    static const QByteArray digits("0123456789abcdefABCDEF");
    // Checked before fromHex, which skips characters that are not hex digits instead of failing.
    // 64 digits give the 32 bytes of a SHA-256 digest.
    const bool valid = hex.size() == 64 && std::all_of(hex.begin(), hex.end(),
                                                       [](char c) { return digits.contains(c); });
    if (!valid)
        throw Error(
            QCoreApplication::translate("UpdateManifest", "'%1' is not a valid SHA-256 digest")
                .arg(text));
    return QByteArray::fromHex(hex);
}

// A version part as a number when it is one (leading zeros do not count), else as text.
int comparePart(const QString& a, const QString& b)
{
    const auto isNumber = [](const QString& s) {
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    };
    // One part that is not a number makes both compare as text: "3b" against "10" is greater,
    // since "3" sorts after "1".
    if (!isNumber(a) || !isNumber(b))
        return QString::compare(a, b, Qt::CaseSensitive);
    const auto significant = [](const QString& s) {
        qsizetype first = 0;
        // Stops before the last digit, so "000" becomes "0" and not an empty string.
        while (first < s.size() - 1 && s[first] == QLatin1Char('0'))
            ++first;
        return s.mid(first);
    };
    const QString x = significant(a), y = significant(b);
    // Without leading zeros the longer number is the larger, as 10 against 9. Digits of equal
    // length sort as text just as they do by value, so no part is too long to compare.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return QString::compare(x, y, Qt::CaseSensitive);
}

} // namespace

bool NamesFile(const TLmAppUpdateItem& item)
{
    return item.Kind != 1 && !item.Source.trimmed().isEmpty();
}

TLmAppUpdateItems ParseManifest(const QByteArray& xml, TLmManifestInfo* info)
{
    TLmAppUpdateItems items;
    TLmManifestInfo header;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        throw Error(QCoreApplication::translate("UpdateManifest", "Invalid update manifest: %1")
                        .arg(reader.errorString()));
    // A manifest without the attribute keeps serial 0, but an empty or negative one is refused.
    if (reader.attributes().hasAttribute(QLatin1String("serial"))) {
        const QString text = reader.attributes().value(QLatin1String("serial")).toString();
        bool ok = false;
        header.Serial = text.trimmed().toLongLong(&ok);
        if (!ok || header.Serial < 0)
            throw Error(QCoreApplication::translate("UpdateManifest",
                                                    "'%1' is not a valid publication number")
                            .arg(text));
    }
    // Children of the document element: one item each, whatever its name.
    while (reader.readNextStartElement()) {
        TLmAppUpdateItem item;
        if (reader.attributes().hasAttribute(QLatin1String("sha256")))
            item.Sha256 = toDigest(reader.attributes().value(QLatin1String("sha256")).toString());
        while (reader.readNextStartElement()) {
            const QString name = reader.name().toString();
            // Reads up to the element's end tag, so the loop goes on with the next sibling.
            // Elements of unknown name are read and dropped, and of a repeated name the last one
            // counts.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("type"))
                item.Kind = toInteger(text);
            else if (name == QLatin1String("displayname"))
                item.DisplayName = text;
            else if (name == QLatin1String("source"))
                item.Source = text;
            else if (name == QLatin1String("version"))
                item.Version = text;
            else if (name == QLatin1String("size"))
                item.Size = toInteger(text);
            else if (name == QLatin1String("target"))
                item.Target = text;
            else if (name == QLatin1String("confirm"))
                item.Confirm = toInteger(text);
        }
        items.append(item);
    }
    // The loops end in the same way at a closing tag and at a parse error; only this test tells a
    // complete list from a broken one.
    if (reader.hasError())
        throw Error(QCoreApplication::translate("UpdateManifest", "Invalid update manifest: %1")
                        .arg(reader.errorString()));
    // A file the manifest does not bind by its digest could be swapped for any other file the
    // publisher ever signed.
    for (const TLmAppUpdateItem& item : items)
        if (NamesFile(item) && item.Sha256.isEmpty())
            throw Error(
                QCoreApplication::translate(
                    "UpdateManifest", "Update refused: the manifest gives no SHA-256 digest for %1")
                    .arg(item.Source));
    // Written last, so a refused manifest leaves the caller's info as it was.
    if (info)
        *info = header;
    return items;
}

QString ExpandUpdateMacros(const QString& text, const TLmMacroFolders& folders)
{
    QString out = text;
    // A macro is replaced wherever it stands: with App as /opt/k, "$app/data" becomes
    // "/opt/k/data".
    out.replace(QStringLiteral("$APP"), folders.App, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$WIN"), folders.Win, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$SYS"), folders.Sys, Qt::CaseInsensitive);
    return out;
}

QString DocumentName(const QString& url)
{
    // QUrl keeps query and fragment out of the path, so "files/setup.bin?x=1" gives "setup.bin". A
    // path that ends in "/" gives an empty name.
    const QString path = QUrl(url).path();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsVersionNewer(const QString& itemVersion, const QString& fileVersion)
{
    if (itemVersion.trimmed().isEmpty())
        return false;
    QStringList item = itemVersion.split(QLatin1Char('.'));
    QStringList file = fileVersion.isEmpty() ? QStringList() : fileVersion.split(QLatin1Char('.'));
    while (item.size() < 4)
        item.append(QStringLiteral("0"));
    while (file.size() < 4)
        file.append(QStringLiteral("0"));
    for (int i = 0; i < 4; ++i)
        if (QString::compare(item[i], file[i], Qt::CaseSensitive) > 0)
            return true;
    return false;
}

int CompareVersions(const QString& a, const QString& b)
{
    QStringList x = a.trimmed().split(QLatin1Char('.'));
    QStringList y = b.trimmed().split(QLatin1Char('.'));
    while (x.size() < y.size())
        x.append(QStringLiteral("0"));
    while (y.size() < x.size())
        y.append(QStringLiteral("0"));
    for (qsizetype i = 0; i < x.size(); ++i)
        if (const int order = comparePart(x[i].trimmed(), y[i].trimmed()); order != 0)
            return order < 0 ? -1 : 1;
    return 0;
}

bool IsDowngrade(const QString& version, const QString& installedVersion)
{
    if (version.trimmed().isEmpty() || installedVersion.trimmed().isEmpty())
        return false;
    return CompareVersions(version, installedVersion) < 0;
}

bool NeedsUpdate(TLmAppUpdateItems& items, TLmAppUpdateItem& item, const TLmMacroFolders& folders,
                 const TLmFileVersion& fileVersion)
{
    switch (item.Kind) {
    case 0: {
        const QFileInfo local(ExpandUpdateMacros(item.Target, folders) + QLatin1Char('/') +
                              DocumentName(item.Source));
        if (!local.exists())
            return true;
        const QString installed = fileVersion(local.absoluteFilePath());
        // Must come before IsVersionNewer, which takes 1.0.5 for newer than 2.0.1 because of its
        // third part.
        if (IsDowngrade(item.Version, installed))
            return false;
        if (IsVersionNewer(item.Version, installed))
            return true;
        // Reached when the versions do not settle it, such as equal or unknown ones. An item
        // without a size has 0 here, so a local file that is not empty differs.
        return local.size() != item.Size;
    }
    case 1:
        // Nothing is compared with the value now stored, so data values are written on each
        // applied update.
        return true;
    case 2: {
        const QString target = ExpandUpdateMacros(item.Target, folders);
        if (!QFileInfo::exists(target))
            return true;
        const QString installed = fileVersion(target);
        // Size plays no part for a program: once its target exists, an item without a version is
        // not needed.
        return !IsDowngrade(item.Version, installed) && IsVersionNewer(item.Version, installed);
    }
    case 3: {
        bool needed = false;
        if (items.OnCustomCheck)
            items.OnCustomCheck(items, item, needed);
        return needed;
    }
    // An unknown kind counts as not needed, so the engine drops it from the list before it
    // downloads.
    default:
        return false;
    }
}

} // namespace korva
