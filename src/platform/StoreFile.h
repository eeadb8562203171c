#pragma once

// Reading and writing whole store files: writes are atomic (a temporary file renamed over the
// old one), and a file that failed to load is kept aside as <name>.unreadable before anything is
// written over it, so nothing the user had is lost.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace korva {

// The whole file; false when it does not exist. Read errors raise.
bool ReadStoreFile(const QString& path, QByteArray& data);
// Remembers that path could not be loaded, and why.
void MarkUnreadable(const QString& path, const QString& reason = QString());
// Replaces path atomically with data, under the file's lock; ownerOnly makes it readable by the
// owner only (files holding passwords). A file marked unreadable is first renamed aside. Failures
// raise.
void WriteStoreFile(const QString& path, const QByteArray& data, bool ownerOnly = false);

// The lock of a store file, <path>.lock beside it, held by every writer of the file (this
// program's other threads, korva-cli, a second console) around its whole read-modify-write, so
// that no writer puts back a file read before another's change. The thread holding it may take
// it again: the inner hold changes nothing. A lock whose holder died is taken over at once, one
// held for longer than kStaleTime (a writer that hangs: a save takes milliseconds) as well.
class TKStoreLock {
public:
    static constexpr std::chrono::milliseconds kStaleTime{10000};
    // Longer than kStaleTime, so that a writer that hangs is outwaited rather than failing.
    static constexpr std::chrono::milliseconds kWaitTime{15000};

    // Waits for the lock up to wait; raises when it cannot be had.
    explicit TKStoreLock(const QString& path, std::chrono::milliseconds wait = kWaitTime);
    // Tries once, without waiting or raising: Held tells.
    static std::unique_ptr<TKStoreLock> TryLock(const QString& path);
    ~TKStoreLock();
    TKStoreLock(const TKStoreLock&) = delete;
    TKStoreLock& operator=(const TKStoreLock&) = delete;

    bool Held() const { return m_held; }
    static QString LockFileName(const QString& path) { return path + QStringLiteral(".lock"); }

private:
    struct Attempt {};
    TKStoreLock(const QString& path, Attempt);
    bool take(std::chrono::milliseconds wait);

    QString m_key;
    std::unique_ptr<QLockFile> m_file; // null while nested in an outer hold
    bool m_held = false;
};

// How old a temporary file left beside a store must be before it counts as left by a killed
// writer.
inline constexpr std::chrono::milliseconds kStaleTemporaryAge{60000};
// Removes the temporary files a writer killed in the middle of a save left beside path
// (<name>.XXXXXX, as the atomic save names them) that are older than age. Only under the store's
// lock: while another writer holds it, its temporary may be in use and nothing is removed. The
// number removed.
int RemoveStaleTemporaries(const QString& path, std::chrono::milliseconds age = kStaleTemporaryAge);

struct TKUnreadableStore {
    QString Path;   // absolute
    QString Reason; // the load error
    QString KeptAs; // where it was renamed to; empty until a save kept it aside
};
// Every store file of this run that could not be read, in the order found; the programs tell
// the user about them.
QList<TKUnreadableStore> UnreadableStores();

} // namespace korva
