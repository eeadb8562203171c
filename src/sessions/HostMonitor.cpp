/*
 * Drives one connection through login, polling and waiting, with m_phase deciding what each notice
 * from the provider means. After Bind and Start, connectNow logs in, loginDone starts the first
 * poll, pollDone takes in its results, and the idle notice in changed arms the timer for the next.
 * A lost connection or failed login goes to startWaiting, whose timer leads back to connectNow.
 * Actions on the host share the worker with the polls: startAction puts the first of the queue
 * ahead of a poll in one batch, and m_pollRunning keeps batches from overlapping.
 */
#include "HostMonitor.h"

#include "config/utHostPolicy.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace korva {

namespace {

TKAfterPollHook& afterPollHook()
{
    static TKAfterPollHook hook;
    return hook;
}

// An agent's uptime as whole seconds; nonsense (negative, not a number, beyond the type) is
// clamped rather than converted, which would be undefined.
uint32_t wholeSeconds(double seconds)
{
    // Written as a negation so that NaN, which is not greater than 0 either, also gives 0.
    if (!(seconds > 0))
        return 0;
    if (seconds >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(std::nearbyint(seconds));
}

} // namespace

TKClientCommandItems PollBatch(const TKHostOption& options, const QStringList& logPaths,
                               const TKSysLogMessageDataCenter& logs, TKPollRule rule)
{
    TKClientCommandItems batch;
    auto add = [&](TKClientCommand command, QStringList params = {}) {
        batch.append({command, false, std::move(params)});
    };
    if (rule == TKPollRule::MonitorWindow) {
        add(TKClientCommand::Uptime);
        add(TKClientCommand::LoadAvg);
    } else if (options.Has(hcSystemLoad)) {
        add(TKClientCommand::LoadAvg);
    }
    const std::pair<TKHostCategory, TKClientCommand> order[] = {
        {hcCpu, TKClientCommand::CpuStatP},
        {hcMemory, TKClientCommand::Memory},
        {hcDisk, TKClientCommand::PartitionInfo},
        {hcNetwork, TKClientCommand::NetDevStat},
        {hcProcess, TKClientCommand::Processes}};
    for (const auto& [category, command] : order)
        if (options.Has(category))
            add(command);
    // Kept last for pollDone: a failure at a syslog command then means that the commands before it
    // were through.
    if (options.Has(hcSyslog))
        for (const QString& path : logPaths)
            add(TKClientCommand::SysLog, {path, QString::fromUtf8(logs.ResumeText(path))});
    return batch;
}

// Doubling in 64 bits cannot overflow, as the loop ends once maxMs is reached. With 10000 and
// 300000, attempts 0 to 5 give 10000, 20000, 40000, 80000, 160000 and 300000, the last cut down
// from 320000.
int ReconnectDelay(int attempt, int firstMs, int maxMs)
{
    int64_t delay = std::max(firstMs, 0);
    for (int i = 0; i < attempt && delay < maxMs; ++i)
        delay *= 2;
    return int(std::min<int64_t>(delay, maxMs));
}

void SetAfterPollHook(TKAfterPollHook hook)
{
    afterPollHook() = std::move(hook);
}

TKMonitorTimings HostMonitor::DefaultTimings;

HostMonitor::HostMonitor(TKPollRule rule, QObject* parent) : QObject(parent), m_rule(rule)
{
    // Both fire once per start: the next poll or attempt is planned when the last has ended, so
    // slow ones cannot pile up.
    m_pollTimer.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &HostMonitor::Poll);
    connect(&m_retryTimer, &QTimer::timeout, this, &HostMonitor::connectNow);
    // The countdown of a pause shows in whole seconds.
    connect(&m_countdown, &QTimer::timeout, this, &HostMonitor::statusChanged);
    connect(&m_notifier, &TKConnectionNotifier::changed, this, &HostMonitor::changed);
    connect(&m_notifier, &TKConnectionNotifier::commandsDone, this, &HostMonitor::commandsDone);
    // OfNotifier reads this back, so a view that holds just the notifier can find its monitor.
    m_notifier.setProperty("korvaHostMonitor", QVariant::fromValue(static_cast<QObject*>(this)));
}

HostMonitor* HostMonitor::OfNotifier(const TKConnectionNotifier* notifier)
{
    return notifier ? qobject_cast<HostMonitor*>(
                          notifier->property("korvaHostMonitor").value<QObject*>())
                    : nullptr;
}

