/*
 * Runs the protocol client against a scripted agent on the loopback address. A test first writes
 * the script as a chain of expected commands and the replies to send, then starts the agent and
 * drives the client. Commands go out in the order of the script, so the expect calls and the
 * client calls below them have to be kept in step. At the end VERIFY_AGENT waits for the script to
 * finish and reports what did not match. In many tests the client lives in an inner block, so it
 * is already destroyed when the agent's outcome is checked.
 */
#include "FakeAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "protocol/KClient.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

using namespace korva;
using namespace korva::test;
using korva::test::FakeAgent;
using CommandLineMap = QHash<int32_t, QString>;

namespace {

// Runs f and returns the message of the Error it raises, or a null string.

void connectTo(TKClient& client, const FakeAgent& agent)
{
    // Only stores where to connect; Login is what opens the connection.
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(agent.port());
}

void loginTo(TKClient& client, FakeAgent& agent)
{
    connectTo(client, agent);
    // These are the credentials the hand-written login scripts below expect as "auth admin
    // secret".
    client.Login(QStringLiteral("admin"), QStringLiteral("secret"));
}

// Waits first, because the list of failures is complete only when the script has ended. Comparing
// the joined text with an empty string prints the mismatches in the test output. As a macro, a
// failed check returns from the test slot itself and is reported at the line that used it.
#define VERIFY_AGENT(agent)                                                                        \
    do {                                                                                           \
        QVERIFY((agent).waitDone());                                                               \
        QCOMPARE((agent).failures().join(QLatin1Char(10)), QString());                             \
    } while (false)

} // namespace

