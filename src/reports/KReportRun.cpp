#include "KReportRun.h"

#include "platform/Error.h"
#include "platform/utLog.h"
#include "reports/utReportPolicy.h"
#include "sessions/dmSessions.h"

#include <QTimer>

namespace korva {

namespace {

QString dateParameter(double days)
{
    const QDate d = DaysToDateTime(days).date();
    return QString::asprintf("%4d%.2d%.2d", d.year(), d.month(), d.day());
}

QString replyText(const TKReply& reply)
{
    QString text;
    for (qsizetype i = 0; i < reply.Text.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(reply.Text.at(i));
    }
    return text;
}

} // namespace

TKReportRun::TKReportRun(const TKHostItem& host, const TKReport& report)
    : m_host(host), m_report(std::make_unique<TKReport>())
{
    m_report->Assign(&report);
}

TKReportRun::~TKReportRun()
{
    *m_alive = false;
    if (!m_monitor)
        return;
    m_monitor->disconnect();
    m_monitor->Bind(nullptr);
    // A run is usually freed from its own finishing notice, which the monitor is still
    // delivering: the monitor goes once that call has returned, or with the queued call when
    // the program ends before it runs.
    QTimer::singleShot(0, [monitor = std::shared_ptr<HostMonitor>(m_monitor.release())] {});
}

QString TKReportRun::FileName() const
{
    return ReportDataFileName(m_host, *m_report);
}

void TKReportRun::Start()
{
    if (m_state != TKReportRunState::Idle)
        return;
    m_state = TKReportRunState::Connecting;
    if (!progress(tr("Connecting... %1").arg(m_host.Address)) ||
        m_state != TKReportRunState::Connecting)
        return;
    // Our own progress line says we are connecting: no connecting window.
    TKConnectionProviderItem* provider = Sessions().OpenConnection(m_host, true, false);
    // A monitor that polls nothing by itself, evaluates no alerts and does not wait to try
    // again: a run whose connection fails ends and says why.
    m_monitor = std::make_unique<HostMonitor>(TKPollRule::OnDemand);
    m_monitor->EvaluatesAlerts = false;
    m_monitor->Reconnects = false;
    HostMonitor* monitor = m_monitor.get();
    QObject::connect(monitor, &HostMonitor::connected, monitor, [this] {
        if (m_state == TKReportRunState::Connecting)
            connected();
    });
    QObject::connect(monitor, &HostMonitor::polled, monitor, [this] {
        if (m_state == TKReportRunState::Fetching)
            commandDone();
    });
    QObject::connect(monitor, &HostMonitor::statusChanged, monitor, [this] {
        if (m_monitor->IsStale() &&
            (m_state == TKReportRunState::Connecting || m_state == TKReportRunState::Fetching))
            stopped();
    });
    m_monitor->Bind(provider);
    m_monitor->Start();
}

void TKReportRun::Cancel()
{
    if (m_state != TKReportRunState::Connecting && m_state != TKReportRunState::Fetching)
        return;
    m_state = TKReportRunState::Cancelled;
    m_data.Clear();
    if (m_monitor)
        m_monitor->Bind(nullptr);
}

void TKReportRun::connected()
{
    m_state = TKReportRunState::Fetching;
    if (!sendNext())
        fail(tr("There is no report data"));
}

bool TKReportRun::sendNext()
{
    const int from = m_kind == TKPmdKind::pkNone ? 0 : int(m_kind) + 1;
    for (int k = from; k <= int(TKPmdKind::pkProcess); ++k) {
        const auto kind = TKPmdKind(k);
        if (!m_report->HasKind(kind))
            continue;
        m_kind = kind;
        if (!progress(tr("Reporting... %1").arg(ReportKindText(kind))) ||
            m_state != TKReportRunState::Fetching)
            return true;
        m_monitor->Run({{TKClientCommand::Report,
                         false,
                         {QString::fromLatin1(PmdKindKeyword(kind)),
                          dateParameter(m_report->StartDate), dateParameter(m_report->StopDate)}}});
        return true;
    }
    return false;
}

void TKReportRun::stopped()
{
    const QString problem = m_monitor->Problem();
    fail(problem.isEmpty() ? tr("The connection to %1 was lost").arg(m_host.Address) : problem);
}

void TKReportRun::commandDone()
{
    TKConnectionProviderItem* provider = m_monitor->Provider();
    if (provider->LastCommandFailed()) {
        WriteLog(QStringLiteral("fmReportExecutor: TKF_Report_Executor: Commands Failed: ") +
                 provider->ErrorText() + QStringLiteral("\r\n") + replyText(provider->LastReply()));
        fail(tr("Create report failed.\r\n\r\n%1").arg(provider->ErrorText()));
        return;
    }
    const TKPmdList& reply = provider->Client()->Report();
    TKPmdList& list = m_data.NewList();
    if (reply.IsEmpty())
        list.SetKind(m_kind); // the agent has no data for the kind
    else
        list = reply;
    if (!sendNext())
        finish();
}

void TKReportRun::finish()
{
    m_state = TKReportRunState::Saving;
    // The connection is no longer needed.
    m_monitor->Bind(nullptr);
    if (!progress(tr("Saving data...")))
        return;
    try {
        // Replaces the earlier file in one step: a failed write leaves it as it was.
        m_data.SaveToFile(FileName());
    } catch (const Error& e) {
        WriteLog(QStringLiteral("fmReportExecutor: TKF_Report_Executor: Fail to save report list"),
                 e);
        if (!message(tr("Save report data failed.")))
            return;
    }
    if (progress(tr("Report completed")))
        end(TKReportRunState::Completed);
}

void TKReportRun::fail(const QString& text)
{
    m_state = TKReportRunState::Failed;
    m_data.Clear();
    m_monitor->Bind(nullptr);
    if (message(text))
        end(TKReportRunState::Failed);
}

void TKReportRun::end(TKReportRunState state)
{
    m_state = state;
    if (OnFinished)
        OnFinished(state); // may free this run: nothing after it
}

bool TKReportRun::progress(const QString& text)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (OnProgress)
        OnProgress(text);
    return *alive;
}

bool TKReportRun::message(const QString& text)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (OnMessage)
        OnMessage(text);
    return *alive;
}

} // namespace korva