// done may run before this returns, when there is no polled connection to run the action on.
void HostMonitor::Act(const TKClientCommandItem& action, ActionDone done)
{
    m_actions.append({action, std::move(done)});
    startAction();
}

void HostMonitor::startAction()
{
    if (m_actionRunning || m_actions.isEmpty())
        return;
    if (m_phase != Phase::Polling || !Provider()) {
        failActions(tr("Not connected to the host"));
        return;
    }
    if (m_pollRunning)
        return; // the poll's end starts it
    // The action stays at the head of the queue while it runs; pollDone removes it.
    TKClientCommandItems batch{m_actions.first().Item};
    if (m_rule != TKPollRule::OnDemand)
        batch += PollBatch();
    // Unless on demand, the batch carries its own poll, so the planned one is dropped; the idle
    // notice after the batch arms the timer again.
    m_pollTimer.stop();
    m_actionRunning = Run(batch);
}

void HostMonitor::failActions(const QString& why)
{
    // The queue is emptied before the callbacks run, so one that calls Act adds to a fresh queue
    // and not to the list being walked.
    const QList<PendingAction> actions = std::exchange(m_actions, {});
    m_actionRunning = false;
    for (const PendingAction& a : actions)
        if (a.Done)
            a.Done(why);
}

HostMonitor::~HostMonitor()
{
    m_pollTimer.stop();
    m_retryTimer.stop();
    m_countdown.stop();
    m_actions.clear(); // whoever waits goes with this monitor's window
    // Cut off before the provider is let go, so its notices cannot reach a monitor being
    // destroyed.
    m_notifier.disconnect(this);
    if (m_rule == TKPollRule::MonitorWindow && m_notifier.IsAttached())
        UpdateHostOptions(m_host);
    m_notifier.SetProvider(nullptr);
}

void HostMonitor::SetTimings(const TKMonitorTimings& timings)
{
    m_timings = timings;
}

// Drops the timers, actions and problem of the former host and ends in Unbound, the one phase from
// which Start works.
void HostMonitor::Bind(TKConnectionProviderItem* provider)
{
    m_pollTimer.stop();
    m_retryTimer.stop();
    m_countdown.stop();
    m_pollRunning = false;
    failActions(tr("Not connected to the host"));
    m_attempts = 0;
    m_problem.clear();
    m_hasUptime = false;
    // Bound again to its own provider, the notifier stays: leaving could free the provider.
    if (provider != m_notifier.Provider())
        m_notifier.SetProvider(provider);
    if (!provider) {
        setPhase(Phase::Unbound);
        return;
    }
    m_host = provider->Host();
    setPhase(Phase::Unbound);
}

void HostMonitor::Start()
{
    TKConnectionProviderItem* provider = Provider();
    if (!provider || m_phase != Phase::Unbound)
        return;
    m_watched.start();
    const TKClientState state = provider->State();
    if (state == TKClientState::Ready || state == TKClientState::Disconnected) {
        connectNow();
        return;
    }
    setPhase(Phase::Polling);
    m_pollTimer.start(m_timings.PollMs);
}

QStringList HostMonitor::LogPaths() const
{
    if (m_rule == TKPollRule::Session)
        return m_sessionLogs;
    QStringList paths;
    GetSysLogFiles(m_host, paths);
    return paths;
}

void HostMonitor::ForgetLog(const QString& path)
{
    if (TKConnectionProviderItem* provider = Provider())
        provider->Data().SysLog.Forget(path);
}

// The log paths come from this monitor, the categories from the provider. The const_cast is there
// to reach Data(); the log data is just read.
TKClientCommandItems HostMonitor::PollBatch() const
{
    const TKConnectionProviderItem* provider = Provider();
    if (!provider)
        return {};
    // The categories are the provider's: a session merges those of all its panels there.
    return korva::PollBatch(provider->Host().Options, LogPaths(),
                            const_cast<TKConnectionProviderItem*>(provider)->Data().SysLog, m_rule);
}

void HostMonitor::Poll()
{
    m_pollTimer.stop();
    if (m_rule != TKPollRule::OnDemand)
        Run(PollBatch());
}

bool HostMonitor::Run(const TKClientCommandItems& batch)
{
    TKConnectionProviderItem* provider = Provider();
    if (!provider || m_phase != Phase::Polling || m_pollRunning)
        return false;
    // Set before the batch is handed over, since commandsDone ignores a batch's end while this is
    // false.
    m_pollRunning = true;
    m_polledLogs.clear();
    for (const TKClientCommandItem& item : batch)
        if (item.Command == TKClientCommand::SysLog)
            m_polledLogs.append(item.Params.value(0));
    provider->ExecuteCommands(batch);
    return true;
}

