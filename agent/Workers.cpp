/*
 * Runs queued functions on a fixed set of threads fed from two queues, one for ordinary jobs and
 * one for logins. A submitter pushes under the mutex and wakes one thread; that thread takes a job
 * under the same mutex but runs it unlocked, so submitting never waits for a running job. The
 * destructor sets the stop flag, wakes all threads and joins them.
 */
#include "Workers.h"

#include <algorithm>

namespace korva::agent {

int Workers::defaultThreads()
{
    // hardware_concurrency may return 0 when the count is unknown; the pool still needs one
    // thread.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

Workers::Workers(int threads, int loginCap) : m_loginCap(std::max(1, loginCap))
{
    const int n = threads > 0 ? threads : defaultThreads();
    for (int i = 0; i < n; ++i)
        m_threads.emplace_back([this] { run(); });
}

Workers::~Workers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void Workers::submit(std::function<void()> job, bool login, bool urgent)
{
    {
        std::lock_guard lock(m_mutex);
        auto& queue = login ? m_logins : m_jobs;
        if (urgent)
            queue.push_front(std::move(job));
        else
            queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void Workers::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_stop || !m_jobs.empty() || (!m_logins.empty() && m_loginsRunning < m_loginCap);
        });
        // Tested before the queues, so jobs still waiting at shutdown are dropped.
        if (m_stop)
            return;
        const bool login = m_jobs.empty();
        std::function<void()> job = std::move(login ? m_logins.front() : m_jobs.front());
        (login ? m_logins : m_jobs).pop_front();
        if (login)
            ++m_loginsRunning;
        lock.unlock();
        job();
        job = nullptr; // what the job holds is released off the lock
        lock.lock();
        if (login) {
            --m_loginsRunning;
            // The next password check may wait for this slot.
            if (!m_logins.empty())
                m_wake.notify_one();
        }
    }
}

} // namespace korva::agent
