#include "KStoreWatcher.h"

#include <QFileInfo>
#include <QList>

namespace korva {

namespace {

std::chrono::milliseconds& delay()
{
    static std::chrono::milliseconds current{200};
    return current;
}

QList<TKStoreWatcher*>& watchers()
{
    static QList<TKStoreWatcher*> live;
    return live;
}

} // namespace

TKStoreWatcher::TKStoreWatcher(const QString& path, std::function<void()> changed, QObject* parent)
    : QObject(parent), m_path(QFileInfo(path).absoluteFilePath()), m_changed(std::move(changed))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_checks;
        if (m_changed)
            m_changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TKStoreWatcher::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TKStoreWatcher::noticed);
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    watchFile();
    watchers().append(this);
}

TKStoreWatcher::~TKStoreWatcher()
{
    watchers().removeOne(this);
}

std::chrono::milliseconds TKStoreWatcher::Delay()
{
    return delay();
}

void TKStoreWatcher::SetDelay(std::chrono::milliseconds value)
{
    delay() = value;
}

TKStoreWatcher* TKStoreWatcher::Find(const QString& name)
{
    for (TKStoreWatcher* watcher : watchers())
        if (QFileInfo(watcher->m_path).fileName() == name)
            return watcher;
    return nullptr;
}

void TKStoreWatcher::noticed()
{
    // The file renamed over the old one is not watched yet.
    watchFile();
    // Not restarted by later changes: a steady stream of changes in the folder still gets the
    // file looked at every delay. Saves rename whole files, so any moment shows a whole one.
    if (!m_timer.isActive())
        m_timer.start(delay());
}

void TKStoreWatcher::watchFile()
{
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

} // namespace korva