bool HostMonitor::CanReconnect() const
{
    return Provider() && IsStale();
}

void HostMonitor::Reconnect()
{
    if (!CanReconnect())
        return;
    // The user asked: the pauses start short again.
    m_attempts = 0;
    connectNow();
}

void HostMonitor::connectNow()
{
    // Ends a pause still running, so "Reconnect" does not leave a second attempt planned.
    m_retryTimer.stop();
    m_countdown.stop();
    TKConnectionProviderItem* provider = Provider();
    if (!provider)
        return;
    // The phase comes first: commandsDone takes the end of the commands for a login only while
    // Connecting.
    setPhase(Phase::Connecting);
    provider->Connect();
}

void HostMonitor::startWaiting()
{
    m_pollTimer.stop();
    // Left set by a batch that was cut off, the flag would make Run refuse each poll after the
    // next login.
    m_pollRunning = false;
    failActions(tr("The connection to the host was lost"));
    if (!Reconnects) {
        setPhase(Phase::Stopped);
        return;
    }
    const int delay = ReconnectDelay(m_attempts, m_timings.FirstRetryMs, m_timings.MaxRetryMs);
    m_retryTimer.start(delay);
    // The countdown reads this, not the timer, which may fire a little late.
    m_retryAt.setRemainingTime(delay);
    m_countdown.start(1000);
    setPhase(Phase::Waiting);
}

// Emits even when the phase stays the same, as when Bind is called on an unbound monitor.
void HostMonitor::setPhase(Phase phase)
{
    m_phase = phase;
    emit statusChanged();
}

int HostMonitor::SecondsToReconnect() const
{
    if (!m_retryTimer.isActive())
        return -1;
    // Adding 999 rounds up: 9001 ms left shows 10, 9000 shows 9, and an overdue timer shows 0.
    return int((std::max<qint64>(m_retryAt.remainingTime(), 0) + 999) / 1000);
}

// Runs on through lost connections, as connecting again does not restart m_watched; part seconds
// are cut off.
uint32_t HostMonitor::WatchedSeconds() const
{
    return m_watched.isValid() ? uint32_t(m_watched.elapsed() / 1000) : 0;
}

QString HostMonitor::StatusText() const
{
    switch (m_phase) {
    case Phase::Unbound:
        return {};
    case Phase::Connecting:
        return tr("Connecting");
    case Phase::Waiting:
    case Phase::Refused:
    case Phase::Stopped:
        return tr("Disconnected");
    case Phase::Polling:
        break;
    }
    switch (Provider() ? Provider()->State() : TKClientState::Ready) {
    case TKClientState::Ready:
        return tr("Monitoring...");
    case TKClientState::Connecting:
    case TKClientState::Connected:
        return tr("Connecting");
    case TKClientState::Executing:
    case TKClientState::ExecuteCompleted:
        return tr("Updating...");
    case TKClientState::Aborted:
        return tr("Aborted");
    case TKClientState::AllCommandsCompleted:
    case TKClientState::Idle:
        return tr("Monitoring");
    case TKClientState::Disconnecting:
        return tr("Disconnecting...");
    case TKClientState::Disconnected:
        return tr("Disconnected");
    }
    return {};
}

int HostMonitor::StatusImage() const
{
    if (IsStale())
        return 1;
    if (m_phase != Phase::Polling || !Provider())
        return 2;
    switch (Provider()->State()) {
    case TKClientState::Executing:
    case TKClientState::ExecuteCompleted:
        return 3;
    case TKClientState::Disconnecting:
    case TKClientState::Disconnected:
        return 1;
    default:
        return 2;
    }
}

QString HostMonitor::Problem() const
{
    if (m_phase == Phase::Waiting) {
        // After a lost connection m_problem is empty and the text is just "Reconnecting in 10 s";
        // after a failed login the provider's error follows in brackets.
        const QString seconds = QString::number(SecondsToReconnect());
        return m_problem.isEmpty() ? tr("Reconnecting in %1 s").arg(seconds)
                                   : tr("Reconnecting in %1 s (%2)").arg(seconds, m_problem);
    }
    return m_problem;
}

void HostMonitor::readEncryption(const TKConnectionProviderItem& provider)
{
    const TKClient* client = provider.ReadableClient();
    // With no client to read, the last known values stay.
    if (!client)
        return;
    m_encrypted = client && client->Connected() && client->Encrypted();
    m_encryption = m_encrypted
                       ? tr("%1\nCertificate SHA-256 fingerprint: %2")
                             .arg(TlsDescription(client->TlsInfo()), client->TlsInfo().fingerprint)
                       : QString();
}

