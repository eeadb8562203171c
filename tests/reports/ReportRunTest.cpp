/*
 * Drives a report run against a scripted agent on the loopback address, and once against a real
 * one, and checks what the run tells its observer, what ends up in its data file and when its
 * connection is let go. A test scripts the agent's replies, starts it, builds the run from a host
 * and a definition, hooks the callbacks and only then calls Start; the QTRY macros turn the event
 * loop until the outcome arrives. Several tests plant "kept" in the run's file first, so finding
 * it unchanged proves that nothing was saved over it.
 */
#include "AgentHistory.h"
#include "FakeAgent.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "reports/KReportRun.h"
#include "reports/utReportPolicy.h"
#include "sessions/dmSessions.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace korva;
using namespace korva::test;

namespace {

// The defaults are the credentials a scripted login expects; loginRefused passes its own password
// to get a different auth command.
TKHostItem hostAt(quint16 port, const QString& user = QStringLiteral("admin"),
                  const QString& password = QStringLiteral("secret"))
{
    TKHostItem host;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = port;
    host.Username = user;
    host.Password = password;
    return host;
}

// 1 March 2007 09:30 to 15 March 18:00: only the dates reach the agent.
std::unique_ptr<TKReport> definition(TKPmdKinds kinds)
{
    // Callers pass *definition(...) to the run's constructor, so this report is destroyed at the
    // end of that statement, before Start. The run can rely only on what it took while it was
    // constructed.
    auto report = std::make_unique<TKReport>();
    report->DisplayName = QStringLiteral("March");
    report->StartDate = DateTimeToDays(QDateTime(QDate(2007, 3, 1), QTime(9, 30)));
    report->StopDate = DateTimeToDays(QDateTime(QDate(2007, 3, 15), QTime(18, 0)));
    // ReportDataFileName builds the file name from the creation time, to the second: 14:05:09 on
    // this day gives 20070315_140509.pmd.
    report->Created = DateTimeToDays(QDateTime(QDate(2007, 3, 15), QTime(14, 5, 9)));
    report->Kinds = kinds;
    return report;
}

// The bits are or-ed together, so naming disk first has no effect: the tests expect load to be
// fetched before disk.
const TKPmdKinds kLoadAndDisk = PmdKindBit(TKPmdKind::pkDisk) | PmdKindBit(TKPmdKind::pkLoad);

// Everything a run tells its window.
struct Observer {
    QStringList progress;
    QStringList messages;
    // A list and not a single state: an empty one shows that no finish was reported, and a finish
    // reported twice before the comparison makes it fail.
    QList<TKReportRunState> finished;

    // The callbacks capture this observer by pointer, so it has to outlive the run. The tests
    // declare it before the run, which makes it the later of the two to be destroyed.
    void watch(TKReportRun& run)
    {
        run.OnProgress = [this](const QString& m) { progress << m; };
        run.OnMessage = [this](const QString& m) { messages << m; };
        run.OnFinished = [this](TKReportRunState s) { finished << s; };
    }
};

} // namespace

class ReportRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;

