#pragma once

// Multi-host sessions: one polled connection per host of a view, serving every panel of that
// host. Panels are windows; here they are the interface the session needs from them.

#include "sessions/HostMonitor.h"
#include "sessions/dmSessions.h"

#include <QCoreApplication>

namespace korva {

class TKSessionPanel {
public:
    virtual ~TKSessionPanel() = default;
    // The host and the one category the panel shows.
    virtual const TKHostItem& PanelHost() const = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // A system log panel and its remote file.
    virtual bool ShowsSysLog() const = 0;
    virtual QString SysLogFile() const = 0;
};

// One host of a view: its monitor polls what the session's panels show, and connects again when
// the agent comes back.
class TKSession {
    Q_DECLARE_TR_FUNCTIONS(TKSession)

public:
    static constexpr int kPollInterval = 10000;

    explicit TKSession(int pollIntervalMs = kPollInterval);
    // Aborts the worker; the provider frees itself when this was its last listener.
    ~TKSession();
    TKSession(const TKSession&) = delete;

    TKConnectionNotifier& Notifier() { return m_monitor.Notifier(); }
    HostMonitor& Monitor() { return m_monitor; }
    // Connects when the provider is new or disconnected, then polls.
    void Start();
    // Runs one batch built from the categories of the provider's host copy.
    void Poll() { m_monitor.Poll(); }
    void Stop();
    int AddPanel(TKSessionPanel* panel);
    int PanelCount() const { return int(m_panels.size()); }
    TKSessionPanel* Panel(int i) const { return m_panels.at(i); }
    bool PollTimerActive() const { return m_monitor.PollTimerActive(); }
    // The batch Poll would run now.
    TKClientCommandItems PollBatch() const { return m_monitor.PollBatch(); }

private:
    void afterLogin();
    void polled();
    void markPanels(bool disconnected);

    HostMonitor m_monitor;
    QList<TKSessionPanel*> m_panels;
    bool m_loginReported = false;
    bool m_marked = false;
};

class TKSessionList {
public:
    explicit TKSessionList(int pollIntervalMs = TKSession::kPollInterval)
        : m_interval(pollIntervalMs)
    {
    }

    TKSession* Add();
    TKSession* Session(int i) const { return m_sessions.at(i).get(); }
    int Count() const { return int(m_sessions.size()); }
    void Clear() { m_sessions.clear(); }
    // The first session whose provider serves a SameHost copy of host; -1 when none.
    int IndexOfHost(const TKHostItem& host) const;

    // One session per host of the panels, in order; the categories of panels of one host are
    // merged into that session's host copy. Then, unless start is false, every session is
    // started (a window binds its viewers first and starts them itself).
    void Build(const QList<TKSessionPanel*>& panels, bool start = true);
    void StartAll();

private:
    int m_interval;
    std::vector<std::unique_ptr<TKSession>> m_sessions;
};

} // namespace korva