class ClientTest : public QObject {
    Q_OBJECT

private slots:
    // How the lines after a command become a reply code and its text lines.
    void replyFraming_data()
    {
        // The raw bytes go out as written, so line ends and blanks are part of each case. The text
        // column holds what is left of each line after the code and the one character that follows
        // it.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<QByteArray>>("text");
        QTest::newRow("one line") << QByteArray("200 OK\r\n") << 200 << QList<QByteArray>{"OK"};
        // The fourth character frames the reply: a dash means more lines follow, a blank marks the
        // last one.
        QTest::newRow("multi line")
            << QByteArray("200-a\r\n200-b\r\n200 c\r\n") << 200 << QList<QByteArray>{"a", "b", "c"};
        QTest::newRow("blank lines first")
            << QByteArray("\r\n  \r\n\t\r\n250 x\r\n") << 250 << QList<QByteArray>{"x"};
        QTest::newRow("trimmed first line")
            << QByteArray("   200 done   \r\n") << 200 << QList<QByteArray>{"done"};
        // Three digits with nothing behind them end the reply and still give one line of text, an
        // empty one.
        QTest::newRow("bare code") << QByteArray("200\r\n") << 200 << QList<QByteArray>{""};
        QTest::newRow("bare code ends")
            << QByteArray("200-x\r\n200\r\n") << 200 << QList<QByteArray>{"x", ""};
        QTest::newRow("LF only") << QByteArray("200-a\n200 b\n") << 200
                                 << QList<QByteArray>{"a", "b"};
        // Trimming applies to the first line alone: "200- b " keeps both its blanks, and "200 "
        // gives an empty line.
        QTest::newRow("later lines untrimmed") << QByteArray("200-a\r\n200- b \r\n200 \r\n") << 200
                                               << QList<QByteArray>{"a", " b ", ""};
        // After the first line only the separator counts: "xyz-b" continues the reply, "999 c"
        // ends it, and the code stays 200.
        QTest::newRow("later codes unchecked")
            << QByteArray("200-a\r\nxyz-b\r\n999 c\r\n") << 200 << QList<QByteArray>{"a", "b", "c"};
        // Reply text is kept as bytes: the UTF-8 pair and the control byte 0x01 come through
        // undecoded and unchanged.
        QTest::newRow("bytes kept") << QByteArray("200-x\r\n200 caf\xc3\xa9\x01\r\n") << 200
                                    << QList<QByteArray>{"x", "caf\xc3\xa9\x01"};
    }
    void replyFraming()
    {
        QFETCH(QByteArray, raw);
        FakeAgent agent;
        // Two exchanges on one connection: a reader that took too few or too many lines from the
        // first reply would give a wrong result for the second.
        agent.login().expect("view").send(raw).expect("view").line("200 next");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            // QTEST fetches the expected column by name, which is why only raw is fetched above.
            QTEST(client.View(), "code");
            QTEST(client.LastReply().Text.toList(), "text");
            // The reply was consumed exactly: the next exchange reads its own reply.
            QCOMPARE(client.View(), 200);
            QCOMPARE(client.LastReply().Text.toList(), QList<QByteArray>{"next"});
        }
        VERIFY_AGENT(agent);
    }

    void invalidReplyCode_data()
    {
        // The message repeats the text found where the code should be, so 099 keeps its leading
        // zero although its value is 99.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("error");
        QTest::newRow("word") << QByteArray("abc defg\r\n")
                              << QStringLiteral("Reply Code is not valid: abc");
        QTest::newRow("below 100")
            << QByteArray("099 x\r\n") << QStringLiteral("Reply Code is not valid: 099");
        QTest::newRow("two digits")
            << QByteArray("20\r\n") << QStringLiteral("Reply Code is not valid: 20");
    }
    void invalidReplyCode()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, error);
        FakeAgent agent;
        agent.login().expect("view").send(raw);
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            QCOMPARE(errorOf([&] { client.View(); }), error);
        }
        VERIFY_AGENT(agent);
    }

    void requiredCodeFails()
    {
        FakeAgent agent;
        // Two lines, to show how the error text is put together: the code is dropped and each line
        // is followed by CR LF, the last one included.
        agent.login().expect("sload").lines({"500-no such", "500 command"});
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            // Caught by hand instead of through errorOf, because the code of the ReplyError is
            // checked as well as its message.
            try {
                client.GetLoadAvg();
                QFAIL("expected a reply error");
            } catch (const ReplyError& e) {
                QCOMPARE(e.code(), 500);
                QCOMPARE(e.message(), QStringLiteral("no such\r\ncommand\r\n"));
            }
            // The failed reply stays readable.
            QCOMPARE(client.LastReply().Code, 500);
        }
        VERIFY_AGENT(agent);
    }

    void login()
    {
        FakeAgent agent;
        // Hanging up ends the first connection only; the script goes on with accept(), and the
        // client comes back to the same port.
        agent.login("admin", "secret", "Linux web1 6.1.0").hangUp();
        // No "syst" on the second login: the system text stays cached.
        agent.accept()
            .line("agent")
            .expect("auth admin secret")
            .line("200 ok")
            .expect("view")
            .line("200 v");
        agent.start();
        TKClient client;
        // Raised before a host has even been set, so the client finds out by itself that it has no
        // connection.
        QCOMPARE(errorOf([&] { client.View(); }), QStringLiteral("Not connected."));
        loginTo(client, agent);
        QVERIFY(client.Connected());
        QCOMPARE(client.Greeting(), QByteArray("korva-agent 1.0 test"));
        QCOMPARE(client.SystemText(), QByteArray("Linux web1 6.1.0"));
        // Refused without sending anything: the script has no second auth on this connection.
        QCOMPARE(errorOf([&] { client.Login({}, {}); }), QStringLiteral("Already connected."));

        // The agent hangs up; the probe notices without waiting.
        QTRY_VERIFY(!client.CheckConnection());
        // The failed probe has to leave the client disconnected, otherwise the Login below would
        // raise "Already connected."
        QVERIFY(!client.Connected());

        // A second login with one credential missing keeps the stored ones, and the cached
        // system text is not asked for again.
        client.Login(QStringLiteral("admin"), QString());
        // Equal to the text of the first connection, though the second one never sent it.
        QCOMPARE(client.SystemText(), QByteArray("Linux web1 6.1.0"));
        // An explicit Quit, since this client is still in scope when the agent is checked.
        client.Quit();
        QVERIFY(!client.Connected());
        VERIFY_AGENT(agent);
    }

    void loginRefusedClosesConnection()
    {
        FakeAgent agent;
        // Written out instead of using login(), because the answer to auth is a refusal. The first
        // line is the greeting, which the agent sends before any command.
        agent.line("agent").expect("auth admin wrong").line("530 Login incorrect");
        agent.start();
        TKClient client;
        connectTo(client, agent);
        QCOMPARE(errorOf([&] { client.Login(QStringLiteral("admin"), QStringLiteral("wrong")); }),
                 QStringLiteral("Login incorrect\r\n"));
        // The refusal arrives on an open connection, so the client has to close it itself; left
        // open, a new Login would be turned down as already connected.
        QVERIFY(!client.Connected());
        VERIFY_AGENT(agent);
    }

    void systemTextFailureDoesNotFailLogin()
    {
        FakeAgent agent;
        // Written out to let the two commands after auth fail. Only the answer to auth decides
        // whether the login succeeds; syst and view may both return 500.
        agent.line("agent").expect("auth admin secret").line("200 ok");
        agent.expect("syst").line("500 not here").expect("view").line("500 no view");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            QVERIFY(client.Connected());
            // The text of the failed reply, "not here", must not end up as the system text.
            QCOMPARE(client.SystemText(), QByteArray());
        }
        VERIFY_AGENT(agent);
    }

    void connectionRefused()
    {
        quint16 port;
        {
            FakeAgent closed; // take a free port, then let it go
            // The port is known although start() was never called. Leaving the block destroys the
            // agent, and with it the listener.
            port = closed.port();
        }
        TKClient client;
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(port);
        // SetHost and SetPort do not connect, so the refusal shows up in Login.
        QCOMPARE(errorOf([&] { client.Login(QStringLiteral("a"), QStringLiteral("b")); }),
                 QStringLiteral("Connection refused."));
        QVERIFY(!client.Connected());
    }

    void unknownHost()
    {
        TKClient client;
        // The .invalid top-level domain is reserved and never resolves, so the lookup fails on any
        // network.
        client.SetHost(QStringLiteral("no-such-host.invalid"));
        const QString error =
            errorOf([&] { client.Login(QStringLiteral("a"), QStringLiteral("b")); });
        // Only the start is compared, because the number and the text behind it depend on the
        // platform.
        QVERIFY2(error.startsWith(QStringLiteral("Socket Error # ")), qPrintable(error));
    }

    void agentClosesMidReply()
    {
        FakeAgent agent;
        // The second line is cut off in the middle, without a line end. The client must raise an
        // error instead of taking the part it has received for a full reply.
        agent.login().expect("plist").send("200-heading\r\n200-1\t0\tro").hangUp();
        agent.start();
        TKClient client;
        loginTo(client, agent);
        QCOMPARE(errorOf([&] { client.GetProcesses(); }),
                 QStringLiteral("Connection Closed Gracefully."));
        // The client has to notice the close while reading, with no separate probe.
        QVERIFY(!client.Connected());
        VERIFY_AGENT(agent);
    }

    void lineLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("error");
        // The length counts the code and the separator but not the line end.
        QTest::newRow("at the limit") << 16384 << QString();
        QTest::newRow("one over") << 16385 << QStringLiteral("Max line length exceeded.");
        QTest::newRow("far over") << 20000 << QStringLiteral("Max line length exceeded.");
    }
    void lineLength()
    {
        QFETCH(int, length);
        QFETCH(QString, error);
        FakeAgent agent;
        // "200 " takes 4 characters, so the text is 4 shorter than the line: 16380 at the limit of
        // 16384.
        agent.login().expect("view").line("200 " + QByteArray(length - 4, 'x'));
        // The second exchange is scripted only where the connection is meant to survive. In the
        // other rows the agent would wait for a command that never comes.
        if (error.isEmpty())
            agent.expect("view").line("200 ok");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            QCOMPARE(errorOf([&] { client.View(); }), error);
            if (error.isEmpty()) {
                QCOMPARE(client.LastReply().Text[0].size(), length - 4);
                QCOMPARE(client.View(), 200);
            } else {
                // The rest of the line must not be taken for the next reply.
                QVERIFY(!client.Connected());
            }
        }
        VERIFY_AGENT(agent);
    }

    // A reply within the limits is read whole; past them the command fails however the reply
    // goes on, and the connection is dropped: the rest would be read as the next reply.
    void replyLimits_data()
    {
        QTest::addColumn<bool>("small");      // limits of 100 lines and 4096 bytes, else the real
        QTest::addColumn<QByteArray>("line"); // the reply's line, over and over
        QTest::addColumn<int>("count");       // lines in the reply; -1: without end
        QTest::addColumn<QString>("error");
        const QByteArray x = "200-x";
        const QByteArray wide = "200-" + QByteArray(58, 'x'); // 64 bytes with CR LF
        const QString lines = QStringLiteral("The agent's reply exceeds 100 lines.");
        const QString bytes = QStringLiteral("The agent's reply exceeds 4096 bytes.");
        // With CR LF a line is 7 bytes, so 100 lines are 700 bytes: only the line limit can be
        // reached here, not the byte limit.
        QTest::newRow("at the line limit") << true << x << 100 << QString();
        QTest::newRow("a line over") << true << x << 101 << lines;
        // 64 lines of 64 bytes are exactly 4096 bytes, which is still allowed. The next row adds
        // one line, 4160 bytes, and stays well below 100 lines, so the two limits are tested
        // apart.
        QTest::newRow("at the byte limit") << true << wide << 64 << QString();
        QTest::newRow("a line's bytes over") << true << wide << 65 << bytes;
        QTest::newRow("endless") << true << x << -1 << lines;
        QTest::newRow("endless wide") << true << wide << -1 << bytes;
        // Blank lines before the first code are skipped as framing but still count towards the
        // limit. Otherwise an agent sending nothing else would keep the client reading for ever.
        QTest::newRow("endless blank lines") << true << QByteArray() << -1 << lines;
        // A heading and 100,000 records. Each line is 4 + 296 + 2 = 302 bytes, about 30 MB in all,
        // and has to pass under the client's default limits.
        QTest::newRow("real limits: 100,000 processes")
            << false << "200-" + QByteArray(296, 'x') << 100001 << QString();
    }
    void replyLimits()
    {
        QFETCH(bool, small);
        QFETCH(QByteArray, line);
        QFETCH(int, count);
        QFETCH(QString, error);
        FakeAgent agent;
        agent.login().expect("view");
        if (count < 0) {
            // No line with a blank as separator ever comes, so the client has to stop by itself.
            agent.flood(line);
        } else {
            QList<QByteArray> reply(count, line);
            // Turns the dash of the last line into a blank to end the reply; the other copies keep
            // theirs. The line must have at least 4 characters, and the one empty line in the
            // table goes to flood() instead.
            reply.last()[3] = ' ';
            agent.lines(reply);
            if (error.isEmpty())
                agent.expect("view").line("200 next");
        }
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            // Set after the login, so the login replies are still read under the defaults. The
            // first value is the number of lines, the second the number of bytes.
            if (small)
                client.SetReplyLimits({100, 4096});
            QCOMPARE(errorOf([&] { client.View(); }), error);
            if (error.isEmpty()) {
                QCOMPARE(client.LastReply().Text.size(), count);
                QCOMPARE(client.View(), 200);
            } else {
                QVERIFY(!client.Connected());
                // A reply that broke a limit leaves no partial text for a caller to take as
                // complete.
                QVERIFY(client.LastReply().Text.isEmpty());
            }
        }
        VERIFY_AGENT(agent);
    }

    // One deadline covers the whole reply: an agent that sends a byte now and then cannot hold
    // the client past it.
    void tricklingReply()
    {
        FakeAgent agent;
        // The line is 4 + 26 + 2 = 32 bytes. Sending it has to take longer than the deadline set
        // below, or the reply would arrive whole and nothing would be tested.
        agent.login().expect("view").trickle("200 " + QByteArray(26, 'x') + "\r\n", 100);
        agent.start();
        TKClient client;
        loginTo(client, agent);
        // Shortened after the login, which still runs under the defaults. The second value is the
        // one reached here: 1000 shows up in the message as "within 1 s".
        client.SetTimeouts(10000, 1000);
        const QString error = errorOf([&] { client.View(); });
        // What stands between the host and the time is left open, so only both ends of the message
        // are compared.
        QVERIFY2(error.startsWith(QStringLiteral("No answer from 127.0.0.1:")) &&
                     error.endsWith(QStringLiteral(" within 1 s")),
                 qPrintable(error));
        // Dropped because the rest of the line is still on its way and would be read as the start
        // of the next reply.
        QVERIFY(!client.Connected());
        VERIFY_AGENT(agent);
        // Shows that the client gave up while the agent still had bytes to send, not after the
        // full line had arrived.
        QVERIFY(agent.unsent() > 0);
    }

    void abortWhileBlocked()
    {
        FakeAgent agent;
        // The agent takes the command and then sends nothing, which leaves the client waiting in
        // its read.
        agent.login().expect("plist").stall();
        agent.start();
        TKClient client;
        loginTo(client, agent);
        // Abort is called from a second thread, as the first one is held in GetProcesses. Waiting
        // for the agent to stall makes sure that the command has already gone out by then.
        std::thread aborter([&] {
            if (agent.waitStalled())
                client.Abort();
        });
        // Without the abort the read would wait for ever.
        const QString error = errorOf([&] { client.GetProcesses(); });
        // Joined before the checks: a failing check returns from the slot, and destroying a thread
        // that is still joinable ends the whole program.
        aborter.join();
        // The error number differs between platforms, so only the prefix is compared.
        QVERIFY2(error.startsWith(QStringLiteral("Socket Error # ")), qPrintable(error));
        QVERIFY(!client.CheckConnection());
        VERIFY_AGENT(agent);
    }

    void recordCommands()
    {
        FakeAgent agent;
        // One exchange for each command that fills a record or a list. In the replies the first
        // line is a heading and the data starts on the second, except for uptime and sload, which
        // carry their values on a single line.
        agent.login();
        agent.expect("uptime").line("200 12345.67");
        agent.expect("sload").line("200 0.50\t1.00\t1.50");
        // In "200--1" the first dash is the separator and the second belongs to the value, so the
        // first field is -1. It counts as a row of its own, which makes two rows.
        agent.expect("cstatp").lines(
            {"200-cpu", "200--1\t10.0\t0.0\t5.0\t85.0", "200 0\t10.0\t0.0\t5.0\t85.0"});
        // A record of 22 fields is accepted; memoryAndUptimeEdges shows that one of three fields
        // is refused.
        agent.expect("minfo").lines(
            {"200-mem", QByteArray("200 ") + QByteArray("1\t").repeated(22)});
        // In the string, \text4 is a tab followed by ext4. The expected 75 percent matches (1000 -
        // 250) / 1000; with 200 in place of 250 it would be 80.
        agent.expect("dinfo").lines(
            {"200-parts",
             "200 "
             "/dev/sda1\t/\text4\t8\t1\t1000\t4096\t250\t200\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"});
        // Asked twice with different byte counts, because the client keeps the previous value next
        // to the current one: 5000 - 1000 gives the 4000 checked below.
        agent.expect("ndevstat").lines({"200-net", "200 eth0\t1000\t10\t0\t0\t0\t500\t5\t0\t0\t0"});
        agent.expect("ndevstat").lines({"200-net", "200 eth0\t5000\t10\t0\t0\t0\t500\t5\t0\t0\t0"});
        agent.expect("mlist").lines({"200-mods", "200 ext4\t1000\t2\tfs"});
        agent.expect("clist").lines(
            {"500-cpus", "500 0\tv\tf\tm\tn\ts\tmhz\tc\tb\tb\tb\tb\tf\tf\tl\tw\tfl\tbo"});
        agent.expect("vplist").lines({"500 no pci"});
        agent.expect("vflist").lines({"200-fd", "200 1\t1.44M\tnone"});
        agent.expect("cstat").lines({"200-s", "200 0\t1\t2\t3\t4"});
        agent.expect("dlist").lines({"200-s", "200 8\t0\ta\tb\tc\td"});
        agent.expect("dfree").lines({"200-s", "200 /\t1\t2\t3\t4"});
        agent.expect("dstat").lines({"200-s", "200 8\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9"});
        agent.expect("vilist").lines({"200-s", "200 a\tb\tc\td\te\tf\tg\t1\tk\t2\t3\t4"});
        agent.expect("volist").lines({"200-s", "200 0000-001f\tdma1"});
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            QCOMPARE(client.GetUptime(), 12345.67);
            // The value is both returned and stored, and the two must agree.
            QCOMPARE(client.UptimeSeconds(), 12345.67);
            client.GetLoadAvg();
            QCOMPARE(client.LoadAvg().Load15, 1.5);
            client.GetCpuStatP();
            QCOMPARE(client.CpuStatP().Count(), 2);
            client.GetMemory();
            QCOMPARE(client.Memory().VmUsed(), 1);
            client.GetPartitionInfo();
            QCOMPARE(client.Partitions()[0].UsePercent, 75);
            client.GetNetDevStat();
            client.GetNetDevStat();
            QCOMPARE(client.NetDevStat()[0].RBytes - client.NetDevStat()[0].PrevRBytes, 4000);
            client.GetModules();
            QCOMPARE(client.Modules().Count(), 1);
            // clist is parsed whatever the code; device lists only on 200, without failing.
            client.GetCpuInfo();
            QCOMPARE(client.CpuInfo().Count(), 1);
            client.GetPciDevices();
            QCOMPARE(client.PciDevices().Count(), 0);
            client.GetFloppyInfo();
            // Count is a field of the floppy record here, not the number of rows as in the lists
            // around it.
            QCOMPARE(client.FloppyInfo().Count, 1);
            client.GetCpuStat();
            QCOMPARE(client.CpuStat().Count(), 1);
            client.GetPartitionList();
            QCOMPARE(client.PartitionList().Count(), 1);
            client.GetPartitionUsage();
            QCOMPARE(client.PartitionUsage().Count(), 1);
            client.GetPartitionStat();
            QCOMPARE(client.PartitionStat().Count(), 1);
            client.GetInputDevices();
            QCOMPARE(client.InputDevices().Count(), 1);
            client.GetIoportDevices();
            QCOMPARE(client.IoportDevices()[0].Name, TKText("dma1"));
        }
        VERIFY_AGENT(agent);
    }

    void memoryAndUptimeEdges()
    {
        FakeAgent agent;
        agent.login();
        // A heading without a record is no error and leaves a default record. A record with too
        // few fields, as in the next reply, is an error.
        agent.expect("minfo").line("200 only a heading");
        agent.expect("minfo").lines({"200-mem", "200 1\t2\t3"});
        agent.expect("uptime").line("200 soon");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            client.GetMemory();
            QCOMPARE(client.Memory(), TKMemoryStat());
            QCOMPARE(errorOf([&] { client.GetMemory(); }),
                     QStringLiteral("Invalid memory data format"));
            // The message quotes the text that could not be read as a number.
            QCOMPARE(errorOf([&] { client.GetUptime(); }),
                     QStringLiteral("'soon' is not a valid floating point value"));
        }
        VERIFY_AGENT(agent);
    }

    void argumentCommands()
    {
        FakeAgent agent;
        agent.login();
        // Each expect pins the full command line, so the order of the arguments and the single
        // blanks between them are part of the test.
        agent.expect("psignal 42 TERM").line("200 ok");
        agent.expect("pfork /usr/bin/top -b").line("200 ok");
        agent.expect("pnice 42 5").line("403 refused");
        agent.expect("ppriority 42 10").line("200 ok");
        agent.expect("exist /etc/passwd").line("200 yes");
        agent.expect("exist /nope").line("550 no");
        // The heading and the closing "200 end" are not entries, which leaves one. The second
        // request sends that entry back as the place to go on from, and its two blanks after "Jan"
        // must return unchanged, so the client keeps the raw line.
        agent.expect("syslog /var/log/syslog")
            .lines({"200-log", "200-Jan  5 10:15:02 web1 cron[1]: a", "200 end"});
        agent.expect("syslog /var/log/syslog Jan  5 10:15:02 web1 cron[1]: a")
            .lines({"200-log", "200 end"});
        // The same report is asked for three times: code 400 gives an empty report without an
        // error, 200 fills it, and 500 raises an error.
        agent.expect("report cstatp 20070301 20070315").lines({"400 no data"});
        // Each record is a line with the time, its data lines and then an empty line; "200 end"
        // closes the reply and adds no record. Hence two records.
        agent.expect("report cstatp 20070301 20070315")
            .lines({"200-cstatp", "200-20070301 10:00:00", "200--1\t10.00\t0.00\t5.00\t85.00",
                    "200-", "200-20070301 10:05:00", "200--1\t20.00\t0.00\t5.00\t75.00", "200-",
                    "200 end"});
        agent.expect("report cstatp 20070301 20070315").lines({"500 broken"});
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            client.SignalProcess(42, "TERM");
            client.ForkProcess("/usr/bin/top -b");
            // A 403 comes back as the return value and raises nothing, unlike the 550 for exist
            // further down.
            QCOMPARE(client.NiceProcess(42, "5"), 403);
            client.SetProcessPriority(42, "10");
            QVERIFY(client.Exist("/etc/passwd"));
            QVERIFY(client.ExistResult());
            QCOMPARE(errorOf([&] { client.Exist("/nope"); }), QStringLiteral("no\r\n"));
            // The earlier call left this true, so the failed one must reset it, and must also
            // store the new path, although it raises an error.
            QVERIFY(!client.ExistResult());
            QCOMPARE(client.ExistPath(), QByteArray("/nope"));

            client.GetSysLog("/var/log/syslog", {});
            QCOMPARE(client.SysLog().FileName, QByteArray("/var/log/syslog"));
            QCOMPARE(client.SysLog().Count(), 1);
            client.GetSysLog("/var/log/syslog", client.SysLog()[0].RawLine);
            QCOMPARE(client.SysLog().Count(), 0);

            const QByteArray from = TKClient::FormatReportDate(QDate(2007, 3, 1));
            // The date is written as year, month and day without separators and padded with zeros:
            // 1 March 2007 becomes 20070301.
            const QByteArray to = TKClient::FormatReportDate(QDate(2007, 3, 15));
            client.GetReport("cstatp", from, to);
            QCOMPARE(client.Report().Count(), 0);
            client.GetReport("cstatp", from, to);
            QCOMPARE(client.Report().Count(), 2);
            QCOMPARE(client.Report().Kind(), TKPmdKind::pkCpu);
            QCOMPARE(errorOf([&] { client.GetReport("cstatp", from, to); }),
                     QStringLiteral("broken\r\n"));
            // The two records of the previous call must be gone after the failure, so that old
            // data is not shown as the answer to the new request.
            QCOMPARE(client.Report().Count(), 0);
        }
        VERIFY_AGENT(agent);
    }

    // Full command lines by PID; an agent without the command is no failure, just not known.
    void commandLines_data()
    {
        // An empty list of PIDs asks for every process and sends the bare command; otherwise the
        // PIDs follow, separated by blanks.
        QTest::addColumn<QList<int32_t>>("pids");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QList<QByteArray>>("reply");
        QTest::addColumn<bool>("known");
        QTest::addColumn<CommandLineMap>("lines");
        QTest::addColumn<QString>("error");
        QTest::newRow("every process")
            << QList<int32_t>{} << QByteArray("pcmdline")
            << QList<QByteArray>{"200-Command lines", "200-1\t/sbin/init splash",
                                 "200 42\t[kthreadd]"}
            << true << CommandLineMap{{1, "/sbin/init splash"}, {42, "[kthreadd]"}} << QString();
        // A heading alone is a valid answer: the command is known and none of the processes exists
        // any more. This differs from an agent without the command, where Known is false.
        QTest::newRow("some, none left")
            << QList<int32_t>{7, 9} << QByteArray("pcmdline 7 9")
            << QList<QByteArray>{"200 Command lines"} << true << CommandLineMap{} << QString();
        QTest::newRow("old agent") << QList<int32_t>{7} << QByteArray("pcmdline 7")
                                   << QList<QByteArray>{"500 Unknown command: pcmdline"} << false
                                   << CommandLineMap{} << QString();
        // Both 500 and 502 mean that the agent lacks the command. The 550 in the last row is an
        // ordinary failure and raises an error.
        QTest::newRow("not implemented") << QList<int32_t>{} << QByteArray("pcmdline")
                                         << QList<QByteArray>{"502 Command not implemented"}
                                         << false << CommandLineMap{} << QString();
        // Dropped are a PID that is no number, a zero, a negative one, a record without a tab and
        // one with empty text. Bad records do not spoil the good one, whose double blank is kept.
        QTest::newRow("bad records dropped")
            << QList<int32_t>{} << QByteArray("pcmdline")
            << QList<QByteArray>{"200-Command lines", "200-x\tfoo", "200-0\tzero",
                                 "200--3\tneg",       "200-5",      "200-6\t",
                                 "200 8\tok  two"}
            << true << CommandLineMap{{8, "ok  two"}} << QString();
        // The bytes are decoded first and then cleared of control characters: ESC and U+009B, sent
        // as c2 9b, each become U+FFFD. A backslash followed by x1b is plain text and stays.
        QTest::newRow("UTF-8, no control characters")
            << QList<int32_t>{} << QByteArray("pcmdline")
            << QList<QByteArray>{"200-Command lines",
                                 "200 9\tcaf\xc3\xa9 \x1b[2J \xc2\x9b \\x1b kept"}
            << true
            << CommandLineMap{{9, QString::fromUtf8("caf\u00e9 \ufffd[2J \ufffd \\x1b kept")}}
            << QString();
        QTest::newRow("refused") << QList<int32_t>{} << QByteArray("pcmdline")
                                 << QList<QByteArray>{"550 Not now"} << false << CommandLineMap{}
                                 << QStringLiteral("Not now\r\n");
    }
    void commandLines()
    {
        QFETCH(QList<int32_t>, pids);
        QFETCH(QByteArray, sent);
        QFETCH(QList<QByteArray>, reply);
        QFETCH(bool, known);
        QFETCH(CommandLineMap, lines);
        QFETCH(QString, error);
        FakeAgent agent;
        agent.login();
        // Fills the map with PID 3 first. In no row does it remain afterwards, so the second call
        // has to replace the old content instead of adding to it.
        agent.expect("pcmdline").lines({"200-Command lines", "200 3\tstale"});
        agent.expect(sent).lines(reply);
        agent.expect("uptime").line("200 1.5");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            client.GetCommandLines();
            QVERIFY(client.CommandLines().Known);
            QCOMPARE(errorOf([&] { client.GetCommandLines(pids); }), error);
            QCOMPARE(client.CommandLines().Known, known);
            QCOMPARE(client.CommandLines().Lines, lines);
            // Of() returns its second argument for an unknown PID. Only the row with the bad
            // records has PID 8; the others get "short".
            QCOMPARE(client.CommandLines().Of(8, QStringLiteral("short")),
                     lines.value(8, QStringLiteral("short")));
            // The connection goes on in step.
            QCOMPARE(client.GetUptime(), 1.5);
        }
        VERIFY_AGENT(agent);
    }

    void lineBreakInArgumentRefused()
    {
        FakeAgent agent;
        // The script ends after the login, because the argument has to be refused before anything
        // is sent. If the line break went out, the agent would read "quit" as a command of its
        // own.
        agent.login();
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            QVERIFY(!errorOf([&] { client.GetSysLog("/var/log/syslog\nquit", {}); }).isEmpty());
            // An argument that is refused locally does not cost the connection.
            QVERIFY(client.Connected());
        }
        VERIFY_AGENT(agent);
    }

    void download()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("got.conf"));
        FakeAgent agent;
        agent.login();
        // The reply line gives the size, and the content follows as raw bytes: 5 + 1 + 5 = 11.
        // There is no line end after it, so the client has to count bytes and not lines.
        agent.expect("getconf agent.conf x").line("200 11").send("hello\nworld");
        agent.expect("getconf empty.conf x").line("200 0");
        agent.expect("getconf nosize.conf x").line("200 big");
        agent.expect("view").line("200 still in step");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            client.GetConf("agent.conf", "x", target);
            QCOMPARE(client.TransferSize(), 11);
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("hello\nworld"));
            file.close();

            // The target still holds the 11 bytes of the first download, so this also shows that
            // an existing file is emptied.
            client.GetConf("empty.conf", "x", target);
            QCOMPARE(QFileInfo(target).size(), 0);
            QVERIFY(QFile::exists(target));

            // Removed so that the file found after the failed call must have been created by that
            // call.
            QFile::remove(target);
            QCOMPARE(errorOf([&] { client.GetConf("nosize.conf", "x", target); }),
                     QStringLiteral("invalid filesize"));
            // The target is created even though the size turns out to be invalid.
            QVERIFY(QFile::exists(target));
            // Marks an unknown size and replaces the 0 of the previous transfer.
            QCOMPARE(client.TransferSize(), -1);
            // After a bad size no content is read, so the next line is taken as the reply to view.
            QCOMPARE(client.View(), 200);
        }
        VERIFY_AGENT(agent);
    }

    void upload()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("send.conf"));
        QFile file(source);
        // Opened without text mode, so CR LF is written as it stands on every platform: 6 + 2 + 6
        // = 14 bytes.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("line 1\r\nline 2");
        file.close();

        FakeAgent agent;
        agent.login();
        // The size is announced with the command, and the content follows only after the agent's
        // 200. It has to arrive byte for byte, including the CR LF inside it.
        agent.expect("putconf agent.conf 14").line("200 go").expectRaw("line 1\r\nline 2");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
            // A missing file fails before anything is sent.
            QCOMPARE(errorOf([&] {
                         client.PutConf("agent.conf", dir.filePath(QStringLiteral("none")), "14");
                     }),
                     QStringLiteral("local file does not exist"));
            // The caller passes the size as text, and it goes into the command as given.
            client.PutConf("agent.conf", source, "14");
        }
        VERIFY_AGENT(agent);
    }

    void destroyingConnectedClientQuits()
    {
        FakeAgent agent;
        // No Quit is called in the block below; the command has to come from the destructor of the
        // connected client.
        agent.login().expect("quit").line("221 bye");
        agent.start();
        {
            TKClient client;
            loginTo(client, agent);
        }
        VERIFY_AGENT(agent);

        // A dead connection during quit raises nothing.
        FakeAgent dying;
        // The agent hangs up in place of an answer, so the client loses the connection while it
        // waits for the reply to quit.
        dying.login().expect("quit").hangUp();
        dying.start();
        {
            TKClient client;
            loginTo(client, dying);
            // Called explicitly here, because the state after it can be checked only while the
            // client still exists.
            client.Quit();
            QVERIFY(!client.Connected());
        }
        VERIFY_AGENT(dying);
    }
};

KORVA_TEST_CLASS(ClientTest)
#include "ClientTest.moc"
