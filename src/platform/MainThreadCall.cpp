/*
 * Hands functions from other threads to the thread that owns m_context, through one queue guarded
 * by m_mutex. Call queues a record on its own stack and sleeps until it is done or has left the
 * queue unrun; Post queues a heap record that nobody waits for. DeliverPending takes them in
 * order, started by a queued event or by ServeUntil, and m_changed wakes both the sleeping callers
 * and ServeUntil.
 */
#include "MainThreadCall.h"

#include <QThread>

#include <algorithm>

namespace korva {

TKMainThreadCaller::TKMainThreadCaller() = default;

TKMainThreadCaller::~TKMainThreadCaller()
{
    // A worker must not outlive its caller; end any wait that is left.
    Cancel();
    std::lock_guard lock(m_mutex);
    for (Pending* p : m_queue)
        delete p; // only posted calls are left
    m_queue.clear();
}

bool TKMainThreadCaller::OnMainThread() const
{
    return QThread::currentThread() == m_context.thread();
}

bool TKMainThreadCaller::InCall() const
{
    std::lock_guard lock(m_mutex);
    return m_running != nullptr && OnMainThread();
}

bool TKMainThreadCaller::Call(const std::function<void()>& f)
{
    if (OnMainThread()) {
        f();
        return true;
    }
    Pending pending{&f, nullptr, false, {}};
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return false;
        m_queue.push_back(&pending);
        ++m_wakes;
    }
    m_changed.notify_all();
    QMetaObject::invokeMethod(
        &m_context, [this] { DeliverPending(); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // A record that is not done, not running and not queued was removed by Cancel. While it runs
    // the wait must go on, because DeliverPending still uses this stack.
    m_changed.wait(lock, [&] {
        return pending.done || (m_running != &pending && std::find(m_queue.begin(), m_queue.end(),
                                                                   &pending) == m_queue.end());
    });
    if (!pending.done)
        return false; // cancelled before it started
    if (pending.error)
        std::rethrow_exception(pending.error);
    return true;
}

void TKMainThreadCaller::Post(std::function<void()> f)
{
    auto* pending = new Pending{nullptr, nullptr, false, std::move(f)};
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(pending);
        ++m_wakes;
    }
    m_changed.notify_all();
    QMetaObject::invokeMethod(
        &m_context, [this] { DeliverPending(); }, Qt::QueuedConnection);
}

void TKMainThreadCaller::DeliverPending()
{
    for (;;) {
        Pending* p;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty() || m_running)
                return;
            p = m_queue.front();
            m_queue.pop_front();
            m_running = p;
        }
        if (p->posted) {
            // The record is freed and m_running cleared before f runs, so a posted function with
            // an event loop of its own does not hold up later calls.
            std::function<void()> f = std::move(p->posted);
            delete p;
            {
                std::lock_guard lock(m_mutex);
                m_running = nullptr;
            }
            try {
                f();
            } catch (...) {
                // Nobody waits for a posted call, and an error must not unwind the event loop.
            }
            continue;
        }
        try {
            (*p->f)();
        } catch (...) {
            p->error = std::current_exception();
        }
        {
            // Once done is set, the waiting thread may return and its record is gone, so p must
            // not be used after this block.
            std::lock_guard lock(m_mutex);
            p->done = true;
            m_running = nullptr;
        }
        m_changed.notify_all();
    }
}

void TKMainThreadCaller::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        // Posted calls stay; the calls a worker waits for end unrun.
        std::erase_if(m_queue, [](const Pending* p) { return !p->posted; });
    }
    m_changed.notify_all();
}

void TKMainThreadCaller::Resume()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
}

void TKMainThreadCaller::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_changed.notify_all();
}

void TKMainThreadCaller::ServeUntil(const std::function<bool()>& done)
{
    for (;;) {
        int seen;
        {
            std::lock_guard lock(m_mutex);
            // Counted before the work, so that a Wake arriving between done() and the wait is not
            // lost: seen is 4, m_wakes is 5, and the wait ends at once.
            seen = m_wakes;
        }
        DeliverPending();
        if (done())
            return;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_wakes != seen || (!m_queue.empty() && !m_running); });
    }
}

} // namespace korva
