#include "KSession.h"

#include "platform/utLog.h"

namespace korva {

TKSession::TKSession(int pollIntervalMs)
{
    m_timer.setInterval(pollIntervalMs);
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_timer.stop();
        Poll();
    });
    m_notifier.OnAfterLogin = [this](TKConnectionNotifier*) { AfterLogin(); };
    m_notifier.OnChanged = [this](TKConnectionNotifier*) { Changed(); };
}

TKSession::~TKSession()
{
    Stop();
    m_timer.stop();
}

void TKSession::Start()
{
    if (!m_notifier.IsAttached())
        return;
    const TKClientState state = m_notifier.Provider()->State();
    if (state == TKClientState::Ready || state == TKClientState::Disconnected)
        m_notifier.Provider()->Connect();
}

void TKSession::Stop()
{
    if (m_notifier.IsAttached())
        m_notifier.Provider()->Abort();
}

int TKSession::AddPanel(TKSessionPanel* panel)
{
    if (m_panels.contains(panel))
        return -1;
    m_panels.append(panel);
    return int(m_panels.size() - 1);
}

TKClientCommandItems TKSession::PollBatch() const
{
    TKClientCommandItems batch;
    if (!m_notifier.IsAttached())
        return batch;
    const TKHostOption& options = m_notifier.Provider()->Host().Options;
    const std::pair<TKHostCategory, TKClientCommand> order[] = {
        {hcSystemLoad, TKClientCommand::LoadAvg}, {hcCpu, TKClientCommand::CpuStatP},
        {hcMemory, TKClientCommand::Memory},      {hcDisk, TKClientCommand::PartitionInfo},
        {hcNetwork, TKClientCommand::NetDevStat}, {hcProcess, TKClientCommand::Processes}};
    for (const auto& [category, command] : order)
        if (options.Has(category))
            batch.append({command, false, {}});
    if (options.Has(hcSyslog))
        for (const TKSessionPanel* panel : m_panels)
            if (panel->ShowsSysLog())
                batch.append(
                    {TKClientCommand::SysLog, false, {panel->SysLogFile(), panel->ResumeText()}});
    return batch;
}

void TKSession::Poll()
{
    if (m_notifier.IsAttached())
        m_notifier.Provider()->ExecuteCommands(PollBatch());
}

void TKSession::AfterLogin()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    const TKHostItem& host = provider->Host();
    if (provider->LastCommandFailed()) {
        WriteLog(QStringLiteral(
                     "fmMultiViewContainer: TKSession.AfterLoginHandler: %1@%2 Connect failed\n%3")
                     .arg(host.Username, host.Address, provider->ErrorText().trimmed()));
        if (Sessions().ShowError)
            Sessions().ShowError(
                QStringLiteral("%1@%2 connect failed").arg(host.Username, host.Address));
        return;
    }
    // The first poll follows as soon as the login batch has ended.
    m_firstPoll = true;
    m_notifier.OnCommandsDone = [this](TKConnectionNotifier*) { CommandsDone(); };
}

void TKSession::CommandsDone()
{
    m_timer.stop();
    if (m_firstPoll) {
        m_firstPoll = false;
        Poll();
        return;
    }
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (provider && provider->LastCommandFailed()) {
        const TKHostItem& host = provider->Host();
        WriteLog(QStringLiteral(
                     "fmMultiViewContainer: TKSession.CommandsDoneHandler: %1@%2/%3  failed:%4")
                     .arg(host.Username, host.Address,
                          TKHostOption::CategoriesText(host.Options.Categories),
                          provider->ErrorText()));
    }
    if (m_notifier.IsAttached())
        m_timer.start();
}

void TKSession::Changed()
{
    if (!m_notifier.IsAttached() || m_notifier.Provider()->State() != TKClientState::Disconnected)
        return;
    m_timer.stop();
    for (TKSessionPanel* panel : m_panels)
        panel->SetCaption(QStringLiteral("Disconnected ") + panel->Caption());
}

TKSession* TKSessionList::Add()
{
    m_sessions.push_back(std::make_unique<TKSession>(m_interval));
    return m_sessions.back().get();
}

int TKSessionList::IndexOfHost(const TKHostItem& host) const
{
    for (std::size_t i = 0; i < m_sessions.size(); ++i) {
        const TKConnectionNotifier& n = m_sessions[i]->Notifier();
        if (n.IsAttached() && SameHost(n.Provider()->Host(), host))
            return int(i);
    }
    return -1;
}

void TKSessionList::Build(const QList<TKSessionPanel*>& panels)
{
    Clear();
    for (TKSessionPanel* panel : panels) {
        const TKHostItem& host = panel->PanelHost();
        TKSession* session = nullptr;
        if (const int at = IndexOfHost(host); at >= 0) {
            session = Session(at);
            session->Notifier().Provider()->Host().Options.Categories |= host.Options.Categories;
        } else {
            session = Add();
            TKHostItem copy = host;
            session->Notifier().SetProvider(Sessions().OpenConnection(copy, true, false));
        }
        session->AddPanel(panel);
    }
    for (const auto& session : m_sessions)
        session->Start();
}

} // namespace korva
