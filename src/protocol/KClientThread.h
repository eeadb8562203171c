#pragma once

// The command worker: a thread that owns one client and runs batches of commands on it.

#include "config/KHosts.h"
#include "platform/MainThreadCall.h"
#include "protocol/KClient.h"
#include "protocol/KClientCommands.h"

#include <QString>

#include <any>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korva {

enum class TKClientState : uint8_t {
    Ready = 0,
    Connecting,
    Connected,
    Executing,
    Aborted,
    ExecuteCompleted,
    AllCommandsCompleted,
    Idle,
    Disconnecting,
    Disconnected = 9,
};

// "Ready", "Connecting...", ... "Disconnected".
QString ClientStateText(TKClientState state);

// Runs batches of commands on its own client, one batch at a time, sleeping in between. Its
// events run on the thread that created it (the main thread) while the worker waits, so their
// handlers may read the client's records; OnException runs on the worker thread.
class TKClientThread {
public:
    TKClientThread();
    // Aborts whatever runs, ends the thread and waits for it while still serving its
    // main-thread calls; then frees the client, which quits a live connection.
    ~TKClientThread();
    TKClientThread(const TKClientThread&) = delete;
    TKClientThread& operator=(const TKClientThread&) = delete;

    void SetHostItem(const TKHostItem& host);
    // Copies the batch and wakes the worker. Given while a batch still ends, it runs next. A
    // batch ends at its first failed command, except a "syslog" the agent refuses (a missing or
    // forbidden log): the commands after it still run.
    void ExecuteCommands(const TKClientCommandItems& batch);
    // From the main thread, at any time: a connect, login or command in progress fails at once
    // (also one that has not opened its socket yet), and the batch stops.
    void Abort();

    bool LastCommandFailed() const;
    // The item being or last executed. Read inside a main-thread call or while no batch runs.
    const TKClientCommandItem* CurrentItem() const;
    TKClientState State() const { return TKClientState(m_state.load()); }
    // The error of the last failed command; in the done notice of a failed command, its own.
    QString ErrorText() const;
    // The records: read inside a main-thread call or while no batch runs.
    TKClient* Client() const;
    // True while one of the events runs on the main thread.
    bool InMainThreadCall() const { return m_caller.InCall(); }
    // In one of the events on the main thread: holder is let go on the worker once the event
    // returns, so a large record list the event replaces is freed there, outside the window's
    // time. Anywhere else it is let go at once.
    void ReleaseOnWorker(std::any holder);
    bool IsFinished() const { return m_finished; }

    std::function<void(TKClientThread*, const TKClientCommandItem*)> OnCommandStart;
    std::function<void(TKClientThread*, const TKClientCommandItem*)> OnCommandDone;
    std::function<void(TKClientThread*)> OnCommandsFinished;
    std::function<void(TKClientThread*, TKClientState)> OnStateChange;
    std::function<void(TKClientThread*, const QString&)> OnException;
    // Runs on the main thread while the login waits: an agent's certificate that nothing vouches
    // for and nothing pins; true trusts it (the handler pins it for the host).
    std::function<bool(TKClientThread*, const TlsPeer&)> OnTrustCertificate;

private:
    void Run();
    void RunBatch();
    void EndBatch(bool terminating);
    void RunCommand(const TKClientCommandItem& item);
    void SetState(TKClientState state);
    // Runs f on the main thread and waits; an error raised there is raised here.
    void CallOnMain(const std::function<void()>& f);
    bool Terminating();
    bool SafeToRead() const;

    std::unique_ptr<TKClient> m_client;
    TKHostItem m_host;              // guarded by m_mutex
    TKClientCommandItems m_pending; // the next batch, guarded by m_mutex
    TKClientCommandItems m_running; // the batch being run, the worker's own
    std::atomic<const TKClientCommandItem*> m_current{nullptr};
    TKClientCommandItem m_lastItem;
    std::atomic<int> m_state{0};
    std::atomic<bool> m_abortRequested{false};
    std::atomic<bool> m_inBatch{false};
    QString m_errorText;
    mutable std::mutex m_errorMutex;

    // Filled by events on the main thread while the worker waits for them; emptied by the
    // worker when they return.
    std::vector<std::any> m_releases;
    TKMainThreadCaller m_caller;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_hasBatch = false;
    bool m_terminate = false;
    std::atomic<bool> m_finished{false};
};

} // namespace korva
