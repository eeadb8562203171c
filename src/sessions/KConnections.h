#pragma once

// One shared connection per consumer group: the provider owns the command worker, a host copy
// and the connection's data centers, and turns the worker's progress into notices for any
// number of bound notifiers. It frees itself when its last notifier leaves.

#include "config/KHosts.h"
#include "protocol/KClientThread.h"
#include "sessions/KDataCenters.h"

#include <QObject>

#include <memory>

namespace korva {

class TKConnectionFactory;
class TKConnectionNotifier;

class TKConnectionProviderItem {
public:
    TKConnectionProviderItem(TKConnectionFactory* factory, const TKHostItem& host);
    ~TKConnectionProviderItem();
    TKConnectionProviderItem(const TKConnectionProviderItem&) = delete;
    TKConnectionProviderItem& operator=(const TKConnectionProviderItem&) = delete;

    void Subscribe(TKConnectionNotifier* notifier);
    // The last notifier leaving resets the data and frees the provider.
    void Unsubscribe(TKConnectionNotifier* notifier);
    int ListenerCount() const { return m_listeners.Count(); }

    void ExecuteCommands(const TKClientCommandItems& batch);
    // One item per set bit 0 to 29, in ascending order.
    void ExecuteMask(uint32_t mask);
    void Connect() { ExecuteMask(1); }
    void Abort();

    // The worker's state now; it may have moved on from what the notice being handled says.
    TKClientState State() const;
    // The state of the notice being handled, or of the last one handled: what notice handlers
    // act on, as later notices are still to come.
    TKClientState NoticeState() const { return m_noticeState; }
    int CurrentCommand() const;
    bool LastCommandFailed() const;
    QString ErrorText() const;
    TKReply LastReply() const;
    const TKHostItem& Host() const { return m_host; }
    TKHostItem& Host() { return m_host; }
    TKResourceDataCenter& Data() { return m_data; }
    TKClient* Client() const { return m_worker ? m_worker->Client() : nullptr; }
    // The client when its records may be read now: between batches, or inside one of the worker's
    // notices; none while a command runs (or before the first batch).
    const TKClient* ReadableClient() const;
    // The agent's system text, greeting and modules as of the last login and module list:
    // readable while commands run, unlike the client's own copies.
    const QByteArray& SystemText() const { return m_systemText; }
    const QByteArray& Greeting() const { return m_greeting; }
    const TKModuleItems& Modules() const { return m_modules; }
    // The full command lines of the last pcmdline, readable while commands run.
    const TKCommandLines& CommandLines() const { return m_commandLines; }
    TKClientThread* Worker() const { return m_worker.get(); }

private:
    void StateChanged(TKClientState state);
    void StoreResult();
    void NotifyAll();

    TKConnectionFactory* m_factory;
    TKNotifyEventBroadCast m_listeners;
    TKHostItem m_host;
    TKResourceDataCenter m_data;
    std::unique_ptr<TKClientThread> m_worker;
    // The worker's current command and whether the last one failed, as of its last notice: its
    // item may be read only while it waits for a notice.
    int m_currentCommand = int(TKClientCommand::Quit);
    TKClientState m_noticeState = TKClientState::Ready;
    bool m_lastFailed = true;
    QByteArray m_systemText;
    QByteArray m_greeting;
    TKModuleItems m_modules;
    TKCommandLines m_commandLines;
    QObject m_context; // main-thread target for the worker's error notice
};

using TKConnectionProviderItems = QList<TKConnectionProviderItem*>;

class TKConnectionFactory {
public:
    TKConnectionFactory() = default;
    // Frees every provider still alive.
    ~TKConnectionFactory();
    TKConnectionFactory(const TKConnectionFactory&) = delete;

    // A new provider every time, never a shared one.
    TKConnectionProviderItem* AddProvider(const TKHostItem& host);
    const TKConnectionProviderItems& Providers() const { return m_providers; }
    // Takes a provider out of the list; it is freed from the event loop.
    void Release(TKConnectionProviderItem* provider);
    // Frees the providers whose release was deferred.
    void FreeReleased();

    // Asks the user whether to trust an agent's certificate that nothing vouches for and nothing
    // pins (trust on first use). Unset: such agents are refused.
    std::function<bool(const TKHostItem& host, const TlsPeer& peer)> TrustCertificate;

private:
    TKConnectionProviderItems m_providers;
    QList<TKConnectionProviderItem*> m_released;
    QObject m_context;
};

// What every consumer of a connection holds: bound to one provider, it tells its owner through
// six signals, all emitted on the main thread. Owners connect with a context object of their own,
// so one that goes away first is disconnected by Qt.
class TKConnectionNotifier : public QObject {
    Q_OBJECT
public:
    explicit TKConnectionNotifier(QObject* parent = nullptr) : QObject(parent) {}
    // Unbinds first (without a detached signal: nobody can act on it any more).
    ~TKConnectionNotifier() override;
    TKConnectionNotifier(const TKConnectionNotifier&) = delete;
    TKConnectionNotifier& operator=(const TKConnectionNotifier&) = delete;

    void SetProvider(TKConnectionProviderItem* provider);
    bool IsAttached() const { return m_provider != nullptr; }
    TKConnectionProviderItem* Provider() const { return m_provider; }

signals:
    // The login command has ended (successfully or not).
    void afterLogin();
    void attached();
    // One command has ended; its records are in the provider's data centers.
    void commandDone();
    // The batch has ended.
    void commandsDone();
    void detached();
    // Every notice of the provider, the worker's state changes among them.
    void changed();

private:
    friend class TKConnectionProviderItem;
    // A notice from the provider; a receiver may free this notifier.
    void Notice();
    // Cleared when the notifier is freed, so Notice stops after a receiver that freed it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    TKConnectionProviderItem* m_provider = nullptr;
};

} // namespace korva
