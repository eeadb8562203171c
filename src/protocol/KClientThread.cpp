#include "KClientThread.h"

#include "config/utHostPolicy.h"

#include <QCoreApplication>

#include <exception>
#include <new>
#include <optional>

namespace korva {

namespace {

// A failure that keeps the error text as it is (an unknown command code).
struct SilentFailure {};

const char* const kStateTexts[10] = {"Ready",
                                     "Connecting...",
                                     "Connected",
                                     "Executing...",
                                     "Aborted",
                                     "Execute Completed",
                                     "All Commands Completed",
                                     "Idle",
                                     "Disconnecting...",
                                     "Disconnected"};

} // namespace

QString ClientStateText(TKClientState state)
{
    const int s = int(state);
    return s >= 0 && s < 10 ? QLatin1String(kStateTexts[s]) : QString();
}

TKClientThread::TKClientThread() : m_client(std::make_unique<TKClient>())
{
    m_thread = std::thread([this] { Run(); });
}

TKClientThread::~TKClientThread()
{
    const TKClientState state = State();
    if (state != TKClientState::Ready && state != TKClientState::Idle &&
        state != TKClientState::Disconnected && !m_finished)
        Abort();
    {
        std::lock_guard lock(m_mutex);
        m_terminate = true;
    }
    m_wake.notify_all();
    // Keep serving the worker's main-thread calls until it has ended; with nobody to serve
    // them, they end unrun.
    if (m_caller.OnMainThread() && QCoreApplication::instance())
        m_caller.ServeUntil([this] { return m_finished.load(); });
    else
        m_caller.Cancel();
    if (m_thread.joinable())
        m_thread.join();
    m_client.reset(); // quits a live connection, on this thread
}

void TKClientThread::SetHostItem(const TKHostItem& host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
}

void TKClientThread::ExecuteCommands(const TKClientCommandItems& batch)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = batch;
        m_hasBatch = true;
        // An abort ends the batch it was given for, not the next one.
        m_abortRequested = false;
        m_client->ClearAbort();
    }
    m_wake.notify_all();
}

bool TKClientThread::SafeToRead() const
{
    return !m_inBatch || m_caller.InCall() || std::this_thread::get_id() == m_thread.get_id();
}

const TKClientCommandItem* TKClientThread::CurrentItem() const
{
    Q_ASSERT_X(SafeToRead(), "TKClientThread::CurrentItem", "read while a batch runs");
    return m_current;
}

TKClient* TKClientThread::Client() const
{
    Q_ASSERT_X(SafeToRead(), "TKClientThread::Client", "read while a batch runs");
    return m_client.get();
}

bool TKClientThread::LastCommandFailed() const
{
    const TKClientCommandItem* current = CurrentItem();
    return !current || current->Failed;
}

QString TKClientThread::ErrorText() const
{
    std::lock_guard lock(m_errorMutex);
    return m_errorText;
}

void TKClientThread::Abort()
{
    m_abortRequested = true;
    // The state first: the failing exchange must find it aborted.
    if (m_state.exchange(int(TKClientState::Aborted)) != int(TKClientState::Aborted)) {
        // The notice goes through the event loop, in order with the worker's own calls.
        m_caller.Post([this] {
            if (OnStateChange)
                OnStateChange(this, TKClientState::Aborted);
        });
    }
    // Sticky in the socket: also a connect that has not opened its socket yet fails at once.
    m_client->Abort();
}

bool TKClientThread::Terminating()
{
    std::lock_guard lock(m_mutex);
    return m_terminate;
}

void TKClientThread::CallOnMain(const std::function<void()>& f)
{
    // Also when the event raised an error.
    struct Release {
        std::vector<std::any>& held;
        ~Release() { held.clear(); }
    } release{m_releases};
    m_caller.Call(f);
}

void TKClientThread::ReleaseOnWorker(std::any holder)
{
    if (m_caller.InCall())
        m_releases.push_back(std::move(holder));
}

void TKClientThread::SetState(TKClientState state)
{
    if (int(state) == m_state.exchange(int(state)))
        return;
    // Handlers are looked at on the main thread only, where their owner may change them.
    CallOnMain([&] {
        if (OnStateChange)
            OnStateChange(this, state);
    });
}