private slots:
    void init() { m_env = std::make_unique<HomeAndLog>(); }
    void cleanup()
    {
        // Sessions end while m_env still exists, so anything they log on the way out still finds
        // its log.
        FinalizeSessions();
        m_env.reset();
    }

    // The successful path from connecting to the saved file, with one kind that has samples and
    // one that has none.
    void kindsInOrderReplaceTheFile()
    {
        FakeAgent agent;
        agent.login();
        // Two samples, each a timestamp line, a line of tab-separated values and an empty line.
        // "200-" marks a line with more to follow, "200 " the last one. The dates in the command
        // are the definition's days without their 09:30 and 18:00.
        agent.expect("report sload 20070301 20070315")
            .lines({"200-sload", "200-20070301 10:00:00", "200-0.50\t0.25\t0.10", "200-",
                    "200-20070301 10:01:00", "200-1.50\t0.75\t0.20", "200-", "200 end"});
        // A 400 reply leaves the run successful, unlike the 500 in failures().
        agent.expect("report dinfo 20070301 20070315").lines({"400 no data"});
        agent.start();

        const TKHostItem host = hostAt(agent.port());
        Observer seen;
        TKReportRun run(host, *definition(kLoadAndDisk));
        seen.watch(run);
        // The file name is known before Start, so older content can be planted there. The last
        // check of this test looks for its word "earlier", which would still be found if the save
        // appended instead of replacing.
        QVERIFY(writeFile(run.FileName(), "an earlier run's data\r\n"));
        run.Start();
        QTRY_COMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Completed});
        // Compared as a whole list, so a step that is missing, repeated or out of order fails the
        // test.
        QCOMPARE(seen.progress, (QStringList{QStringLiteral("Connecting... 127.0.0.1"),
                                             QStringLiteral("Reporting... Average System Load"),
                                             QStringLiteral("Reporting... Average Disk Usage"),
                                             QStringLiteral("Saving data..."),
                                             QStringLiteral("Report completed")}));
        QVERIFY(seen.messages.isEmpty());
        QTRY_VERIFY(agent.waitDone(10)); // the connection is let go
        QCOMPARE(agent.failures(), QStringList());

        TKPmdLists stored;
        stored.LoadFromFile(run.FileName());
        QCOMPARE(stored.Count(), 2);
        QCOMPARE(stored[0].Kind(), TKPmdKind::pkLoad);
        QCOMPARE(stored[0].Count(), 2);
        // Index 1 is the second sample, so samples keep the order in which the agent sent them.
        QCOMPARE(stored[0][1].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 1)));
        QCOMPARE(stored[1].Kind(), TKPmdKind::pkDisk); // no data: an empty list of the kind
        QCOMPARE(stored[1].Count(), 0);
        QVERIFY(!readFile(run.FileName()).contains("earlier"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("message");
        // The text after the code becomes the reason and keeps its line end, hence the closing
        // line break that the next row's message does not have.
        QTest::newRow("agent error") << QByteArray("500 broken")
                                     << QStringLiteral("Create report failed.\r\n\r\nbroken\r\n");
        // A complete reply with a success code whose content does not parse as a report: the
        // failure comes from reading it, not from the agent's code.
        QTest::newRow("not a report")
            << QByteArray("200-what\r\n200-x\r\n200 end")
            << QStringLiteral("Create report failed.\r\n\r\nInvalid report response format");
    }
    void failures()
    {
        // The first kind succeeds and the second fails, so the run already holds a result when it
        // ends. The checks below show that this partial result is dropped and not saved.
        QFETCH(QByteArray, second);
        QFETCH(QString, message);
        FakeAgent agent;
        agent.login();
        agent.expect("report sload 20070301 20070315").lines({"400 no data"});
        // Sent as raw bytes because a row may hold several lines with their own line ends; only
        // the last line end is added here.
        agent.expect("report dinfo 20070301 20070315").send(second + "\r\n");
        agent.start();

        Observer seen;
        TKReportRun run(hostAt(agent.port()), *definition(kLoadAndDisk));
        seen.watch(run);
        QVERIFY(writeFile(run.FileName(), "kept"));
        run.Start();
        QTRY_COMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Failed});
        QCOMPARE(seen.messages, QStringList{message});
        QCOMPARE(m_env->Log.Lines.size(), 1);
        // The log repeats the message without its heading. Cutting the heading's 25 characters
        // leaves "broken" and its line break in the first row.
        QVERIFY2(m_env->Log.Lines[0].startsWith(
                     QStringLiteral("fmReportExecutor: TKF_Report_Executor: Commands Failed: ") +
                     message.mid(QStringLiteral("Create report failed.\r\n\r\n").size())),
                 qPrintable(m_env->Log.Lines[0]));
        QCOMPARE(readFile(run.FileName()), QByteArray("kept"));
        QCOMPARE(run.Data().Count(), 0);
        QTRY_VERIFY(agent.waitDone(10));
    }

    void cancelKeepsTheEarlierFile()
    {
        FakeAgent agent;
        agent.login();
        agent.expect("report sload 20070301 20070315")
            .lines(
                {"200-sload", "200-20070301 10:00:00", "200-0.50\t0.25\t0.10", "200-", "200 end"});
        // The agent takes the command but never answers, which holds the run between its first and
        // second kind.
        agent.expect("report dinfo 20070301 20070315").stall();
        agent.start();

        Observer seen;
        TKReportRun run(hostAt(agent.port()), *definition(kLoadAndDisk));
        seen.watch(run);
        QVERIFY(writeFile(run.FileName(), "kept"));
        run.Start();
        QTRY_VERIFY(agent.isStalled());
        // The load samples have arrived; the stalled disk report has added nothing yet.
        QCOMPARE(run.Data().Count(), 1);
        run.Cancel();
        // Checked without turning the event loop: Cancel changes the state before it returns.
        QCOMPARE(run.State(), TKReportRunState::Cancelled);
        QTRY_VERIFY(agent.waitDone(10)); // the command is aborted, the connection closed
        // Cancelling sends no finish notice. The wait above has turned the event loop, so a late
        // one would have had a chance to arrive.
        QVERIFY(seen.finished.isEmpty());
        QCOMPARE(readFile(run.FileName()), QByteArray("kept"));
        QCOMPARE(run.Data().Count(), 0);
    }

    void nothingToFetch()
    {
        FakeAgent agent;
        agent.login();
        agent.start();
        Observer seen;
        // With no kind chosen the run still logs in, but no report command is scripted, and it
        // ends as failed without creating a file.
        TKReportRun run(hostAt(agent.port()), *definition(0));
        seen.watch(run);
        run.Start();
        QTRY_COMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Failed});
        QCOMPARE(seen.messages, QStringList{QStringLiteral("There is no report data")});
        QVERIFY(!QFile::exists(run.FileName()));
        QTRY_VERIFY(agent.waitDone(10));
    }

    // A connection that goes while the run fetches, or never comes, ends the run at once with
    // the reason; nothing waits to try again and the earlier file stays.
    void connectionFails_data()
    {
        QTest::addColumn<bool>("agentThere");
        QTest::newRow("lost while fetching") << true;
        QTest::newRow("nothing listens") << false;
    }
    void connectionFails()
    {
        QFETCH(bool, agentThere);
        // Filled only in the first row, but declared before the run so that the agent outlives it.
        std::optional<FakeAgent> agent;
        quint16 port = 0;
        if (agentThere) {
            agent.emplace();
            agent->login();
            agent->expect("report sload 20070301 20070315").hangUp();
            agent->start();
            port = agent->port();
        } else {
            QTcpServer closed; // a free port: nothing listens there once it is closed
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        Observer seen;
        TKReportRun run(hostAt(port), *definition(kLoadAndDisk));
        seen.watch(run);
        QVERIFY(writeFile(run.FileName(), "kept"));
        run.Start();
        QTRY_COMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Failed});
        QCOMPARE(seen.messages.size(), 1);
        // The wording differs between the two rows, so only the presence of a reason is checked.
        QVERIFY(!seen.messages[0].isEmpty());
        QCOMPARE(readFile(run.FileName()), QByteArray("kept"));
        // An empty provider list shows that the connection was released in both rows, also where
        // there is no agent to wait for.
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
    }

    void loginRefused()
    {
        FakeAgent agent;
        // Scripted by hand instead of with login(), because the password differs and the answer is
        // a refusal.
        agent.line("korva-agent 1.0 test").expect("auth admin wrong").line("530 Login incorrect");
        agent.start();
        Observer seen;
        TKReportRun run(hostAt(agent.port(), QStringLiteral("admin"), QStringLiteral("wrong")),
                        *definition(kLoadAndDisk));
        seen.watch(run);
        run.Start();
        QTRY_COMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Failed});
        QCOMPARE(seen.messages.size(), 1); // the connection's error, shown once
        QVERIFY(seen.messages[0].contains(QStringLiteral("Login incorrect")));
        // No reporting step follows: a refused login ends the run before its first kind.
        QCOMPARE(seen.progress, QStringList{QStringLiteral("Connecting... 127.0.0.1")});
        QVERIFY(!QFile::exists(run.FileName()));
    }

    void freedByItsFinishHandler()
    {
        FakeAgent agent;
        agent.login();
        agent.start();
        // On the heap, since its own handler deletes it. After calling OnFinished the run may be
        // gone, so it must not touch its members any more.
        auto* run = new TKReportRun(hostAt(agent.port()), *definition(0));
        bool finished = false;
        run->OnFinished = [&](TKReportRunState) {
            // Set before the delete, which may destroy this closure along with the run that holds
            // it.
            finished = true;
            delete run; // a window closing itself
        };
        run->Start();
        QTRY_VERIFY(finished);
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        QTRY_VERIFY(agent.waitDone(10));
    }

    void realAgent()
    {
        RealAgent agent(historyKeeping(QDate(2007, 3, 1)));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // History in the agent's stored form: an "@" line with the kind and time, the rows, then
        // an empty line. The process sample has no rows at all.
        QVERIFY(writeHistory(agent, QDate(2007, 3, 1),
                             "@sload 20070301 10:00:00\n0.50\t0.25\t0.10\n\n"
                             "@plist 20070301 10:00:00\n\n"
                             "@sload 20070301 10:01:00\n1.50\t0.75\t0.20\n\n"));
        // One day after the stop date; its values of 9.00 would stand out if they slipped into the
        // result.
        QVERIFY(writeHistory(agent, QDate(2007, 3, 16),
                             "@sload 20070316 00:00:00\n9.00\t9.00\t9.00\n\n"));
        Observer seen;
        // Written in a different order from the one expected in the file, which is load, cpu,
        // process.
        const TKPmdKinds kinds = PmdKindBit(TKPmdKind::pkProcess) | PmdKindBit(TKPmdKind::pkLoad) |
                                 PmdKindBit(TKPmdKind::pkCpu);
        TKReportRun run(hostAt(agent.port(), QString::fromLatin1(RealAgent::kUser),
                               QString::fromLatin1(RealAgent::kPassword)),
                        *definition(kinds));
        seen.watch(run);
        run.Start();
        // Ten seconds instead of the usual five, because a real agent does the work here.
        QTRY_VERIFY_WITH_TIMEOUT(!seen.finished.isEmpty(), 10000);
        // Compared before the state, so a failed run shows its reason in the test output.
        QCOMPARE(seen.messages, QStringList());
        QCOMPARE(seen.finished, QList<TKReportRunState>{TKReportRunState::Completed});

        TKPmdLists stored;
        stored.LoadFromFile(run.FileName());
        QCOMPARE(stored.Count(), 3);
        QCOMPARE(stored[0].Kind(), TKPmdKind::pkLoad);
        QCOMPARE(stored[0].Count(), 2); // the 16th is outside the period
        // The sample of 10:01, whose first value was written as 1.50.
        QCOMPARE(std::get<TKLoadAvgItems>(stored[0][1].Records)[0].Load1, 1.5);
        QCOMPARE(stored[1].Kind(), TKPmdKind::pkCpu);
        // No cpu history was written, yet the kind still gets its own empty list.
        QCOMPARE(stored[1].Count(), 0);
        QCOMPARE(stored[2].Kind(), TKPmdKind::pkProcess);
        // A sample without rows still counts as one entry with its timestamp.
        QCOMPARE(stored[2].Count(), 1);
        QCOMPARE(stored[2][0].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 0)));
    }
};

KORVA_TEST_CLASS(ReportRunTest)
#include "ReportRunTest.moc"
