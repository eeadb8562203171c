/*
 * Reads and replaces whole files, with a lock file keeping writers apart and a process-wide table
 * recording files that failed to load. MarkUnreadable enters a path in the table; the next
 * WriteStoreFile for it takes the lock, renames the old file aside, notes the new name and then
 * commits the data. Paths are compared in absolute form, and a count per thread lets a thread take
 * a lock it already holds. RemoveStaleTemporaries takes the same lock, so it does not compete with
 * a writer's temporary file.
 */
#include "StoreFile.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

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

// The store locks this thread holds, and how often each.
QHash<QString, int>& heldHere()
{
    thread_local QHash<QString, int> held;
    return held;
}

} // namespace

TKStoreLock::TKStoreLock(const QString& path, std::chrono::milliseconds wait) : m_key(key(path))
{
    if (!take(wait)) {
        const QString reason =
            m_file && m_file->error() == QLockFile::LockFailedError
                ? QStringLiteral("another program is writing it")
                : QStringLiteral("cannot create \"%1\"").arg(LockFileName(m_key));
        throw Error(QStringLiteral("Cannot lock file \"%1\": %2").arg(path, reason));
    }
}

TKStoreLock::TKStoreLock(const QString& path, Attempt) : m_key(key(path))
{
    take(std::chrono::milliseconds(0));
}

std::unique_ptr<TKStoreLock> TKStoreLock::TryLock(const QString& path)
{
    return std::unique_ptr<TKStoreLock>(new TKStoreLock(path, Attempt{}));
}

bool TKStoreLock::take(std::chrono::milliseconds wait)
{
    // The lookup inserts a count of 0 for a new path. The failure branch removes that entry again,
    // and depth must not be used after that.
    int& depth = heldHere()[m_key];
    if (depth > 0) {
        ++depth;
        return m_held = true;
    }
    m_file = std::make_unique<QLockFile>(LockFileName(m_key));
    m_file->setStaleLockTime(kStaleTime);
    // Polled in short steps rather than with QLockFile's own doubling sleeps: writers hold the
    // lock for milliseconds.
    const QDeadlineTimer deadline(wait);
    // The first attempt comes before the deadline is checked, so a wait of 0 still tries once.
    while (!m_file->tryLock(0)) {
        if (m_file->error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            heldHere().remove(m_key);
            return false;
        }
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(deadline.remainingTime(), 1)));
    }
    depth = 1;
    return m_held = true;
}

TKStoreLock::~TKStoreLock()
{
    if (!m_held)
        return;
    // The count belongs to the thread, so a lock must be released on the thread that took it. The
    // outer object owns the lock file and must outlive the inner ones.
    QHash<QString, int>& held = heldHere();
    if (--held[m_key] <= 0)
        held.remove(m_key);
    // m_file, when this was the outer hold, unlocks as it goes.
}

int RemoveStaleTemporaries(const QString& path, std::chrono::milliseconds age)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        return 0;
    const QString name = info.fileName();
    const QStringList found =
        dir.entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    // Checked before locking, so that a folder with nothing to remove gets no lock file.
    if (found.isEmpty())
        return 0;
    const auto lock = TKStoreLock::TryLock(path);
    if (!lock->Held())
        return 0;
    // The wildcard lets through any six characters; this narrows them to letters and digits, so
    // name.aB3x9Z matches and name.ab-cde does not.
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(name) +
                                       QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime now = QDateTime::currentDateTime();
    int removed = 0;
    for (const QString& entry : found) {
        const QFileInfo file(dir.filePath(entry));
        if (!temporary.match(entry).hasMatch() || file.isSymLink())
            continue;
        if (file.lastModified().msecsTo(now) > age.count() && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

bool ReadStoreFile(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    data = file.readAll();
    // readAll cannot signal a failure itself, so a partial read shows up only here.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return true;
}

void MarkUnreadable(const QString& path, const QString& reason)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const QString k = key(path);
    // A second mark before the next save keeps the first reason; after that save, a new mark adds
    // another entry.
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
    // Held until the function returns, so other writers see the rename and the commit as one step.
    const TKStoreLock storeLock(path);
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const QString k = key(path);
        if (r.pending.contains(k) && QFile::exists(path)) {
            QString aside = path + QStringLiteral(".unreadable");
            for (int n = 1; QFile::exists(aside); ++n)
                aside = path + QStringLiteral(".unreadable.%1").arg(n);
            // A failed rename raises before anything is written and leaves the mark in place, so
            // the next save tries again.
            if (!QFile::rename(path, aside))
                throw Error(
                    QStringLiteral("Cannot keep the unreadable file \"%1\" aside").arg(path));
            // Entries from earlier rounds already have a KeptAs and keep it.
            for (TKUnreadableStore& store : r.found)
                if (store.Path == k && store.KeptAs.isEmpty())
                    store.KeptAs = key(aside);
        }
        r.pending.removeAll(k);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    // Set before the data goes in; the rename on commit carries the mode over.
    if (ownerOnly)
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    if (file.write(data) != data.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace korva
