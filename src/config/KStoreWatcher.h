#pragma once

// Noticing that a store file changed on disk, written by this program or another one. The file
// and its folder are both watched: a save renames a new file over the old one, which ends a
// watch on the file alone, and the folder sees the new one come. Changes that come together are
// told once, a short delay after the first of them.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace korva {

class TKStoreWatcher : public QObject {
    Q_OBJECT
public:
    // changed runs on this object's thread; it reads the file itself and tells its own writes
    // from another program's. The folder of path must exist.
    TKStoreWatcher(const QString& path, std::function<void()> changed, QObject* parent = nullptr);
    ~TKStoreWatcher() override;
    TKStoreWatcher(const TKStoreWatcher&) = delete;
    TKStoreWatcher& operator=(const TKStoreWatcher&) = delete;

    // How long after the first change of a burst it is told: a fifth of a second unless changed
    // (tests make it short). Watchers take it when they start their timer.
    static std::chrono::milliseconds Delay();
    static void SetDelay(std::chrono::milliseconds delay);
    // The watcher of the store of that file name while one lives; null otherwise.
    static TKStoreWatcher* Find(const QString& name);

    const QString& Path() const { return m_path; }
    // How often changed has run.
    int Checks() const { return m_checks; }

private:
    void noticed();
    void watchFile();

    QString m_path;
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    int m_checks = 0;
};

} // namespace korva
