#pragma once

// What the report window tests share: a host, dates of 2007, definitions in the host's list, a
// scripted agent's report replies, and pictures for a person to look at.

#include "FakeAgent.h"
#include "TestHelpers.h"

#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "config/utSerializer.h"
#include "reports/utReportPolicy.h"
#include "sessions/HostMonitor.h"
#include "sessions/dmSessions.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace korva::test {

inline TKHostItem agentHost(quint16 port)
{
    TKHostItem host;
    host.Name = QStringLiteral("web");
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = port;
    host.Username = QStringLiteral("admin");
    host.Password = QStringLiteral("secret");
    return host;
}

inline double days(int month, int day, int hour = 0, int minute = 0)
{
    return DateTimeToDays(QDateTime(QDate(2007, month, day), QTime(hour, minute)));
}

// A definition in the host's own list.
inline TKReport* addReport(const TKHostItem& host, const QString& name, double created,
                           double start, TKPmdKinds kinds = PmdKindBit(TKPmdKind::pkLoad))
{
    auto* report = new TKReport;
    report->DisplayName = name;
    report->Created = created;
    report->StartDate = start;
    report->StopDate = start + 1;
    report->Kinds = kinds;
    GetReportList(host)->Add(report);
    return report;
}

// Runs check on the wizard once it is the modal window, then lets the test go on.
inline void onModal(const std::function<void(QWidget*)>& check)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            check(modal);
        }
    });
    timer->start();
}

inline void keepPicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVA_PICTURES");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

// Two samples of system load; the second kind's reply is given.
inline void reportReplies(FakeAgent& agent, const QByteArray& dinfo)
{
    agent.login();
    agent.expect("report sload 20070301 20070315")
        .lines({"200-sload", "200-20070301 10:00:00", "200-0.50\t0.25\t0.10", "200-",
                "200-20070301 10:01:00", "200-1.50\t0.75\t0.20", "200-", "200 end"});
    agent.expect("report dinfo 20070301 20070315").send(dinfo + "\r\n");
}

// 1 March 2007 09:30 to 15 March 18:00, made on 15 March.
inline void setMarch(TKReport& report, TKPmdKinds kinds)
{
    report.DisplayName = QStringLiteral("March");
    report.StartDate = days(3, 1, 9, 30);
    report.StopDate = days(3, 15, 18);
    report.Created = days(3, 15, 14, 5);
    report.Kinds = kinds;
}

inline const TKPmdKinds kLoadAndDisk =
    PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkDisk);

// A fresh home and log per test function; the report lists, the sessions and the option the
// run window changes are put back afterwards.
class ReportEnvironment {
public:
    void init()
    {
        m_env = std::make_unique<HomeAndLog>();
        HostMonitor::DefaultTimings.PollMs = 3600 * 1000;
        m_closeOption = GeneralOptions()->CloseDialogWhenReportCompleted;
    }
    void cleanup()
    {
        GeneralOptions()->CloseDialogWhenReportCompleted = m_closeOption;
        FinalizeReportPolicy();
        FinalizeSessions();
        HostMonitor::DefaultTimings = TKMonitorTimings();
        m_env.reset();
    }

private:
    std::unique_ptr<HomeAndLog> m_env;
    bool m_closeOption = false;
};

} // namespace korva::test
