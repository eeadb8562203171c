#include "FakeAgent.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/utHostPolicy.h"
#include "sessions/HostMonitor.h"
#include "sessions/dmSessions.h"

#include <QTest>

using namespace korva;
using korva::test::FakeAgent;
using korva::test::RealAgent;

namespace {

TKHostItem hostFor(const FakeAgent& agent, uint8_t categories = 0)
{
    TKHostItem host;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = agent.port();
    host.Username = QStringLiteral("admin");
    host.Password = QStringLiteral("secret");
    host.Options.Categories = categories;
    return host;
}

QList<int> codes(const TKClientCommandItems& batch)
{
    QList<int> out;
    for (const TKClientCommandItem& item : batch)
        out << int(item.Command);
    return out;
}

// The replies of one poll of a host with no category: uptime and load averages.
void quietPoll(FakeAgent& agent, const QByteArray& uptime = "200 90061.4")
{
    agent.expect("uptime").line(uptime);
    agent.expect("sload").line("200 0.10\t0.20\t0.30");
}

// A login again on the same client: it asked the system's name the first time already.
void loginAgain(FakeAgent& agent)
{
    agent.line("korva-agent 1.0 test")
        .expect("auth admin secret")
        .line("200 Login OK")
        .expect("view")
        .line("200 view");
}

// Short pauses: no test waits for real seconds.
TKMonitorTimings quick()
{
    TKMonitorTimings t;
    t.PollMs = 20;
    t.FirstRetryMs = 40;
    t.MaxRetryMs = 200;
    return t;
}

// Quick retries, and polls only when asked for: each poll's outcome is read before the next.
TKMonitorTimings pollsByHand()
{
    TKMonitorTimings t = quick();
    t.PollMs = 3600 * 1000;
    return t;
}

// What a test sees of a monitor: its signals, and its phase and attempts at each status change.
struct Watch {
    int polled = 0;
    int disconnected = 0;
    int connected = 0;
    QList<HostMonitor::Phase> phases;
    QList<int> attempts;
    QStringList problems;

    explicit Watch(HostMonitor& m)
    {
        QObject::connect(&m, &HostMonitor::polled, &m, [this] { ++polled; });
        QObject::connect(&m, &HostMonitor::disconnected, &m, [this] { ++disconnected; });
        QObject::connect(&m, &HostMonitor::connected, &m, [this] { ++connected; });
        QObject::connect(&m, &HostMonitor::statusChanged, &m, [this, &m] {
            if (phases.isEmpty() || phases.last() != m.CurrentPhase())
                phases << m.CurrentPhase();
            attempts << m.Attempts();
            problems << m.Problem();
        });
    }
};

// A provider that has logged in, as the connecting window leaves it.
TKConnectionProviderItem* loggedIn(const TKHostItem& host)
{
    TKConnectionProviderItem* provider = Sessions().OpenConnection(host, true, true);
    return provider;
}

} // namespace

class HostMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        SetAfterPollHook({});
        FinalizeSessions();
    }

    // One rule decides every poll: which commands, in which order, and where each log resumes.
    void pollBatch_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QStringList>("resumes");
        const int all = TKHostOption::kAllCategories;
        const QStringList two{"/var/log/syslog", "/var/log/auth.log"};
        QTest::newRow("window, nothing chosen")
            << true << 0 << two << QList<int>{2, 4} << QStringList{};
        QTest::newRow("window, everything")
            << true << all << two << QList<int>{2, 4, 12, 13, 17, 23, 18, 25, 25}
            << QStringList{"Dec 15 10:00:00 h app: last", ""};
        QTest::newRow("window, logs chosen but none followed")
            << true << (1 << hcSyslog) << QStringList{} << QList<int>{2, 4} << QStringList{};
        QTest::newRow("session, everything")
            << false << all << two << QList<int>{4, 12, 13, 17, 23, 18, 25, 25}
            << QStringList{"Dec 15 10:00:00 h app: last", ""};
        QTest::newRow("session, memory only")
            << false << (1 << hcMemory) << two << QList<int>{13} << QStringList{};
        QTest::newRow("session, load without categories")
            << false << (1 << hcSystemLoad) << two << QList<int>{4} << QStringList{};
    }
    void pollBatch()
    {
        QFETCH(bool, window);
        QFETCH(int, categories);
        QFETCH(QStringList, logs);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, resumes);
        TKHostOption options;
        options.Categories = uint8_t(categories);
        TKSysLogMessageDataCenter centre;
        TKSysLogMessageItems earlier;
        earlier.FileName = "/var/log/syslog";
        earlier.Add().SetRawLine("Dec 15 09:59:59 h app: first");
        earlier.Add().SetRawLine("Dec 15 10:00:00 h app: last");
        centre.SetData(earlier);
        // Another log's reply does not move where the first resumes.
        TKSysLogMessageItems other;
        other.FileName = "/var/log/kern.log";
        other.Add().SetRawLine("Dec 15 10:00:01 h kernel: other");
        centre.SetData(other);
        const TKClientCommandItems batch = PollBatch(
            options, logs, centre, window ? TKPollRule::MonitorWindow : TKPollRule::Session);
        QCOMPARE(codes(batch), expected);
        QStringList seen;
        for (const TKClientCommandItem& item : batch)
            if (item.Command == TKClientCommand::SysLog)
                seen << item.Params.value(1);
        QCOMPARE(seen, resumes);

        // A log no longer followed starts afresh when it is followed again.
        centre.Forget(QStringLiteral("/var/log/syslog"));
        QCOMPARE(centre.ResumeText(QStringLiteral("/var/log/syslog")), QByteArray());
        QCOMPARE(centre.ResumeText(QStringLiteral("/var/log/kern.log")),
                 QByteArray("Dec 15 10:00:01 h kernel: other"));
    }

    void reconnectDelays_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("delay");
        QTest::newRow("first") << 0 << 10000;
        QTest::newRow("second") << 1 << 20000;
        QTest::newRow("third") << 2 << 40000;
        QTest::newRow("sixth, capped") << 5 << 300000;
        QTest::newRow("many, no overflow") << 100000 << 300000;
    }
    void reconnectDelays()
    {
        QFETCH(int, attempt);
        QFETCH(int, delay);
        QCOMPARE(ReconnectDelay(attempt, 10000, 300000), delay);
    }

    // The agent goes away, a first attempt finds it still gone, then it is back: the monitor
    // says so all along, waits longer after each failure, and polls again without help.
    void agentGoesAwayAndComesBack()
    {
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.hangUp();
        agent.accept().hangUp(); // the first attempt: closed before the greeting
        agent.accept();
        loginAgain(agent);
        quietPoll(agent, "200 100");
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);

        HostMonitor monitor;
        monitor.SetTimings(quick());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        QCOMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Polling);
        QTRY_VERIFY(watch.disconnected == 1);
        QCOMPARE(monitor.Uptime(), 90061u);
        QTRY_COMPARE(watch.connected, 1);
        QTRY_VERIFY(agent.isStalled());
        QTRY_COMPARE(monitor.Uptime(), 100u);
        QCOMPARE(monitor.Attempts(), 0);
        QCOMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Polling);
        QVERIFY(!monitor.IsStale());
        QCOMPARE(monitor.Problem(), QString());

        QCOMPARE(watch.phases, (QList<HostMonitor::Phase>{
                                   HostMonitor::Phase::Unbound, HostMonitor::Phase::Polling,
                                   HostMonitor::Phase::Waiting, HostMonitor::Phase::Connecting,
                                   HostMonitor::Phase::Waiting, HostMonitor::Phase::Connecting,
                                   HostMonitor::Phase::Polling}));
        // The failed attempt was counted, and said why the next one waits.
        QVERIFY(watch.attempts.contains(1));
        QVERIFY2(std::any_of(watch.problems.begin(), watch.problems.end(),
                             [](const QString& p) { return p.startsWith(u"Reconnecting in 1 s"); }),
                 qPrintable(watch.problems.join(u'|')));
        QCOMPARE(agent.failures(), QStringList());
    }

    // While the connection is gone the state says so, the icon is offline and a countdown runs.
    void waitingSaysWhen()
    {
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.hangUp();
        agent.accept().stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        HostMonitor monitor;
        TKMonitorTimings t = quick();
        t.FirstRetryMs = t.MaxRetryMs = 3600 * 1000; // an hour: the test looks at the pause itself
        monitor.SetTimings(t);
        monitor.Bind(provider);
        monitor.Start();
        QTRY_COMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Waiting);
        QVERIFY(monitor.IsStale());
        QCOMPARE(monitor.StatusText(), QStringLiteral("Disconnected"));
        QCOMPARE(monitor.StatusImage(), 1);
        QCOMPARE(monitor.SecondsToReconnect(), 3600);
        QCOMPARE(monitor.Problem(), QStringLiteral("Reconnecting in 3600 s"));
        QVERIFY(!monitor.PollTimerActive());
        monitor.Poll(); // nothing to poll while the connection is gone
        QCOMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Waiting);

        // "Reconnect" does not wait for the pause.
        QVERIFY(monitor.CanReconnect());
        monitor.Reconnect();
        QCOMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Connecting);
        QCOMPARE(monitor.SecondsToReconnect(), -1);
        QTRY_VERIFY(agent.isStalled());
        QVERIFY(!monitor.CanReconnect());
    }

    // A refused login will be refused again: the monitor stops and says why, until the user
    // asks it to try again.
    void refusedLoginStopsTheRetries()
    {
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.hangUp();
        agent.accept()
            .line("korva-agent 1.0 test")
            .expect("auth admin secret")
            .line("530 Login incorrect");
        agent.accept();
        loginAgain(agent);
        quietPoll(agent);
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        HostMonitor monitor;
        monitor.SetTimings(quick());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        QTRY_COMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Refused);
        QCOMPARE(monitor.Problem(), QStringLiteral("Login incorrect"));
        QCOMPARE(monitor.SecondsToReconnect(), -1);
        QCOMPARE(monitor.StatusText(), QStringLiteral("Disconnected"));
        QTest::qWait(100); // several pauses' worth: no attempt comes
        QCOMPARE(monitor.CurrentPhase(), HostMonitor::Phase::Refused);
        QCOMPARE(watch.connected, 0);

        monitor.Reconnect();
        QTRY_COMPARE(watch.polled, 2);
        QCOMPARE(watch.connected, 1);
        QVERIFY2(agent.failures().isEmpty(), qPrintable(agent.failures().join(u'|')));
    }

    // After a poll: the uptime, and the alerts through the hook, unless the poll failed before
    // its logs; a failed log does not hold them back.
    void afterThePoll()
    {
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.expect("syslog /var/log/messages").lines({"200-log", "200-Jan  5 a b: c", "200 end"});
        quietPoll(agent, "200 200");
        agent.expect("syslog /var/log/messages Jan  5 a b: c").line("500 No such log file");
        agent.expect("uptime").line("200 300");
        agent.expect("sload").line("500 busy");
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent, 1 << hcSyslog));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        int evaluated = 0;
        SetAfterPollHook([&](const TKHostItem& host, const TKResourceDataCenter&) {
            QCOMPARE(host.Address, QStringLiteral("127.0.0.1"));
            ++evaluated;
        });
        HostMonitor monitor;
        monitor.SetTimings(pollsByHand());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        monitor.Poll();
        QTRY_COMPARE(watch.polled, 1);
        QCOMPARE(evaluated, 1);
        QCOMPARE(monitor.Problem(), QString());
        QTRY_VERIFY(monitor.PollTimerActive());
        monitor.Poll();
        QTRY_COMPARE(watch.polled, 2);
        QCOMPARE(evaluated, 2);
        QCOMPARE(monitor.Uptime(), 200u);
        QCOMPARE(monitor.Problem(), QStringLiteral("No such log file"));
        QTRY_VERIFY(monitor.PollTimerActive());
        monitor.Poll();
        QTRY_COMPARE(watch.polled, 3);
        QCOMPARE(evaluated, 2);
        QCOMPARE(monitor.Uptime(), 200u);
        QCOMPARE(monitor.Problem(), QStringLiteral("busy"));
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(agent.failures(), QStringList());
    }

    // Actions wait for the poll under way, run one at a time, and each success is followed by a
    // poll; a refusal goes to whoever asked, as the agent said it, not to the host's problem.
    void actionsWaitForThePoll()
    {
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.expect("psignal 42 TERM").line("550 Not allowed: admin may not send signals");
        agent.expect("ppriority 42 5").line("200 OK");
        quietPoll(agent, "200 300");
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        HostMonitor monitor;
        monitor.SetTimings(pollsByHand());
        Watch watch(monitor);
        QStringList outcomes;
        auto record = [&](const QString& error) { outcomes << (error.isEmpty() ? "done" : error); };
        monitor.Act({TKClientCommand::SignalProcess, false, {"42", "TERM"}}, record);
        QCOMPARE(outcomes, QStringList{"Not connected to the host"});
        outcomes.clear();
        monitor.Bind(provider);
        monitor.Start();
        monitor.Poll();
        monitor.Act({TKClientCommand::SignalProcess, false, {"42", "TERM"}}, record);
        monitor.Act({TKClientCommand::ProcessPriority, false, {"42", "5"}}, record);
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes, (QStringList{"Not allowed: admin may not send signals", "done"}));
        QCOMPARE(monitor.Uptime(), 300u); // the poll after the action
        QCOMPARE(monitor.Problem(), QString());
        QCOMPARE(watch.polled, 3);
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(agent.failures(), QStringList());
    }

    // A process's full command line asked through the worker is kept by the provider; an agent
    // that does not know the command is no failure, only no answer, and the poll goes on.
    void commandLineQuestion_data()
    {
        QTest::addColumn<QList<QByteArray>>("reply");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("line");
        QTest::newRow("answered") << QList<QByteArray>{"200-Command lines",
                                                       "200 42\t/usr/bin/sleep 60"}
                                  << true << "/usr/bin/sleep 60";
        QTest::newRow("gone meanwhile")
            << QList<QByteArray>{"200 Command lines"} << true << "sleep";
        QTest::newRow("older agent")
            << QList<QByteArray>{"500 Unknown command: pcmdline"} << false << "sleep";
    }
    void commandLineQuestion()
    {
        QFETCH(QList<QByteArray>, reply);
        QFETCH(bool, known);
        QFETCH(QString, line);
        FakeAgent agent;
        agent.login();
        quietPoll(agent);
        agent.expect("pcmdline 42").lines(reply);
        quietPoll(agent, "200 300");
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        HostMonitor monitor;
        monitor.SetTimings(pollsByHand());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        monitor.Poll();
        QStringList outcomes;
        monitor.Act({TKClientCommand::ProcessCommandLines, false, {"42"}},
                    [&](const QString& error) { outcomes << error; });
        QTRY_COMPARE(outcomes, QStringList{QString()});
        QCOMPARE(provider->CommandLines().Known, known);
        QCOMPARE(provider->CommandLines().Of(42, QStringLiteral("sleep")), line);
        QCOMPARE(monitor.Uptime(), 300u); // the poll after it
        QCOMPARE(monitor.Problem(), QString());
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(agent.failures(), QStringList());
    }

    // A log the agent refuses does not keep the logs after it from filling; its own data says
    // why it stays empty, and so does the poll, until the log can be read.
    void refusedLogLetsTheOthersFill()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const QString missing = agent.path(QStringLiteral("logs/missing.log"));
        const QString good = agent.path(QStringLiteral("logs/good.log"));
        QVERIFY(test::writeFile(good, "Dec 15 10:00:00 web1 app[1]: first\n"));
        TKHostItem host;
        host.Address = QStringLiteral("127.0.0.1");
        host.Port = agent.port();
        host.Username = QLatin1String(RealAgent::kUser);
        host.Password = QLatin1String(RealAgent::kPassword);
        host.Options.Categories = 1 << hcSyslog;
        QVERIFY(AddSysLogFile(host, missing));
        QVERIFY(AddSysLogFile(host, good));
        QVERIFY(RemoveSysLogFile(host, QStringLiteral("/var/log/messages")));
        TKConnectionProviderItem* provider = loggedIn(host);
        QTRY_COMPARE(provider->State(), TKClientState::Idle);
        HostMonitor monitor;
        monitor.SetTimings(quick());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        QTRY_VERIFY(watch.polled >= 1);

        const TKSysLogMessageDataCenter& logs = provider->Data().SysLog;
        QVERIFY(logs.Tail(good));
        QCOMPARE(logs.Tail(good)->NewestRawLine(),
                 QByteArray("Dec 15 10:00:00 web1 app[1]: first"));
        QCOMPARE(logs.Problem(good), QString());
        QCOMPARE(logs.Problem(missing), QStringLiteral("No such log file: ") + missing);
        QCOMPARE(monitor.Problem(), logs.Problem(missing));

        QVERIFY(test::writeFile(missing, "Dec 15 10:00:01 web1 app[2]: there now\n"));
        QTRY_VERIFY(logs.Tail(missing) && logs.Tail(missing)->Messages().Count() == 1);
        QCOMPARE(logs.Problem(missing), QString());
        QTRY_COMPARE(monitor.Problem(), QString());
    }

    // Uptimes no clock can have are clamped, never converted unchecked.
    void nonsenseUptime_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<uint>("uptime");
        QTest::newRow("negative") << QByteArray("200 -1") << 0u;
        QTest::newRow("huge") << QByteArray("200 1e300") << 4294967295u;
        QTest::newRow("half to even") << QByteArray("200 2.5") << 2u;
    }
    void nonsenseUptime()
    {
        QFETCH(QByteArray, reply);
        QFETCH(uint, uptime);
        FakeAgent agent;
        agent.login();
        quietPoll(agent, reply);
        agent.stall();
        agent.start();
        TKConnectionProviderItem* provider = loggedIn(hostFor(agent));
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        HostMonitor monitor;
        monitor.SetTimings(quick());
        Watch watch(monitor);
        monitor.Bind(provider);
        monitor.Start();
        QTRY_COMPARE(watch.polled, 1);
        QVERIFY(monitor.HasUptime());
        QCOMPARE(monitor.Uptime(), uptime);
    }
};

KORVA_TEST_CLASS(HostMonitorTest)
#include "HostMonitorTest.moc"
