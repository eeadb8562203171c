#include "AgentHistory.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "protocol/KClient.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::test;
using korva::test::RealAgent;

namespace {

std::unique_ptr<TKClient> loggedIn(const RealAgent& agent)
{
    auto client = std::make_unique<TKClient>();
    client->SetHost(QStringLiteral("127.0.0.1"));
    client->SetPort(agent.port());
    client->Login(QLatin1String(RealAgent::kUser), QLatin1String(RealAgent::kPassword));
    return client;
}

QByteArray numberedLines(int from, int to)
{
    QByteArray text;
    for (int i = from; i <= to; ++i)
        text += "Dec 15 10:00:00 host app[1]: line " + QByteArray::number(i) + '\n';
    return text;
}

// A raw connection for what the client never sends, from any address of 127.0.0.0/8.
struct Raw {
    QTcpSocket socket;
    QByteArray first; // the greeting, or why the agent refused the connection
    explicit Raw(quint16 port, const QString& from = QStringLiteral("127.0.0.1"))
    {
        socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(5000);
        first = readLine();
    }
    QByteArray readLine(int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!socket.canReadLine() && t.elapsed() < ms &&
               socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(20);
        return socket.readLine().trimmed();
    }
    QByteArray ask(const QByteArray& line)
    {
        socket.write(line + "\r\n");
        socket.flush();
        return readLine();
    }
    bool waitClosed(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
            socket.waitForReadyRead(50);
            socket.readAll();
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    }
};

std::unique_ptr<Raw> rawLoggedIn(const RealAgent& agent)
{
    auto raw = std::make_unique<Raw>(agent.port());
    if (raw->ask(QByteArray("auth ") + RealAgent::kUser + ' ' + RealAgent::kPassword) !=
        "200 Login OK")
        return nullptr;
    return raw;
}

QString address(int a, int b)
{
    return QStringLiteral("127.0.%1.%2").arg(a).arg(b);
}

// The agent's resident memory in KiB.
long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

class AgentTest : public QObject {
    Q_OBJECT

private slots:
    void loginIsRequired()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        TKClient client;
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(agent.port());
        QCOMPARE(errorOf([&] { client.Login(QStringLiteral("admin"), QStringLiteral("wrong")); }),
                 QStringLiteral("Login incorrect\r\n"));
        QCOMPARE(errorOf([&] { client.Login(QStringLiteral("nobody"), QStringLiteral("x")); }),
                 QStringLiteral("Login incorrect\r\n"));

        Raw raw(agent.port());
        raw.socket.write("sload\r\n");
        QCOMPARE(raw.readLine(), QByteArray("530 Please log in with auth first"));

        auto ok = loggedIn(agent);
        QVERIFY(ok->Connected());
        QVERIFY(ok->Greeting().startsWith("korva-agent "));
        QVERIFY(ok->SystemText().startsWith("Linux "));
    }

    // Every record line of every reply must reach the records: none dropped by the parsers.
    void everyReplyParsesWhole_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"clist", "cstat", "cstatp", "mlist", "dlist", "dfree", "dstat",
                              "dinfo", "plist", "ndevstat", "vilist", "volist", "vplist"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyReplyParsesWhole()
    {
        QFETCH(QString, command);
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto client = loggedIn(agent);
        const std::map<QString, std::function<int()>> run = {
            {"clist",
             [&] {
                 client->GetCpuInfo();
                 return client->CpuInfo().Count();
             }},
            {"cstat",
             [&] {
                 client->GetCpuStat();
                 return client->CpuStat().Count();
             }},
            {"cstatp",
             [&] {
                 client->GetCpuStatP();
                 return client->CpuStatP().Count();
             }},
            {"mlist",
             [&] {
                 client->GetModules();
                 return client->Modules().Count();
             }},
            {"dlist",
             [&] {
                 client->GetPartitionList();
                 return client->PartitionList().Count();
             }},
            {"dfree",
             [&] {
                 client->GetPartitionUsage();
                 return client->PartitionUsage().Count();
             }},
            {"dstat",
             [&] {
                 client->GetPartitionStat();
                 return client->PartitionStat().Count();
             }},
            {"dinfo",
             [&] {
                 client->GetPartitionInfo();
                 return client->Partitions().Count();
             }},
            {"plist",
             [&] {
                 client->GetProcesses();
                 return client->Processes().Count();
             }},
            {"ndevstat",
             [&] {
                 client->GetNetDevStat();
                 return client->NetDevStat().Count();
             }},
            {"vilist",
             [&] {
                 client->GetInputDevices();
                 return client->InputDevices().Count();
             }},
            {"volist",
             [&] {
                 client->GetIoportDevices();
                 return client->IoportDevices().Count();
             }},
            {"vplist",
             [&] {
                 client->GetPciDevices();
                 return client->PciDevices().Count();
             }},
        };
        // Twice: the second cstatp, plist and ndevstat answer relative to the first.
        for (int round = 0; round < 2; ++round) {
            const int records = run.at(command)();
            QCOMPARE(client->LastReply().Code, 200);
            QCOMPARE(records, int(client->LastReply().Text.size()) - 1);
        }
    }

