#include "KStoreFile.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>

namespace korva {

namespace {

QSet<QString>& unreadable()
{
    static QSet<QString> paths;
    return paths;
}

QString key(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

bool ReadStoreFile(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return true;
}

void MarkUnreadable(const QString& path)
{
    unreadable().insert(key(path));
}

bool LoadStoreFile(const QString& path, const std::function<void(TKStream&)>& parse)
{
    QByteArray data;
    try {
        if (!ReadStoreFile(path, data))
            return false;
        TKStream stream(data);
        parse(stream);
    } catch (...) {
        MarkUnreadable(path);
        throw;
    }
    return true;
}

void SaveStoreFile(const QString& path, const std::function<void(TKStream&)>& write, bool ownerOnly)
{
    TKStream stream;
    write(stream);
    WriteStoreFile(path, stream.Data(), ownerOnly);
}

void WriteStoreFile(const QString& path, const QByteArray& data, bool ownerOnly)
{
    if (unreadable().contains(key(path)) && QFile::exists(path)) {
        QString aside = path + QStringLiteral(".unreadable");
        for (int n = 1; QFile::exists(aside); ++n)
            aside = path + QStringLiteral(".unreadable.%1").arg(n);
        if (!QFile::rename(path, aside))
            throw Error(QStringLiteral("Cannot keep the unreadable file \"%1\" aside").arg(path));
    }
    unreadable().remove(key(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    if (ownerOnly)
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    if (file.write(data) != data.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace korva
