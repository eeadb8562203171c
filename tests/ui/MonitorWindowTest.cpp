/*
 * Runs the monitor window against scripted and real agents and checks what reaches its views,
 * category bars, status bar and log polling. A typical polling test scripts a FakeAgent, logs a
 * provider in, waits for the idle notice, binds a window and calls Poll(); the poll timer running
 * again marks the end of the batch. Scripted replies must match the window's requests in order,
 * resume text included. Poll timings, sessions and chart options are shared by the whole process,
 * so changes to them are undone. Where a test waits for the agent to finish, the window is deleted
 * first.
 */
#include "FakeAgent.h"
#include "JournalFile.h"
#include "RealAgent.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/CpuChart.h"
#include "ui/charts/MemoryChart.h"
#include "ui/monitor/PerformancePanel.h"
#include "ui/monitor/cpu/CpuPanel.h"

#include "config/utHostPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/utFormats.h"
#include "sessions/dmSessions.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/hosts/ConnectingDialog.h"
#include "ui/monitor/CategoryPanel.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/memory/MemoryListModel.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/syslog/SysLogListDialog.h"
#include "ui/monitor/syslog/SysLogListModel.h"
#include "ui/monitor/syslog/SysLogPageViewer.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/monitor/system/DevicesView.h"
#include "ui/monitor/system/SystemView.h"
#include "ui/widgets/CollapsibleBar.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <limits>

using namespace korva;
using namespace korva::test;

namespace {

// The name and password are the ones the scripts answer to in "auth admin secret". Tests that need
// no reply pass port 1 and do not wait for the login. Categories is a bit mask, one bit per
// category, and decides both the views made and the commands polled.
TKHostItem agentHost(quint16 port, uint8_t categories = TKHostOption::kAllCategories)
{
    TKHostItem host;
    host.Name = QStringLiteral("web");
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = port;
    host.Username = QStringLiteral("admin");
    host.Password = QStringLiteral("secret");
    host.Options.Categories = categories;
    return host;
}

QStringList captions(const CollapsibleBar* bar)
{
    QStringList texts;
    for (int i = 0; i < bar->Count(); ++i)
        texts.append(bar->Item(i)->text());
    return texts;
}

QList<int> codes(const TKClientCommandItems& batch)
{
    QList<int> list;
    for (const TKClientCommandItem& item : batch)
        list.append(int(item.Command));
    return list;
}

// One poll's replies, in the order the window asks, for a host with every category.
void pollReplies(FakeAgent& agent, const QByteArray& resume, const QByteArray& logLine,
                 const QByteArray& lastReply = "200 end")
{
    // A host whose memory is mostly page cache: 10 % used, where total - free says 95 %.
    QByteArray memory = "200 4000000\t200000\t200000\t3200000";
    // The four figures above fill slots 0 to 3; eighteen zeros bring the record to 22 fields. Used
    // is 4000000 - 200000 - 200000 - 3200000 = 400000, which is 10 % of the total.
    for (int i = 4; i < 22; ++i)
        memory += "\t0";
    // The script is matched in this order, so a change to the order of the window's batch has to
    // be made here and in extremePollReplies() too. In a reply of several lines each line starts
    // with 200 and a hyphen, except the last, which has 200 and a space.
    agent.expect("uptime").line("200 90061.4");
    agent.expect("sload").line("200 0.10\t0.20\t0.30");
    // The double hyphen is the 200- of a continued line followed by processor number -1.
    agent.expect("cstatp").lines(
        {"200-cpu", "200--1\t10.0\t0.0\t5.0\t85.0", "200 0\t10.0\t0.0\t5.0\t85.0"});
    agent.expect("minfo").lines({"200-mem", memory});
    agent.expect("dinfo").lines(
        {"200-parts",
         "200 /dev/sda1\t/\text4\t8\t1\t1000\t4096\t250\t200\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"});
    agent.expect("ndevstat").lines({"200-net", "200 eth0\t1000\t10\t0\t0\t0\t500\t5\t0\t0\t0"});
    agent.expect("plist").lines(
        {"200-p", "200 1\t0\troot\t20\t0\t100\t10\t5\tS\t1.5\t0.1\t0:01.00\tinit"});
    // The log command ends with the last line already received. Without one the path stands alone;
    // with one the agent is asked to go on after it, so a poll that forgets its resume text fails
    // the script.
    agent
        .expect(resume.isEmpty() ? QByteArray("syslog /var/log/messages")
                                 : "syslog /var/log/messages " + resume)
        .lines({"200-log", "200-" + logLine, lastReply});
}

// One poll's replies from a hostile agent: every counter and size is integer, every real
// (uptime, loads, processor times) is real, each process's percentages are percent. Processor
// numbers, PIDs and device numbers stay valid so that the lines are taken.
void extremePollReplies(FakeAgent& agent, const QByteArray& resume, const QByteArray& logLine,
                        const QByteArray& integer, const QByteArray& real,
                        const QByteArray& percent)
{
    // Joins count copies with tabs, which gives a run of fields. The counts used below, such as 22
    // for memory and 15 for the numbers of a partition, keep the lines in the shape they have in
    // pollReplies().
    auto repeated = [](const QByteArray& value, int count) {
        return QList<QByteArray>(count, value).join('\t');
    };
    agent.expect("uptime").line("200 " + real);
    agent.expect("sload").line("200 " + repeated(real, 3));
    agent.expect("cstatp").lines(
        {"200-cpu", "200--1\t" + repeated(real, 4), "200 0\t" + repeated(real, 4)});
    agent.expect("minfo").lines({"200-mem", "200 " + repeated(integer, 22)});
    agent.expect("dinfo").lines(
        {"200-parts", "200 /dev/sda1\t/\text4\t8\t1\t" + repeated(integer, 15)});
    agent.expect("ndevstat").lines({"200-net", "200 eth0\t" + repeated(integer, 10)});
    agent.expect("plist").lines({"200-p", "200 1\t0\troot\t20\t0\t" + repeated(integer, 3) +
                                              "\tS\t" + repeated(percent, 2) + "\t0:01.00\tinit"});
    agent
        .expect(resume.isEmpty() ? QByteArray("syslog /var/log/messages")
                                 : "syslog /var/log/messages " + resume)
        .lines({"200-log", "200-" + logLine, "200 end"});
}

// A provider for the host, logged in (the agent's script must start with the login).
TKConnectionProviderItem* loggedIn(TKConnectionFactory& factory, const TKHostItem& host)
{
    // Connect() only starts the login. The caller has to wait for the idle state before it binds a
    // window and polls or changes the client's deadlines.
    TKConnectionProviderItem* provider = factory.AddProvider(host);
    provider->Connect();
    return provider;
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    // The filter sees an event before the widget does, and only from here on: make it once the
    // layout has settled.
    explicit LayoutRequests(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++Count;
        // False passes the event on, so counting doesn't keep the widget from laying itself out.
        return false;
    }
};

} // namespace

