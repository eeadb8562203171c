/*
 * Puts off writing a store by a single-shot timer and keeps a list of the living savers for lookup
 * by name. Schedule starts the timer, and both its timeout and Flush end in save(), which runs the
 * callback given at construction.
 */
#include "KStoreSaver.h"

#include <QList>
#include <QThread>

namespace korva {

namespace {

std::chrono::milliseconds& delay()
{
    static std::chrono::milliseconds current{1000};
    return current;
}

QList<TKStoreSaver*>& savers()
{
    static QList<TKStoreSaver*> live;
    return live;
}

} // namespace

TKStoreSaver::TKStoreSaver(const QString& name, std::function<void()> save, QObject* parent)
    : QObject(parent), m_name(name), m_save(std::move(save))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TKStoreSaver::save);
    savers().append(this);
}

TKStoreSaver::~TKStoreSaver()
{
    savers().removeOne(this);
}

std::chrono::milliseconds TKStoreSaver::Delay()
{
    return delay();
}

void TKStoreSaver::SetDelay(std::chrono::milliseconds value)
{
    delay() = value;
}

TKStoreSaver* TKStoreSaver::Find(const QString& name)
{
    for (TKStoreSaver* saver : savers())
        if (saver->m_name == name)
            return saver;
    return nullptr;
}

void TKStoreSaver::Schedule()
{
    // A QTimer may only be started from its own thread, so the call is queued there and runs again
    // from the top.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TKStoreSaver::Schedule, Qt::QueuedConnection);
        return;
    }
    // Not restarted by later changes: a steady stream of them still gets written every delay.
    if (!m_timer.isActive())
        m_timer.start(delay());
}

void TKStoreSaver::Follow(const StoreNotifier* notifier)
{
    connect(notifier, &StoreNotifier::listChanged, this, &TKStoreSaver::Schedule);
}

void TKStoreSaver::Flush()
{
    if (!m_timer.isActive())
        return;
    // Stopped before saving, so that the timer does not fire afterwards and write the same changes
    // twice.
    m_timer.stop();
    save();
}

void TKStoreSaver::save()
{
    // Counted before the callback runs, so a save that fails counts too.
    ++m_saves;
    if (m_save)
        m_save();
}

} // namespace korva
