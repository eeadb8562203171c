#pragma once

// Calls from one worker thread to the thread that created the caller object (the main thread),
// each waited for by the worker. The main thread may cancel the calls that have not started yet
// (the worker's wait then ends without running them), and may wait for the worker while still
// serving its calls, so a worker blocked in a call can always finish.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace korva {

class TKMainThreadCaller {
public:
    TKMainThreadCaller();
    ~TKMainThreadCaller();
    TKMainThreadCaller(const TKMainThreadCaller&) = delete;
    TKMainThreadCaller& operator=(const TKMainThreadCaller&) = delete;

    // Runs f on the main thread and waits until it has returned; an error raised there is
    // raised here. On the main thread itself f runs at once. False, with f not run, when the
    // calls were cancelled before f started.
    bool Call(const std::function<void()>& f);

    // Any thread: runs f on the main thread later, in order with the calls, without waiting;
    // dropped when this object goes first. Not affected by Cancel.
    void Post(std::function<void()> f);

    // Main thread: the calls waiting now and every later call end without running until
    // Resume. A call already running finishes.
    void Cancel();
    void Resume();

    // Main thread: runs the waiting calls until done() holds. done is looked at after each
    // call and whenever Wake is called.
    void ServeUntil(const std::function<bool()>& done);
    // Any thread: lets ServeUntil look at its condition again.
    void Wake();

    // True on the main thread while one of the calls runs there.
    bool InCall() const;
    bool OnMainThread() const;

private:
    struct Pending {
        const std::function<void()>* f;
        std::exception_ptr error;
        bool done = false;
        std::function<void()> posted; // set for a posted call, which nobody waits for
    };
    void DeliverPending();

    QObject m_context; // lives on the main thread: the target of the posted calls
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending*> m_queue;
    Pending* m_running = nullptr;
    bool m_cancelled = false;
    int m_wakes = 0;
};

} // namespace korva
