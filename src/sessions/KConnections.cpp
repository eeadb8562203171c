#include "KConnections.h"

#include "config/utHostPolicy.h"

#include <QTimer>

namespace korva {

// --- provider -------------------------------------------------------------------------------

TKConnectionProviderItem::TKConnectionProviderItem(TKConnectionFactory* factory,
                                                   const TKHostItem& host)
    : m_factory(factory), m_host(host)
{
}

TKConnectionProviderItem::~TKConnectionProviderItem()
{
    m_listeners.Clear();
    // The worker may still raise state changes while it ends; they no longer reach this
    // provider. Its error notice is posted to m_context, which outlives the thread.
    std::unique_ptr<TKClientThread> worker = std::move(m_worker);
    if (!worker)
        return;
    worker->OnStateChange = nullptr;
    worker->OnTrustCertificate = nullptr;
    try {
        worker.reset(); // aborts a running command, waits for the thread, quits the connection
    } catch (...) {
        (void)worker.release();
    }
}

void TKConnectionProviderItem::Subscribe(TKConnectionNotifier* notifier)
{
    m_listeners.Subscribe(notifier, [notifier](void*) { notifier->Notice(); });
}

void TKConnectionProviderItem::Unsubscribe(TKConnectionNotifier* notifier)
{
    m_listeners.Unsubscribe(notifier);
    if (m_listeners.Count() == 0) {
        m_data.ResetAll();
        if (m_worker && m_worker->State() == TKClientState::Executing)
            m_worker->Abort();
        m_factory->Release(this);
    }
}

void TKConnectionProviderItem::ExecuteCommands(const TKClientCommandItems& batch)
{
    if (!m_worker) {
        m_worker = std::make_unique<TKClientThread>();
        m_worker->SetHostItem(m_host);
        m_worker->OnStateChange = [this](TKClientThread*, TKClientState state) {
            StateChanged(state);
        };
        m_worker->OnTrustCertificate = [this](TKClientThread* worker, const TlsPeer& peer) {
            if (!m_factory->TrustCertificate || !m_factory->TrustCertificate(m_host, peer))
                return false;
            // Pinned at once, here and in the tree: the login goes on with the pin, and every
            // later connection to the host is held to it.
            SetHostTlsFingerprint(m_host, peer.fingerprint);
            PinHostCertificate(m_host, peer.fingerprint);
            worker->SetHostItem(m_host);
            return true;
        };
        // Runs on the worker thread: the reset and the notice are handed to the main thread.
        m_worker->OnException = [this](TKClientThread*, const QString&) {
            QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    m_data.ResetAll();
                    NotifyAll();
                },
                Qt::QueuedConnection);
        };
    }
    m_worker->ExecuteCommands(batch);
}

void TKConnectionProviderItem::ExecuteMask(uint32_t mask)
{
    TKClientCommandItems batch;
    for (int code = 0; code < kClientCommandCount; ++code)
        if (mask & (1u << code))
            batch.append({TKClientCommand(code), false, {}});
    ExecuteCommands(batch);
}

void TKConnectionProviderItem::Abort()
{
    if (m_worker)
        m_worker->Abort();
}

TKClientState TKConnectionProviderItem::State() const
{
    return m_worker ? m_worker->State() : TKClientState::Ready;
}

int TKConnectionProviderItem::CurrentCommand() const
{
    return m_currentCommand;
}

bool TKConnectionProviderItem::LastCommandFailed() const
{
    return !m_worker || m_lastFailed;
}

QString TKConnectionProviderItem::ErrorText() const
{
    return m_worker ? m_worker->ErrorText() : QString();
}

const TKClient* TKConnectionProviderItem::ReadableClient() const
{
    if (!m_worker || (m_worker->State() != TKClientState::Idle && !m_worker->InMainThreadCall()))
        return nullptr;
    return m_worker->Client();
}

TKReply TKConnectionProviderItem::LastReply() const
{
    return m_worker ? m_worker->Client()->LastReply() : TKReply();
}

void TKConnectionProviderItem::StateChanged(TKClientState state)
{
    // The worker's item is read while the worker waits for this notice; an abort's notice comes
    // through the event loop while a command may still run, and keeps what was read before.
    if (m_worker->InMainThreadCall()) {
        const TKClientCommandItem* item = m_worker->CurrentItem();
        m_currentCommand = item ? int(item->Command) : int(TKClientCommand::Quit);
        m_lastFailed = !item || item->Failed;
    }
    m_noticeState = state;
    if (state == TKClientState::Disconnected) {
        m_data.ResetAll();
    } else if (state == TKClientState::ExecuteCompleted) {
        StoreResult();
    }
    NotifyAll();
}

