/*
 * Drives the client's worker thread through batches of commands against a scripted fake agent and
 * compares the states and events it reports, order included. The worker talks to the agent on its
 * own thread and hands its events over to the main thread, so handlers run only while that thread
 * serves events, in settle or a QTRY macro. A typical test scripts and starts the agent, builds a
 * Recorder on its port, runs a batch, settles on Idle or Disconnected and then compares the lists.
 * In the expected lists 7 is Idle and 9 is Disconnected; events carry the numeric command code,
 * such as 0 for Login.
 */
#include "FakeAgent.h"
#include "TestMain.h"

#include "config/KHosts.h"
#include "protocol/KClientThread.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace korva;
using korva::test::FakeAgent;

namespace {

using S = TKClientState;

// A worker on a fake agent, recording every event in order.
struct Recorder {
    // Kept as plain numbers in order of arrival. settle looks only at the last one, so a test that
    // waits twice for the same state must clear the list in between.
    QList<int> states;
    QStringList events;
    // Set by OnCommandsFinished alone, and run does not reset it. A batch that ends in
    // Disconnected leaves it false.
    bool finished = false;
    TKClientThread worker; // last: it ends before what its handlers touch

    // The handlers capture this, so a recorder must stay where it was built for as long as its
    // worker lives.
    explicit Recorder(quint16 port, const QString& password = QStringLiteral("secret"))
    {
        TKHostItem host;
        host.Address = QStringLiteral("127.0.0.1");
        host.Port = port;
        host.Username = QStringLiteral("admin");
        host.Password = password;
        worker.SetHostItem(host);
        worker.OnStateChange = [this](TKClientThread*, TKClientState s) { states << int(s); };
        worker.OnCommandStart = [this](TKClientThread*, const TKClientCommandItem* item) {
            events << QStringLiteral("start %1").arg(int(item->Command));
        };
        // Failed is read when the event is served: command 19 gives "done 19" or "done 19 failed".
        worker.OnCommandDone = [this](TKClientThread*, const TKClientCommandItem* item) {
            events << QStringLiteral("done %1%2")
                          .arg(int(item->Command))
                          .arg(item->Failed ? " failed" : "");
        };
        worker.OnCommandsFinished = [this](TKClientThread*) {
            events << QStringLiteral("finished");
            finished = true;
        };
    }
    // Parameters are matched to commands by position, and value() gives an empty list past the
    // end: with three commands and {{}, params}, only the second gets any. Returns without waiting
    // for the batch, so a test has to settle or poll before it compares.
    void run(std::initializer_list<TKClientCommand> codes, QList<QStringList> params = {})
    {
        TKClientCommandItems batch;
        int i = 0;
        for (TKClientCommand c : codes)
            batch.append({c, false, params.value(i++)});
        worker.ExecuteCommands(batch);
    }
    // Waits, serving the worker's events, until the worker sleeps or is disconnected.
    bool settle(S until)
    {
        // Gives up after 5 s with false, so a worker that hangs fails the test instead of blocking
        // it.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            // The worker's handlers run in here, on the calling thread; without this call the
            // lists would never grow.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The empty check comes first because last() must not be called on an empty list.
            if (!states.isEmpty() && states.last() == int(until))
                return true;
        }
        return false;
    }
};

} // namespace

// Each test builds its own worker, and its own agent where it needs one, so no state carries over
// between tests. Qt Test runs a slot once for each row of the slot of the same name ending in
// _data.
class WorkerTest : public QObject {
    Q_OBJECT

private slots:
    // Ties codes to commands. The event strings of the other tests rely on the same numbers:
    // "start 0" is a login, "start 29" a quit.
    void texts()
    {
        QCOMPARE(ClientCommandText(0), QStringLiteral("Login"));
        QCOMPARE(ClientCommandText(23), QStringLiteral("Network Devices Stats"));
        QCOMPARE(ClientCommandText(29), QStringLiteral("Quit"));
        QCOMPARE(ClientStateText(TKClientState::AllCommandsCompleted),
                 QStringLiteral("All Commands Completed"));
        QCOMPARE(ClientStateText(TKClientState::Disconnected), QStringLiteral("Disconnected"));
    }

    // A worker that has run nothing already reports its last command as failed, so a true here
    // does not prove that a command ran.
    void beforeAnyBatch()
    {
        TKClientThread worker;
        QVERIFY(worker.LastCommandFailed());
        QCOMPARE(worker.State(), S::Ready);
        QVERIFY(!worker.CurrentItem());
    }

