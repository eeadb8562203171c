#include "LmAutoUpdate.h"

#include "platform/Error.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace korva {

namespace {

int32_t toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

TLmAppUpdateItems ParseManifest(const QByteArray& xml)
{
    TLmAppUpdateItems items;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        throw Error(QStringLiteral("Invalid update manifest: %1").arg(reader.errorString()));
    // Children of the document element: one item each, whatever its name.
    while (reader.readNextStartElement()) {
        TLmAppUpdateItem item;
        while (reader.readNextStartElement()) {
            const QString name = reader.name().toString();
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
    if (reader.hasError())
        throw Error(QStringLiteral("Invalid update manifest: %1").arg(reader.errorString()));
    return items;
}

QString ExpandUpdateMacros(const QString& text, const TLmMacroFolders& folders)
{
    QString out = text;
    out.replace(QStringLiteral("$APP"), folders.App, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$WIN"), folders.Win, Qt::CaseInsensitive);
    out.replace(QStringLiteral("$SYS"), folders.Sys, Qt::CaseInsensitive);
    return out;
}

QString DocumentName(const QString& url)
{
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

bool NeedsUpdate(TLmAppUpdateItems& items, TLmAppUpdateItem& item, const TLmMacroFolders& folders,
                 const TLmFileVersion& fileVersion)
{
    switch (item.Kind) {
    case 0: {
        const QFileInfo local(ExpandUpdateMacros(item.Target, folders) + QLatin1Char('/') +
                              DocumentName(item.Source));
        if (!local.exists())
            return true;
        if (IsVersionNewer(item.Version, fileVersion(local.absoluteFilePath())))
            return true;
        return local.size() != item.Size;
    }
    case 1:
        return true;
    case 2: {
        const QString target = ExpandUpdateMacros(item.Target, folders);
        return !QFileInfo::exists(target) || IsVersionNewer(item.Version, fileVersion(target));
    }
    case 3: {
        bool needed = false;
        if (items.OnCustomCheck)
            items.OnCustomCheck(items, item, needed);
        return needed;
    }
    default:
        return false;
    }
}

} // namespace korva
