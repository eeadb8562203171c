/*
 * Runs the built command line client as a child process and checks what a script or a person gets
 * from it: exit code, standard output, standard error and, for some tests, the effect on processes
 * and hosts files. Where an agent is needed, a test starts its own, so no agent is shared between
 * tests: RealAgent for true answers, FakeAgent where the conversation has to be scripted. Runs
 * that end by themselves go through cli(), which returns a Run; WatchTerminal drives the
 * interactive watch through a pseudo-terminal. An agent is configured first, then started, and
 * only then is its port used.
 */
#include "FakeAgent.h"
#include "RealAgent.h"
#include "TestMain.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "protocol/KClientCommands.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using korva::test::FakeAgent;
using korva::test::RealAgent;

namespace {

// What one run of the program left behind. The code stays -1 when the program did not start, did
// not finish in time or was ended by a signal, so -1 never equals an expected exit code of 0, 1 or
// 2.
struct Run {
    int code = -1;
    QByteArray out, err;
};

// Runs the program to its end and collects its output. The password travels in the environment,
// not in args, so the tests use the same way in as a script would. Without a second argument it is
// the agent's right password; an empty string sets the variable to nothing rather than removing
// it.
Run cli(const QStringList& args, const QString& password = QLatin1String(RealAgent::kPassword))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVA_CLI_BINARY), args);
    // The program sees end of input at once, so a read from standard input cannot keep it waiting
    // until the time limit.
    p.closeWriteChannel();
    Run r;
    // Also false when the program could not be started. The Run then has code -1 and empty output,
    // and the QProcess destructor kills a program that is still running.
    if (!p.waitForFinished(30000))
        return r;
    // After a crash exitCode() means nothing, so it is only used for a normal exit.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Parses output that has one JSON object on each line. The result has one entry per line even
// where a line does not parse, which gives an empty object. Empty output gives one empty object,
// not an empty list, because split() returns at least one part.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.trimmed().split('\n'))
        objects.append(QJsonDocument::fromJson(line).object());
    return objects;
}

// Options first and the host last. Callers rely on that order: they append commands straight after
// the host, and processActions() takes the last element off to move the host to the front.
QStringList loginTo(quint16 port)
{
    return {QStringLiteral("--port"), QString::number(port), QStringLiteral("--user"),
            QLatin1String(RealAgent::kUser), QStringLiteral("127.0.0.1")};
}

// korva-cli --watch on the agent at port, in a pseudo-terminal of the given size.
struct WatchTerminal {
    // The master side of the pseudo-terminal, owned here and closed by the destructor. It stays -1
    // when forkpty() fails.
    int terminal = -1;
    // Process ID of the watch, or negative when forkpty() failed; tests check this before they use
    // the object. quit() is what collects the exit status.
    pid_t cli = -1;
    // Only ever appended to, with the escape sequences as they came. A search therefore also finds
    // text that has since been drawn over.
    QByteArray screen; // everything the watch drew

