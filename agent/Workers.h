#pragma once

// A small pool of threads for the work that may take long (commands that read /proc or files,
// password checks), so the network thread only reads, writes and schedules.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::agent {

class Workers {
public:
    // threads: 0 means one per processor. At most loginCap password checks run at once, so a
    // flood of logins always leaves a thread for the commands of logged-in clients.
    Workers(int threads, int loginCap);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs job on a worker. Commands go before password checks; an urgent password check goes
    // before the others.
    void submit(std::function<void()> job, bool login, bool urgent = false);
    int threads() const { return int(m_threads.size()); }
    int loginCap() const { return m_loginCap; }

    static int defaultThreads();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs, m_logins;
    int m_loginsRunning = 0;
    int m_loginCap;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace korva::agent