// Each test works in a TemporaryHome. Polls and logins finish in the event loop, so their results
// are waited for with the QTRY macros; plain QCOMPARE is kept for what a finished wait or a direct
// call has already settled.
class MonitorWindowTest : public QObject {
    Q_OBJECT

private slots:
    // One hour (3600000 ms) between polls: the timer doesn't fire within a test, so the polls that
    // run are the ones a test starts with Poll(). Tests that want the window to poll by itself
    // lower the value after this.
    void init() { HostMonitor::DefaultTimings.PollMs = 3600 * 1000; }
    // QTest calls this after each data row, also after a failed check, so a shortened interval
    // doesn't leak into the next one.
    void cleanup() { HostMonitor::DefaultTimings = TKMonitorTimings(); }

    // Categories is the mask, monitor the captions of the monitor bar in order, and batch the
    // command numbers of one poll. Commands 2 and 4 are in every batch, whatever the mask.
    void categoriesDecideViewsAndBatch_data()
    {
        QTest::addColumn<int>("categories");
        QTest::addColumn<QStringList>("monitor");
        QTest::addColumn<QList<int>>("batch");
        QTest::newRow("only what every host has")
            << 0 << QStringList{"System", "Devices"} << QList<int>{2, 4};
        // The last number, 25, is the log poll. It has no entry in the monitor bar, since logs are
        // listed in a bar of their own.
        QTest::newRow("every category")
            << int(TKHostOption::kAllCategories) << QStringList{"System",
                                                                "Devices",
                                                                "CPU",
                                                                "Memory",
                                                                "Partitions",
                                                                "Network Interfaces",
                                                                "Process Statistics",
                                                                "Process List"}
            << QList<int>{2, 4, 12, 13, 17, 23, 18, 25};
        QTest::newRow("memory and logs")
            << int((1 << hcMemory) | (1 << hcSyslog)) << QStringList{"System", "Devices", "Memory"}
            << QList<int>{2, 4, 13, 25};
    }
    // What is checked here is settled by Bind() alone, and PollBatch() can be read without a poll,
    // so no agent has to answer on port 1.
    void categoriesDecideViewsAndBatch()
    {
        QFETCH(int, categories);
        QFETCH(QStringList, monitor);
        QFETCH(QList<int>, batch);
        TemporaryHome home;
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = factory.AddProvider(agentHost(1, uint8_t(categories)));
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        QCOMPARE(window->windowTitle(), QStringLiteral("admin@127.0.0.1 - Monitor"));

        CategoryPanel* category = window->Categories();
        QCOMPARE(captions(category->BarWidget(CategoryPanel::bMonitor)), monitor);
        QCOMPARE(captions(category->BarWidget(CategoryPanel::bAlerts)),
                 (QStringList{"Histories", "Lists"}));
        QCOMPARE(captions(category->BarWidget(CategoryPanel::bReports)),
                 QStringList{"Reports List"});
        // Every entry of every bar has its picture.
        for (int b : {CategoryPanel::bMonitor, CategoryPanel::bAlerts, CategoryPanel::bReports})
            for (int i = 0; i < category->BarWidget(b)->Count(); ++i)
                QVERIFY2(!category->BarWidget(b)->Item(i)->icon().isNull(),
                         qPrintable(category->BarWidget(b)->Item(i)->text()));
        // Decides three expectations: whether the log bar is shown, whether one more view exists
        // for the default log, and whether the batch ends with a log command.
        const bool logs = categories & (1 << hcSyslog);
        QCOMPARE(category->BarWidget(CategoryPanel::bSysLog)->isHidden(), !logs);
        // Every monitor view exists from the start; "System" ends in front.
        QCOMPARE(window->ViewerArea()->count(), monitor.size() + (logs ? 1 : 0));
        QVERIFY(qobject_cast<SystemView*>(window->ViewerArea()->currentWidget()));
        QCOMPARE(window->ViewerTitle(), QStringLiteral("System"));
        QCOMPARE(window->InformationTitle(), QStringLiteral("System Information"));

        const TKClientCommandItems items = window->PollBatch();
        QCOMPARE(codes(items), batch);
        // A log not polled yet is polled with the short form.
        if (logs)
            QCOMPARE(items.last().Params,
                     (QStringList{QStringLiteral("/var/log/messages"), QString()}));
        // The provider never logged in: the window's monitor logs in first.
        QCOMPARE(window->Monitor().CurrentPhase(), HostMonitor::Phase::Connecting);

        // A click on a bar item brings its view forward with its texts.
        if (monitor.contains(QStringLiteral("Memory"))) {
            CollapsibleBar* bar = category->BarWidget(CategoryPanel::bMonitor);
            bar->Item(int(monitor.indexOf(QStringLiteral("Memory"))))->click();
            QCOMPARE(window->ViewerTitle(), QStringLiteral("Memory Stats"));
            QCOMPARE(window->InformationTitle(), QStringLiteral("Memory Stats"));
            QCOMPARE(window->InformationText(),
                     QStringLiteral("You can monitor memory usage and stats."));
        }
    }