    void singleRecordReplies()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto client = loggedIn(agent);
        QVERIFY(client->GetUptime() > 0);
        client->GetLoadAvg();
        QVERIFY(client->LoadAvg().Load1 >= 0);
        client->GetMemory();
        QVERIFY(client->Memory().MemTotal() > 0);
        client->GetFloppyInfo();
        QCOMPARE(client->LastReply().Text.size(), 2);
        QCOMPARE(client->View(), 200);
        client->GetCpuStatP();
        QCOMPARE(client->CpuStatP()[0].Processor, -1); // the all-processors line first
        const auto& all = client->CpuStatP()[0];
        QVERIFY(qAbs(all.User + all.Nice + all.System + all.Idle - 100.0) < 0.1);
    }

    // The agent's figures against the machine's own tools.
    void crossChecks()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto client = loggedIn(agent);

        QFile meminfo(QStringLiteral("/proc/meminfo"));
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        const QByteArray first = meminfo.readLine();
        client->GetMemory();
        QCOMPARE(client->Memory().MemTotal(), first.simplified().split(' ').value(1).toLongLong());

        QProcess df;
        df.start(QStringLiteral("df"), {QStringLiteral("-k"), QStringLiteral("-P")});
        QVERIFY(df.waitForFinished(10000));
        client->GetPartitionInfo();
        int compared = 0;
        for (const QByteArray& line : df.readAllStandardOutput().split('\n').mid(1)) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() < 6)
                continue;
            const int at = client->Partitions().IndexOfMount(cols[5].toStdString());
            if (at < 0)
                continue;
            QCOMPARE(client->Partitions()[at].Size / 1024, cols[1].toLongLong());
            ++compared;
        }
        QVERIFY(compared > 0);

        QProcess ps;
        ps.start(QStringLiteral("ps"), {QStringLiteral("-e"), QStringLiteral("--no-headers")});
        QVERIFY(ps.waitForFinished(10000));
        const int psCount = int(ps.readAllStandardOutput().trimmed().split('\n').size());
        client->GetProcesses();
        QVERIFY2(
            qAbs(client->Processes().Count() - psCount) <= 5,
            qPrintable(
                QStringLiteral("agent %1, ps %2").arg(client->Processes().Count()).arg(psCount)));
        QVERIFY(client->Processes().IndexOfName("korva-agent") >= 0);
    }

    void syslogResume()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const QString log = agent.path(QStringLiteral("logs/app.log"));
        QVERIFY(writeFile(log, numberedLines(1, 150) + "Dec 15 10:00:00 host app[1]: half a li"));
        auto client = loggedIn(agent);
        const QByteArray file = log.toUtf8();
        auto lastRaw = [&] { return client->SysLog()[client->SysLog().Count() - 1].RawLine; };

        client->GetSysLog(file, {});
        QCOMPARE(client->SysLog().Count(), 100);
        QCOMPARE(client->SysLog()[0].RawLine, QByteArray("Dec 15 10:00:00 host app[1]: line 51"));
        QCOMPARE(lastRaw(),
                 QByteArray("Dec 15 10:00:00 host app[1]: line 150")); // the half line waits

        client->GetSysLog(file, "Dec 15 10:00:00 host app[1]: line 140");
        QCOMPARE(client->SysLog().Count(), 10);
        QCOMPARE(client->SysLog()[0].Parts.Message, QByteArray(" line 141"));

        client->GetSysLog(file, "Dec 15 10:00:00 host app[1]: line 150");
        QCOMPARE(client->SysLog().Count(), 0);

        client->GetSysLog(file, "not in the file");
        QCOMPARE(client->SysLog().Count(), 100);

        // Many new lines arrive in pages of at most 1,000.
        QVERIFY(writeFile(log, numberedLines(1, 3000)));
        client->GetSysLog(file, "Dec 15 10:00:00 host app[1]: line 10");
        QCOMPARE(client->SysLog().Count(), 1000);
        QCOMPARE(lastRaw(), QByteArray("Dec 15 10:00:00 host app[1]: line 1010"));
    }

    void report()
    {
        RealAgent agent(historyKeeping(QDate(2007, 3, 1)));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // Two samples on one day, one on the next; other kinds in between are skipped.
        QVERIFY(
            writeHistory(agent, QDate(2007, 3, 1),
                         "@sload 20070301 10:00:00\n0.50\t0.25\t0.10\n\n"
                         "@ndevstat 20070301 10:00:00\neth0\t100\t1\t0\t0\t0\t10\t1\t0\t0\t0\n\n"
                         "@sload 20070301 10:01:00\n1.50\t0.75\t0.20\n\n"));
        QVERIFY(
            writeHistory(agent, QDate(2007, 3, 2),
                         "@ndevstat 20070302 00:00:00\neth0\t300\t3\t0\t0\t0\t30\t3\t0\t0\t0\n\n"
                         "@plist 20070302 00:00:00\n\n"
                         "@sload 20070302 00:00:00\n2.00\t1.00\t0.50\n"));
        auto client = loggedIn(agent);
        const QByteArray from = TKClient::FormatReportDate(QDate(2007, 3, 1));
        const QByteArray to = TKClient::FormatReportDate(QDate(2007, 3, 2));

        client->GetReport("sload", from, to);
        const TKPmdList& loads = client->Report();
        QCOMPARE(loads.Kind(), TKPmdKind::pkLoad);
        QCOMPARE(loads.Count(), 3);
        QCOMPARE(std::get<TKLoadAvgItems>(loads[1].Records)[0].Load1, 1.5);
        QCOMPARE(loads[2].Timestamp, QDateTime(QDate(2007, 3, 2), QTime(0, 0)));

        client->GetReport("ndevstat", from, to);
        QCOMPARE(client->Report().Count(), 2);
        const auto& second = std::get<TKNetDeviceStatItems>(client->Report()[1].Records)[0];
        QCOMPARE(second.RBytes - second.PrevRBytes, 200);

        client->GetReport("plist", from, to);
        QCOMPARE(client->Report().Count(), 1);
        QCOMPARE(client->Report()[0].Timestamp, QDateTime(QDate(2007, 3, 2), QTime(0, 0)));

        // No samples: code 400, an empty list, no failure.
        client->GetReport("sload", "20070401", "20070402");
        QCOMPARE(client->LastReply().Code, 400);
        QVERIFY(client->Report().IsEmpty());

        QVERIFY(!errorOf([&] { client->GetReport("bogus", from, to); }).isEmpty());
        QVERIFY(!errorOf([&] { client->GetReport("sload", "20071301", to); }).isEmpty());
    }

    void samplerRecordsHistory()
    {
        RealAgent agent(QStringLiteral("history_interval = 3600"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // The first sample is taken at start.
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(agent.path(QStringLiteral("history/%1.hist").arg(day))), 5000);
        auto client = loggedIn(agent);
        for (const char* kind : {"sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"}) {
            client->GetReport(kind, day.toUtf8(), day.toUtf8());
            QVERIFY2(client->Report().Count() >= 1, kind);
            if (QByteArray(kind) != "plist")
                QVERIFY2(!client->Report()[0].IsEmpty(), kind);
        }
    }

    void refusals()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QVERIFY(writeFile(agent.path(QStringLiteral("secret.log")),
                          "Dec 15 10:00:00 host app: secret\n"));
        QFile::link(agent.path(QStringLiteral("secret.log")),
                    agent.path(QStringLiteral("logs/link.log")));
        auto client = loggedIn(agent);

        QCOMPARE(errorOf([&] { client->SignalProcess(1, "TERM"); }),
                 QStringLiteral("Process control is disabled on this agent\r\n"));
        QVERIFY(!errorOf([&] { client->ForkProcess("/bin/true"); }).isEmpty());
        QVERIFY(!errorOf([&] { client->SetProcessPriority(1, "5"); }).isEmpty());
        QCOMPARE(client->NiceProcess(1, "5"), 550);

        for (const QString& file :
             {agent.path(QStringLiteral("secret.log")),
              agent.path(QStringLiteral("logs/../secret.log")),
              agent.path(QStringLiteral("logs/link.log")), QStringLiteral("/etc/passwd")}) {
            QVERIFY2(errorOf([&] {
                         client->GetSysLog(file.toUtf8(), {});
                     }).startsWith(QLatin1String("Not an allowed")),
                     qPrintable(file));
        }

        const QString local = agent.path(QStringLiteral("local.conf"));
        QVERIFY(!errorOf([&] { client->GetConf("../agent.conf", "x", local); }).isEmpty());
        QVERIFY(!errorOf([&] { client->GetConf("..", "x", local); }).isEmpty());

        // Inside the folder, a file goes up and comes back unchanged; the connection stays in step.
        QVERIFY(writeFile(local, QByteArray("a = 1\r\nb = \x01\x02\n")));
        client->PutConf("site.conf", local, QByteArray::number(QFileInfo(local).size()));
        client->GetConf("site.conf", "x", agent.path(QStringLiteral("back.conf")));
        QFile back(agent.path(QStringLiteral("back.conf")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("a = 1\r\nb = \x01\x02\n"));
        QVERIFY(client->Exist(agent.path(QStringLiteral("conf/site.conf")).toUtf8()));
        QCOMPARE(client->View(), 200);
    }

    void processControlWhenEnabled()
    {
        RealAgent agent(QStringLiteral("process_control = true"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto client = loggedIn(agent);
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(sleeper.waitForStarted());
        client->SetProcessPriority(int(sleeper.processId()), "5");
        QCOMPARE(client->NiceProcess(int(sleeper.processId()), "2"), 200);
        client->GetProcesses();
        const int at = client->Processes().IndexOfName("sleep");
        QVERIFY(at >= 0);
        client->SignalProcess(int(sleeper.processId()), "TERM");
        QVERIFY(sleeper.waitForFinished(5000));
        QCOMPARE(sleeper.exitStatus(), QProcess::CrashExit);
        QVERIFY(
            !errorOf([&] { client->SignalProcess(int(sleeper.processId()), "NOSUCH"); }).isEmpty());
        // pfork runs the words as a program and its arguments, never through a shell.
        const QByteArray made = agent.path(QStringLiteral("made")).toUtf8();
        const QByteArray injected = agent.path(QStringLiteral("injected")).toUtf8();
        client->ForkProcess("touch " + made + " $(touch " + injected + ")");
        QTRY_VERIFY(QFile::exists(QString::fromUtf8(made)));
        QVERIFY(!QFile::exists(QString::fromUtf8(injected)));
    }

    // Silent, half-line, garbage and vanishing clients never hold up the others.
    void robustness()
    {
        RealAgent agent(QStringLiteral("idle_timeout = 2"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        std::vector<std::unique_ptr<Raw>> silent;
        for (int i = 0; i < 5; ++i) {
            silent.push_back(std::make_unique<Raw>(agent.port()));
            if (i % 2)
                silent.back()->socket.write("auth adm"); // half a line
            silent.back()->socket.flush();
        }
        auto client = loggedIn(agent);
        client->GetUptime();
        client->GetLoadAvg();
        client->GetCpuStatP();
        client->GetMemory();
        client->GetPartitionInfo();
        client->GetNetDevStat();
        client->GetProcesses();
        // Served while the silent clients are still connected: nothing waited for them.
        for (auto& s : silent)
            QCOMPARE(s->socket.state(), QAbstractSocket::ConnectedState);

        Raw garbage(agent.port());
        garbage.socket.write(QByteArray("\x00\xff\xfe binary \x01\r\n", 16));
        QVERIFY(garbage.readLine().startsWith("530"));
        garbage.socket.write(QByteArray(1 << 20, 'x'));
        QCOMPARE(garbage.readLine(), QByteArray("500 Line too long"));
        QVERIFY(garbage.waitClosed(3000));

        {
            Raw vanishing(agent.port());
            vanishing.socket.write("auth admin correct horse\r\nplist\r\nplist\r\n");
            vanishing.socket.flush();
            vanishing.socket.abort();
        }

        // Silent connections are dropped after the idle time; the client keeps its pace.
        for (auto& s : silent)
            QVERIFY(s->waitClosed(5000));
        QVERIFY(client->GetUptime() > 0);
        client->GetProcesses();
    }

    void failedLoginsAreLimitedPerPeer()
    {
        RealAgent agent(QStringLiteral("max_connections_per_address = 16"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // Ten wrong passwords at once: each is answered late, then the peer is refused.
        std::vector<std::unique_ptr<Raw>> tries;
        for (int i = 0; i < 10; ++i) {
            tries.push_back(std::make_unique<Raw>(agent.port()));
            tries.back()->socket.write("auth admin guess" + QByteArray::number(i) + "\r\n");
            tries.back()->socket.flush();
        }
        for (auto& t : tries)
            QCOMPARE(t->readLine(), QByteArray("530 Login incorrect"));
        Raw last(agent.port());
        last.socket.write("auth admin correct horse\r\n");
        QCOMPARE(last.readLine(), QByteArray("421 Too many failed logins; try again later"));
    }

    // Each held reply is released on time, also the one set as the previous is released.
    void pipelinedWrongLoginsAreAllAnswered()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        raw.socket.write("auth admin a\r\nauth admin b\r\nauth admin c\r\n"
                         "auth admin correct horse\r\nview\r\n");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(raw.readLine(), QByteArray("530 Login incorrect"));
        QCOMPARE(raw.readLine(), QByteArray("200 Login OK"));
        QVERIFY(raw.readLine().startsWith("200 "));
    }

    // Wrong logins from many addresses at once: a logged-in client, and a new login from a known
    // address, are answered while the passwords are still being checked, not after them.
    void loginFloodLeavesOthersServed()
    {
        RealAgent agent(QStringLiteral("max_connections = 200\nlogin_timeout = 600"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        auto client = rawLoggedIn(agent);
        QVERIFY(client);
        std::vector<std::unique_ptr<Raw>> flood;
        for (int i = 1; i <= 100; ++i) {
            flood.push_back(std::make_unique<Raw>(agent.port(), address(1, i)));
            QVERIFY2(flood.back()->first.startsWith("korva-agent "), flood.back()->first);
        }
        for (auto& f : flood) {
            f->socket.write("auth admin wrong\r\n");
            f->socket.flush();
        }
        QVERIFY(client->ask("sload").startsWith("200 "));
        // An address that has logged in before goes ahead of the flood's password checks.
        QVERIFY(rawLoggedIn(agent));
        int answered = 0;
        for (auto& f : flood) {
            f->socket.waitForReadyRead(0);
            answered += f->socket.canReadLine() ? 1 : 0;
        }
        QVERIFY2(answered < 100, "the logged-in client waited for every password check");
        // Every one is answered in the end, whatever order the checks ran in.
        QElapsedTimer all;
        all.start();
        for (auto& f : flood)
            QCOMPARE(f->readLine(int(std::max<qint64>(100, 120000 - all.elapsed()))),
                     QByteArray("530 Login incorrect"));
    }

    // A client with a queue of heavy commands does not make another wait for all of them.
    void heavyCommandsDoNotHoldOthers()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // Resuming after a line that is not there reads the whole file; the reply stays small.
        const QString log = agent.path(QStringLiteral("logs/big.log"));
        QVERIFY(writeFile(log, numberedLines(1, 300000)));
        auto busy = rawLoggedIn(agent);
        auto other = rawLoggedIn(agent);
        QVERIFY(busy && other);
        constexpr int kCommands = 20;
        for (int i = 0; i < kCommands; ++i)
            busy->socket.write("syslog " + log.toUtf8() + " not there\r\n");
        busy->socket.flush();
        QTest::qWait(20); // the agent is at work on them
        QVERIFY(other->ask("sload").startsWith("200 "));
        busy->socket.waitForReadyRead(0);
        QByteArray replies = busy->socket.readAll();
        QVERIFY2(replies.count("\r\n200 end\r\n") < kCommands, "sload waited for every syslog");
        // All of them are answered, none lost.
        QElapsedTimer t;
        t.start();
        while (replies.count("\r\n200 end\r\n") < kCommands && t.elapsed() < 30000) {
            busy->socket.waitForReadyRead(100);
            replies += busy->socket.readAll();
        }
        QCOMPARE(int(replies.count("\r\n200 end\r\n")), kCommands);
    }

    // One address cannot take every slot; unauthenticated connections, even chatty ones, go
    // at the login deadline; the last slots stay open to addresses that have logged in.
    void connectionSlotsAreShared()
    {
        RealAgent agent(QStringLiteral("login_timeout = 1"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        rawLoggedIn(agent).reset(); // 127.0.0.1 has logged in before

        std::vector<std::unique_ptr<Raw>> idle;
        for (int i = 0; i < 8; ++i)
            idle.push_back(std::make_unique<Raw>(agent.port(), address(2, 1)));
        Raw ninth(agent.port(), address(2, 1));
        QCOMPARE(ninth.first, QByteArray("421 Too many connections from your address"));
        for (int host = 2; idle.size() < 56; ++host)
            for (int i = 0; i < 8; ++i)
                idle.push_back(std::make_unique<Raw>(agent.port(), address(2, host)));
        for (auto& r : idle)
            QVERIFY2(r->first.startsWith("korva-agent "), r->first);
        Raw stranger(agent.port(), address(3, 1));
        QCOMPARE(stranger.first, QByteArray("421 Too many connections"));
        auto known = rawLoggedIn(agent);
        QVERIFY(known);

        // Bytes without a login do not keep a connection.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1500 &&
               idle.back()->socket.state() == QAbstractSocket::ConnectedState) {
            idle.back()->socket.write("x");
            idle.back()->socket.waitForReadyRead(100);
        }
        for (auto& r : idle)
            QVERIFY(r->waitClosed(5000));
        Raw later(agent.port(), address(3, 1));
        QVERIFY(later.first.startsWith("korva-agent "));
        QVERIFY(known->ask("sload").startsWith("200 "));
    }

    // A client that asks and never reads: the agent stops taking its commands, holds a bounded
    // amount for it and closes it when it stays behind; others are served meanwhile.
    void slowReaderIsBounded()
    {
        RealAgent agent(QStringLiteral("max_unsent_mib = 1\nidle_timeout = 2"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QVERIFY(writeFile(agent.path(QStringLiteral("conf/big.conf")), QByteArray(2 << 20, 'b')));
        auto reader = rawLoggedIn(agent);
        QVERIFY(reader);
        reader->socket.setReadBufferSize(4096); // the kernel's buffers fill up, then the agent's
        for (int i = 0; i < 64; ++i)
            reader->socket.write("getconf big.conf x\r\n");
        reader->socket.flush();
        auto other = rawLoggedIn(agent);
        QVERIFY(other);

        long highest = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !agent.log().contains(QLatin1String("replies not read"))) {
            highest = std::max(highest, residentKiB(agent.pid()));
            QVERIFY(other->ask("sload").startsWith("200 "));
            QTest::qWait(50);
        }
        QVERIFY2(agent.log().contains(QLatin1String("replies not read, closed")),
                 qPrintable(agent.log()));
        QVERIFY2(highest < 48 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(highest)));
    }

    // A FIFO or a link where a file is expected is refused at once; it never holds the agent.
    void onlyRegularFilesAreOpened_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("syslog fifo") << QStringLiteral("logs/fifo.log") << QByteArray("syslog %1");
        QTest::newRow("getconf fifo")
            << QStringLiteral("conf/fifo.conf") << QByteArray("getconf fifo.conf x");
        QTest::newRow("getconf link")
            << QStringLiteral("conf/link.conf") << QByteArray("getconf link.conf x");
    }
    void onlyRegularFilesAreOpened()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, command);
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const QByteArray path = agent.path(file).toUtf8();
        if (file.contains(QLatin1String("link"))) {
            QVERIFY(writeFile(agent.path(QStringLiteral("outside.conf")), "secret = 1\n"));
            QVERIFY(QFile::link(agent.path(QStringLiteral("outside.conf")), agent.path(file)));
        } else {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        }
        auto asking = rawLoggedIn(agent);
        auto other = rawLoggedIn(agent);
        QVERIFY(asking && other);
        asking->socket.write(command.replace("%1", path) + "\r\n");
        asking->socket.flush();
        QVERIFY(other->ask("sload").startsWith("200 "));
        const QByteArray reply = asking->readLine();
        QVERIFY2(reply.startsWith("550 "), reply);
        QVERIFY2(reply.contains("not a regular file") || reply.contains("symbolic link"), reply);
        QVERIFY(asking->ask("view").startsWith("200 "));
    }

    void clientTextIsEscapedInTheLog()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        QCOMPARE(raw.ask("auth ad\x1b[31mmin\x08\x7f\\ guess"), QByteArray("530 Login incorrect"));
        QTRY_VERIFY2(agent.log().contains(
                         QLatin1String("failed login for ad\\x1b[31mmin\\x08\\x7f\\x5c (1)")),
                     qPrintable(agent.log()));
        QVERIFY(!agent.log().contains(QChar(0x1b)) && !agent.log().contains(QChar(0x08)));
    }

    void configurationErrors_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("message");
        const QString user = QStringLiteral("[users]\nadmin = $y$j9T$abc$def\n");
        QTest::newRow("no users") << QStringLiteral("[agent]\nlisten = 127.0.0.1:0\n")
                                  << QStringLiteral("no user configured");
        QTest::newRow("unknown key") << QStringLiteral("[agent]\nlisen = 127.0.0.1:0\n") + user
                                     << QStringLiteral("line 2: unknown key lisen");
        QTest::newRow("malformed") << QStringLiteral("[agent]\nprocess_control\n") + user
                                   << QStringLiteral("line 2: expected key = value");
        QTest::newRow("bad bool") << QStringLiteral("[agent]\nprocess_control = maybe\n") + user
                                  << QStringLiteral("line 2: bad value for process_control");
        QTest::newRow("bad port") << QStringLiteral("[agent]\nlisten = 127.0.0.1:99999\n") + user
                                  << QStringLiteral("line 2: bad value for listen");
        QTest::newRow("plain password")
            << QStringLiteral("[users]\nadmin = secret\n")
            << QStringLiteral("line 2: user admin needs a password hash");
        QTest::newRow("unknown section")
            << QStringLiteral("[agnet]\n") + user << QStringLiteral("line 1: unknown section");
    }
    void configurationErrors()
    {
        QFETCH(QString, config);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.conf")), config.toUtf8()));
        QByteArray err;
        QCOMPARE(
            RealAgent::runOnce({QStringLiteral("--config"), dir.filePath(QStringLiteral("a.conf"))},
                               {}, nullptr, &err),
            1);
        QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
    }

    void commandLine()
    {
        QByteArray out;
        QCOMPARE(RealAgent::runOnce({QStringLiteral("--version")}, {}, &out), 0);
        QVERIFY(out.startsWith("korva-agent "));
        QCOMPARE(RealAgent::runOnce({QStringLiteral("--hash-password")}, "pw\n", &out), 0);
        QVERIFY(out.startsWith("$y$") || out.startsWith("$6$"));
        QByteArray second;
        RealAgent::runOnce({QStringLiteral("--hash-password")}, "pw\n", &second);
        QVERIFY(out != second); // salted
        QCOMPARE(RealAgent::runOnce({QStringLiteral("--bogus")}, {}), 2);
    }
};

KORVA_TEST_CLASS(AgentTest)
#include "AgentTest.moc"