    // Forks, and in the child replaces the test program with the watch. The size is set before the
    // watch starts, so its first drawing already fits the wanted rows and columns.
    WatchTerminal(quint16 port, unsigned short rows, unsigned short columns)
    {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        // Both strings are made before the fork, so the child only has to set two variables and
        // call execl().
        const QByteArray portText = QByteArray::number(port);
        const QByteArray binary = KORVA_CLI_BINARY;
        // Returns twice: 0 in the child, whose standard streams are now the new terminal, and the
        // child's process ID in the parent, which gets the master side in terminal.
        cli = ::forkpty(&terminal, nullptr, nullptr, &size);
        // execl() returns only when it fails. _exit() then ends the copy of the test program
        // without running its exit handlers or flushing its buffers a second time.
        if (cli == 0) {
            ::setenv("TERM", "xterm", 1);
            ::setenv("KORVA_PASSWORD", RealAgent::kPassword, 1);
            ::execl(binary.constData(), "korva-cli", "--watch", "--interval", "0.2", "--port",
                    portText.constData(), "--user", RealAgent::kUser, "127.0.0.1", nullptr);
            ::_exit(127);
        }
    }
    // Does not wait for the child: a test that wants the exit status has to call quit() first.
    ~WatchTerminal()
    {
        if (terminal >= 0)
            ::close(terminal);
    }
    // Reads what the watch draws until done says so or ms pass.
    bool readUntil(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        // done is asked before the first read and again after each round, so it must bear being
        // called many times. The time is checked only between rounds; one round can add the 50 ms
        // of poll() and a 20 ms sleep, plus whatever done itself takes.
        while (!done() && timer.elapsed() < ms) {
            pollfd p{terminal, POLLIN, 0};
            char buffer[4096];
            // After the watch ends the terminal reads nothing: wait without spinning.
            if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
                QThread::msleep(20);
            else if (const ssize_t n = ::read(terminal, buffer, sizeof buffer); n > 0)
                screen.append(buffer, n);
            else
                QThread::msleep(20);
        }
        // Asked once more, so that output which arrived in the last round before the deadline
        // still counts.
        return done();
    }
    // Types the keys one at a time, as a person would; false when one could not be written.
    bool type(const QByteArray& keys)
    {
        // A condition that is never true makes readUntil() run its full 60 ms after each key. That
        // gives the watch time to act on the key, and it keeps its output drained, so the watch
        // does not block on a full terminal.
        for (char key : keys) {
            if (::write(terminal, &key, 1) != 1)
                return false;
            readUntil([] { return false; }, 60);
        }
        return true;
    }
    // Types q and waits for the watch to end; its exit status, or -1.
    int quit()
    {
        if (!type("q"))
            return -1;
        // Not the status of a normal exit, so when the wait runs out WIFEXITED() is false and the
        // result is -1.
        int status = -1;
        // The result of readUntil() is of no use here. Once waitpid() has collected the child the
        // loop stops, but the final done() calls it again, finds no child and gives false. The
        // status from the first call is kept, and the return value is taken from that.
        readUntil([&] { return ::waitpid(cli, &status, WNOHANG) == cli; }, 10000);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

// Qt Test calls the private slots one after the other. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row. A failed check returns from
// the slot at once, so code after it does not run.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    // With no command on the command line the program runs its own batch: seven commands, one JSON
    // line each, in a fixed order. The later checks pick lines by index, so the order is compared
    // before them.
    void monitorBatchAsJson()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli({QStringLiteral("--json"), QStringLiteral("--port"),
                           QString::number(agent.port()), QStringLiteral("--user"),
                           QLatin1String(RealAgent::kUser), QStringLiteral("127.0.0.1")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 7);
        QStringList commands;
        for (const QByteArray& line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            commands.append(o[QStringLiteral("command")].toString());
            QCOMPARE(o[QStringLiteral("code")].toInt(), 200);
            QCOMPARE(o[QStringLiteral("failed")].toBool(), false);
            QVERIFY(!o[QStringLiteral("records")].toArray().isEmpty());
        }
        QCOMPARE(commands,
                 (QStringList{"uptime", "sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"}));
        // Index 3 is minfo in the order checked above; likewise 6 is plist and 5 is ndevstat. Only
        // the first record of each is looked at.
        const QJsonObject memory =
            QJsonDocument::fromJson(lines[3]).object()[QStringLiteral("records")][0].toObject();
        QCOMPARE(memory[QStringLiteral("Values")].toArray().size(), 22);
        QVERIFY(memory[QStringLiteral("MemTotal")].toDouble() > 0);
        const QJsonObject process =
            QJsonDocument::fromJson(lines[6]).object()[QStringLiteral("records")][0].toObject();
        // Only the presence of the keys is checked, as the values depend on the machine.
        for (const char* key :
             {"Pid", "PPid", "UserName", "State", "CpuPercent", "Command", "ProcessName"})
            QVERIFY2(process.contains(QLatin1String(key)), key);
        const QJsonObject net =
            QJsonDocument::fromJson(lines[5]).object()[QStringLiteral("records")][0].toObject();
        QVERIFY(net.contains(QStringLiteral("PrevRBytes")) &&
                net.contains(QStringLiteral("HasPrevious")));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("commands");
        // An empty value stands for the agent's right password; exitCodes() puts it in.
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        // One failed command among good ones is enough for 1, although sload before it works.
        QTest::newRow("one command fails")
            << QStringList{"sload", "syslog /nowhere/x.log"} << QString() << 1;
        QTest::newRow("all ok") << QStringList{"sload", "uptime"} << QString() << 0;
        QTest::newRow("wrong password") << QStringList{"sload"} << QStringLiteral("nope") << 1;
        // This row and the next get 2, not 1: a command that does not exist or lacks its argument
        // is an error in the command line, unlike a known command or a login that the agent
        // refuses.
        QTest::newRow("unknown command") << QStringList{"bogus"} << QString() << 2;
        QTest::newRow("missing argument") << QStringList{"report sload"} << QString() << 2;
    }
    void exitCodes()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, password);
        QFETCH(int, code);
        // A new agent for each row, so the wrong password of one row cannot affect the login of
        // the next.
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli(QStringList{QStringLiteral("--port"), QString::number(agent.port()),
                                      QStringLiteral("--user"), QLatin1String(RealAgent::kUser),
                                      QStringLiteral("127.0.0.1")} +
                              commands,
                          password.isEmpty() ? QLatin1String(RealAgent::kPassword) : password);
        QCOMPARE(r.code, code);
        // The password never shows up in what is printed.
        QVERIFY(!r.out.contains(RealAgent::kPassword) && !r.err.contains(RealAgent::kPassword));
    }

    // --signal and --nice act through the agent, which decides; the exit code and the message
    // say how it went.
    void processActions_data()
    {
        QTest::addColumn<QStringList>("action"); // %1: the PID of a sleeping child
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");   // on standard output for 0, else on standard error
        QTest::addColumn<QString>("effect"); // on the child: ended, nice N, none
        // The texts hold %1 for the child's PID and %2 for the agent's port, as both are known
        // only once the processes run.
        QTest::newRow("signal") << QStringList{"--signal", "%1", "TERM"} << 0
                                << "process %1 on 127.0.0.1:%2: TERM sent"
                                << "ended";
        QTest::newRow("nice") << QStringList{"--nice", "%1", "6"} << 0
                              << "process %1 on 127.0.0.1:%2: nice value set to 6"
                              << "nice 6";
        QTest::newRow("PID 1 refused")
            << QStringList{"--signal", "1", "CONT"} << 1
            << "process 1 on 127.0.0.1:%2: Not allowed: PID 1 is the init process"
            << "none";
        // The words are complete here and only the name is unknown, so this is a failure with code
        // 1. A missing word or a number out of range, as in the rows below, is a usage error with
        // code 2.
        QTest::newRow("unknown signal")
            << QStringList{"--signal", "%1", "BOGUS"} << 1 << "Unknown signal BOGUS"
            << "none";
        QTest::newRow("nice out of range")
            << QStringList{"--nice", "%1", "25"} << 2 << "--nice needs a nice value from -20 to 19"
            << "none";
        QTest::newRow("no PID") << QStringList{"--signal", "x", "TERM"} << 2
                                << "--signal needs a PID and a signal name"
                                << "none";
        QTest::newRow("signal name missing")
            << QStringList{"--signal", "%1"} << 2 << "--signal needs a PID and a signal name"
            << "none";
    }
    void processActions()
    {
        QFETCH(QStringList, action);
        QFETCH(int, code);
        QFETCH(QString, said);
        QFETCH(QString, effect);
        RealAgent agent;
        // Names both actions for admin, the user the test logs in as. It is added before start().
        agent.addConfig(QStringLiteral("[actions]\nadmin = signal, nice\nadmin.targets = *"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QProcess child;
        // A harmless target that lives longer than the test needs. The test is its parent, so it
        // can see it end through QProcess.
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(child.waitForStarted());
        const QString pid = QString::number(child.processId());
        for (QString& a : action)
            a.replace(QLatin1String("%1"), pid);
        // replace() and not arg(), since arg() fills the lowest marker present. In the row for PID
        // 1 the only marker is %2, so arg(pid) would put the PID where the port belongs.
        said.replace(QLatin1String("%1"), pid)
            .replace(QLatin1String("%2"), QString::number(agent.port()));
        // The host first, the action last: it takes the two words after it.
        const QStringList login = loginTo(agent.port());
        const Run r = cli(login.mid(login.size() - 1) + login.mid(0, login.size() - 1) + action);
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(code == 0 ? r.out : r.err).contains(said),
                 (r.out + r.err).constData());
        // Exit code and message are only what the program claims; from here on the child itself is
        // looked at.
        if (effect == QLatin1String("ended")) {
            QVERIFY(child.waitForFinished(5000));
        } else {
            QCOMPARE(child.state(), QProcess::Running);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            QVERIFY(stat.open(QIODevice::ReadOnly));
            const QByteArray text = stat.readAll();
            // The second field of the stat line is the command in parentheses and may hold spaces,
            // so counting starts behind the last one. Skipping the parenthesis and a blank makes
            // the state, field 3, index 0; the nice value, field 19, is index 16. For "none" the
            // expected value is 0, which the child inherits from a test run at the default nice
            // value.
            QCOMPARE(text.mid(text.lastIndexOf(')') + 2).split(' ').value(16).toInt(),
                     effect.startsWith(QLatin1String("nice ")) ? effect.mid(5).toInt() : 0);
        }
        child.kill();
        child.waitForFinished();
    }

    void tableOutput()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const Run r = cli({QStringLiteral("--port"), QString::number(agent.port()),
                           QStringLiteral("--user"), QLatin1String(RealAgent::kUser),
                           QStringLiteral("127.0.0.1"), QStringLiteral("sload")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines[0], QByteArray("== sload (code 200)"));
        // simplified() folds the padding between columns into single blanks, so the check holds
        // for any column width.
        QCOMPARE(lines[1].simplified(), QByteArray("Load1 Load5 Load15"));
        QCOMPARE(lines[2].simplified().split(' ').size(), 3);
    }

    // Scripts add hosts to a console's hosts file: a new one, the same name again (updated, not
    // doubled), and the refusals.
    void addHost()
    {
        QTemporaryDir dir;
        // Nothing exists at this path yet, so the first run has to create the hosts file.
        const QString file = dir.filePath(QStringLiteral("host.hst"));
        // "Sites/Local" is a path of groups: the checks below find Local inside Sites. The words
        // are shared by the runs, which add only the user, address and port.
        const QStringList add{"--hosts-file", file, "--add-host", "Sites/Local", "This computer"};
        // With --add-host the password from the environment is the one to store, not one to log in
        // with; no agent runs in this test.
        Run r = cli(add + QStringList{"korva@127.0.0.1:4555"}, QStringLiteral("first"));
        QCOMPARE(r.code, 0);
        // User, address, port and password all differ from the first run. Group path and name are
        // the same, and that alone makes it an update.
        r = cli(add + QStringList{"admin@localhost:4556"}, QStringLiteral("second"));
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("korva-cli: updated admin@localhost:4556"), r.out.constData());
        korva::TKHostGroupItem root;
        root.LoadFromFile(file);
        const QList<korva::TKHostItem*> hosts = korva::AllHosts(&root);
        QCOMPARE(hosts.size(), 1);
        QCOMPARE(hosts[0]->Name, QStringLiteral("This computer"));
        QCOMPARE(hosts[0]->Port, 4556);
        QCOMPARE(hosts[0]->Username, QStringLiteral("admin"));
        QCOMPARE(hosts[0]->Password, QStringLiteral("second"));
        QCOMPARE(root.Groups.Items(0)->Name, QStringLiteral("Sites"));
        QCOMPARE(root.Groups.Items(0)->Groups.Items(0)->Name, QStringLiteral("Local"));
        // The file holds passwords, so neither the group nor others may read it. The mask keeps
        // just those two bits, and the result must be empty.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());

        // Encrypted and pinned.
        const QString pin = korva::NormalizeFingerprint(QString(64, QLatin1Char('d')));
        QCOMPARE(
            cli(add + QStringList{"admin@localhost:4556", "--fingerprint", pin.toLower()}).code, 0);
        // Drops the tree of the first load, so that the checks below see the file as it is now.
        // The pointers in hosts belong to the old tree and are not used after this.
        root.Groups.Clear();
        root.LoadFromFile(file);
        QVERIFY(korva::HostUsesTls(*korva::AllHosts(&root).at(0)));
        QCOMPARE(korva::HostTlsFingerprint(*korva::AllHosts(&root).at(0)), pin);

        // Three refusals, all with code 2: a port above 65535, an empty password, and --add-host
        // without a hosts file.
        QCOMPARE(cli(add + QStringList{"korva@127.0.0.1:99999"}).code, 2);
        QCOMPARE(cli(add + QStringList{"korva@127.0.0.1"}, QString()).code, 2);
        QCOMPARE(cli({"--add-host", "Local", "x", "korva@127.0.0.1"}).code, 2);
    }

    // Two scripts adding hosts to one file at once, a run of each started together every time:
    // each run waits for the other's write under the file's lock, and no host is lost.
    void addHostsAtOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("host.hst"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set here by hand because cli() waits for its program to end and so cannot have two
        // running at once.
        env.insert(QStringLiteral("KORVA_PASSWORD"), QStringLiteral("secret"));
        // Rounds, with two runs in each, so 40 hosts are expected in the end.
        constexpr int kEach = 20;
        QStringList expected;
        for (int i = 0; i < kEach; ++i) {
            QProcess runs[2];
            for (int w = 0; w < 2; ++w) {
                // Gives a0, b0, a1, b1 and so on. Both runs of a round add the same address, so
                // the names are what tells the hosts apart.
                const QString name = QStringLiteral("%1%2").arg(QChar(u'a' + w)).arg(i);
                expected.append(name);
                runs[w].setProcessEnvironment(env);
                runs[w].start(QStringLiteral(KORVA_CLI_BINARY),
                              {"--hosts-file", file, "--add-host", "Sites", name,
                               QStringLiteral("korva@10.0.0.%1").arg(i + 1)});
            }
            // Reached only when both runs of the round have been started; waiting inside the loop
            // above would run them one after the other and test nothing about the lock. Both have
            // ended before the next round begins.
            for (QProcess& run : runs) {
                QVERIFY(run.waitForFinished(30000));
                QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                         run.readAllStandardError().constData());
            }
        }
        korva::TKHostGroupItem root;
        root.LoadFromFile(file);
        QStringList names;
        for (const korva::TKHostItem* host : korva::AllHosts(&root))
            names.append(host->Name);
        // Which run of a round writes first is left to chance, so both lists are sorted. Comparing
        // whole lists also catches a host that was added twice.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    // Writes a hosts file with the library and has the program list it. With --hosts-file and no
    // host to add, the program prints the hosts instead of connecting, so no agent is started.
    void hostsFile()
    {
        QTemporaryDir dir;
        korva::TKHostGroupItem root;
        korva::TKHostGroupItem* group = root.Groups.Add();
        group->Name = QStringLiteral("Web");
        korva::TKHostItem* web = group->Hosts.Add();
        web->Name = QStringLiteral("web1");
        web->Address = QStringLiteral("10.0.0.5");
        web->Username = QStringLiteral("admin");
        web->Password = QStringLiteral("hunter2");
        // A second level: db sits in a group without a name inside Web. It must still be listed,
        // as the second line.
        korva::TKHostItem* db = group->Groups.Add()->Hosts.Add();
        db->Name = QStringLiteral("db");
        db->Port = 9000;
        const QString path = dir.filePath(QStringLiteral("hosts.hst"));
        root.SaveToFile(path);

        Run r = cli({QStringLiteral("--hosts-file"), path, QStringLiteral("--json")});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        // The path is the group names and the host name, each in quotes and joined by commas, here
        // "Web","web1".
        QCOMPARE(first[QStringLiteral("path")].toString(), QStringLiteral("\"Web\",\"web1\""));
        QCOMPARE(first[QStringLiteral("Address")].toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(first[QStringLiteral("Username")].toString(), QStringLiteral("admin"));
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("Port")].toInt(), 9000);
        // The listing may show the user, but not the password that the file holds.
        QVERIFY(!r.out.contains("hunter2"));

        // The command line is in order and only the file is absent, so the code is 1 and not 2.
        r = cli({QStringLiteral("--hosts-file"), dir.filePath(QStringLiteral("missing.hst"))});
        QCOMPARE(r.code, 1);
    }

    void helpAndVersion()
    {
        Run r = cli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // Help that was asked for goes to standard output, whereas usageErrors() expects its
        // messages on standard error.
        QVERIFY(r.err.isEmpty());
        const QString help = QString::fromUtf8(r.out);
        // Every command a command line may name, with its parameters.
        for (int code = 0; code < korva::kClientCommandCount; ++code) {
            const korva::TKClientCommandSpec* c = korva::ClientCommandSpec(code);
            // A command without a Run function is left out of the check. The line break and two
            // blanks tie the usage text to the start of a help line, so a mention within another
            // text does not count.
            if (c->Run)
                QVERIFY2(help.contains(QLatin1String("\n  ") + QLatin1String(c->Usage)), c->Usage);
        }
        for (const char* text :
             {"Usage: korva-cli", "--port N", "default 8888", "default: the login name",
              "KORVA_PASSWORD", "--timeout SECONDS", "--json", "--watch", "--interval SECONDS",
              "--count N", "--hosts-file FILE", "--version", "Exit codes", "  2  the command line"})
            QVERIFY2(help.contains(QLatin1String(text)), text);

        r = cli({QStringLiteral("--version")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("korva-cli " KORVA_VERSION "\n"));
    }

    // Command lines that must be refused by themselves. No agent is started, and h is just a word
    // in the place of the host.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--bogus", "h"} << "unknown option --bogus";
        QTest::newRow("no host") << QStringList{"--json"} << "no host given";
        QTest::newRow("timeout of nothing")
            << QStringList{"--timeout", "0", "h"} << "--timeout needs a number of seconds";
        QTest::newRow("interval without watch")
            << QStringList{"--interval", "1", "h"} << "--interval and --count go with --watch";
        QTest::newRow("watch with a command")
            << QStringList{"--watch", "h", "sload"} << "--watch runs no commands";
        QTest::newRow("count of nothing")
            << QStringList{"--watch", "--count", "0", "h"} << "--count needs a number above 0";
        // Two bytes, where a SHA-256 has 32.
        QTest::newRow("no fingerprint")
            << QStringList{"--fingerprint", "AB:CD", "h"} << "--fingerprint needs a SHA-256";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = cli(arguments);
        // Code 2, nothing on standard output that a script could take for a result, and a message
        // that starts with the program's name and ends up pointing to the help.
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        QVERIFY2(err.startsWith(QStringLiteral("korva-cli: ") + message), qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("korva-cli --help")));
    }

    // Over TLS: pinned, it works, also watching; anything else is refused with what to do, and
    // --watch ends rather than trying again.
    void tls_data()
    {
        QTest::addColumn<QStringList>("options"); // "FP": the agent's fingerprint
        QTest::addColumn<bool>("watch");
        QTest::addColumn<QString>("message"); // empty: works
        QTest::newRow("pinned") << QStringList{"--fingerprint", "FP"} << false << "";
        QTest::newRow("pinned, watching") << QStringList{"--fingerprint", "FP"} << true << "";
        QTest::newRow("nothing pinned")
            << QStringList{"--tls"} << false << "is not trusted (self-signed certificate)";
        // Well formed, but not the fingerprint of the agent's certificate.
        QTest::newRow("another pinned")
            << QStringList{"--fingerprint", QString(64, QLatin1Char('e'))} << false
            << "has changed";
        QTest::newRow("another pinned, watching")
            << QStringList{"--fingerprint", QString(64, QLatin1Char('e'))} << true << "has changed";
        QTest::newRow("plain") << QStringList{} << false << "accepts only encrypted connections";
    }
    void tls()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, watch);
        QFETCH(QString, message);
        RealAgent agent;
        // Called before start(); the fingerprint it returns is what the rows pin in place of FP.
        const QString fingerprint = agent.enableTls(true);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // Replaces inside each string, but with regard to case, so the option --fingerprint itself
        // is left as it is.
        options.replaceInStrings(QStringLiteral("FP"), fingerprint);
        // The count lets a watch that works end after two polls. A watch takes no commands, so
        // sload is added below only for the plain run.
        const QStringList mode =
            watch ? QStringList{"--watch", "--json", "--interval", "0.1", "--count", "2"}
                  : QStringList{"--json"};
        const Run r = cli(mode + options + loginTo(agent.port()) +
                          (watch ? QStringList() : QStringList{"sload"}));
        const QString err = QString::fromUtf8(r.err);
        if (message.isEmpty()) {
            QVERIFY2(r.code == 0, qPrintable(err));
            // A watch prints one line per poll, a plain run one line per command.
            QCOMPARE(jsonLines(r.out).size(), watch ? 2 : 1);
            return;
        }
        QCOMPARE(r.code, 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        // Told what to pin only when nothing is pinned; a changed certificate is never offered.
        QCOMPARE(err.contains(QStringLiteral("pass --fingerprint ") + fingerprint),
                 !options.contains(QStringLiteral("--fingerprint")) &&
                     options.contains(QStringLiteral("--tls")));
        QCOMPARE(err.count(u'\n'), 1); // said once: --watch does not try again
    }

    // What failed is named: the connection, the login (with the user tried) or the deadline;
    // the same with --watch, which then ends instead of trying again.
    void failureMessages_data()
    {
        // Chooses the branch in failureMessages(): closed, password, or any other text for the
        // silent listener.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("message"); // %1: the port
        QTest::newRow("closed port")
            << "closed"
            << "5"
            << "korva-cli: cannot connect to 127.0.0.1:%1: Connection refused\n";
        // The agent holds the answer to a repeated wrong password longer each time.
        QTest::newRow("wrong password")
            << "password"
            << "5"
            << "korva-cli: login as admin at 127.0.0.1:%1 refused: Login incorrect\n";
        // The deadline is part of the message, so the 0.3 here and the 0.3 in the text have to be
        // changed together.
        QTest::newRow("silent listener") << "silent"
                                         << "0.3"
                                         << "korva-cli: no answer from 127.0.0.1:%1 within 0.3 s\n";
    }
    void failureMessages()
    {
        QFETCH(QString, setup);
        QFETCH(QString, timeout);
        QFETCH(QString, message);
        RealAgent agent;
        QTcpServer silent; // never accepts: the kernel completes the connection, nobody speaks
        quint16 port = 0;
        if (setup == QLatin1String("closed")) {
            // Listening without a port number gets a free one from the system. The server goes out
            // of scope at the end of this block, which closes the port, so a connection to it is
            // refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        } else if (setup == QLatin1String("password")) {
            QVERIFY2(agent.start(), qPrintable(agent.log()));
            port = agent.port();
        } else {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
        }
        const QString expected = message.arg(port);
        const QStringList base = QStringList{QStringLiteral("--timeout"), timeout} + loginTo(port);
        // Both modes must give the same code and the same text. The whole of standard error is
        // compared, so a watch that tried again and complained twice would fail.
        for (const QStringList& mode :
             {QStringList{}, QStringList{"--watch", "--interval", "0.1", "--count", "2"}}) {
            const Run r = cli(mode + base, QStringLiteral("wrong"));
            QCOMPARE(r.code, 1);
            QCOMPARE(QString::fromUtf8(r.err), expected);
        }
        const Run json = cli(QStringList{QStringLiteral("--json")} + base, QStringLiteral("wrong"));
        QCOMPARE(json.code, 1);
        // With --json the message is also in the output, without the prefix. "korva-cli: " has 11
        // characters, which mid(11) cuts off, and trimmed() removes the line break.
        QCOMPARE(jsonLines(json.out).first()[QStringLiteral("error")].toString(),
                 expected.mid(11).trimmed());
    }

    // One connection polled at a short interval: rates from the second poll on, from the
    // counters of two polls; processes busiest first, a busy one among them.
    void watchJson()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QProcess busy;
        // A shell loop without end, so one process is sure to use the processor while the watch
        // polls.
        busy.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        QVERIFY(busy.waitForStarted());
        // Kept now, because processId() gives 0 once the process has ended.
        const qint64 busyPid = busy.processId();
        const Run r = cli(QStringList{"--watch", "--json", "--interval", "0.2", "--count", "3"} +
                          loginTo(agent.port()));
        // Stopped before the first check on the output, as a failed check would leave the method
        // here.
        busy.kill();
        busy.waitForFinished(5000);
        QCOMPARE(r.code, 0);
        const QList<QJsonObject> polls = jsonLines(r.out);
        QCOMPARE(polls.size(), 3);

        const QJsonObject first = polls[0];
        // There is nothing to compare the first poll with, so the time and the rates are null. A
        // rate of 0 would wrongly say that nothing was sent.
        QVERIFY(first[QStringLiteral("secondsSincePrevious")].isNull());
        QVERIFY(!first[QStringLiteral("interfaces")].toArray().isEmpty());
        for (const QJsonValue& i : first[QStringLiteral("interfaces")].toArray())
            QVERIFY(i[QStringLiteral("receivePerSecond")].isNull() &&
                    i[QStringLiteral("sendPerSecond")].isNull());
        QVERIFY(first[QStringLiteral("memory")][QStringLiteral("total")].toDouble() > 0);
        QVERIFY(first[QStringLiteral("uptime")].toDouble() > 0);
        QCOMPARE(first[QStringLiteral("load")].toArray().size(), 3);

        for (int n = 1; n < 3; ++n) {
            const double seconds = polls[n][QStringLiteral("secondsSincePrevious")].toDouble();
            // The lower bound leaves some slack below the interval of 0.2 s; the upper one is
            // wide, for a slow machine.
            QVERIFY2(seconds >= 0.15 && seconds < 10, qPrintable(QString::number(seconds)));
            const QJsonArray before = polls[n - 1][QStringLiteral("interfaces")].toArray();
            bool sawLoopback = false;
            for (const QJsonValue& i : polls[n][QStringLiteral("interfaces")].toArray()) {
                const QJsonValue rate = i[QStringLiteral("receivePerSecond")];
                QVERIFY(rate.isDouble() && i[QStringLiteral("sendPerSecond")].isDouble());
                // Rate times seconds must give back the difference of the two counters. With 1000
                // and then 5000 bytes over 0.2 s the rate is 20000, and both sides are 4001. The 1
                // is added because qFuzzyCompare() does not work against zero, which is the
                // difference of an idle interface.
                for (const QJsonValue& b : before)
                    if (b[QStringLiteral("name")] == i[QStringLiteral("name")])
                        QVERIFY(qFuzzyCompare(rate.toDouble() * seconds + 1,
                                              i[QStringLiteral("received")].toDouble() -
                                                  b[QStringLiteral("received")].toDouble() + 1));
                // The watch's own exchanges cross the loopback interface.
                if (i[QStringLiteral("name")] == QStringLiteral("lo")) {
                    sawLoopback = true;
                    QVERIFY(rate.toDouble() > 0);
                }
            }
            // Without this the loop would pass even if the loopback interface were not listed at
            // all.
            QVERIFY(sawLoopback);
        }

        // The last poll is used. The list holds at most ten processes, or all of them when fewer
        // are running.
        const QJsonArray processes = polls[2][QStringLiteral("processes")].toArray();
        QCOMPARE(processes.size(),
                 std::min(10, polls[2][QStringLiteral("tasks")][QStringLiteral("total")].toInt()));
        bool sawBusy = false;
        for (qsizetype i = 0; i < processes.size(); ++i) {
            if (i > 0)
                QVERIFY(processes[i - 1][QStringLiteral("cpuPercent")].toDouble() >=
                        processes[i][QStringLiteral("cpuPercent")].toDouble());
            if (processes[i][QStringLiteral("pid")].toInteger() == busyPid) {
                sawBusy = true;
                // Far below what an endless loop can take, so that a loaded machine does not fail
                // the test.
                QVERIFY(processes[i][QStringLiteral("cpuPercent")].toDouble() > 10);
            }
        }
        QVERIFY2(sawBusy, r.out.constData());
    }

    // A lost connection is reported, made again at the next poll, and the rates span the gap.
    void watchReconnects()
    {
        // Plays a fixed script: login, one poll, hang up, accept, login, another poll. A real
        // agent would not give known counters, which the rate at the end needs.
        FakeAgent agent;
        // Queues the commands of one whole poll with their answers, in the order the watch sends
        // them. Only the bytes received on eth0 differ between the two polls.
        auto poll = [&](const QByteArray& received) {
            // The line has 22 values after the code: 4000000, then 1000000 for i = 1, then twenty
            // zeros.
            QByteArray memory = "200 4000000";
            for (int i = 1; i < 22; ++i)
                memory += i == 1 ? "\t1000000" : "\t0";
            agent.expect("uptime").line("200 1000.5");
            agent.expect("sload").line("200 0.10\t0.20\t0.30");
            agent.expect("cstatp").lines({"200-cpu", "200 -1\t10\t0\t5\t85"});
            agent.expect("minfo").lines({"200-mem", memory});
            agent.expect("dinfo").line("200 none");
            agent.expect("ndevstat")
                .lines({"200-net", "200 eth0\t" + received + "\t1\t0\t0\t0\t500\t1\t0\t0\t0"});
            agent.expect("plist").lines(
                {"200-p", "200 1\t0\troot\t20\t0\t100\t10\t5\tS\t1.5\t0.1\t0:01.00\tinit"});
            // An agent older than full command lines: asked once per connection, no error.
            agent.expect("pcmdline").line("500 Unknown command: pcmdline");
        };
        agent.login("admin", "pw");
        poll("1000");
        // After the hang-up the watch has to connect and log in anew. The second poll expects
        // pcmdline again, since that is a new connection.
        agent.hangUp().accept().login("admin", "pw");
        poll("5000");
        agent.start();
        // The count includes the poll that fails: one good, one lost, one after connecting again.
        const Run r = cli({"--watch", "--json", "--interval", "0.1", "--count", "3", "--port",
                           QString::number(agent.port()), "--user", "admin", "127.0.0.1"},
                          QStringLiteral("pw"));
        // First that the script was played to its end without a departure from it; only then is
        // the output worth judging.
        QVERIFY(agent.waitDone());
        QCOMPARE(agent.failures(), QStringList());
        QCOMPARE(r.code, 0);
        const QList<QJsonObject> polls = jsonLines(r.out);
        QCOMPARE(polls.size(), 3);
        const QString lost =
            QStringLiteral("lost the connection to 127.0.0.1:%1: ").arg(agent.port());
        QVERIFY(!polls[0].contains(QStringLiteral("error")));
        // The refused pcmdline is not reported as an error, and the command line falls back to the
        // command name from plist, init.
        QCOMPARE(polls[0][QStringLiteral("errors")].toArray(), QJsonArray());
        QCOMPARE(polls[0][QStringLiteral("processes")][0][QStringLiteral("commandLine")].toString(),
                 QStringLiteral("init"));
        // Only the start is compared, as the reason after the colon is the system's wording.
        QVERIFY2(polls[1][QStringLiteral("error")].toString().startsWith(lost),
                 qPrintable(polls[1][QStringLiteral("error")].toString()));
        QCOMPARE(polls[1][QStringLiteral("reconnecting")].toBool(), true);
        QCOMPARE(polls[2][QStringLiteral("reconnected")].toBool(), true);
        const double seconds = polls[2][QStringLiteral("secondsSincePrevious")].toDouble();
        // The time runs from the last good poll across the failed one, about two intervals of 0.1
        // s. A time counted from the failed poll would be nearer 0.1.
        QVERIFY(seconds > 0.15);
        // The counters went from 1000 to 5000, so the rate is 4000 over the seconds reported; with
        // 0.2 s that is 20000.
        QVERIFY(qFuzzyCompare(
            polls[2][QStringLiteral("interfaces")][0][QStringLiteral("receivePerSecond")]
                .toDouble(),
            4000 / seconds));
        const QString err = QString::fromUtf8(r.err);
        QVERIFY2(err.contains(QStringLiteral("korva-cli: ") + lost) &&
                     err.contains(QStringLiteral("; retrying every 0.1 s\n")) &&
                     err.contains(QStringLiteral("korva-cli: connected again to 127.0.0.1:%1\n")
                                      .arg(agent.port())),
                 qPrintable(err));
    }

    // In a terminal: filter the processes down to a child of this test, sort by PID, select it
    // and send it the default signal with k; the child ends and q ends the watch.
    void watchKeysInATerminal()
    {
        RealAgent agent;
        agent.addConfig(QStringLiteral("[actions]\nadmin = signal\nadmin.targets = *"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QProcess child;
        child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();

        WatchTerminal watch(agent.port(), 40, 120);
        QVERIFY(watch.cli >= 0);
        // The column heading shows that the process table has been drawn. Keys are typed only
        // after that.
        QVERIFY2(watch.readUntil([&] { return watch.screen.contains("COMMAND"); }, 10000),
                 watch.screen.constData());
        // The slash opens the filter, the PID and Enter narrow the list to the child, three times
        // < changes the sort column, and k with Enter sends the signal. With a PID of five digits
        // these are 12 keys, about 0.7 s at 60 ms each, so the watch polls several times in
        // between.
        QVERIFY(watch.type('/' + QByteArray::number(pid) + "\r<<<k\r"));
        QVERIFY2(
            watch.readUntil(
                [&] { return child.state() == QProcess::NotRunning || child.waitForFinished(10); },
                10000),
            watch.screen.right(2000).constData());
        // QProcess reports a process that was ended by a signal as a crash.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(watch.quit(), 0);
        // Tried repeatedly, since the agent's log may arrive a little after the child has ended.
        // The entry shows that the signal went through the agent and names the user, the PID and
        // the signal.
        QTRY_VERIFY2(agent.log().contains(
                         QStringLiteral("admin@127.0.0.1: psignal %1 TERM -> 200 OK").arg(pid)),
                     qPrintable(agent.log()));
    }

    // In a wide terminal the command column runs to the right edge with the full command line
    // of the process, cut where the screen ends.
    void watchShowsFullCommandLines()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        QStringList words;
        // w00 to w79, all different, so a piece of the text fits only one place in the command
        // line. Together with the blanks they make 319 characters.
        for (int i = 0; i < 80; ++i)
            words.append(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')));
        // The full path, because the program name as started is the first word of the command line
        // that is compared below.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QProcess child;
        // The colon after sleep is a second command, which keeps the shell from replacing itself
        // with sleep and losing this command line. The word after the script becomes the shell's
        // $0, and the others are its arguments, which it ignores.
        child.start(shell, QStringList{QStringLiteral("-c"), QStringLiteral("sleep 60; :"),
                                       QStringLiteral("korva-watch")} +
                               words);
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        const QByteArray full =
            (shell + QStringLiteral(" -c sleep 60; : korva-watch ") + words.join(QLatin1Char(' ')))
                .toUtf8();

        const int columns = 200;
        WatchTerminal watch(agent.port(), 30, columns);
        QVERIFY(watch.cli >= 0);
        QVERIFY2(watch.readUntil([&] { return watch.screen.contains("COMMAND"); }, 10000),
                 watch.screen.constData());
        // Only the child shown, selected: its row is drawn whole.
        QVERIFY(watch.type('/' + QByteArray::number(pid) + '\r'));
        // The command column starts after PID, user, state, %CPU, %MEM, RES and TIME+.
        const qsizetype room = columns - 56;
        // The room is 200 - 56 = 144 characters. The command line must be longer, or nothing would
        // be cut and the test would prove nothing.
        QVERIFY(full.size() > room);
        const QByteArray shown = full.left(room);
        // Looks for the last 60 of the 144 characters that fit, so the text has to reach the right
        // edge.
        QVERIFY2(watch.readUntil([&] { return watch.screen.contains(shown.right(60)); }, 10000),
                 watch.screen.right(3000).constData());
        // Takes ten characters on each side of the cut, from 134 to 153. Finding them in one piece
        // would mean the text ran on past the edge.
        QVERIFY(!watch.screen.contains(full.mid(room - 10, 20)));
        QCOMPARE(watch.quit(), 0);
        child.kill();
        child.waitForFinished();
    }

    // Without a terminal the watch prints plain snapshots a reader can follow.
    void watchPlainSnapshots()
    {
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // cli() reads the output through a pipe, so the program finds no terminal there.
        const Run r = cli(QStringList{"--watch", "--interval", "0.1", "--count", "2"} +
                          loginTo(agent.port()));
        QCOMPARE(r.code, 0);
        const QString out = QString::fromUtf8(r.out);
        // Two polls, so each line start must occur exactly twice. The multiline option lets ^
        // match at the start of every line and not just at the start of the output.
        for (const char* start :
             {"Load ", "CPU ", "Mem ", "Swap ", "INTERFACE ", "    PID USER", "admin@127.0.0.1:"})
            QCOMPARE(out.count(QRegularExpression(QStringLiteral("^") + QLatin1String(start),
                                                  QRegularExpression::MultilineOption)),
                     2);
        QVERIFY(!out.contains(QLatin1Char('\x1b'))); // no terminal codes
    }
};

// The moc file is included after it because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same translation unit.
KORVA_TEST_CLASS(CliTest)
#include "CliTest.moc"