void HostMonitor::changed()
{
    TKConnectionProviderItem* provider = Provider();
    if (!provider)
        return;
    // A notice may arrive after the worker has moved on (a batch queued meanwhile): act on what
    // it says, not on where the worker is now.
    const TKClientState state = provider->NoticeState();
    readEncryption(*provider);
    // While Connecting, a Disconnected notice just refreshes the status; loginDone deals with the
    // failure.
    if (m_phase == Phase::Polling) {
        if (state == TKClientState::Disconnected) {
            // A monitor that tries again says when; one that stops says why.
            m_problem = Reconnects ? QString() : provider->ErrorText().trimmed();
            startWaiting();
            emit disconnected();
            return;
        }
        // The next poll comes a full interval after this one ended.
        if (state == TKClientState::Idle && !m_pollRunning && m_rule != TKPollRule::OnDemand)
            m_pollTimer.start(m_timings.PollMs);
    }
    emit statusChanged();
}

// Logins and batches end with the same signal, and the phase tells them apart. An end that fits
// neither case is dropped, such as that of a batch whose connection was already given up.
void HostMonitor::commandsDone()
{
    if (m_phase == Phase::Connecting)
        loginDone();
    else if (m_phase == Phase::Polling && m_pollRunning)
        pollDone();
}

void HostMonitor::loginDone()
{
    TKConnectionProviderItem* provider = Provider();
    if (!provider->LastCommandFailed()) {
        m_attempts = 0;
        m_problem.clear();
        setPhase(Phase::Polling);
        // Sent before the first poll, so views can bind to the new data centers before its results
        // come.
        emit connected();
        // Polled at once, not an interval later: the view has waited long enough.
        Poll();
        return;
    }
    m_problem = provider->ErrorText().trimmed();
    const TKClient* client = provider->Client();
    if (client && client->LoginRefused()) {
        // No timer is started here: Reconnect, or binding and starting again, leads out of this
        // phase.
        setPhase(Phase::Refused);
        return;
    }
    // Raised before the pause is worked out: with the default timings a lost connection waits 10
    // s, the first failed login after it 20 s, the next 40 s.
    ++m_attempts;
    startWaiting();
}

void HostMonitor::pollDone()
{
    TKConnectionProviderItem* provider = Provider();
    // Cleared first, so that listeners to the signals below and startAction can run a new batch.
    m_pollRunning = false;
    bool failed = provider->LastCommandFailed();
    std::optional<PendingAction> action;
    QString actionError;
    // The queue may also hold an action that came during a plain poll; m_actionRunning tells
    // whether its head was in this batch.
    if (m_actionRunning && !m_actions.isEmpty()) {
        m_actionRunning = false;
        action = m_actions.takeFirst();
        // A refused action ends its batch before the poll: the host itself is as well as before.
        if (failed && provider->CurrentCommand() == int(action->Item.Command)) {
            actionError = provider->ErrorText().trimmed();
            failed = false;
            if (actionError.isEmpty())
                actionError = tr("The action failed");
        }
    }
    m_problem = failed ? provider->ErrorText().trimmed() : QString();
    // A log refused before the last one did not end the batch, but the poll is not all well.
    for (const QString& path : std::as_const(m_polledLogs)) {
        if (!m_problem.isEmpty())
            break;
        m_problem = provider->Data().SysLog.Problem(path);
    }
    // The logs come last: a log the agent refuses (a wrong path, one it may not serve) must not
    // stop the uptime and the alerts, whose data all arrived before it.
    if (actionError.isEmpty() &&
        (!failed || provider->CurrentCommand() == int(TKClientCommand::SysLog))) {
        // Not reached after a refused action, whose batch brought no poll data.
        if (m_rule == TKPollRule::MonitorWindow) {
            if (const TKClient* client = provider->Client()) {
                m_uptime = wholeSeconds(client->UptimeSeconds());
                m_hasUptime = true;
            }
        }
        if (EvaluatesAlerts && afterPollHook())
            afterPollHook()(provider->Host(), provider->Data());
    }
    emit polled();
    emit statusChanged();
    // Called after polled, so views that listen to it have had the new data first.
    if (action && action->Done)
        action->Done(actionError);
    // Takes up an action that waited for this batch; if a callback's Act has already started one,
    // this does nothing.
    startAction();
}

} // namespace korva