    // Shown, every entry of the category bars gets the room it asks for (entries added to a bar
    // that was visible already were once squeezed into a line of their own).
    void categoryBarsShowEveryEntry()
    {
        TemporaryHome home;
        TKConnectionFactory factory;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(factory.AddProvider(agentHost(1)));
        window->show();
        // Heights are final only once the shown window has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (int b = 0; b < CategoryPanel::kBars; ++b) {
            const CollapsibleBar* bar = window->Categories()->BarWidget(b);
            for (int i = 0; i < bar->Count(); ++i)
                QVERIFY2(bar->Item(i)->height() >= bar->Item(i)->sizeHint().height(),
                         qPrintable(bar->Item(i)->text()));
        }
        // Guards the loop: with empty bars it would pass without having compared a single height.
        QCOMPARE(window->Categories()->BarWidget(CategoryPanel::bMonitor)->Count(), 8);
    }

    // Polls against a scripted agent fill the views, the status bar and the next resume text.
    void pollsFillTheWindow()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        const QByteArray line = "Jan  5 10:15:02 web1 cron[1]: a";
        pollReplies(agent, QByteArray(), line);
        pollReplies(agent, line, "Jan  5 10:15:03 web1 cron[1]: b");
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        QPointer<MonitorWindow> window = NewForm<MonitorWindow>();
        window->Bind(provider);
        window->Poll();
        // Poll() stops the timer, so its running again means that the batch is over. The later
        // waits rely on this.
        QVERIFY(!window->Monitor().PollTimerActive());
        // 90061.4 seconds are 86400 + 3600 + 60 + 1, one day and 01:01:01; the fraction is
        // dropped.
        QTRY_COMPARE(window->StatusPanel(3)->text(), FormatUptime(90061));
        QCOMPARE(window->StatusPanel(3)->text(), QStringLiteral("01:01:01 up 1 day"));
        QTRY_COMPARE(window->StatusPanel(1)->text(), QStringLiteral("Monitoring"));
        QTRY_VERIFY(window->Monitor().PollTimerActive()); // state 7 starts the next wait
        QCOMPARE(window->StatusPanel(5)->text(), QStringLiteral("00:00:00 up 0 day"));

        // A view's lists are filled when it comes to the front; its charts at once.
        auto* cpu = qobject_cast<CpuStatsView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<CpuStatsView>()));
        QVERIFY(cpu);
        // The agent sent two processor records, numbered -1 and 0. Both are listed below, yet only
        // one panel is made.
        QCOMPARE(cpu->Panels().size(), 1);
        BringViewerForm(cpu);
        QCOMPARE(cpu->ListViewer().Model().rowCount(), 2);
        // Used memory leaves out buffers and page cache, in the memory view and the panel.
        auto* memory = qobject_cast<MemoryStatsView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<MemoryStatsView>()));
        QVERIFY(memory);
        BringViewerForm(memory);
        const MemoryListModel& table = memory->ListViewer().Model();
        QCOMPARE(table.CellText(table.RowOfKey(QStringLiteral("Mem")), 2),
                 QStringLiteral("400000"));
        QCOMPARE(memory->PhysicalChart()->Series(0)->Label(0), QStringLiteral("Used 10%"));
        QCOMPARE(
            window->Performance()->Chart(1)->FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Y(0),
            10.0);
        SysLogView* log = window->LogView(QStringLiteral("/var/log/messages"));
        QVERIFY(log);
        BringViewerForm(log);
        // The last line received becomes the resume text and travels as the last parameter of the
        // last command, which is the log poll. The second script accepts the next poll only if it
        // carries this line.
        QCOMPARE(log->ResumeText(), line);
        QCOMPARE(window->PollBatch().last().Params.last(), QString::fromLatin1(line));

        window->Poll();
        QTRY_COMPARE(log->ResumeText(), QByteArray("Jan  5 10:15:03 web1 cron[1]: b"));
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        delete window;
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
        QCOMPARE(agent.failures(), QStringList());
    }

    // Numbers at the limits of their types, and counters that fall back between two polls,
    // neither stop the polling nor show negative rates; the views take them and paint (under
    // the sanitizers any undefined conversion or overflow on the way ends the test).
    void extremeNumbers_data()
    {
        QTest::addColumn<QList<QByteArray>>("first"); // integer, real, percent
        QTest::addColumn<QList<QByteArray>>("second");
        // What the status bar must show after the second poll, so it follows from second and not
        // from first: "fallen back to zero" expects 0 although the first poll sent 1e300.
        QTest::addColumn<uint>("uptime");
        const QByteArray max = QByteArray::number(std::numeric_limits<qint64>::max());
        const QByteArray min = QByteArray::number(std::numeric_limits<qint64>::min());
        // 1e300 fits a double but no float or 32-bit integer; 3.4e38 lies just under the largest
        // float, about 3.4028e38. The uptime is held at the ends of uint32_t: 1e300 gives its
        // maximum, -1e300 and -1 give 0.
        const QList<QByteArray> largest{max, "1e300", "3.4e38"};
        const QList<QByteArray> smallest{min, "-1e300", "-3.4e38"};
        const QList<QByteArray> zero{"0", "0", "0"};
        QTest::newRow("largest") << largest << largest << std::numeric_limits<uint32_t>::max();
        QTest::newRow("smallest") << smallest << smallest << 0u;
        QTest::newRow("fallen back to zero") << largest << zero << 0u;
        QTest::newRow("smallest to largest")
            << smallest << largest << std::numeric_limits<uint32_t>::max();
        QTest::newRow("minus one")
            << QList<QByteArray>{"-1", "-1", "-1"} << QList<QByteArray>{"-1", "-1", "-1"} << 0u;
    }
    void extremeNumbers()
    {
        QFETCH(QList<QByteArray>, first);
        QFETCH(QList<QByteArray>, second);
        QFETCH(uint, uptime);
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        const QByteArray line = "Jan  5 10:15:02 web1 cron[1]: a";
        extremePollReplies(agent, QByteArray(), line, first[0], first[1], first[2]);
        extremePollReplies(agent, line, "Jan  5 10:15:03 web1 cron[1]: b", second[0], second[1],
                           second[2]);
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        CollapsibleBar* bar = window->Categories()->BarWidget(CategoryPanel::bMonitor);
        // Two polls, because rates come from the difference between two readings; the first only
        // sets the base.
        for (int poll = 0; poll < 2; ++poll) {
            window->Poll();
            QTRY_VERIFY(window->Monitor().PollTimerActive());
            QCOMPARE(window->StatusPanel(1)->text(), QStringLiteral("Monitoring"));
            // Every view in front once, painted.
            for (int i = 0; i < bar->Count(); ++i) {
                // The click brings the view to the front, which fills its list with the data that
                // waited, and grab() makes it paint.
                bar->Item(i)->click();
                QVERIFY(!window->grab().isNull());
            }
        }
        QCOMPARE(window->StatusPanel(3)->text(), FormatUptime(uptime));
        auto* network = qobject_cast<NetworkInterfacesView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<NetworkInterfacesView>()));
        QVERIFY(network);
        const ListModelBase& list = network->ListViewer().Model();
        QCOMPARE(list.rowCount(), 1);
        // Column 0 is the interface's name. The conversion yields 0 for a text that is no number,
        // so the first check alone would let such a cell through; number closes that gap.
        for (int column = 1; column < list.columnCount(); ++column) {
            bool number = false;
            QVERIFY(list.CellText(0, column).toLongLong(&number) >= 0);
            QVERIFY(number);
        }
        window.reset();
        QTRY_VERIFY(agent.waitDone(10));
        QCOMPARE(agent.failures(), QStringList());
    }

    // A poll's figures change the status bar's texts (and its icon, busy and back), never its
    // layout: each panel keeps its size, whatever its text.
    void pollLeavesStatusBarLayout()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        pollReplies(agent, QByteArray(), "Jan  5 10:15:02 web1 cron[1]: a");
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Delivers the layout requests still queued from showing the window, so that the counter
        // made below starts after them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList before;
        for (int i = 0; i < 6; ++i)
            before.append(window->StatusPanel(i)->text());
        LayoutRequests requests(window->statusBar());
        window->Poll();
        QTRY_COMPARE(window->StatusPanel(3)->text(), FormatUptime(90061));
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        // Requests caused by the poll may still be queued; without this they would be missed and
        // the count would be 0 for the wrong reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Both texts must have changed, otherwise a count of 0 would prove nothing.
        QVERIFY(window->StatusPanel(3)->text() != before[3]);
        QVERIFY(window->StatusPanel(5)->text() != before[5]);
        QCOMPARE(requests.Count, 0);
        QCOMPARE(agent.failures(), QStringList());
    }

    // A view behind the one in front does no work for a poll: its lists wait, marked stale, and
    // come up to date, the selection kept, when it comes to the front. Its charts take every
    // poll, so their history has no gap.
    void hiddenViewsWaitUntilShown()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        const QByteArray first = "Jan  5 10:15:02 web1 cron[1]: a";
        const QByteArray second = "Jan  5 10:15:03 web1 cron[1]: b";
        pollReplies(agent, QByteArray(), first);
        pollReplies(agent, first, second);
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        SysLogView* log = window->LogView(QStringLiteral("/var/log/messages"));
        QVERIFY(log);
        auto* memory = qobject_cast<MemoryStatsView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<MemoryStatsView>()));
        QVERIFY(memory);
        // The log is in front for the first poll, so its list is filled at once and there is a row
        // to select.
        BringViewerForm(log);
        window->Poll();
        const SysLogListModel& lines = log->DefaultPage()->Model();
        QTRY_COMPARE(lines.rowCount(), 1);
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        ListView* list = log->DefaultPage()->List();
        list->setCurrentIndex(lines.index(0, 0));
        // The row's key, not its number, identifies the selection: rows may move when the second
        // line arrives.
        const QString selected = lines.RowKey(0);
        QVERIFY(!log->IsStale());
        // The memory view is hidden during both polls, yet its history must gain a point from
        // each.
        const ChartSeries* history = memory->HistoryChart()->Series(0);
        QCOMPARE(history->Count(), 1);

        ShowViewerForm(window->GetViewerHost(), FormClassOf<CpuStatsView>());
        QVERIFY(!log->isVisible());
        // Together these signals cover inserted, changed, reordered and replaced rows, so a sum of
        // 0 means that the second poll did none of this to the hidden list.
        QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&lines, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(&lines, &QAbstractItemModel::modelReset);
        window->Poll();
        // The resume text moves on even while the view is hidden and its list still has one row.
        // If it waited for the list, the next poll would ask for the second line again.
        QTRY_COMPARE(window->PollBatch().last().Params.last(), QString::fromLatin1(second));
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        QVERIFY(log->IsStale());
        QVERIFY(memory->IsStale());
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(inserted.count() + changed.count() + moved.count() + reset.count(), 0);
        QCOMPARE(history->Count(), 2);

        // Bringing the view forward refreshes it before the call returns, which is why no wait
        // follows. Only the view brought forward is refreshed; memory is still stale afterwards.
        BringViewerForm(log);
        QVERIFY(!log->IsStale());
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(lines.RowKey(list->currentIndex().row()), selected);
        QVERIFY(memory->IsStale());
        QCOMPARE(agent.failures(), QStringList());
    }

    // Options changed in the options store restyle every chart of an open window, polled or
    // not, and those on screen repaint.
    void optionsRestyleOpenCharts()
    {
        // Chart options belong to the whole process. The copy and the guard put them back even
        // when a failed check returns early, and Changed() passes the restored values on to charts
        // that are still open.
        TKOptionChart saved;
        saved.Assign(ChartOptions());
        const auto restore = qScopeGuard([&] {
            ChartOptions()->Assign(&saved);
            ChartOptions()->Changed();
        });
        // Set before the window exists, so its charts start in 3D and no Changed() is needed.
        for (TChartOption& option : ChartOptions()->Charts)
            option.Chart3D = true;
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        pollReplies(agent, QByteArray(), "Jan  5 10:15:02 web1 cron[1]: a");
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->State(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->Poll();
        QTRY_VERIFY(window->Monitor().PollTimerActive()); // the poll is over

        // Pies are drawn in 3D whatever the option; every other chart follows it.
        QList<ChartWidget*> charts;
        for (ChartWidget* chart : window->findChildren<ChartWidget*>())
            if (chart->SeriesCount() > 0 && chart->Series(0)->Kind() != skPie)
                charts.append(chart);
        QVERIFY(charts.size() >= 8);
        // Remembers for each visible chart how often its static part has been built. A higher
        // count later on shows that it was drawn anew.
        QHash<ChartWidget*, int> builds;
        for (ChartWidget* chart : charts) {
            QVERIFY(chart->Look().Chart3D);
            if (chart->isVisible()) {
                QTRY_VERIFY(chart->StaticBuildCount() > 0);
                builds.insert(chart, chart->StaticBuildCount());
            }
        }
        // Without a chart on screen the repaint loop at the end would have nothing to check.
        QVERIFY(builds.contains(window->Performance()->Chart(0)));

        for (TChartOption& option : ChartOptions()->Charts)
            option.Chart3D = false;
        ChartOptions()->Changed();
        // Changed() restyles hidden charts too and is done when it returns, so the look is
        // compared at once. The rebuild comes with the next paint and has to be waited for.
        for (ChartWidget* chart : charts)
            QVERIFY2(!chart->Look().Chart3D, qPrintable(chart->Title()));
        for (auto it = builds.cbegin(); it != builds.cend(); ++it)
            QTRY_VERIFY2(it.key()->StaticBuildCount() > it.value(), qPrintable(it.key()->Title()));

        window.reset();
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
        QCOMPARE(agent.failures(), QStringList());
    }

    // With the process category alone the batch is uptime, sload and plist. The first two succeed,
    // but since the last one fails, the status panels must stay as they were.
    void failedLastCommandKeepsTheStatus()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        agent.expect("uptime").line("200 90061.4");
        agent.expect("sload").line("200 0.10\t0.20\t0.30");
        agent.expect("plist").line("500 not allowed");
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider =
            loggedIn(factory, agentHost(agent.port(), uint8_t(1 << hcProcess)));
        // The login batch's last notice delivered, not only the worker's state changed.
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->Poll();
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        QVERIFY(provider->LastCommandFailed());
        // Both panels keep their dots although the uptime itself arrived: the refused last command
        // holds back the texts that follow a batch. A refused log is treated differently, as
        // realAgent() shows.
        QCOMPARE(window->StatusPanel(3)->text(), QStringLiteral("..."));
        QCOMPARE(window->StatusPanel(5)->text(), QStringLiteral("..."));
        // The failure is not silent.
        QVERIFY(!window->StatusPanel(6)->text().isEmpty());
        window.reset();
        QTRY_VERIFY(agent.waitDone(10));
    }

    // Whatever a dead, slow or lying agent does, the window stays usable and says what it
    // knows: a reply that never comes meets the deadline and ends in "Disconnected".
    void deadOrLyingAgent_data()
    {
        // Behaviour picks the script below; any name but "silent" and "hangs up" gives the garbage
        // one. Status and caption are what the window must show at the end.
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("caption");
        QTest::newRow("silent") << "silent"
                                << "Disconnected"
                                << "admin@127.0.0.1 - Disconnected - Monitor";
        QTest::newRow("hangs up mid-batch") << "hangs up"
                                            << "Disconnected"
                                            << "admin@127.0.0.1 - Disconnected - Monitor";
        QTest::newRow("garbage records") << "garbage"
                                         << "Monitoring"
                                         << "admin@127.0.0.1 - Monitor";
    }
    void deadOrLyingAgent()
    {
        QFETCH(QString, behaviour);
        QFETCH(QString, status);
        QFETCH(QString, caption);
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        if (behaviour == u"silent") {
            // Takes the request and sends nothing, so only the client's deadline can end the wait.
            agent.expect("uptime").stall();
        } else if (behaviour == u"hangs up") {
            agent.expect("uptime").line("200 5").expect("sload").send("200 0.1\t").hangUp();
        } else {
            // Proper reply codes around unusable records: words in place of numbers, too few
            // fields, a line after the one that closes the reply, control characters in the log.
            // The batch must still run to its end.
            agent.expect("uptime").line("200 not a number");
            agent.expect("sload").line("200 x y");
            agent.expect("cstatp").lines({"200-cpu", "200 a\tb", "200--1\t1\t2"});
            agent.expect("minfo").lines({"200-mem", "200 1\t2\t3"});
            agent.expect("dinfo").lines({"200-p", "200 /dev/x\t/\text4\tq"});
            agent.expect("ndevstat").lines({"200-net", "200 eth0\tlots"});
            agent.expect("plist").lines({"200-p", "200 1\t0\troot"});
            agent.expect("syslog /var/log/messages").lines({"200-log", "200-\x01\x02", "200 end"});
        }
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        // Between batches the worker waits: its client's deadlines can be shortened.
        provider->Client()->SetTimeouts(2000, 300);
        // The poll after a lost connection finds it gone.
        HostMonitor::DefaultTimings.PollMs = 100;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->Poll();
        // Ten seconds instead of the five QTest allows by default, since the deadline and the poll
        // that follows it add up.
        QTRY_COMPARE_WITH_TIMEOUT(window->StatusPanel(1)->text(), status, 10000);
        QCOMPARE(window->windowTitle(), caption);
        // Image 1 is the disconnected picture. No poll timer runs in this state; trying again is a
        // matter of the retry timings, which reconnects() tests.
        if (status == u"Disconnected") {
            QVERIFY(!window->Monitor().PollTimerActive());
            QCOMPARE(window->StatusPanel(0)->property("image").toInt(), 1);
        } else {
            QTRY_VERIFY(window->Monitor().PollTimerActive());
        }
        window.reset();
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
    }

    // The agent goes away and comes back: the window keeps what it showed, greyed and marked
    // "Disconnected" with the host's name, says when it tries again, and "Reconnect" (F5) brings
    // it back at once with its history, its view in front and its logs resuming where they were.
    void reconnects()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        const QByteArray line = "Jan  5 10:15:02 web1 cron[1]: a";
        pollReplies(agent, QByteArray(), line);
        // The first connection ends after one complete poll, so the window's second poll finds it
        // closed.
        agent.hangUp();
        agent.accept()
            .line("korva-agent 1.0 test")
            .expect("auth admin secret")
            .line("200 Login OK")
            .expect("view")
            .line("200 view");
        // The new connection must ask for the log after the line the old one ended with; this is
        // where the script checks that the window has kept its place.
        pollReplies(agent, line, "Jan  5 10:15:09 web1 cron[1]: b");
        // Keeps the second connection open after its poll, so the window stays connected for the
        // checks.
        agent.stall();
        agent.start();
        // With both retry delays at one hour the window can't reconnect on its own during the
        // test, so what follows is the work of the action. The same value gives the 3600 s in the
        // status text.
        HostMonitor::DefaultTimings.FirstRetryMs = HostMonitor::DefaultTimings.MaxRetryMs =
            3600 * 1000;
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port()));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        // CPU is put in front instead of System, the default, so that the check at the end can
        // tell a kept view from a reset one.
        auto* cpu = qobject_cast<CpuStatsView*>(
            ShowViewerForm(window->GetViewerHost(), FormClassOf<CpuStatsView>()));
        QVERIFY(cpu);
        window->Poll();
        QTRY_COMPARE(window->StatusPanel(1)->text(), QStringLiteral("Monitoring"));
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        QAction* reconnect = window->Action(QStringLiteral("actHost_Reconnect"));
        QVERIFY(!reconnect->isEnabled());
        QCOMPARE(reconnect->shortcut(), QKeySequence(QKeySequence::Refresh));

        window->Poll(); // finds the connection gone
        QTRY_COMPARE(window->StatusPanel(1)->text(), QStringLiteral("Disconnected"));
        QCOMPARE(window->windowTitle(), QStringLiteral("admin@127.0.0.1 - Disconnected - Monitor"));
        QCOMPARE(window->StatusPanel(6)->text(), QStringLiteral("Reconnecting in 3600 s"));
        QCOMPARE(window->StatusPanel(0)->property("image").toInt(), 1);
        QVERIFY(!window->ViewerArea()->isEnabled());
        QVERIFY(!window->Performance()->isEnabled());
        QVERIFY(reconnect->isEnabled());
        // What it showed stays.
        QCOMPARE(cpu->ListViewer().Model().rowCount(), 2);
        QCOMPARE(cpu->Panels()[0]->HistoryChart()->Series(0)->Count(), 1);

        reconnect->trigger();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("admin@127.0.0.1 - Monitor"));
        // Two points, one from each connection: the history went on and was not begun anew.
        QTRY_COMPARE(cpu->Panels()[0]->HistoryChart()->Series(0)->Count(), 2);
        QTRY_COMPARE(window->PollBatch().last().Params.last(),
                     QStringLiteral("Jan  5 10:15:09 web1 cron[1]: b"));
        QTRY_COMPARE(window->StatusPanel(1)->text(), QStringLiteral("Monitoring"));
        QVERIFY(window->ViewerArea()->isEnabled());
        QVERIFY(window->Performance()->isEnabled());
        QCOMPARE(window->StatusPanel(6)->text(), QString());
        QVERIFY(!reconnect->isEnabled());
        QCOMPARE(window->ViewerArea()->currentWidget(), cpu);
        QCOMPARE(window->ViewerTitle(), cpu->GetTitle());
        // The log view lost no line and repeated none.
        BringViewerForm(window->LogView(QStringLiteral("/var/log/messages")));
        // One line came from each connection. A lost line would give 1, a repeated one 3.
        QCOMPARE(
            window->LogView(QStringLiteral("/var/log/messages"))->DefaultPage()->Data().Count(), 2);
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(agent.failures(), QStringList());
        HostMonitor::DefaultTimings = TKMonitorTimings();
    }

    // Mask 0 leaves uptime as the first command, and the agent never answers it, so the window
    // stays in the middle of its batch for as long as the test looks.
    void updatingWhileTheBatchRuns()
    {
        TemporaryHome home;
        FakeAgent agent;
        agent.login();
        agent.expect("uptime").stall();
        agent.start();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = loggedIn(factory, agentHost(agent.port(), 0));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        window->Poll();
        // Waits until the request has reached the agent, so the batch is known to be running.
        QTRY_VERIFY(agent.isStalled());
        QTRY_COMPARE(window->StatusPanel(1)->text(), QStringLiteral("Updating..."));
        QCOMPARE(window->StatusPanel(0)->property("image").toInt(), 3);
        // Closing the window mid-batch leaves nothing running.
        window.reset();
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
    }

    void remoteLogs()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = factory.AddProvider(agentHost(1));
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        CollapsibleBar* bar = window->Categories()->BarWidget(CategoryPanel::bSysLog);
        QCOMPARE(captions(bar), QStringList{"/var/log/messages"});

        // Four answers for four prompts: a new path with blanks to trim, the same path again,
        // blanks only, and a null string for a cancelled prompt. Only the first adds a log.
        dialogs->Texts = {QStringLiteral("  /var/log/syslog "), QStringLiteral("/var/log/syslog"),
                          QStringLiteral("   "), QString()};
        for (int i = 0; i < 4; ++i)
            window->Action(QStringLiteral("actHost_CreateLog"))->trigger();
        QCOMPARE(dialogs->Asked.first(),
                 QStringLiteral("input: Input SysLog | Log path: (e.g. /var/log/messages)"));
        QStringList paths;
        GetSysLogFiles(window->Host(), paths);
        QCOMPARE(paths, (QStringList{"/var/log/messages", "/var/log/syslog"}));
        QCOMPARE(captions(bar), (QStringList{"/var/log/messages", "/var/log/syslog"}));
        // A new log comes to the front at once, and its poll is the last command of the batch,
        // with the path as first parameter.
        SysLogView* added = window->LogView(QStringLiteral("/var/log/syslog"));
        QVERIFY(added);
        QCOMPARE(window->ViewerArea()->currentWidget(), added);
        QCOMPARE(window->PollBatch().last().Params.first(), QStringLiteral("/var/log/syslog"));

        // "Delete SysLog": the main log stays; another one goes with its view.
        auto choose = [](const QString& path) {
            // DeleteRemoteLog() opens a modal dialog and returns only after it closes, so the
            // choice is queued beforehand and runs inside the dialog's own event loop. Queued
            // after the call, it would come too late and the dialog would stay open.
            QTimer::singleShot(0, [path] {
                auto* list = qobject_cast<SysLogListDialog*>(QApplication::activeModalWidget());
                QVERIFY(list);
                // The entry must exist: findItems() returns an empty list for an unknown path, and
                // index 0 is then out of range.
                list->List()->setCurrentItem(list->List()->findItems(path, Qt::MatchExactly)[0]);
                list->OkButton()->click();
            });
        };
        choose(QStringLiteral("/var/log/messages"));
        window->Categories()->DeleteRemoteLog();
        QCOMPARE(bar->Count(), 2);
        // Deleting this one removes its entry, its view and its place in the stored list; all
        // three are checked.
        choose(QStringLiteral("/var/log/syslog"));
        window->Categories()->DeleteRemoteLog();
        QCOMPARE(captions(bar), QStringList{"/var/log/messages"});
        QVERIFY(!window->LogView(QStringLiteral("/var/log/syslog")));
        GetSysLogFiles(window->Host(), paths);
        QCOMPARE(paths, QStringList{"/var/log/messages"});
    }

    // With the log category off, a new log is still followed here but not polled or listed.
    void newLogWithTheCategoryOff()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        TKConnectionFactory factory;
        // All bits but the log one stay set: ~(1 << hcSyslog) clears that bit, and the cast brings
        // the int result back to the eight bits of the mask.
        TKConnectionProviderItem* provider = factory.AddProvider(
            agentHost(1, uint8_t(TKHostOption::kAllCategories & ~(1 << hcSyslog))));
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        dialogs->Texts = {QStringLiteral("/var/log/auth.log")};
        window->Action(QStringLiteral("actHost_CreateLog"))->trigger();
        QVERIFY(window->LogView(QStringLiteral("/var/log/auth.log")));
        QVERIFY(window->Categories()->BarWidget(CategoryPanel::bSysLog)->isHidden());
        QVERIFY(!codes(window->PollBatch()).contains(int(TKClientCommand::SysLog)));
    }

    void closeAsksFirst()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        // A QPointer, because the window deletes itself once the close is accepted.
        QPointer<MonitorWindow> window = NewForm<MonitorWindow>();
        window->show();
        // One answer for each close(): No and Cancel both keep the window, Yes lets it go. Three
        // entries in Asked at the end show that each call asked once.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes};
        QVERIFY(!window->close());
        QVERIFY(!window->close());
        QCOMPARE(dialogs->Asked.first(),
                 QStringLiteral("question: Are you sure you want to close the monitor?"));
        QVERIFY(window->isVisible());
        QVERIFY(window->close());
        // Deletion follows from the event loop, after close() has returned.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(dialogs->Asked.size(), 3);
    }

    void exportImage()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        QTemporaryDir dir;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->show();
        const QString bmp = dir.filePath(QStringLiteral("monitor.bmp"));
        dialogs->Texts = {bmp, QString(), dir.filePath(QStringLiteral("missing/monitor.jpeg"))};
        window->Action(QStringLiteral("actFile_ExportAs_Image_BMP"))->trigger();
        QCOMPARE(dialogs->Asked.first(),
                 QStringLiteral("save: Export as BMP File | BMP File (*.bmp)"));
        // Naming the format makes the load fail unless the file really holds a BMP. A failed load
        // gives an image of size 0 x 0, which can't equal the window's.
        const QImage saved(bmp, "BMP");
        QCOMPARE(saved.size(), window->size());
        // Cancelled: nothing; a folder that does not exist: the error, nothing written.
        window->Action(QStringLiteral("actFile_ExportAs_Image_JPEG"))->trigger();
        window->Action(QStringLiteral("actFile_ExportAs_Image_JPEG"))->trigger();
        // Three save prompts and one error; the cancelled prompt adds no message.
        QCOMPARE(dialogs->Asked.size(), 4);
        QVERIFY2(dialogs->Asked.last().startsWith(QStringLiteral("error: Export Failed\n\n")),
                 qPrintable(dialogs->Asked.last()));
    }

    // A narrow window scrolls the performance panel; each chart is a quarter of 976 pixels.
    void performancePanelScrolls()
    {
        TemporaryHome home;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        // Narrower than the four charts together, 4 * 244 = 976 pixels, so the panel can't fit and
        // the scroll bar gets a range.
        window->resize(800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A QScrollArea holds its content in a viewport, so the way up is container, viewport,
        // scroll area. Putting another widget around the panel changes the number of steps.
        auto* scroller = qobject_cast<QScrollArea*>(
            window->Performance()->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(scroller);
        QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);
        // Fixed width, side by side: x is 0, 244, 488 and 732, with no gap.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(window->Performance()->Chart(i)->width(), 244);
            QCOMPARE(window->Performance()->Chart(i)->x(), 244 * i);
        }
    }

    void findMonitorWindow()
    {
        TemporaryHome home;
        TKConnectionFactory factory;
        const TKHostItem host = agentHost(1);
        TKConnectionProviderItem* provider = factory.AddProvider(host);
        // A window without a host must not be found for one, nor upset the search.
        std::unique_ptr<MonitorWindow> unbound(NewForm<MonitorWindow>());
        QVERIFY(!FindMonitorWindow(host));
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        QCOMPARE(FindMonitorWindow(host), window.get());
        TKHostItem other = host;
        other.Port = 2;
        QVERIFY(!FindMonitorWindow(other));
    }

    // The connecting window logs in, fetches the inventory and hands over to a monitor window.
    void connecting_data()
    {
        // Outcome picks both the script and the checks. Only "connected" ends with a monitor
        // window.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("connected") << "connected";
        QTest::newRow("login refused") << "refused";
        QTest::newRow("inventory failed") << "inventory";
        QTest::newRow("cancelled") << "cancelled";
    }
    // Goes through Sessions() rather than a local factory, so the test has to clear the shared
    // state at its end: no providers and no ShowConnecting.
    void connecting()
    {
        QFETCH(QString, outcome);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        FakeAgent agent;
        if (outcome == u"refused") {
            agent.line("korva-agent 1.0 test").expect("auth admin secret").line("530 Login failed");
        } else if (outcome == u"cancelled") {
            // No greeting is sent, which holds the dialog in its connecting state until it is
            // cancelled.
            agent.stall();
        } else {
            agent.login();
            // The inventory is six lists asked for in a fixed order: vflist, vilist, volist,
            // vplist, mlist and clist.
            agent.expect("vflist").lines({"200-fd", "200 1\t1.44M\tnone"});
            agent.expect("vilist").lines({"200-s", "200 a\tb\tc\td\te\tf\tg\t1\tk\t2\t3\t4"});
            agent.expect("volist").lines({"200-s", "200 0000-001f\tdma1"});
            if (outcome == u"inventory") {
                // The agent hangs up at the fourth list, so three replies are already in when the
                // failure comes.
                agent.expect("vplist").hangUp();
            } else {
                agent.expect("vplist").lines({"200-s", "200 0\t31\t3\tSMBus"});
                agent.expect("mlist").lines({"200-mods", "200 ext4\t1000\t2\tfs"});
                agent.expect("clist").lines(
                    {"200-cpus", "200 0\tv\tf\tm\tn\ts\tmhz\tc\tb\tb\tb\tb\tf\tf\tl\tw\tfl\tbo"});
            }
        }
        agent.start();
        ConnectingDialog::Install();
        const TKHostItem host = agentHost(agent.port());
        Sessions().OpenConnection(host, false, true);
        // The dialog is looked up among the top-level widgets, since OpenConnection() is called
        // only for its effect. The QPointer turns null when the dialog is deleted, which is how
        // every outcome ends.
        QPointer<ConnectingDialog> connecting;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<ConnectingDialog*>(w))
                connecting = c;
        QVERIFY(connecting);
        QCOMPARE(connecting->HostText(), QStringLiteral("127.0.0.1"));
        QCOMPARE(connecting->Heading(), QStringLiteral("Connecting..."));
        if (outcome == u"cancelled") {
            // The agent has to hold the connection first, so that cancelling meets a login under
            // way and not a connection yet to be made.
            QTRY_VERIFY(agent.isStalled());
            connecting->CancelButton()->click();
        }
        QTRY_VERIFY(connecting.isNull());
        MonitorWindow* window = FindMonitorWindow(host);
        if (outcome == u"connected") {
            QVERIFY(window);
            auto* devices = qobject_cast<DevicesView*>(
                FindViewerForm(window->GetViewerHost(), FormClassOf<DevicesView>()));
            QVERIFY(devices);
            // The fields 0, 31 and 3 of the vplist reply come out on this page as bus, devices and
            // function.
            devices->ShowPage(4);
            QCOMPARE(devices->Lines().value(2), QStringLiteral("Bus 0, devices 31, function 3:"));
            // While the window exists its session does too; deleting it lets the provider go,
            // which the wait for an empty provider list needs.
            delete window;
        } else {
            QVERIFY(!window);
            if (outcome == u"refused")
                QCOMPARE(dialogs->Asked.size(), 1);
            if (outcome == u"inventory")
                QVERIFY2(dialogs->Asked.value(0).startsWith(QStringLiteral("error: Failed")),
                         qPrintable(dialogs->Asked.join(u'|')));
        }
        // Nothing is left behind.
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
        // Undoes Install(); the hook would otherwise stay in the process-wide sessions object.
        Sessions().ShowConnecting = nullptr;
    }

    // The real agent: a window bound to it shows every view and keeps polling.
    void realAgent()
    {
        TemporaryHome home;
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // The window polls by itself here, every 50 ms, so there is no call to Poll().
        HostMonitor::DefaultTimings.PollMs = 50;
        TKConnectionFactory factory;
        TKHostItem host = agentHost(agent.port());
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        TKConnectionProviderItem* provider = loggedIn(factory, host);
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        // 2016 has bits 5 to 10 set. The provider must be idle again before the window is bound,
        // hence the second wait.
        provider->ExecuteMask(2016);
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        auto* cpu = qobject_cast<CpuStatsView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<CpuStatsView>()));
        QVERIFY(cpu);
        // Several polls: the history grows.
        QTRY_VERIFY_WITH_TIMEOUT(!cpu->Panels().isEmpty() &&
                                     cpu->Panels()[0]->HistoryChart()->Series(0)->Count() >= 3,
                                 15000);
        // Charts fill while hidden but lists don't, so the view has to be in front before its rows
        // are counted.
        BringViewerForm(cpu);
        // A lower bound, because the number of processors depends on the machine the test runs on.
        QVERIFY(cpu->ListViewer().Model().rowCount() >= 2);
        auto* processes = qobject_cast<ProcessListView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<ProcessListView>()));
        QVERIFY(processes);
        QVERIFY(processes->windowTitle() == QStringLiteral("Process List"));
        // The agent serves no /var/log/messages: the refused log is reported, and the uptime
        // and alerts still follow the data that arrived before it.
        QTRY_VERIFY(window->StatusPanel(3)->text().contains(QStringLiteral(" up ")));
        QVERIFY(!window->StatusPanel(6)->text().isEmpty());
        auto* system = qobject_cast<SystemView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<SystemView>()));
        QVERIFY(system->SystemMemo()->toPlainText().contains(QStringLiteral("Running agent - ")));
        // isVisibleTo() asks whether the panel would show if the window did. This window is never
        // shown, so isVisible() would be false in any case and prove nothing.
        QVERIFY(!window->LockPanel()->isVisibleTo(window.get()));
    }

    // A host that logs only to the journal, as the agent ./run starts sees Debian: the default
    // log fills from the journal, or stays empty without one, and the status bar shows no error.
    void journalOnlyHost_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("journal") << true;
        QTest::newRow("no journal at all") << false;
    }
    void journalOnlyHost()
    {
        QFETCH(bool, journal);
        if (QFile::exists(QStringLiteral("/var/log/messages")))
            QSKIP("this machine has a /var/log/messages: the agent serves the file");
        REQUIRE_JOURNAL_WRITER();
        QTemporaryDir journalDir;
        // The entries are stamped two seconds and one second before now: in the past, and in the
        // order they are expected in.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (journal)
            QVERIFY(appendJournal(journalDir.path(),
                                  {Entry(now - 2, "disk checked"), Entry(now - 1, "backup done")}));
        TemporaryHome home;
        // journal_dir points the agent at the test's own directory, so the entries of the
        // machine's journal don't get in. In the row without a journal the directory exists but is
        // empty.
        RealAgent agent(
            QStringLiteral("syslog_allow = /var/log/*\njournal_dir = %1").arg(journalDir.path()));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        HostMonitor::DefaultTimings.PollMs = 50;
        TKConnectionFactory factory;
        TKHostItem host = agentHost(agent.port(), uint8_t(1 << hcSyslog));
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        TKConnectionProviderItem* provider = loggedIn(factory, host);
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        SysLogView* log = window->LogView(QStringLiteral("/var/log/messages"));
        QVERIFY(log);
        // In front, or the list would wait and stay empty even with a journal.
        BringViewerForm(log);
        // A poll has to be over before the error panel is read; checked too early, an empty panel
        // would say nothing about the agent's answer.
        QTRY_VERIFY(window->StatusPanel(3)->text().contains(QStringLiteral(" up ")));
        QTRY_VERIFY(window->Monitor().PollTimerActive());
        QCOMPARE(window->StatusPanel(6)->text(), QString());
        if (journal) {
            QTRY_COMPARE(log->DefaultPage()->Model().rowCount(), 2);
            QVERIFY2(log->ResumeText().endsWith("app[100]: backup done"), log->ResumeText());
        } else {
            QCOMPARE(log->DefaultPage()->Model().rowCount(), 0);
        }
    }

    // An encrypted host opened from the tree: an agent certificate nothing vouches for is asked
    // about once; trusted, it is pinned in the tree and the window shows the lock; refused or
    // changed, nothing opens and the pin stays as it was.
    void encryptedHost_data()
    {
        // Pin is the fingerprint stored beforehand, answer the button for the question, with -1
        // where no question may come up, and error a part of the message expected when nothing
        // opens.
        QTest::addColumn<QString>("pin"); // "other": a pin of another certificate
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("error");
        QTest::newRow("trusted") << "" << int(QMessageBox::Yes) << true << "";
        QTest::newRow("refused") << "" << int(QMessageBox::No) << false << "is not trusted";
        // A pin that doesn't match ends in an error straight away; no question offers to accept
        // the new certificate.
        QTest::newRow("changed") << "other" << -1 << false << "has changed";
    }
    void encryptedHost()
    {
        QFETCH(QString, pin);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        QFETCH(QString, error);
        TemporaryHome home;
        RealAgent agent;
        // The fingerprint comes from the agent's own certificate, so the question, the stored pin
        // and the tooltip can all be compared with it.
        const QString fingerprint = agent.enableTls(true);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        HostMonitor::DefaultTimings.PollMs = 50;
        ScriptedDialogsScope dialogs;
        // No button is queued for -1, since no question is expected then.
        if (answer >= 0)
            dialogs->Buttons.push_back(QMessageBox::StandardButton(answer));
        TKHostItem host = agentHost(agent.port());
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        SetHostUsesTls(host, true);
        // Sixty-four times b has the form of a fingerprint but is not the agent's.
        const QString other = NormalizeFingerprint(QString(64, QLatin1Char('b')));
        SetHostTlsFingerprint(host, pin.isEmpty() ? QString() : other);
        // The tree gets its own copy of the host. The checks at the end read the pin from that
        // copy, stored, and not from host.
        TKHostGroupItem* group = HostRoot()->Groups.Add();
        TKHostItem* stored = group->Hosts.Add();
        *stored = host;

        ConnectingDialog::Install();
        Sessions().OpenConnection(host, false, true);
        // Ends on either outcome: a failed attempt leaves no provider, a successful one gives a
        // window.
        QTRY_VERIFY_WITH_TIMEOUT(
            Sessions().Factory().Providers().isEmpty() || FindMonitorWindow(host), 10000);
        const QStringList asked = dialogs->Asked;
        std::unique_ptr<MonitorWindow> window(FindMonitorWindow(host));
        QCOMPARE(bool(window), opens);
        const qsizetype questions = std::count_if(asked.begin(), asked.end(), [](const QString& a) {
            return a.startsWith(u"question: ");
        });
        QCOMPARE(questions, answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            QVERIFY2(asked.first().contains(FingerprintBlock(fingerprint)),
                     qPrintable(asked.first()));
            // No is the default button, so pressing Enter doesn't accept an unknown certificate.
            QCOMPARE(dialogs->QuestionDefaults.first(), QMessageBox::No);
        }
        if (opens) {
            QCOMPARE(HostTlsFingerprint(*stored), fingerprint);
            QTRY_VERIFY(window->LockPanel()->isVisibleTo(window.get()));
            QVERIFY(window->LockPanel()->toolTip().contains(fingerprint));
            QVERIFY(window->LockPanel()->toolTip().contains(QStringLiteral("TLSv1.3")));
            // The window keeps its provider in use, so it has to go before the wait for an empty
            // provider list.
            window.reset();
        } else {
            QCOMPARE(HostTlsFingerprint(*stored), pin.isEmpty() ? QString() : other);
            QVERIFY2(asked.last().startsWith(QStringLiteral("error: ")) &&
                         asked.last().contains(error),
                     qPrintable(asked.join(u'|')));
            // The certificate is judged before the login: the agent must not have logged a login,
            // so the password was not used on a refused connection.
            QVERIFY(!agent.log().contains(QStringLiteral(": login ")));
        }
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        // Both hooks live in the process-wide sessions object and are cleared for the tests that
        // follow.
        Sessions().ShowConnecting = nullptr;
        Sessions().Factory().TrustCertificate = nullptr;
        delete group;
    }
};

KORVA_TEST_CLASS(MonitorWindowTest)
#include "MonitorWindowTest.moc"
