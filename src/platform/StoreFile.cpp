#include "StoreFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

#include <sys/stat.h>

namespace korva {

namespace {

struct Registry {
    std::mutex mutex;
    QList<TKUnreadableStore> found; // every one of this run
    QList<QString> pending;         // marked and not yet kept aside
};

Registry& registry()
{
    static Registry instance;
    return instance;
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

void MarkUnreadable(const QString& path, const QString& reason)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const QString k = key(path);
    if (!r.pending.contains(k)) {
        r.pending.append(k);
        r.found.append({k, reason, QString()});
    }
}

QList<TKUnreadableStore> UnreadableStores()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.found;
}

void WriteStoreFile(const QString& path, const QByteArray& data, bool ownerOnly)
{
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const QString k = key(path);
        if (r.pending.contains(k) && QFile::exists(path)) {
            QString aside = path + QStringLiteral(".unreadable");
            for (int n = 1; QFile::exists(aside); ++n)
                aside = path + QStringLiteral(".unreadable.%1").arg(n);
            if (!QFile::rename(path, aside))
                throw Error(
                    QStringLiteral("Cannot keep the unreadable file \"%1\" aside").arg(path));
            for (TKUnreadableStore& store : r.found)
                if (store.Path == k && store.KeptAs.isEmpty())
                    store.KeptAs = key(aside);
        }
        r.pending.removeAll(k);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    if (ownerOnly)
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    if (file.write(data) != data.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace korva
