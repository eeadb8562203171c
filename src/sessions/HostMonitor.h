#pragma once

// Watching one host over one connection: the poll every ten seconds, the commands a poll asks
// for, what a finished poll updates (the host's uptime, the time watched, the alerts), and, when
// the agent goes away, connecting again with a growing pause until it is back. Monitor windows
// and multi-host views show what it holds; it needs no window to run.

#include "sessions/KConnections.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace korva {

// Whom a poll is for. A monitor window always asks for the uptime and the load averages; a
// multi-host session asks for the load averages only with "System Load", and never the uptime.
// A monitor on demand polls nothing by itself: its owner runs its own commands (a report run).
enum class TKPollRule { MonitorWindow, Session, OnDemand };

// The commands of one poll, in batch order: uptime and load averages as the rule says, then
// processor percentages, memory, partitions, network interfaces and processes by category, then
// with "Syslog" one "syslog" per log path, resuming after the newest line logs holds of it.
TKClientCommandItems PollBatch(const TKHostOption& options, const QStringList& logPaths,
                               const TKSysLogMessageDataCenter& logs, TKPollRule rule);

// The pause before reconnect attempt n (0 is the first): firstMs, doubled at each further
// attempt, never more than maxMs.
int ReconnectDelay(int attempt, int firstMs, int maxMs);

struct TKMonitorTimings {
    int PollMs = 10000;
    int FirstRetryMs = 10000;
    int MaxRetryMs = 300000;
};

// The monitors' hook after every poll whose commands succeeded (the logs aside): the alert
// policy installs the evaluation of the host's alerts.
using TKAfterPollHook = std::function<void(const TKHostItem& host, const TKResourceDataCenter&)>;
void SetAfterPollHook(TKAfterPollHook hook);

class HostMonitor : public QObject {
    Q_OBJECT
public:
    // Where the monitor is. While Polling, the worker's state tells the rest.
    enum class Phase {
        Unbound,
        Connecting, // logging in (first or again)
        Polling,
        Waiting, // the connection went: the next attempt comes after a pause
        Refused, // the agent refused the login: no further attempt without the user
        Stopped, // the connection went or the login failed, and this monitor does not retry
    };

    // The timings of every new monitor; tests shorten them.
    static TKMonitorTimings DefaultTimings;

    explicit HostMonitor(TKPollRule rule = TKPollRule::MonitorWindow, QObject* parent = nullptr);
    // A monitor window's monitor writes its host's options (the remote logs added or deleted)
    // back to the hosts tree. The provider frees itself when this was its last listener.
    ~HostMonitor() override;

    void SetTimings(const TKMonitorTimings& timings);
    const TKMonitorTimings& Timings() const { return m_timings; }
    TKPollRule Rule() const { return m_rule; }

    // Watches the provider's host (none: stops watching); nothing runs before Start, so whoever
    // binds can bind its views to the connection's data first.
    void Bind(TKConnectionProviderItem* provider);
    // A provider that is logged in is polled from the next tick on; one that is not is connected
    // first.
    void Start();
    TKConnectionNotifier& Notifier() { return m_notifier; }
    TKConnectionProviderItem* Provider() const { return m_notifier.Provider(); }
    // The host as this monitor polls it: a copy of the provider's taken when bound, whose remote
    // logs may change.
    TKHostItem& Host() { return m_host; }
    const TKHostItem& Host() const { return m_host; }

    // The remote logs polled with "Syslog": the host copy's list for a monitor window, the
    // panels' logs (SetSessionLogs) for a session.
    QStringList LogPaths() const;
    void SetSessionLogs(const QStringList& paths) { m_sessionLogs = paths; }
    // A remote log no longer followed: its next poll starts afresh.
    void ForgetLog(const QString& path);