    // A refused login ends the batch: LoadAvg never starts, yet the batch still reports its end
    // and the worker goes to Idle, not to Disconnected.
    void loginRefused()
    {
        FakeAgent agent;
        agent.line("agent").expect("auth admin wrong").line("530 Login incorrect");
        agent.start();
        Recorder r(agent.port(), QStringLiteral("wrong"));
        r.run({TKClientCommand::Login, TKClientCommand::LoadAvg});
        QVERIFY(r.settle(S::Idle));
        // Compared with a login that succeeds, the 2 between 1 and 5 is missing.
        QCOMPARE(r.states, (QList<int>{3, 1, 5, 6, 7}));
        QCOMPARE(r.events, (QStringList{"start 0", "done 0 failed", "finished"}));
        QVERIFY(r.worker.LastCommandFailed());
        // The error is the reply without its code but with its line end: "530 Login incorrect"
        // becomes "Login incorrect\r\n".
        QCOMPARE(r.worker.ErrorText(), QStringLiteral("Login incorrect\r\n"));
        QVERIFY(agent.waitDone());
        QCOMPARE(agent.failures(), QStringList());
    }

    // Quit reports its start but no done event, and the batch no end: a caller learns of it from
    // the state Disconnected alone.
    void loginAndQuit()
    {
        FakeAgent agent;
        agent.login().expect("quit").line("221 bye");
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login, TKClientCommand::Quit});
        QVERIFY(r.settle(S::Disconnected));
        QCOMPARE(r.states, (QList<int>{3, 1, 2, 5, 3, 8, 9}));
        QCOMPARE(r.events, (QStringList{"start 0", "done 0", "start 29"}));
        QVERIFY(!r.finished);
    }

    // The worker finds the connection dead before it starts the next command, so the second batch
    // yields a single state and not one event, not even a failed command.
    void deadConnectionBeforeCommand()
    {
        FakeAgent agent;
        agent.login().hangUp();
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login});
        QVERIFY(r.settle(S::Idle));
        // The hang-up must have happened before the next batch is run; otherwise Uptime could
        // still start on a live connection.
        QVERIFY(agent.waitDone());
        r.states.clear();
        r.events.clear();
        r.finished = false;
        r.run({TKClientCommand::Uptime, TKClientCommand::LoadAvg});
        QVERIFY(r.settle(S::Disconnected));
        QCOMPARE(r.states, QList<int>{9});
        QVERIFY(r.events.isEmpty());
    }

    void abortWhileReplyAwaited()
    {
        FakeAgent agent;
        agent.login().expect("uptime").stall();
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login});
        QVERIFY(r.settle(S::Idle));
        r.states.clear();
        r.events.clear();
        r.finished = false;
        r.run({TKClientCommand::Uptime, TKClientCommand::LoadAvg});
        // Once the agent stalls it has received the uptime command, so the abort hits the wait for
        // the reply and not an earlier step.
        QTRY_VERIFY(agent.isStalled());
        r.worker.Abort();
        QVERIFY(r.settle(S::Disconnected));
        // The 4 marks the abort and falls inside the command, before its 5. When the abort comes
        // from the done handler, as in the next test, it follows the 5.
        QCOMPARE(r.states, (QList<int>{3, 4, 5, 9}));
        QCOMPARE(r.events, (QStringList{"start 2", "done 2"})); // aborted, not failed
        QVERIFY(r.worker.ErrorText().startsWith(QStringLiteral("Socket Error # ")));
        QVERIFY(!r.finished);
    }

    // Here the command already has its reply when the abort comes. The rest of the batch is
    // dropped, but the worker reports the end and goes to Idle instead of Disconnected.
    void abortDuringMainThreadHandOver()
    {
        FakeAgent agent;
        agent.login().expect("uptime").line("200 10.5");
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login});
        QVERIFY(r.settle(S::Idle));
        r.states.clear();
        r.events.clear();
        // Replaced only after the login has settled, or the login's own done event would trigger
        // the abort.
        r.worker.OnCommandDone = [&](TKClientThread* w, const TKClientCommandItem*) {
            r.events << QStringLiteral("done");
            w->Abort();
        };
        r.run({TKClientCommand::Uptime, TKClientCommand::LoadAvg});
        QVERIFY(r.settle(S::Idle));
        QCOMPARE(r.states, (QList<int>{3, 5, 4, 6, 7}));
        QCOMPARE(r.events, (QStringList{"start 2", "done", "finished"}));
    }

    void badParameters_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a number")
            << QStringList{"abc", "TERM"} << QStringLiteral("'abc' is not a valid integer value");
        // Parameters are counted from 0: "12" is parameter 0, so the one missing is parameter 1.
        QTest::newRow("missing") << QStringList{"12"}
                                 << QStringLiteral("Missing parameter 1 of Process Signal");
    }
    void badParameters()
    {
        QFETCH(QStringList, params);
        FakeAgent agent;
        // The script needs no more than the login, since the errors come from converting the
        // parameters and not from a reply.
        agent.login();
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login, TKClientCommand::SignalProcess, TKClientCommand::LoadAvg},
              {{}, params});
        QVERIFY(r.settle(S::Idle));
        QCOMPARE(r.events,
                 (QStringList{"start 0", "done 0", "start 19", "done 19 failed", "finished"}));
        // QTEST fetches the column "error" of the current row itself, which is why there is no
        // QFETCH for it.
        QTEST(r.worker.ErrorText(), "error");
    }

    // A log the agent refuses leaves the connection in step: the batch goes on after it. Any
    // other failure, of a log or not, ends the batch there.
    void whichFailuresEndTheBatch_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("error");
        // The rows vary one thing at a time: a refusal of a log, a refusal of another command, and
        // a log reply whose first three characters are no code. Only the first lets Uptime run.
        QTest::newRow("refused log")
            << int(TKClientCommand::SysLog) << QByteArray("550 No such log file: /var/log/a")
            << true << QStringLiteral("No such log file: /var/log/a\r\n");
        QTest::newRow("refused load averages")
            << int(TKClientCommand::LoadAvg) << QByteArray("500 busy") << false
            << QStringLiteral("busy\r\n");
        QTest::newRow("garbled log reply")
            << int(TKClientCommand::SysLog) << QByteArray("abc garbled") << false
            << QStringLiteral("Reply Code is not valid: abc");
    }
    void whichFailuresEndTheBatch()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, reply);
        QFETCH(bool, goesOn);
        const bool log = command == int(TKClientCommand::SysLog);
        FakeAgent agent;
        agent.login().expect(log ? "syslog /var/log/a" : "sload").line(reply);
        // Uptime is scripted only where the batch is expected to reach it; elsewhere the agent
        // would wait for a command that never comes.
        if (goesOn)
            agent.expect("uptime").line("200 1.0");
        agent.start();
        Recorder r(agent.port());
        r.run({TKClientCommand::Login, TKClientCommand(command), TKClientCommand::Uptime},
              log ? QList<QStringList>{{}, {QStringLiteral("/var/log/a"), QString()}}
                  : QList<QStringList>{});
        QVERIFY(r.settle(S::Idle));
        QStringList expected{"start 0", "done 0", QStringLiteral("start %1").arg(command),
                             QStringLiteral("done %1 failed").arg(command)};
        if (goesOn)
            expected << "start 2"
                     << "done 2";
        expected << "finished";
        QCOMPARE(r.events, expected);
        // The flag follows the last command that ran, the error text does not: after a refused log
        // Uptime succeeds and clears the flag, while ErrorText still holds the log's message.
        QCOMPARE(r.worker.LastCommandFailed(), !goesOn);
        QTEST(r.worker.ErrorText(), "error");
        QCOMPARE(agent.failures(), QStringList());
    }

    // With no command to run the worker needs no connection: it reports the end of the batch and
    // goes to Idle without any login.
    void emptyBatch()
    {
        TKClientThread worker;
        QList<int> states;
        worker.OnStateChange = [&](TKClientThread*, TKClientState s) { states << int(s); };
        worker.ExecuteCommands({});
        QTRY_COMPARE(states, (QList<int>{6, 7}));
    }

    // What an event hands to the worker is let go on the worker's thread once the event is over;
    // outside an event, at once.
    void releaseOnWorker()
    {
        enum { Held, OnMain, OnWorker };
        struct Probe {
            std::atomic<int>* where;
            std::thread::id main;
            // Records which thread dropped the last reference, as that is the thread the
            // destructor runs on.
            ~Probe() { *where = std::this_thread::get_id() == main ? OnMain : OnWorker; }
        };
        const std::thread::id main = std::this_thread::get_id();
        // Atomic because the worker's thread writes the value while the main thread polls it.
        std::atomic<int> inEvent{Held}, outside{Held};
        bool handed = false;
        TKClientThread worker;
        worker.OnStateChange = [&](TKClientThread* w, TKClientState) {
            // An empty batch raises two state events; only the first hands over a probe, so a
            // second one cannot overwrite the result.
            if (std::exchange(handed, true))
                return;
            w->ReleaseOnWorker(std::make_shared<Probe>(&inEvent, main));
            QCOMPARE(inEvent.load(), int(Held)); // kept while the event runs
        };
        worker.ExecuteCommands({});
        QTRY_VERIFY(inEvent != Held);
        QCOMPARE(inEvent.load(), int(OnWorker));
        worker.ReleaseOnWorker(std::make_shared<Probe>(&outside, main));
        // Checked without waiting: the probe must already be gone when the call statement ends.
        QCOMPARE(outside.load(), int(OnMain));
    }

    // An exception from the done handler falls outside the command, so it ends the whole thread
    // and reaches OnException. One thrown while the command is still at work only fails that
    // command, as the next test shows.
    void handlerErrorEndsTheThread()
    {
        FakeAgent agent;
        agent.login().expect("uptime").line("200 1.0");
        agent.start();
        Recorder r(agent.port());
        QString escaped;
        r.worker.OnException = [&](TKClientThread*, const QString& message) { escaped = message; };
        r.worker.OnCommandDone = [](TKClientThread*, const TKClientCommandItem*) {
            throw Error(QStringLiteral("handler broke"));
        };
        r.run({TKClientCommand::Login, TKClientCommand::Uptime});
        QTRY_COMPARE(escaped, QStringLiteral("handler broke"));
        QTRY_VERIFY(r.worker.IsFinished());
        // A second 3 is missing too: Uptime was never started.
        QCOMPARE(r.states, (QList<int>{3, 1, 2, 5, 6})); // no Idle: the thread is gone
        // The end of the batch is reported even though an exception cut it short.
        QVERIFY(r.finished);
        QCOMPARE(r.worker.ErrorText(), QStringLiteral("handler broke"));
    }

    // Whatever a command raises fails that command and no more: the batch ends as usual and the
    // next one runs.
    void anyExceptionFailsTheCommand_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("out of memory") << 0 << QStringLiteral("Not enough memory for the command.");
        QTest::newRow("standard exception") << 1 << QStringLiteral("broken");
        QTest::newRow("anything else") << 2 << QStringLiteral("Unknown error");
    }
    void anyExceptionFailsTheCommand()
    {
        QFETCH(int, kind);
        FakeAgent agent;
        // One scripted login is enough for both batches: the first fails at "Connecting", before
        // the worker opens its socket, so the script is still untouched when the second logs in.
        agent.login().expect("uptime").line("200 1.5");
        agent.start();
        Recorder r(agent.port());
        bool thrown = false;
        // Raised inside the login, on the worker: the hand-over brings it there.
        r.worker.OnStateChange = [&](TKClientThread*, TKClientState s) {
            r.states << int(s);
            // The exchange is evaluated only for Connecting, so the first login throws and the
            // second batch's login goes through.
            if (s != S::Connecting || std::exchange(thrown, true))
                return;
            if (kind == 0)
                throw std::bad_alloc();
            if (kind == 1)
                throw std::runtime_error("broken");
            throw 42;
        };
        r.run({TKClientCommand::Login, TKClientCommand::Uptime});
        QVERIFY(r.settle(S::Idle));
        QCOMPARE(r.events, (QStringList{"start 0", "done 0 failed", "finished"}));
        QTEST(r.worker.ErrorText(), "error");
        r.states.clear();
        r.events.clear();
        r.run({TKClientCommand::Login, TKClientCommand::Uptime});
        QVERIFY(r.settle(S::Idle));
        QCOMPARE(r.events, (QStringList{"start 0", "done 0", "start 2", "done 2", "finished"}));
        QVERIFY(!r.worker.IsFinished());
    }

    // An endless reply fails its command; the connection is gone, as the next batch finds.
    void endlessReply()
    {
        FakeAgent agent;
        agent.login().expect("uptime").flood("200-1.5");
        agent.start();
        Recorder r(agent.port());
        // The 100 is the line limit that the error text names. It is set before the first batch,
        // while the worker has nothing to do.
        r.worker.Client()->SetReplyLimits({100, 1 << 20});
        r.run({TKClientCommand::Login, TKClientCommand::Uptime, TKClientCommand::LoadAvg});
        QVERIFY(r.settle(S::Idle));
        QCOMPARE(r.events,
                 (QStringList{"start 0", "done 0", "start 2", "done 2 failed", "finished"}));
        QCOMPARE(r.worker.ErrorText(), QStringLiteral("The agent's reply exceeds 100 lines."));
        QVERIFY(agent.waitDone());
        QCOMPARE(agent.failures(), QStringList());
        // The failed batch ended in Idle as usual; the loss of the connection shows only now, when
        // another batch is run.
        r.run({TKClientCommand::LoadAvg});
        QVERIFY(r.settle(S::Disconnected));
    }

    // A peer that accepts the connection and never greets.
    void silentPeer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("error");
        const QStringList aborted{"start 0", "done 0"}; // an aborted login is not failed
        QTest::newRow("abort while the greeting is awaited")
            << "abort" << QList<int>{3, 1, 4, 5, 9} << aborted << "Socket Error # 103";
        // Abort from the handler of "Connecting...": the worker has not opened its socket yet.
        QTest::newRow("abort before the socket exists")
            << "early abort" << QList<int>{3, 1, 4, 5, 9} << aborted << "Socket Error # 103";
        // Unlike an abort, a missed deadline counts as a failure of the login, and the batch ends
        // with "finished" and Idle.
        QTest::newRow("deadline") << "deadline" << QList<int>{3, 1, 5, 6, 7}
                                  << QStringList{"start 0", "done 0 failed", "finished"}
                                  << "No answer from 127.0.0.1:";
    }
    void silentPeer()
    {
        QFETCH(QString, how);
        FakeAgent agent;
        agent.stall();
        agent.start();
        Recorder r(agent.port());
        // The second value is the one at work here: 200 ms appears in the message as "within 0.2
        // s". The first, 10 s, would outlast settle's 5 s.
        if (how == QLatin1String("deadline"))
            r.worker.Client()->SetTimeouts(10000, 200);
        if (how == QLatin1String("early abort"))
            r.worker.OnStateChange = [&](TKClientThread* w, TKClientState s) {
                // This handler replaces the recorder's own, so it has to record the state itself.
                r.states << int(s);
                if (s == S::Connecting)
                    w->Abort();
            };
        r.run({TKClientCommand::Login, TKClientCommand::Uptime});
        if (how == QLatin1String("abort")) {
            QTRY_VERIFY(agent.isStalled());
            r.worker.Abort();
        }
        QFETCH(QList<int>, states);
        // The row's last expected state tells what to wait for: Disconnected after an abort, Idle
        // after the deadline.
        QVERIFY(r.settle(S(states.last())));
        QCOMPARE(r.states, states);
        QTEST(r.events, "events");
        QFETCH(QString, error);
        // Only the start is compared, because the deadline's message goes on with a port that the
        // row cannot know.
        QVERIFY2(r.worker.ErrorText().startsWith(error), qPrintable(r.worker.ErrorText()));
        if (how == QLatin1String("deadline"))
            QVERIFY(r.worker.ErrorText().endsWith(QLatin1String(" within 0.2 s")));
    }

    void destroyWhileLoginBlocked()
    {
        FakeAgent agent;
        agent.stall();
        agent.start();
        {
            // The login waits for a greeting that never comes; destroying must not wait for it.
            Recorder r(agent.port());
            r.run({TKClientCommand::Login});
            // Makes sure the peer is already silent when the block ends and the recorder, with its
            // worker, is destroyed.
            QTRY_VERIFY(agent.isStalled());
        }
        QVERIFY(agent.waitDone());
    }

    void destroyWhileBlocked()
    {
        FakeAgent agent;
        agent.login().expect("plist").stall();
        agent.start();
        {
            // Destroying the worker aborts the blocked read; otherwise this would never end.
            Recorder r(agent.port());
            // Unlike in the test before, the login succeeds, and the worker is blocked waiting for
            // a command's reply.
            r.run({TKClientCommand::Login, TKClientCommand::Processes});
            QTRY_VERIFY(agent.isStalled());
        }
        QVERIFY(agent.waitDone());
    }
};

KORVA_TEST_CLASS(WorkerTest)
#include "WorkerTest.moc"