void TKClientThread::Run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_hasBatch || m_terminate; });
            if (m_terminate)
                break;
            m_hasBatch = false;
            m_inBatch = true;
            // The last item run stays readable as the current item until the next one starts.
            if (const TKClientCommandItem* current = m_current) {
                m_lastItem = *current;
                m_current = &m_lastItem;
            }
            m_running = std::move(m_pending);
            m_pending.clear();
        }
        try {
            RunBatch();
        } catch (...) {
            // A handler's error escaped the batch: end the batch, report, and stop for good.
            {
                std::lock_guard lock(m_mutex);
                m_terminate = true;
            }
            QString message = QStringLiteral("Unknown error");
            try {
                throw;
            } catch (const Error& e) {
                message = e.message();
            } catch (const std::exception& e) {
                message = QString::fromLocal8Bit(e.what());
            } catch (...) {
            }
            try {
                EndBatch(true);
            } catch (...) {
            }
            {
                std::lock_guard lock(m_errorMutex);
                m_errorText = message;
            }
            m_inBatch = false;
            if (OnException)
                OnException(this, message);
            break;
        }
    }
    m_finished = true;
    m_caller.Wake();
}

void TKClientThread::RunBatch()
{
    for (TKClientCommandItem& item : m_running) {
        if (Terminating() || State() == TKClientState::Aborted)
            break;
        if (item.Command != TKClientCommand::Login) {
            m_client->CheckConnection();
            if (!m_client->Connected()) {
                m_inBatch = false;
                SetState(TKClientState::Disconnected);
                break;
            }
        }
        // An abort that came while the last command ended stops the batch here.
        if (m_abortRequested)
            break;
        m_current = &item;
        SetState(TKClientState::Executing);
        CallOnMain([&] {
            if (OnCommandStart)
                OnCommandStart(this, &item);
        });

        item.Failed = false;
        bool refused = false; // the agent answered with a refusal: the connection is in step
        // Whatever a command raises fails that command, never the worker: a worker that ended
        // here would leave its window saying it still monitors.
        std::optional<QString> error;
        try {
            RunCommand(item);
        } catch (const SilentFailure&) {
            item.Failed = true;
        } catch (const Error& e) {
            error = e.message();
            refused = dynamic_cast<const ReplyError*>(&e) != nullptr;
        } catch (const std::bad_alloc&) {
            error = QStringLiteral("Not enough memory for the command.");
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            error = QStringLiteral("Unknown error");
        }
        if (error) {
            {
                std::lock_guard lock(m_errorMutex);
                m_errorText = *error;
            }
            item.Failed = !m_abortRequested;
        }

        if (State() != TKClientState::Disconnected) {
            SetState(TKClientState::ExecuteCompleted);
            CallOnMain([&] {
                if (OnCommandDone)
                    OnCommandDone(this, &item);
            });
        }
        // A log the agent refuses (missing, not allowed) says so in its own notice; the other
        // logs of the batch still come. Any other failure ends the batch.
        if (item.Failed && !(refused && item.Command == TKClientCommand::SysLog))
            break;
    }
    EndBatch(Terminating());
}

void TKClientThread::EndBatch(bool terminating)
{
    if (State() == TKClientState::Disconnected) {
        m_inBatch = false;
        return;
    }
    SetState(TKClientState::AllCommandsCompleted);
    CallOnMain([&] {
        if (OnCommandsFinished)
            OnCommandsFinished(this);
    });
    // Whoever sees Idle may read the last item: the batch has ended before the state says so.
    m_inBatch = false;
    if (!terminating)
        SetState(TKClientState::Idle);
}

void TKClientThread::RunCommand(const TKClientCommandItem& item)
{
    TKClient& c = *m_client;
    switch (item.Command) {
    case TKClientCommand::Login: {
        SetState(TKClientState::Connecting);
        TKHostItem host;
        {
            std::lock_guard lock(m_mutex);
            host = m_host;
        }
        c.SetHost(host.Address);
        c.SetPort(host.Port > 0 ? host.Port : TKClient::kDefaultPort);
        TlsPolicy tls;
        tls.enabled = HostUsesTls(host);
        tls.pinnedFingerprint = HostTlsFingerprint(host);
        tls.trustFirstUse = [this](const TlsPeer& peer) {
            bool trusted = false;
            CallOnMain([&] {
                if (OnTrustCertificate)
                    trusted = OnTrustCertificate(this, peer);
            });
            return trusted;
        };
        c.SetTls(tls);
        c.Login(host.Username, host.Password);
        if (c.Connected())
            SetState(TKClientState::Connected);
        break;
    }
    case TKClientCommand::Quit:
        SetState(TKClientState::Disconnecting);
        c.Quit();
        SetState(TKClientState::Disconnected);
        break;
    default:
        const TKClientCommandSpec* spec = ClientCommandSpec(int(item.Command));
        if (!spec || !spec->Run)
            throw SilentFailure();
        spec->Run(c, item.Params);
        break;
    }
}

} // namespace korva