void TKConnectionProviderItem::StoreResult()
{
    const TKClient& c = *m_worker->Client();
    switch (TKClientCommand(CurrentCommand())) {
    case TKClientCommand::Login:
    case TKClientCommand::SystemInfo:
        m_systemText = c.SystemText();
        m_greeting = c.Greeting();
        break;
    case TKClientCommand::Modules:
        m_modules = c.Modules();
        break;
    case TKClientCommand::LoadAvg:
        m_data.LoadAvg.SetData(c.LoadAvg());
        break;
    case TKClientCommand::FloppyInfo:
        m_data.DeviceInfo.SetFloppy(c.FloppyInfo());
        break;
    case TKClientCommand::InputDevices:
        m_data.DeviceInfo.SetInputDevices(c.InputDevices());
        break;
    case TKClientCommand::IoportDevices:
        m_data.DeviceInfo.SetIoportDevices(c.IoportDevices());
        break;
    case TKClientCommand::PciDevices:
        m_data.DeviceInfo.SetPciDevices(c.PciDevices());
        break;
    case TKClientCommand::CpuInfo:
        m_data.DeviceInfo.SetCpuInfo(c.CpuInfo());
        break;
    case TKClientCommand::CpuStat:
        m_data.CpuStat.SetData(c.CpuStat());
        break;
    case TKClientCommand::CpuStatP:
        m_data.CpuStatP.SetData(c.CpuStatP());
        break;
    case TKClientCommand::Memory:
        m_data.Memory.SetData(c.Memory());
        break;
    case TKClientCommand::PartitionList:
        m_data.PartitionList.SetData(c.PartitionList());
        break;
    case TKClientCommand::PartitionUsage:
        m_data.PartitionUsage.SetData(c.PartitionUsage());
        break;
    case TKClientCommand::PartitionStat:
        m_data.PartitionStat.SetData(c.PartitionStat());
        break;
    case TKClientCommand::PartitionInfo:
        m_data.Partitions.SetData(c.Partitions());
        break;
    case TKClientCommand::Processes:
        // Thousands of records: the previous poll's are freed by the worker.
        m_worker->ReleaseOnWorker(m_data.Processes.Data());
        m_data.Processes.SetData(c.Processes());
        break;
    case TKClientCommand::ProcessCommandLines:
        m_commandLines = c.CommandLines();
        break;
    case TKClientCommand::NetDevStat:
        m_data.Network.SetData(c.NetDevStat());
        break;
    case TKClientCommand::SysLog: {
        // Read in the command's own notice: later logs of the batch may still succeed, and only
        // this one's view is to say why it failed.
        const TKClientCommandItem* item =
            m_worker->InMainThreadCall() ? m_worker->CurrentItem() : nullptr;
        if (m_lastFailed && item)
            m_data.SysLog.SetFailed(item->Params.value(0), m_worker->ErrorText().trimmed());
        else
            m_data.SysLog.SetData(c.SysLog());
        break;
    }
    default:
        break;
    }
}

void TKConnectionProviderItem::NotifyAll()
{
    m_listeners.Broadcast(this);
}

// --- factory --------------------------------------------------------------------------------

TKConnectionFactory::~TKConnectionFactory()
{
    FreeReleased();
    while (!m_providers.isEmpty())
        delete m_providers.takeLast();
}

TKConnectionProviderItem* TKConnectionFactory::AddProvider(const TKHostItem& host)
{
    auto* provider = new TKConnectionProviderItem(this, host);
    m_providers.append(provider);
    return provider;
}

void TKConnectionFactory::Release(TKConnectionProviderItem* provider)
{
    if (!m_providers.removeOne(provider))
        return;
    // Freed from the event loop: the release may come from inside one of the provider's own
    // notices, or one of its worker's events, which the worker waits for; freeing waits for
    // the worker, so doing it here could never end.
    m_released.append(provider);
    QTimer::singleShot(0, &m_context, [this] { FreeReleased(); });
}

void TKConnectionFactory::FreeReleased()
{
    while (!m_released.isEmpty())
        delete m_released.takeFirst();
}

// --- notifier -------------------------------------------------------------------------------

TKConnectionNotifier::~TKConnectionNotifier()
{
    *m_alive = false;
    if (m_provider) {
        TKConnectionProviderItem* provider = m_provider;
        m_provider = nullptr;
        provider->Unsubscribe(this);
    }
}

void TKConnectionNotifier::SetProvider(TKConnectionProviderItem* provider)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (m_provider) {
        TKConnectionProviderItem* old = m_provider;
        m_provider = nullptr;
        old->Unsubscribe(this);
        emit detached();
        if (!*alive)
            return;
    }
    m_provider = provider;
    if (provider) {
        provider->Subscribe(this);
        emit attached();
    }
}

void TKConnectionNotifier::Notice()
{
    const std::shared_ptr<bool> alive = m_alive;
    emit changed();
    if (!*alive || !m_provider)
        return;
    const TKClientState state = m_provider->NoticeState();
    if (state == TKClientState::ExecuteCompleted) {
        const bool login = m_provider->CurrentCommand() == int(TKClientCommand::Login);
        emit commandDone();
        if (*alive && login)
            emit afterLogin();
    } else if (state == TKClientState::AllCommandsCompleted) {
        emit commandsDone();
    }
}

} // namespace korva
