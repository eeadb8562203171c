#pragma once

// One run of a report definition: connect to the host, fetch each selected kind of the period
// with one "report" command at a time, in kind order, and store the data as the definition's
// .pmd file. The run window only shows what this reports.

#include "reports/KReports.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace korva {

enum class TKReportRunState { Idle, Connecting, Fetching, Saving, Completed, Failed, Cancelled };

class TKReportRun {
    Q_DECLARE_TR_FUNCTIONS(TKReportRun)

public:
    TKReportRun(const TKHostItem& host, const TKReport& report);
    // Abandons a run in progress: nothing is written.
    ~TKReportRun();
    TKReportRun(const TKReportRun&) = delete;
    TKReportRun& operator=(const TKReportRun&) = delete;

    // "Connecting... <address>", then the connection is opened through the sessions module.
    void Start();
    // Drops the connection and the data fetched so far; an earlier data file stays as it was.
    void Cancel();

    // The progress line: "Connecting... %s", "Reporting... %s", "Saving data...",
    // "Report completed".
    std::function<void(const QString& message)> OnProgress;
    // A message for the user's attention (with a beep): the connection's error, "There is no
    // report data", "Create report failed." with the error, "Save report data failed.".
    std::function<void(const QString& message)> OnMessage;
    // The run is over: Completed (the saving step ran, even when it failed) or Failed. The
    // handler may free the run.
    std::function<void(TKReportRunState state)> OnFinished;

    TKReportRunState State() const { return m_state; }
    TKPmdKind CurrentKind() const { return m_kind; }
    const TKPmdLists& Data() const { return m_data; }
    const TKHostItem& Host() const { return m_host; }
    const TKReport& Report() const { return *m_report; }
    // The definition's data file.
    QString FileName() const;

private:
    void connected();
    void commandDone();
    // The monitor stopped: the login failed or the connection went.
    void stopped();
    // False when no kind is left.
    bool sendNext();
    void finish();
    void fail(const QString& text);
    void end(TKReportRunState state);
    // Each calls its handler; false when the handler freed the run.
    bool progress(const QString& text);
    bool message(const QString& text);

    TKHostItem m_host;
    std::unique_ptr<TKReport> m_report;
    TKReportRunState m_state = TKReportRunState::Idle;
    TKPmdKind m_kind = TKPmdKind::pkNone;
    TKPmdLists m_data;
    std::unique_ptr<HostMonitor> m_monitor;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace korva
