/*
 * Checks how a session polls one host on behalf of several panels: how panels are grouped by host,
 * which commands one poll sends, when the poll timer runs, and what a refused login or a dropped
 * connection leaves behind. The tests that need replies script a FakeAgent, start it, and only
 * then build a TKSessionList from a panel aimed at the agent's port. The others look at the
 * grouping or the command batch directly and need no server. Log lines and error messages are
 * collected through hooks installed before each test.
 */
#include "FakeAgent.h"
#include "TestMain.h"

#include "platform/utLog.h"
#include "sessions/KSession.h"

#include <QTest>

using namespace korva;
using korva::test::FakeAgent;

namespace {

// Implements the panel interface with plain fields, so a test can set and read them directly. A
// log file name alone decides whether the panel shows a system log. Sessions receive the address
// of a panel, so the tests declare panels before the session that uses them and they are destroyed
// after it.
struct Panel : TKSessionPanel {
    TKHostItem host;
    QString caption = QStringLiteral("panel");
    QString logFile;
    const TKHostItem& PanelHost() const override { return host; }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override { caption = c; }
    bool ShowsSysLog() const override { return !logFile.isEmpty(); }
    QString SysLogFile() const override { return logFile; }
};

// Categories is a bit mask whose bit positions are the hc constants, so a panel showing only
// memory passes 1u << hcMemory.
Panel panelFor(quint16 port, uint8_t categories, const QString& password = QStringLiteral("secret"))
{
    Panel p;
    p.host.Address = QStringLiteral("127.0.0.1");
    p.host.Port = port;
    p.host.Username = QStringLiteral("admin");
    p.host.Password = password;
    p.host.Options.Categories = categories;
    return p;
}

// Reduces a batch to its command numbers in sending order, so that one comparison covers both the
// choice of commands and their sequence.
QList<int> codes(const TKClientCommandItems& batch)
{
    QList<int> out;
    for (const TKClientCommandItem& item : batch)
        out << int(item.Command);
    return out;
}

// One memory reply line: the 200 prefix, then 22 fields of 1024, each followed by a tab, the last
// one included.
const QByteArray kMemoryLine = QByteArray("200 ") + QByteArray("1024\t").repeated(22);

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

    QStringList m_log;
    QStringList m_errors;

private slots:
    // Qt Test runs this before every test function, so no test sees messages left by an earlier
    // one.
    void init()
    {
        m_log.clear();
        m_errors.clear();
        SetLogSink([this](const QString& line) { m_log << line; });
        Sessions().ShowError = [this](const QString& message) { m_errors << message; };
    }
    // The sink goes first, so lines logged while the sessions are finalized no longer reach m_log.
    void cleanup()
    {
        SetLogSink({});
        FinalizeSessions();
    }

    // Sessions are keyed by host: the two panels on port 1 share session 0, and the one on port 2,
    // at the same address, gets session 1.
    void panelsOfOneHostShareASession()
    {
        Panel cpu = panelFor(1, 1u << hcCpu);
        Panel memory = panelFor(1, 1u << hcMemory);
        Panel other = panelFor(2, 1u << hcDisk);
        TKSessionList sessions;
        // Built without starting: nothing listens on these ports, the logins just fail.
        sessions.Build({&cpu, &memory, &other});
        QCOMPARE(sessions.Count(), 2);
        QCOMPARE(sessions.Session(0)->PanelCount(), 2);
        // The shared connection must cover what both panels need, so its mask is the union of the
        // two single bits.
        QCOMPARE(sessions.Session(0)->Notifier().Provider()->Host().Options.Categories,
                 uint8_t((1u << hcCpu) | (1u << hcMemory)));
        QCOMPARE(sessions.IndexOfHost(other.host), 1);
        // A panel already in the session is refused with -1 instead of being added twice.
        QCOMPARE(sessions.Session(0)->AddPanel(&cpu), -1);
    }