    TKClientCommandItems PollBatch() const;
    // The next poll, now (what the timer does); nothing unless polling and idle, or on demand.
    void Poll();
    // The owner's own commands, as one poll (polled when they end); false unless polling and
    // idle.
    bool Run(const TKClientCommandItems& batch);
    // An action on the host (a signal or a nice value for a process, or a question such as the
    // full command line of one, whose answer the provider keeps), run through the worker
    // as soon as no poll runs, with a poll right after it so the views show what it did. done
    // gets an empty text when it worked, else why not: the agent's refusal as it said it, or
    // the connection's loss. It never runs while the connection is down.
    using ActionDone = std::function<void(const QString& error)>;
    void Act(const TKClientCommandItem& action, ActionDone done);
    // The monitor whose notifier this is (a view's connection notifier); none for another.
    static HostMonitor* OfNotifier(const TKConnectionNotifier* notifier);

    // Connects again at once ("Reconnect"), unless connected or connecting.
    void Reconnect();
    bool CanReconnect() const;

    Phase CurrentPhase() const { return m_phase; }
    bool PollTimerActive() const { return m_pollTimer.isActive(); }
    // Whether the figures shown are stale: the connection is gone.
    bool IsStale() const
    {
        return m_phase == Phase::Waiting || m_phase == Phase::Refused || m_phase == Phase::Stopped;
    }
    // Failed attempts since the connection went.
    int Attempts() const { return m_attempts; }
    // Whole seconds to the next attempt, rounded up; -1 when none is planned.
    int SecondsToReconnect() const;

    // The state text ("Connecting", "Updating...", "Monitoring", "Disconnected", ...).
    QString StatusText() const;
    // 1 offline, 2 idle, 3 busy.
    int StatusImage() const;
    // Why the last poll or login failed, or when the next attempt comes; empty when all is well.
    // A poll whose only failures were logs names the first of them (each log's view says its
    // own, from the log data's Problem).
    QString Problem() const;

    // Whether the connection is encrypted now, and how (protocol, cipher, the agent's
    // certificate): read from the client whenever it may be read.
    bool Encrypted() const { return m_encrypted; }
    QString EncryptionText() const { return m_encryption; }

    bool HasUptime() const { return m_hasUptime; }
    // The host's uptime at the last good poll, in whole seconds (rounded, halves to even).
    uint32_t Uptime() const { return m_uptime; }
    // Seconds since the monitor was bound.
    uint32_t WatchedSeconds() const;
    // Whether good polls run the after-poll hook (the alerts): monitor windows do.
    bool EvaluatesAlerts = true;
    // Whether a lost connection or a failed login is tried again after a pause; without, the
    // monitor stops (a report run fails rather than waiting).
    bool Reconnects = true;

signals:
    // The phase, the state text or image, or the problem changed (also each second of a pause).
    void statusChanged();
    // A poll ended; the uptime and time watched are up to date when it succeeded.
    void polled();
    // The connection went: what is shown is stale from now on.
    void disconnected();
    // This monitor logged in: the connection is back, or made for the first time. The data
    // centers are new or were reset, so viewers bind to them (again).
    void connected();

private:
    void changed();
    void commandsDone();
    void loginDone();
    void pollDone();
    void startWaiting();
    void connectNow();
    void setPhase(Phase phase);
    void startAction();
    void failActions(const QString& why);
    void readEncryption(const TKConnectionProviderItem& provider);

    TKPollRule m_rule;
    TKMonitorTimings m_timings = DefaultTimings;
    TKConnectionNotifier m_notifier;
    TKHostItem m_host;
    QStringList m_sessionLogs;
    Phase m_phase = Phase::Unbound;
    QTimer m_pollTimer;
    QTimer m_retryTimer;
    QTimer m_countdown;
    QDeadlineTimer m_retryAt;
    QElapsedTimer m_watched;
    // A poll was handed to the worker and has not ended: a late idle notice must not arm the
    // timer again.
    bool m_pollRunning = false;
    // Actions waiting for the worker; the first of them runs when actionRunning.
    struct PendingAction {
        TKClientCommandItem Item;
        ActionDone Done;
    };
    QList<PendingAction> m_actions;
    bool m_actionRunning = false;
    // The logs the running or last poll asked for.
    QStringList m_polledLogs;
    int m_attempts = 0;
    QString m_problem;
    bool m_hasUptime = false;
    uint32_t m_uptime = 0;
    bool m_encrypted = false;
    QString m_encryption;
};

} // namespace korva
