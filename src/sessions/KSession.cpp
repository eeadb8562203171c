/*
 * Turns the events of one host's monitor into log lines, an error message and marked panel
 * captions, and groups panels so that those of one host share a session. Build first drops the old
 * sessions, then finds or adds a session for each panel and merges its categories. Connecting
 * waits until the panels are all in place, because Start connects with the merged categories. From
 * then on the monitor's signals drive afterLogin, polled and markPanels.
 */
#include "KSession.h"

#include "platform/utLog.h"

namespace korva {

TKSession::TKSession(int pollIntervalMs) : m_monitor(TKPollRule::Session)
{
    TKMonitorTimings timings = HostMonitor::DefaultTimings;
    timings.PollMs = pollIntervalMs;
    m_monitor.SetTimings(timings);
    // Views show; the monitor windows of the hosts evaluate their alerts.
    m_monitor.EvaluatesAlerts = false;
    QObject::connect(&m_monitor.Notifier(), &TKConnectionNotifier::afterLogin, &m_monitor,
                     [this] { afterLogin(); });
    QObject::connect(&m_monitor, &HostMonitor::polled, &m_monitor, [this] { polled(); });
    QObject::connect(&m_monitor, &HostMonitor::disconnected, &m_monitor,
                     [this] { markPanels(true); });
    QObject::connect(&m_monitor, &HostMonitor::connected, &m_monitor,
                     [this] { markPanels(false); });
}

TKSession::~TKSession()
{
    Stop();
}

void TKSession::Start()
{
    m_monitor.Bind(Notifier().Provider());
    m_monitor.Start();
}

void TKSession::Stop()
{
    // Without a provider there is nothing to abort, so Stop may run before Start or twice.
    if (Notifier().IsAttached())
        Notifier().Provider()->Abort();
}

// Returns the panel's index, or -1 when it is already in the session. The pointer is not owned and
// no method takes it out again, so the panel must stay alive while markPanels can still run.
int TKSession::AddPanel(TKSessionPanel* panel)
{
    if (m_panels.contains(panel))
        return -1;
    m_panels.append(panel);
    // Collected again from all panels on each call, so the monitor gets the complete set of files.
    QStringList logs;
    for (const TKSessionPanel* p : std::as_const(m_panels))
        if (p->ShowsSysLog())
            logs.append(p->SysLogFile());
    m_monitor.SetSessionLogs(logs);
    return int(m_panels.size() - 1);
}

void TKSession::afterLogin()
{
    TKConnectionProviderItem* provider = Notifier().Provider();
    // Said once: the monitor goes on trying quietly while the agent stays away.
    if (!provider || !provider->LastCommandFailed() || m_loginReported)
        return;
    // Set before the message is shown and not cleared again, so a session reports a failed login
    // once.
    m_loginReported = true;
    const TKHostItem& host = provider->Host();
    WriteLog(QStringLiteral(
                 "fmMultiViewContainer: TKSession.AfterLoginHandler: %1@%2 Connect failed\n%3")
                 .arg(host.Username, host.Address, provider->ErrorText().trimmed()));
    if (Sessions().ShowError)
        Sessions().ShowError(tr("%1@%2 connect failed").arg(host.Username, host.Address));
}

// Unlike afterLogin, this logs each failed poll and shows no message.
void TKSession::polled()
{
    TKConnectionProviderItem* provider = Notifier().Provider();
    if (!provider || !provider->LastCommandFailed())
        return;
    const TKHostItem& host = provider->Host();
    WriteLog(
        QStringLiteral("fmMultiViewContainer: TKSession.CommandsDoneHandler: %1@%2/%3  failed:%4")
            .arg(host.Username, host.Address, TKHostOption::CategoriesText(host.Options.Categories),
                 provider->ErrorText()));
}

void TKSession::markPanels(bool disconnected)
{
    // A repeated signal must not mark twice, as the second mark would stay on the caption after
    // reconnecting.
    if (disconnected == m_marked)
        return;
    m_marked = disconnected;
    // What the mark puts before and after a caption, so that it comes off again.
    const QString mark = tr("Disconnected %1");
    // With "Disconnected %1", before is 13 characters and after is empty: "CPU" becomes
    // "Disconnected CPU", and mid(13, 3) brings "CPU" back. A translation without %1 serves whole
    // as the prefix.
    const qsizetype at = mark.indexOf(QLatin1String("%1"));
    const QString before = at < 0 ? mark : mark.left(at);
    const QString after = at < 0 ? QString() : mark.mid(at + 2);
    for (TKSessionPanel* panel : std::as_const(m_panels)) {
        const QString caption = panel->Caption();
        // A caption that no longer carries the mark is left as it is. The size test keeps before
        // and after from overlapping.
        if (disconnected)
            panel->SetCaption(before + caption + after);
        else if (caption.size() >= before.size() + after.size() && caption.startsWith(before) &&
                 caption.endsWith(after))
            panel->SetCaption(
                caption.mid(before.size(), caption.size() - before.size() - after.size()));
    }
}

TKSession* TKSessionList::Add()
{
    // Held by unique_ptr, so the returned pointer stays valid while the vector grows, until Clear.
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

void TKSessionList::Build(const QList<TKSessionPanel*>& panels, bool start)
{
    Clear();
    for (TKSessionPanel* panel : panels) {
        const TKHostItem& host = panel->PanelHost();
        TKSession* session = nullptr;
        // Panels of hosts A, B, A give two sessions, the first serving both A panels. A session
        // found here has a provider, as IndexOfHost skips unattached ones.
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
    if (start)
        StartAll();
}

void TKSessionList::StartAll()
{
    for (const auto& session : m_sessions)
        session->Start();
}

} // namespace korva