    // Assembles sessions by hand, without a TKSessionList, so that PollBatch can be called and its
    // result inspected without any poll running.
    void pollBatches()
    {
        Panel a = panelFor(1, TKHostOption::kAllCategories);
        a.logFile = QStringLiteral("/var/log/syslog");
        Panel b = panelFor(1, 1u << hcSyslog);
        b.logFile = QStringLiteral("/var/log/auth.log");
        TKSession session;
        session.Notifier().SetProvider(Sessions().OpenConnection(a.host, true, false));
        session.AddPanel(&a);
        session.AddPanel(&b);
        // The first log was polled before: the next poll resumes after its newest line.
        TKSysLogMessageItems earlier;
        earlier.FileName = "/var/log/syslog";
        earlier.Add().SetRawLine("Dec 15 09:59:59 h app: first");
        earlier.Add().SetRawLine("Dec 15 10:00:00 h app: last");
        session.Notifier().Provider()->Data().SysLog.SetData(earlier);
        const TKClientCommandItems batch = session.PollBatch();
        // The two log panels add one command 25 each, after the commands for the other categories,
        // which puts them at indexes 6 and 7.
        QCOMPARE(codes(batch), (QList<int>{4, 12, 13, 17, 23, 18, 25, 25}));
        QCOMPARE(batch[6].Params, (QStringList{"/var/log/syslog", "Dec 15 10:00:00 h app: last"}));
        // Nothing was stored for this second file, so its resume line is empty.
        QCOMPARE(batch[7].Params, (QStringList{"/var/log/auth.log", ""}));

        // Syslog selected but no log panel: no 25.
        Panel plain = panelFor(1, (1u << hcSyslog) | (1u << hcMemory));
        TKSession quiet;
        quiet.Notifier().SetProvider(Sessions().OpenConnection(plain.host, true, false));
        quiet.AddPanel(&plain);
        // Only the memory command remains, although the syslog bit is set: the bit alone does not
        // request a log, a panel with a file name does.
        QCOMPARE(codes(quiet.PollBatch()), QList<int>{13});
    }

    // Polls follow each other, the timer re-armed only once a batch has ended.
    void pollsTwiceAndRearmsAfterTheBatch()
    {
        FakeAgent agent;
        agent.login();
        agent.expect("minfo").lines({"200-mem", kMemoryLine});
        agent.expect("minfo").lines({"200-mem", kMemoryLine});
        // After two answered polls the agent goes silent, which holds the third one open while the
        // checks below run.
        agent.stall();
        agent.start();
        Panel memory = panelFor(agent.port(), 1u << hcMemory);
        TKSessionList sessions(20);
        sessions.Build({&memory});
        TKSession* session = sessions.Session(0);
        TKConnectionProviderItem* provider = session->Notifier().Provider();
        int polls = 0;
        QList<bool> timerDuringCommands;
        provider->Data().Memory.Subscribe(this, [&](void*) { ++polls; });
        // The worker may not exist yet when Build returns, so the test waits for it before
        // installing the hook.
        QTRY_VERIFY(provider->Worker());
        provider->Worker()->OnCommandStart = [&](TKClientThread*, const TKClientCommandItem*) {
            timerDuringCommands << session->PollTimerActive();
        };
        QTRY_COMPARE(polls, 2);
        QTRY_VERIFY(agent.isStalled()); // the third poll is under way
        // Without this check the next one would also pass if the hook had never run.
        QVERIFY(!timerDuringCommands.isEmpty());
        QVERIFY(!timerDuringCommands.contains(true));
        QCOMPARE(agent.failures(), QStringList());
        // This callback captures the local counter by reference, so it has to be gone before the
        // function returns.
        provider->Data().Memory.Unsubscribe(this);
        provider->Worker()->OnCommandStart = nullptr; // the worker outlives this test's locals
    }

    void failedLoginNeverPolls()
    {
        FakeAgent agent;
        agent.line("agent").expect("auth admin wrong").line("530 no");
        agent.start();
        Panel p = panelFor(agent.port(), 1u << hcMemory, QStringLiteral("wrong"));
        TKSessionList sessions(20);
        sessions.Build({&p});
        // The user sees only the account and the failure; the agent's own text, the "no" after
        // 530, goes to the log line checked next.
        QTRY_COMPARE(m_errors, QStringList{"admin@127.0.0.1 connect failed"});
        QCOMPARE(m_log, QStringList{"fmMultiViewContainer: TKSession.AfterLoginHandler: "
                                    "admin@127.0.0.1 Connect failed\nno"});
        // Only a successful login starts the poll timer: it must be off once the failure is in.
        QVERIFY(!sessions.Session(0)->PollTimerActive());
        QCOMPARE(agent.failures(), QStringList());
    }

    // The agent answers one poll and then closes the connection. The session rewrites the caption
    // from "panel" to "Disconnected panel", and the wait on that text tells the test that the loss
    // has been handled before it checks the timer and state.
    void disconnectionMarksPanels()
    {
        FakeAgent agent;
        agent.login().expect("minfo").lines({"200-mem", kMemoryLine}).hangUp();
        agent.start();
        Panel p = panelFor(agent.port(), 1u << hcMemory);
        TKSessionList sessions(20);
        sessions.Build({&p});
        QTRY_COMPARE(p.caption, QStringLiteral("Disconnected panel"));
        QVERIFY(!sessions.Session(0)->PollTimerActive());
        QCOMPARE(sessions.Session(0)->Notifier().Provider()->State(), TKClientState::Disconnected);
    }
};

KORVA_TEST_CLASS(SessionTest)
#include "SessionTest.moc"
