#include "AgentHistory.h"
#include "RawAgentClient.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "protocol/KClient.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

QString currentUser()
{
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::getuid());
}

// The nice value of a process, from /proc/PID/stat (after the name, which may hold blanks).
int niceOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -100;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields[16].toInt() : -100;
}

// A thread of a process other than its main one; 0 when it has none.
qint64 threadOf(qint64 pid)
{
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (task.toLongLong() != pid)
            return task.toLongLong();
    return 0;
}

// A process of another user than this test's, not PID 1; 0 when there is none.
qint64 otherUsersProcess()
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        struct stat st {};
        if (pid > 1 && ::stat(qPrintable(QStringLiteral("/proc/") + entry), &st) == 0 &&
            st.st_uid != ::getuid())
            return pid;
    }
    return 0;
}

} // namespace

class AgentTest : public QObject {
    Q_OBJECT

    // Rows for behaviour that must be the same in plain and inside TLS.
    static void plainAndTls()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("tls") << true;
    }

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

        // Nobody may act on processes or run programs unless the configuration says so.
        QCOMPARE(errorOf([&] { client->SignalProcess(1, "CONT"); }),
                 QStringLiteral("Not allowed: admin may not send signals\r\n"));
        QCOMPARE(errorOf([&] { client->ForkProcess("/bin/true"); }),
                 QStringLiteral("Not allowed: running programs is disabled on this agent\r\n"));
        QVERIFY(!errorOf([&] { client->SetProcessPriority(1, "5"); }).isEmpty());
        QCOMPARE(client->NiceProcess(1, "5"), 550);

        // A missing file is said to be missing only where the list allows it.
        QFile::link(agent.path(QStringLiteral("nowhere.log")),
                    agent.path(QStringLiteral("logs/dangling.log")));
        const QList<QPair<QString, QString>> refused = {
            {agent.path(QStringLiteral("secret.log")), QStringLiteral("Not an allowed")},
            {agent.path(QStringLiteral("logs/../secret.log")), QStringLiteral("Not an allowed")},
            {agent.path(QStringLiteral("logs/link.log")), QStringLiteral("Not an allowed")},
            {QStringLiteral("/etc/passwd"), QStringLiteral("Not an allowed")},
            {agent.path(QStringLiteral("logs/missing.log")), QStringLiteral("No such log file")},
            {agent.path(QStringLiteral("logs/dangling.log")), QStringLiteral("Not an allowed")},
            {agent.path(QStringLiteral("logs/../missing.log")), QStringLiteral("Not an allowed")},
            {agent.path(QStringLiteral("nowhere.log")), QStringLiteral("Not an allowed")},
        };
        for (const auto& [file, reply] : refused) {
            const QString error = errorOf([&] { client->GetSysLog(file.toUtf8(), {}); });
            QVERIFY2(error.startsWith(reply), qPrintable(file + QStringLiteral(": ") + error));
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
        agent.addConfig(QStringLiteral("[actions]\nadmin = signal, nice\nadmin.targets = %1")
                            .arg(currentUser()));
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

    // Full command lines of real processes: a child's arguments, the name of those without any,
    // nothing for a PID that is gone, escaped control characters, a bounded line.
    void commandLines_data()
    {
        QTest::addColumn<QString>("child");      // what the child is: see below
        QTest::addColumn<QByteArray>("command"); // %p: the child's PID, %g: a vanished one
        QTest::addColumn<QList<QByteArray>>("records");
        const QByteArray sh = "%p\t%s -c sleep 30; : korva-test";
        QTest::newRow("arguments")
            << "args" << QByteArray("pcmdline %p") << QList<QByteArray>{sh + " one two  three"};
        QTest::newRow("control characters")
            << "controls" << QByteArray("pcmdline %p")
            << QList<QByteArray>{sh + " a\\x09b\\x0ac\\x1b[2J\\x7f \\xc2\\x9bd \xc3\xa9"};
        QTest::newRow("long line cut")
            << "long" << QByteArray("pcmdline %p") << QList<QByteArray>{"long"};
        QTest::newRow("kernel thread")
            << "kernel" << QByteArray("pcmdline %p") << QList<QByteArray>{"%p\t[kthreadd]"};
        QTest::newRow("zombie") << "zombie" << QByteArray("pcmdline %p")
                                << QList<QByteArray>{"%p\t[tst_agent]"};
        QTest::newRow("vanished left out, order by PID")
            << "args" << QByteArray("pcmdline %g %p %p")
            << QList<QByteArray>{sh + " one two  three"};
        QTest::newRow("only gone") << "args" << QByteArray("pcmdline %g") << QList<QByteArray>{};
        QTest::newRow("every process")
            << "args" << QByteArray("pcmdline") << QList<QByteArray>{sh + " one two  three"};
        QTest::newRow("not a PID") << "args" << QByteArray("pcmdline 12x")
                                   << QList<QByteArray>{"501 Usage: pcmdline [PID ...]"};
    }
    void commandLines()
    {
        QFETCH(QString, child);
        QFETCH(QByteArray, command);
        QFETCH(QList<QByteArray>, records);
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));

        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QVERIFY(!shell.isEmpty());
        QStringList arguments{QStringLiteral("-c"), QStringLiteral("sleep 30; :"),
                              QStringLiteral("korva-test")};
        if (child == QLatin1String("args"))
            arguments << QStringLiteral("one") << QStringLiteral("two ") << QStringLiteral("three");
        else if (child == QLatin1String("controls"))
            arguments << QString::fromUtf8("a\tb\nc\x1b[2J\x7f") << QString::fromUtf8("\u009bd")
                      << QString::fromUtf8("\u00e9");
        else if (child == QLatin1String("long"))
            arguments << QString(5000, QLatin1Char('x'));
        QProcess process;
        process.start(shell, arguments);
        QVERIFY(process.waitForStarted());
        qint64 pid = process.processId();
        pid_t zombie = 0;
        if (child == QLatin1String("kernel")) {
            QFile comm(QStringLiteral("/proc/2/comm"));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll() != "kthreadd\n")
                QSKIP("no kernel thread is visible here");
            pid = 2;
        } else if (child == QLatin1String("zombie")) {
            // Ended and not waited for: no arguments any more, only its name.
            zombie = ::fork();
            if (zombie == 0)
                ::_exit(0);
            QVERIFY(zombie > 0);
            pid = zombie;
            QTRY_VERIFY([&] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
            }());
        }
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 vanished = gone.processId();
        QVERIFY(gone.waitForFinished());

        Raw raw(agent.port());
        QCOMPARE(
            raw.ask(QByteArray("auth ") + RealAgent::kUser + ' ' + RealAgent::kPassword).left(3),
            QByteArray("200"));
        raw.socket.write(QByteArray(command)
                             .replace("%p", QByteArray::number(pid))
                             .replace("%g", QByteArray::number(vanished)) +
                         "\r\n");
        const QList<QByteArray> reply = raw.readReply();
        if (zombie > 0)
            ::waitpid(zombie, nullptr, 0);
        process.kill();
        process.waitForFinished();

        if (records.value(0).startsWith("501")) {
            QCOMPARE(reply, records);
            return;
        }
        QCOMPARE(reply.value(0).mid(3),
                 QByteArray(records.isEmpty() ? " Command lines" : "-Command lines"));
        QList<QByteArray> lines;
        for (const QByteArray& line : reply.mid(1))
            lines.append(line.mid(4));
        QVERIFY(std::is_sorted(
            lines.begin(), lines.end(), [](const QByteArray& a, const QByteArray& b) {
                return a.left(a.indexOf('\t')).toLongLong() < b.left(b.indexOf('\t')).toLongLong();
            }));
        if (command == "pcmdline") {
            // Every process, the agent and this test among them.
            QVERIFY(lines.size() > 3);
            QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) {
                return l.startsWith(QByteArray::number(agent.pid()) + '\t');
            }));
            QList<QByteArray> mine;
            for (const QByteArray& l : lines)
                if (l.startsWith(QByteArray::number(pid) + '\t'))
                    mine.append(l);
            lines = mine;
        }
        if (child == QLatin1String("long")) {
            QCOMPARE(lines.size(), 1);
            const QByteArray text = lines[0].mid(lines[0].indexOf('\t') + 1);
            QCOMPARE(text.size(), 4096);
            QVERIFY(text.startsWith(shell.toUtf8() + " -c sleep 30; : korva-test xxx"));
            QVERIFY(text.endsWith("xxx..."));
            return;
        }
        for (QByteArray& r : records)
            r.replace("%p", QByteArray::number(pid)).replace("%s", shell.toUtf8());
        QCOMPARE(lines, records);
    }

    // Who may act on which process is the agent's decision: logins x actions x targets against
    // the real agent and real processes. Refusals use CONT, which harms nothing were it sent.
    void actionsFollowTheConfiguration_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("command"); // %1: the target's PID
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reply");  // %1: the target's PID, %2: this test's user
        QTest::addColumn<QString>("effect"); // on the child: ended, nice N, none
        // admin may signal and renice this test's processes; signaller may signal anyone's;
        // stranger may act only on a user that owns nothing here; viewer may do nothing.
        QTest::newRow("signal, allowed") << "admin"
                                         << "psignal %1 TERM"
                                         << "child"
                                         << "200 OK"
                                         << "ended";
        QTest::newRow("nice, allowed") << "admin"
                                       << "ppriority %1 7"
                                       << "child"
                                       << "200 OK"
                                       << "nice 7";
        QTest::newRow("relative nice, allowed") << "admin"
                                                << "pnice %1 3"
                                                << "child"
                                                << "200 OK"
                                                << "nice 3";
        QTest::newRow("signal by a login without actions")
            << "viewer"
            << "psignal %1 TERM"
            << "child"
            << "550 Not allowed: viewer may not send signals"
            << "none";
        QTest::newRow("nice by a login that may only signal")
            << "signaller"
            << "ppriority %1 5"
            << "child"
            << "550 Not allowed: signaller may not change nice values"
            << "none";
        QTest::newRow("relative nice by a login that may only signal")
            << "signaller"
            << "pnice %1 5"
            << "child"
            << "550 Not allowed: signaller may not change nice values"
            << "none";
        QTest::newRow("process outside the targets")
            << "stranger"
            << "psignal %1 TERM"
            << "child"
            << "550 Not allowed: process %1 belongs to %2, not a target of stranger"
            << "none";
        QTest::newRow("another user's process outside the targets")
            << "admin"
            << "psignal %1 CONT"
            << "other"
            << "550 Not allowed: process %1 belongs to"
            << "none";
        QTest::newRow("PID 1") << "signaller"
                               << "psignal %1 CONT"
                               << "init"
                               << "550 Not allowed: PID 1 is the init process"
                               << "none";
        QTest::newRow("the agent") << "signaller"
                                   << "psignal %1 CONT"
                                   << "agent"
                                   << "550 Not allowed: %1 is korva-agent itself"
                                   << "none";
        QTest::newRow("a thread of the agent") << "signaller"
                                               << "psignal %1 CONT"
                                               << "agent thread"
                                               << "550 Not allowed: %1 is a thread of process"
                                               << "none";
        QTest::newRow("vanished process") << "admin"
                                          << "psignal %1 TERM"
                                          << "vanished"
                                          << "550 No such process: %1"
                                          << "none";
        QTest::newRow("bad signal name") << "admin"
                                         << "psignal %1 NOSUCH"
                                         << "child"
                                         << "501 Unknown signal NOSUCH"
                                         << "none";
        QTest::newRow("nice out of range") << "admin"
                                           << "ppriority %1 20"
                                           << "child"
                                           << "501 Nice value out of range: 20 (-20 to 19)"
                                           << "none";
        QTest::newRow("relative nice out of range")
            << "admin"
            << "pnice %1 -40"
            << "child"
            << "501 Nice value out of range: -40 (-39 to 39)"
            << "none";
        QTest::newRow("no PID") << "admin"
                                << "psignal x TERM"
                                << "child"
                                << "501 Usage: psignal PID VALUE"
                                << "none";
        // Beyond what the agent's own user may do: the kernel's refusal, as it says it.
        QTest::newRow("another user's process, not permitted")
            << "signaller"
            << "psignal %1 CONT"
            << "other"
            << "550 Operation not permitted: cannot signal process %1"
            << "none";
        QTest::newRow("lower nice value, not permitted")
            << "admin"
            << "ppriority %1 -5"
            << "child"
            << "550 Permission denied: cannot renice process %1"
            << "none";
    }
    void actionsFollowTheConfiguration()
    {
        QFETCH(QString, login);
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, reply);
        QFETCH(QString, effect);
        const bool root = ::geteuid() == 0;
        if (root && (reply.contains(QLatin1String("not permitted")) ||
                     reply.contains(QLatin1String("Permission denied"))))
            QSKIP("the agent runs as root here: the kernel permits it everything");

        RealAgent agent;
        for (const char* user : {"viewer", "signaller", "stranger"})
            agent.addUser(QLatin1String(user));
        agent.addConfig(QStringLiteral("[actions]\n"
                                       "admin = signal, nice\n"
                                       "admin.targets = %1\n"
                                       "signaller = signal\n"
                                       "signaller.targets = *\n"
                                       "stranger = nice, signal\n"
                                       "stranger.targets = korva-nobody-here\n")
                            .arg(currentUser()));
        QVERIFY2(agent.start(), qPrintable(agent.log()));

        QProcess child;
        if (root && target == QLatin1String("other"))
            // As root, another user's process is one this test starts as nobody.
            child.start(QStringLiteral("setpriv"),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", "sleep", "30"});
        else
            child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());
        qint64 pid = child.processId();
        if (target == QLatin1String("init"))
            pid = 1;
        else if (target == QLatin1String("agent"))
            pid = agent.pid();
        else if (target == QLatin1String("agent thread"))
            pid = threadOf(agent.pid());
        else if (target == QLatin1String("other") && !root)
            pid = otherUsersProcess();
        else if (target == QLatin1String("vanished")) {
            QProcess gone;
            gone.start(QStringLiteral("true"), {});
            QVERIFY(gone.waitForStarted());
            pid = gone.processId();
            QVERIFY(gone.waitForFinished());
        }
        if (pid == 0)
            QSKIP("no such process can be found here");
        if (target == QLatin1String("other") && root)
            QTRY_COMPARE(QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId(), 65534u);

        Raw raw(agent.port());
        QCOMPARE(raw.ask("auth " + login.toUtf8() + ' ' + RealAgent::kPassword).left(3),
                 QByteArray("200"));
        auto fill = [&](QString text) {
            return text.replace(QLatin1String("%1"), QString::number(pid))
                .replace(QLatin1String("%2"), currentUser());
        };
        const QByteArray line = fill(command).toUtf8();
        const QString expected = fill(reply);
        const QString answer = QString::fromUtf8(raw.ask(line));
        QVERIFY2(answer.startsWith(expected), qPrintable(answer));

        if (effect == QLatin1String("ended")) {
            QVERIFY(child.waitForFinished(5000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(child.state(), QProcess::Running);
            QCOMPARE(niceOf(child.processId()),
                     effect.startsWith(QLatin1String("nice ")) ? effect.mid(5).toInt() : 0);
        }
        // The agent is still there, and its log names who did what from where, and the outcome.
        QCOMPARE(raw.ask("uptime").left(3), QByteArray("200"));
        const QString logged = QStringLiteral("korva-agent: %1@127.0.0.1: %2 -> %3")
                                   .arg(login, QString::fromUtf8(line), answer);
        QTRY_VERIFY2(agent.log().contains(logged), qPrintable(agent.log()));
        child.kill();
        child.waitForFinished();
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

    void pipelinedWrongLoginsAreAllAnswered_data() { plainAndTls(); }
    // Each held reply is released on time, also the one set as the previous is released.
    void pipelinedWrongLoginsAreAllAnswered()
    {
        QFETCH(bool, tls);
        RealAgent agent;
        QVERIFY(!tls || !agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        QVERIFY(!tls || raw.startTls());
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

    // Logins from connections that hang up at once leave no queue of password checks behind:
    // a new address logs in within a login time far shorter than checking them all would take.
    void loginChecksOfClosedConnectionsAreDropped()
    {
        // One password check at a time.
        RealAgent agent(QStringLiteral("workers = 2\nmax_connections = 1000\nlogin_timeout = 2"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw probe(agent.port(), address(4, 1));
        QElapsedTimer check;
        check.start();
        QVERIFY(probe.login());
        // Enough of them to keep the checks busy for three login times at least.
        const int floodSize =
            int(std::clamp<qint64>(6000 / std::max<qint64>(1, check.elapsed()), 200, 2500));
        for (int i = 0; i < floodSize; ++i) {
            QTcpSocket socket;
            socket.bind(QHostAddress(address(5 + i / 250, 1 + i % 250)));
            socket.connectToHost(QStringLiteral("127.0.0.1"), agent.port());
            QVERIFY(socket.waitForConnected(5000));
            socket.write("auth admin wrong\r\n");
            socket.flush();
        }
        Raw fresh(agent.port(), address(20, 1));
        QVERIFY2(fresh.first.startsWith("korva-agent "), fresh.first);
        QCOMPARE(fresh.ask(QByteArray("auth admin ") + RealAgent::kPassword),
                 QByteArray("200 Login OK"));
        QTRY_VERIFY2(agent.log().contains(QLatin1String("password check dropped")),
                     qPrintable(agent.log()));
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

    // A burst of refused connections costs the log a bounded number of lines: the first in full,
    // then one line per interval with the count, on the protocol port and the metrics port.
    void refusalsAreLoggedInSummaries_data()
    {
        QTest::addColumn<bool>("metrics");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("held"); // connections that fill the address's slots first
        QTest::newRow("protocol port")
            << false << QStringLiteral("max_connections_per_address = 1") << 1;
        const QString metricsOn = QStringLiteral("metrics_listen = 127.0.0.1:0\n"
                                                 "metrics_timeout = 600\n"
                                                 "metrics_head_timeout = 600\n");
        QTest::newRow("metrics port, address full") << true << metricsOn << 16;
        QTest::newRow("metrics port, not allowed")
            << true << metricsOn + QStringLiteral("metrics_allow = 127.0.0.1") << 0;
    }
    void refusalsAreLoggedInSummaries()
    {
        QFETCH(bool, metrics);
        QFETCH(QString, settings);
        QFETCH(int, held);
        RealAgent agent(settings + QStringLiteral("\nrefusal_log_interval = 1"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const quint16 port = metrics ? agent.metricsPort() : agent.port();
        const QString from = QStringLiteral("127.0.10.1");
        std::vector<std::unique_ptr<QTcpSocket>> holding;
        for (int i = 0; i < held; ++i) {
            holding.push_back(std::make_unique<QTcpSocket>());
            holding.back()->bind(QHostAddress(from));
            holding.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
            QVERIFY(holding.back()->waitForConnected(5000));
        }

        constexpr int kRefused = 300;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 0; i < kRefused; ++i) {
            QTcpSocket socket;
            socket.bind(QHostAddress(from));
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            QVERIFY(socket.waitForConnected(5000));
        }
        // Every refusal is accounted for: in full, or in a summary's count.
        static const QRegularExpression full(
            QStringLiteral("^korva-agent: (metrics: )?127\\.0\\.10\\.1: (refused|not in "
                           "metrics_allow)"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression summary(
            QStringLiteral("^korva-agent: (metrics: )?(\\d+) more connections refused in the last "
                           "1 s$"),
            QRegularExpression::MultilineOption);
        int fullLines = 0, summaries = 0, counted = 0;
        const auto account = [&] {
            const QString log = agent.log();
            fullLines = int(log.count(full));
            summaries = 0;
            counted = 0;
            for (auto it = summary.globalMatch(log); it.hasNext();) {
                ++summaries;
                counted += it.next().captured(2).toInt();
            }
            return fullLines + counted;
        };
        QTRY_COMPARE_WITH_TIMEOUT(account(), kRefused, 10000);
        const int intervals = int(elapsed.elapsed() / 1000) + 2;
        QVERIFY(summaries >= 1);
        QVERIFY2(fullLines + summaries <= 2 * intervals,
                 qPrintable(QStringLiteral("%1 lines in %2 intervals")
                                .arg(fullLines + summaries)
                                .arg(intervals)));
    }

    void slowReaderIsBounded_data() { plainAndTls(); }
    // A client that asks and never reads: the agent stops taking its commands, holds a bounded
    // amount for it and closes it when it stays behind; others are served meanwhile.
    void slowReaderIsBounded()
    {
        QFETCH(bool, tls);
        RealAgent agent(QStringLiteral("max_unsent_mib = 1\nidle_timeout = 2"));
        QVERIFY(!tls || !agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QVERIFY(writeFile(agent.path(QStringLiteral("conf/big.conf")), QByteArray(2 << 20, 'b')));
        auto reader = rawLoggedIn(agent, tls);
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

    // User names from clients reach the log escaped, and only up to the first blank or control
    // character: what a user typed after a TAB (a password, likely) stays out.
    void clientTextIsEscapedInTheLog_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("neverLogged");
        QTest::newRow("terminal escapes")
            << QByteArray("auth ad\x1b[31mmin\x08\x7f guess") << QStringLiteral("ad[...] (1)")
            << QStringLiteral("[31m");
        QTest::newRow("backslash")
            << QByteArray("auth a\\dmin guess") << QStringLiteral("a\\x5cdmin (1)") << QString();
        QTest::newRow("password after a TAB")
            << QByteArray("auth admin\tcorrect horse") << QStringLiteral("admin[...] (1)")
            << QStringLiteral("correct");
        QTest::newRow("password after a carriage return")
            << QByteArray("auth admin\rhunter2 x") << QStringLiteral("admin[...] (1)")
            << QStringLiteral("hunter2");
    }
    void clientTextIsEscapedInTheLog()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, logged);
        QFETCH(QString, neverLogged);
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        QCOMPARE(raw.ask(line), QByteArray("530 Login incorrect"));
        QTRY_VERIFY2(agent.log().contains(QStringLiteral("failed login for ") + logged),
                     qPrintable(agent.log()));
        if (!neverLogged.isEmpty())
            QVERIFY2(!agent.log().contains(neverLogged), qPrintable(agent.log()));
        for (const QChar c : agent.log())
            QVERIFY2(c >= QLatin1Char(' ') || c == QLatin1Char('\n'), qPrintable(agent.log()));
    }

    // Inside TLS the agent answers as in plain: the login, quick commands, lists, and raw
    // uploads and downloads that span many records. It shows the certificate it logged.
    void tlsSession()
    {
        RealAgent agent;
        const QString fingerprint = agent.enableTls();
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QVERIFY2(agent.log().contains(QStringLiteral("korva-agent: TLS certificate SHA256 "
                                                     "fingerprint %1\n")
                                          .arg(fingerprint)),
                 qPrintable(agent.log()));

        Raw raw(agent.port());
        QVERIFY(raw.first.startsWith("korva-agent "));
        QVERIFY(raw.startTls());
        QCOMPARE(raw.socket.sessionProtocol(), QSsl::TlsV1_3);
        QCOMPARE(raw.fingerprint(), fingerprint);
        // No second greeting: the first line inside TLS is the login's reply.
        QCOMPARE(raw.ask("auth admin correct horse"), QByteArray("200 Login OK"));
        QVERIFY(raw.ask("syst").startsWith("200 Linux "));

        raw.socket.write("plist\r\nsload\r\n");
        const QList<QByteArray> processes = raw.readReply();
        QVERIFY2(processes.size() > 3, processes.join('\n'));
        QVERIFY(std::all_of(processes.begin(), processes.end(),
                            [](const QByteArray& line) { return line.startsWith("200"); }));
        QVERIFY(std::any_of(processes.begin(), processes.end(),
                            [](const QByteArray& line) { return line.endsWith("\tkorva-agent"); }));
        QCOMPARE(raw.readLine().split('\t').size(), 3); // "200 1.00<TAB>0.50<TAB>0.25"

        QByteArray data;
        for (int i = 0; i < 300000; ++i)
            data += char((qint64(i) * 7919) % 251);
        const QByteArray size = QByteArray::number(data.size());
        QCOMPARE(raw.ask("putconf up.conf " + size), "200 Send " + size + " bytes");
        raw.socket.write(data);
        // An upload has no reply of its own: the next command's shows every byte was taken.
        QVERIFY(raw.ask("view").startsWith("200 "));
        QCOMPARE(readFile(agent.path(QStringLiteral("conf/up.conf"))), data);
        QCOMPARE(raw.ask("getconf up.conf x"), "200 " + size);
        QElapsedTimer t;
        t.start();
        while (raw.socket.bytesAvailable() < data.size() && t.elapsed() < 10000)
            raw.socket.waitForReadyRead(100);
        QCOMPARE(raw.socket.read(data.size()), data);
        QVERIFY(raw.ask("view").startsWith("200 "));
        QCOMPARE(raw.ask("quit"), QByteArray("221 Goodbye"));
        QVERIFY(raw.waitClosed(5000));

        // A client may trust the certificate itself instead: it verifies, names included.
        Raw strict(agent.port());
        QCOMPARE(strict.ask("starttls"), QByteArray("220 Ready to start TLS"));
        QVERIFY2(strict.encrypt(
                     QSslCertificate::fromPath(agent.path(QStringLiteral("tls/korva-agent.crt")))
                         .value(0)),
                 qPrintable(strict.socket.errorString()));
        QVERIFY(strict.socket.sslHandshakeErrors().isEmpty());
    }

    // Nothing but TLS 1.3, and no session to resume; a failed handshake is logged and closes the
    // connection.
    void handshakeRules_data()
    {
        QTest::addColumn<QByteArray>("client"); // "tls1.3", "tls1.2" or plain bytes to send
        QTest::addColumn<QString>("logged");
        QTest::newRow("TLS 1.3") << QByteArray("tls1.3") << QString();
        QTest::newRow("TLS 1.2") << QByteArray("tls1.2")
                                 << QStringLiteral("127.0.0.1: TLS handshake failed: ");
        QTest::newRow("plain text") << QByteArray("auth admin correct horse\r\n")
                                    << QStringLiteral("127.0.0.1: TLS handshake failed: ");
    }
    void handshakeRules()
    {
        QFETCH(QByteArray, client);
        QFETCH(QString, logged);
        RealAgent agent;
        QVERIFY(!agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        QCOMPARE(raw.ask("starttls"), QByteArray("220 Ready to start TLS"));
        if (client.startsWith("tls")) {
            QSslConfiguration configuration = raw.socket.sslConfiguration();
            configuration.setProtocol(client == "tls1.2" ? QSsl::TlsV1_2 : QSsl::TlsV1_3);
            // Keeps what the server offers for resumption.
            configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
            raw.socket.setSslConfiguration(configuration);
            QCOMPARE(raw.encrypt(), logged.isEmpty());
        } else {
            raw.socket.write(client);
        }
        if (logged.isEmpty()) {
            QCOMPARE(raw.ask("auth admin correct horse"), QByteArray("200 Login OK"));
            QCOMPARE(raw.socket.sslConfiguration().sessionTicketLifeTimeHint(), 0);
            return;
        }
        QVERIFY(raw.waitClosed(5000));
        QTRY_VERIFY2(agent.log().contains(logged), qPrintable(agent.log()));
        QVERIFY(!agent.log().contains(QLatin1String("login admin")));
    }

    // starttls is taken once, on a plain connection, before any login was tried.
    void starttlsReplies_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArrayList>("before"); // "TLS": starttls and the handshake
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray starttls = "starttls";
        const QByteArray ready = "220 Ready to start TLS";
        const QByteArray active = "503 TLS is already active";
        const QByteArray late = "503 starttls must come before auth";
        const QByteArray login = "auth admin correct horse";
        QTest::newRow("not configured")
            << false << QByteArrayList{} << starttls << QByteArray("502 TLS is not available");
        QTest::newRow("not configured, after auth")
            << false << QByteArrayList{login} << starttls << QByteArray("502 TLS is not available");
        QTest::newRow("right after the greeting") << true << QByteArrayList{} << starttls << ready;
        QTest::newRow("after a refused command")
            << true << QByteArrayList{"syst"} << starttls << ready;
        QTest::newRow("twice") << true << QByteArrayList{"TLS"} << starttls << active;
        QTest::newRow("twice, logged in")
            << true << QByteArrayList{"TLS", login} << starttls << active;
        QTest::newRow("after auth") << true << QByteArrayList{login} << starttls << late;
        QTest::newRow("after a failed auth")
            << true << QByteArrayList{"auth admin guess"} << starttls << late;
        QTest::newRow("with an argument") << true << QByteArrayList{} << QByteArray("starttls now")
                                          << QByteArray("501 Usage: starttls");
    }
    void starttlsReplies()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArrayList, before);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        RealAgent agent;
        QVERIFY(!tls || !agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        for (const QByteArray& line : before) {
            if (line == "TLS")
                QVERIFY(raw.startTls());
            else
                QVERIFY(!raw.ask(line).isEmpty());
        }
        QCOMPARE(raw.ask(command), reply);
        // The connection goes on: in TLS after a 220, as it was after a refusal.
        if (reply.startsWith("220"))
            QVERIFY(raw.encrypt());
        const bool loggedIn = before.contains("auth admin correct horse");
        QVERIFY(raw.ask("view").startsWith(loggedIn ? "200 " : "530 "));
    }

    // A man in the middle must not get plain commands run inside TLS: what follows starttls in
    // the same write is dropped.
    void plainInputAfterStarttlsIsDropped()
    {
        RealAgent agent;
        QVERIFY(!agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        raw.socket.write("starttls\r\nauth admin correct horse\r\nsyst\r\n");
        QCOMPARE(raw.readLine(), QByteArray("220 Ready to start TLS"));
        QVERIFY(raw.encrypt());
        QCOMPARE(raw.ask("syst"), QByteArray("530 Please log in with auth first"));
        QCOMPARE(raw.ask("auth admin correct horse"), QByteArray("200 Login OK"));
        QVERIFY(raw.ask("syst").startsWith("200 Linux "));
        QTRY_COMPARE(agent.log().count(QLatin1String(": login admin")), 1);
    }

    // With require_tls a plain auth is turned away without counting as a failed login, and the
    // connection may still turn to TLS.
    void requireTls()
    {
        RealAgent agent;
        const QString fingerprint = agent.enableTls(true);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        // More than the failed logins that would lock the address out, right and wrong ones.
        for (int i = 0; i < 12; ++i)
            raw.socket.write(i % 2 ? "auth admin correct horse\r\n" : "auth admin guess\r\n");
        for (int i = 0; i < 12; ++i)
            QCOMPARE(raw.readLine(), QByteArray("530 Encryption required: send starttls first"));
        QCOMPARE(raw.ask("syst"), QByteArray("530 Please log in with auth first"));
        QVERIFY(raw.startTls());
        QCOMPARE(raw.fingerprint(), fingerprint);
        QCOMPARE(raw.ask("auth admin correct horse"), QByteArray("200 Login OK"));
        QVERIFY(raw.ask("syst").startsWith("200 Linux "));
        QVERIFY2(!agent.log().contains(QLatin1String("failed login")), qPrintable(agent.log()));
    }

    // A peer that goes silent during or after starttls is closed at the login deadline; once
    // TLS runs, the farewell comes through it.
    void silentPeerAfterStarttls_data()
    {
        QTest::addColumn<QByteArray>("sent"); // after the 220; "TLS": the whole handshake
        QTest::addColumn<QByteArray>("farewell");
        QTest::newRow("no handshake") << QByteArray() << QByteArray();
        // The first bytes of a ClientHello's record, and no more.
        QTest::newRow("half a handshake") << QByteArray("\x16\x03\x01\x02\x00", 5) << QByteArray();
        QTest::newRow("no auth inside TLS")
            << QByteArray("TLS") << QByteArray("421 Login time is over");
    }
    void silentPeerAfterStarttls()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, farewell);
        RealAgent agent(QStringLiteral("login_timeout = 1"));
        QVERIFY(!agent.enableTls().isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        Raw raw(agent.port());
        QCOMPARE(raw.ask("starttls"), QByteArray("220 Ready to start TLS"));
        if (sent == "TLS")
            QVERIFY(raw.encrypt());
        else
            raw.socket.write(sent);
        if (!farewell.isEmpty())
            QCOMPARE(raw.readLine(), farewell);
        QVERIFY(raw.waitClosed(5000));
        QTRY_VERIFY2(agent.log().contains(QLatin1String("no login in 1 s, closed")),
                     qPrintable(agent.log()));
    }

    // One line on standard output, the fingerprint; the key only for its owner; a
    // self-signed Ed25519 certificate for this host's names, valid ten years.
    void makeCertificate()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("made/here"));
        QByteArray out, err;
        QCOMPARE(RealAgent::runOnce({QStringLiteral("--make-certificate"), folder}, {}, &out, &err),
                 0);
        static const QRegularExpression form(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}\n$"));
        QVERIFY2(form.match(QString::fromLatin1(out)).hasMatch(), out.constData());

        const QString key = folder + QStringLiteral("/korva-agent.key");
        const QString crt = folder + QStringLiteral("/korva-agent.crt");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(key).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(crt).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0644u);
        QVERIFY(readFile(key).startsWith("-----BEGIN PRIVATE KEY-----\n"));

        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(crt);
        QCOMPARE(certificates.size(), 1);
        const QSslCertificate& certificate = certificates[0];
        QCOMPARE(fingerprintOf(certificate) + QLatin1Char('\n'), QString::fromLatin1(out));
        QVERIFY(certificate.isSelfSigned());
        QVERIFY(certificate.toText().contains(QLatin1String("ED25519")));
        const QString host = QSysInfo::machineHostName();
        QCOMPARE(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{host});
        const auto names = certificate.subjectAlternativeNames();
        QVERIFY(names.values(QSsl::DnsEntry).contains(host));
        QVERIFY(names.values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));
        QList<QHostAddress> addresses;
        for (const QString& address : names.values(QSsl::IpAddressEntry))
            addresses.append(QHostAddress(address));
        QVERIFY(addresses.contains(QHostAddress(QHostAddress::LocalHost)));
        QVERIFY(addresses.contains(QHostAddress(QHostAddress::LocalHostIPv6)));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(certificate.effectiveDate() <= now.addSecs(60));
        QVERIFY(certificate.expiryDate() >= now.addYears(10).addDays(-1));
        QVERIFY(certificate.expiryDate() <= now.addYears(10).addDays(2));

        // The settings to add, with paths a configuration can take as they are.
        QVERIFY2(err.contains("tls_certificate = " + QFile::encodeName(crt) + '\n'), err);
        QVERIFY2(err.contains("tls_key = " + QFile::encodeName(key) + '\n'), err);

        // Another run makes another key and serial number.
        QByteArray second;
        QCOMPARE(RealAgent::runOnce(
                     {QStringLiteral("--make-certificate"), dir.filePath(QStringLiteral("other"))},
                     {}, &second),
                 0);
        QVERIFY(second != out);
        QVERIFY(QSslCertificate::fromPath(dir.filePath(QStringLiteral("other/korva-agent.crt")))
                    .value(0)
                    .serialNumber() != certificate.serialNumber());
    }

    // A key is never overwritten, nor a certificate left without its key.
    void makeCertificateNeverReplaces_data()
    {
        QTest::addColumn<QString>("existing"); // empty: both, made by a first run
        QTest::newRow("key and certificate") << QString();
        QTest::newRow("only a key") << QStringLiteral("korva-agent.key");
        QTest::newRow("only a certificate") << QStringLiteral("korva-agent.crt");
    }
    void makeCertificateNeverReplaces()
    {
        QFETCH(QString, existing);
        QTemporaryDir dir;
        const QStringList arguments{QStringLiteral("--make-certificate"), dir.path()};
        if (existing.isEmpty())
            QCOMPARE(RealAgent::runOnce(arguments, {}), 0);
        else
            QVERIFY(writeFile(dir.filePath(existing), "kept\n"));
        const QStringList files{dir.filePath(QStringLiteral("korva-agent.key")),
                                dir.filePath(QStringLiteral("korva-agent.crt"))};
        QList<QByteArray> before;
        for (const QString& file : files)
            before.append(QFile::exists(file) ? readFile(file) : QByteArray("absent"));

        QByteArray out, err;
        QCOMPARE(RealAgent::runOnce(arguments, {}, &out, &err), 1);
        QVERIFY(out.isEmpty());
        QVERIFY2(err.contains("already exists"), err.constData());
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(QFile::exists(files[i]) ? readFile(files[i]) : QByteArray("absent"),
                     before[i]);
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
        QTest::newRow("unknown action")
            << user + QStringLiteral("[actions]\nadmin = signal, kill\nadmin.targets = *\n")
            << QStringLiteral("line 4: unknown action kill (signal, nice)");
        QTest::newRow("action without targets")
            << user + QStringLiteral("[actions]\nadmin = signal\n")
            << QStringLiteral("line 4: admin needs admin.targets (user names, or * for anyone's)");
        QTest::newRow("targets without action")
            << user + QStringLiteral("[actions]\nadmin.targets = www-data\n")
            << QStringLiteral("line 4: admin.targets without admin = ACTIONS");
        QTest::newRow("action of an unknown login")
            << QStringLiteral("[actions]\nops = nice\nops.targets = *\n") + user
            << QStringLiteral("line 2: ops is not a user of [users]");
        QTest::newRow("empty targets")
            << user + QStringLiteral("[actions]\nadmin = nice\nadmin.targets =\n")
            << QStringLiteral("line 5: bad value for admin.targets: it lists nothing");

        // TLS: %1 is a folder with two certificates and their keys, a/ and b/.
        const QString listen = QStringLiteral("[agent]\nlisten = 127.0.0.1:0\n");
        const QString a = QStringLiteral("tls_certificate = %1/a/korva-agent.crt\n");
        QTest::newRow("certificate without key")
            << listen + a + user << QStringLiteral("line 3: tls_certificate needs tls_key");
        QTest::newRow("key without certificate")
            << listen + QStringLiteral("tls_key = %1/a/korva-agent.key\n") + user
            << QStringLiteral("line 3: tls_key needs tls_certificate");
        QTest::newRow("require_tls without certificate")
            << listen + QStringLiteral("require_tls = yes\n") + user
            << QStringLiteral("line 3: require_tls needs tls_certificate and tls_key");
        QTest::newRow("bad require_tls") << listen + QStringLiteral("require_tls = always\n") + user
                                         << QStringLiteral("line 3: bad value for require_tls");
        QTest::newRow("missing certificate")
            << listen +
                   QStringLiteral(
                       "tls_certificate = %1/none.crt\ntls_key = %1/a/korva-agent.key\n") +
                   user
            << QStringLiteral("cannot read %1/none.crt: No such file");
        QTest::newRow("missing key")
            << listen + a + QStringLiteral("tls_key = %1/none.key\n") + user
            << QStringLiteral("cannot read %1/none.key: No such file");
        QTest::newRow("key as certificate")
            << listen +
                   QStringLiteral("tls_certificate = %1/a/korva-agent.key\n"
                                  "tls_key = %1/a/korva-agent.key\n") +
                   user
            << QStringLiteral("%1/a/korva-agent.key does not hold a PEM certificate");
        QTest::newRow("certificate as key")
            << listen + a + QStringLiteral("tls_key = %1/a/korva-agent.crt\n") + user
            << QStringLiteral("%1/a/korva-agent.crt does not hold an unencrypted PEM private key");
        QTest::newRow("key of another certificate")
            << listen + a + QStringLiteral("tls_key = %1/b/korva-agent.key\n") + user
            << QStringLiteral("the key %1/b/korva-agent.key does not match the certificate "
                              "%1/a/korva-agent.crt");
    }
    void configurationErrors()
    {
        QFETCH(QString, config);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (config.contains(QLatin1String("%1"))) {
            for (const char* name : {"a", "b"})
                QCOMPARE(RealAgent::runOnce({QStringLiteral("--make-certificate"),
                                             dir.filePath(QLatin1String(name))},
                                            {}),
                         0);
            config.replace(QLatin1String("%1"), dir.path());
            message.replace(QLatin1String("%1"), dir.path());
        }
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.conf")), config.toUtf8()));
        QByteArray err;
        QCOMPARE(
            RealAgent::runOnce({QStringLiteral("--config"), dir.filePath(QStringLiteral("a.conf"))},
                               {}, nullptr, &err),
            1);
        QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
    }

    // The private key is refused, as the metrics token is, when others than its owner may
    // read it.
    void tlsKeyReadableByOthers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("group") << 0640;
        QTest::newRow("others") << 0604;
        QTest::newRow("everyone") << 0644;
    }
    void tlsKeyReadableByOthers()
    {
        QFETCH(int, mode);
        RealAgent agent;
        QVERIFY(!agent.enableTls().isEmpty());
        const QString key = agent.path(QStringLiteral("tls/korva-agent.key"));
        QCOMPARE(::chmod(QFile::encodeName(key).constData(), mode_t(mode)), 0);
        QVERIFY(!agent.start());
        QVERIFY2(agent.log().contains(key + QStringLiteral(": group or others may read it")),
                 qPrintable(agent.log()));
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
        QCOMPARE(RealAgent::runOnce({QStringLiteral("--make-certificate")}, {}), 2);
    }
};

KORVA_TEST_CLASS(AgentTest)
#include "AgentTest.moc"
