/*
 * Checks how the program reads its command line and how the built console starts, runs and ends.
 * The switch table calls ParseParameters directly; the other tests start the console binary as a
 * child process with KORVA_HOME set to a temporary folder, then judge it by exit code, output and
 * the files left there. The child gets its settings through the environment, so that has to be
 * complete before start. Tests that send a signal first wait for a file or folder showing that the
 * child is ready for it.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "shell/utParameters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <signal.h>

using namespace korva;
using namespace korva::test;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // The mode column holds the number behind TKProgramMode: 0 without a known switch, 1 for m, 2
    // for r, 3 for o and 4 for v. The value column is what m was given, empty for the other modes.
    void switches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::newRow("none") << QStringList{} << 0 << QString();
        QTest::newRow("dash o") << QStringList{"-o"} << 3 << QString();
        QTest::newRow("slash O") << QStringList{"/O"} << 3 << QString();
        QTest::newRow("o and v: v wins") << QStringList{"-o", "/v"} << 4 << QString();
        // Together with the row before, this shows that v wins by rank and not by its place on the
        // line.
        QTest::newRow("v before o: still v") << QStringList{"-v", "-o"} << 4 << QString();
        QTest::newRow("m with value")
            << QStringList{"-m", "nightly"} << 1 << QStringLiteral("nightly");
        // A word that begins like a switch is not taken as the value of m, so the mode is 1 and
        // the value stays empty.
        QTest::newRow("m then switch") << QStringList{"-m", "-x"} << 1 << QString();
        // The value of r goes to ReportValue, which switches() checks by itself, so this column
        // stays empty.
        QTest::newRow("r with value") << QStringList{"/r", "20070315_140509"} << 2 << QString();
        // None of the three counts: the first has no prefix, the second has two dashes, the third
        // has no letter.
        QTest::newRow("not a switch") << QStringList{"m", "--m", "-"} << 0 << QString();
    }
    void switches()
    {
        QFETCH(QStringList, arguments);
        // The program name fills the first place, as in argv, and the row's arguments follow it.
        const TKParameters p = ParseParameters(QStringList{"korva"} + arguments);
        QTEST(int(p.Mode), "mode");
        QTEST(p.MaintenanceValue, "value");
        if (p.Mode == TKProgramMode::ReportWizard)
            QCOMPARE(p.ReportValue, QStringLiteral("20070315_140509"));
    }

    // Help and version are answered before the stores are looked at: the home stays empty.
    void helpTouchesNoFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("--help") << QStringList{"--help"} << "KORVA_HOME";
        QTest::newRow("-h") << QStringList{"-h"} << "KORVA_HOME";
        // Help has to win over a switch that came earlier: had -m been run, its stores would lie
        // in the home.
        QTest::newRow("/? after -m") << QStringList{"-m", "/?"} << "KORVA_HOME";
        QTest::newRow("--version") << QStringList{"--version"} << "korva " KORVA_VERSION "\n";
    }
    void helpTouchesNoFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QTemporaryDir home;
        QProcess korva;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_HOME"), home.path());
        korva.setProcessEnvironment(env);
        korva.start(QStringLiteral(KORVA_CONSOLE_BINARY), arguments);
        QVERIFY(korva.waitForFinished(30000));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(korva.exitStatus(), QProcess::NormalExit);
        QCOMPARE(korva.exitCode(), 0);
        const QString out = QString::fromUtf8(korva.readAllStandardOutput());
        QVERIFY2(out.contains(output), qPrintable(out));
        // The expected text doubles as a marker for the help rows; the version row skips these
        // pieces.
        if (output == QLatin1String("KORVA_HOME"))
            for (const char* text : {"Usage: korva", "\"-\" or \"/\"", "  m [VALUE]", "  o ",
                                     "  v ", "~/.local/share/korva/"})
                QVERIFY2(out.contains(QLatin1String(text)), text);
        QVERIFY(korva.readAllStandardError().isEmpty());
        // Hidden entries are listed too, so a dot file left behind would also fail the test.
        QCOMPARE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    // korva -m loads every store and writes it back: the files appear, then stay byte-identical.
    void maintenanceRunWritesEveryStoreBack()
    {
        QTemporaryDir home;
        // True only if the child ended by itself within 30 seconds with code 0. Each call uses the
        // same home, so the second run loads what the first one wrote.
        auto run = [&] {
            QProcess korva;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KORVA_HOME"), home.path());
            korva.setProcessEnvironment(env);
            korva.start(QStringLiteral(KORVA_CONSOLE_BINARY), {QStringLiteral("-m")});
            return korva.waitForFinished(30000) && korva.exitStatus() == QProcess::NormalExit &&
                   korva.exitCode() == 0;
        };
        const QStringList stores{"host.hst", "options.kos", "view.hvt", "cmdtools.ctl"};
        QVERIFY(run());
        // The first run finds no files and writes the defaults. Its bytes are kept here as the
        // measure for the second run.
        QMap<QString, QByteArray> first;
        for (const QString& name : stores) {
            first[name] = readFile(home.filePath(QStringLiteral("data/") + name));
            QVERIFY2(!first[name].isEmpty(), qPrintable(name));
        }
        // This run loads those files and saves them again. A field lost or changed on the way
        // through load and save would show as a difference in the bytes.
        QVERIFY(run());
        for (const QString& name : stores)
            QCOMPARE(readFile(home.filePath(QStringLiteral("data/") + name)), first[name]);
        // Each run wrote its own log file.
        QCOMPARE(QDir(home.filePath(QStringLiteral("log"))).entryList(QDir::Files).size(), 2);
    }

    // A damaged store is kept aside, and the run says so on standard error and fails.
    void maintenanceRunReportsUnreadableStore()
    {
        QTemporaryDir home;
        // No run has made the data folder yet, so the test makes it before putting the damaged
        // file there.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("data")));
        const QString hosts = home.filePath(QStringLiteral("data/host.hst"));
        QVERIFY(writeFile(hosts, QByteArray("not a host file")));
        QProcess korva;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_HOME"), home.path());
        korva.setProcessEnvironment(env);
        korva.start(QStringLiteral(KORVA_CONSOLE_BINARY), {QStringLiteral("-m")});
        QVERIFY(korva.waitForFinished(30000));
        QCOMPARE(korva.exitCode(), 1);
        const QString err = QString::fromUtf8(korva.readAllStandardError());
        QVERIFY2(err.contains(hosts + QStringLiteral(" could not be read")), qPrintable(err));
        QVERIFY2(
            err.contains(QStringLiteral("kept aside as ") + hosts + QStringLiteral(".unreadable")),
            qPrintable(err));
        // The copy must hold the very bytes of the damaged file, so that its content can still be
        // recovered.
        QCOMPARE(readFile(hosts + QStringLiteral(".unreadable")), QByteArray("not a host file"));
    }

    // The help and the man page offer the same switches, and each of them is built: "r"
    // opens the report wizard alone, which a signal ends as it ends the console.
    void offeredSwitchesAreBuilt()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_HOME"), home.path());
        // The offscreen platform lets the windows open on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Gives the exit code, or -1 on a timeout, in which case out and err are left as they
        // were.
        const auto run = [&](const QString& argument, QString& out, QString& err) {
            QProcess korva;
            korva.setProcessEnvironment(env);
            korva.start(QStringLiteral(KORVA_CONSOLE_BINARY), {argument});
            if (!korva.waitForFinished(30000))
                return -1;
            out = QString::fromUtf8(korva.readAllStandardOutput());
            err = QString::fromUtf8(korva.readAllStandardError());
            return korva.exitCode();
        };
        QString help, err;
        QCOMPARE(run(QStringLiteral("--help"), help, err), 0);
        // Collects the first capture of each match in text order. MultilineOption lets ^ match at
        // the start of every line and not just at the start of the text.
        const auto switches = [](const QString& text, const QString& pattern) {
            QStringList found;
            const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
            for (const QRegularExpressionMatch& m : line.globalMatch(text))
                found << m.captured(1);
            return found;
        };
        // Two spaces, one letter and a space mark a switch, so "  m [VALUE]" yields "m" while the
        // usage line yields nothing.
        const QStringList offered = switches(help, QStringLiteral("^  ([a-z]) "));
        QCOMPARE(offered, QStringList({"m", "r", "o", "v"}));
        const QString man = QString::fromUtf8(
            readFile(QStringLiteral(KORVA_SOURCE_DIR "/packaging/man/korva.1.scd")));
        // In the man page source a switch is a line that starts with a bold letter, such as *m*.
        // The lists are compared in order, so both texts must also name the switches in the same
        // sequence.
        QCOMPARE(switches(man, QStringLiteral("^\\*([a-z])\\*")), offered);

        // The wizard stays open until it is told to end, so run(), which waits for the exit,
        // cannot be used here.
        QProcess wizard;
        wizard.setProcessEnvironment(env);
        wizard.start(QStringLiteral(KORVA_CONSOLE_BINARY), {QStringLiteral("-r")});
        // A started process is not yet ready for the signal. Before the guard is in place SIGTERM
        // would kill it by default, and the status below would be CrashExit.
        QVERIFY(wizard.waitForStarted());
        // The data folder is made after the signal guard: from then on a signal ends the run.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(home.filePath(QStringLiteral("data"))).exists(), 30000);
        ::kill(pid_t(wizard.processId()), SIGTERM);
        QVERIFY(wizard.waitForFinished(30000));
        QCOMPARE(wizard.exitStatus(), QProcess::NormalExit);
        QCOMPARE(wizard.exitCode(), 0);
    }

    // A logout, a shutdown or a kill ends the console as Exit does: it exits with 0 having
    // written its stores and its window's placement. Run from a build folder, it has not put
    // itself in the desktop's autostart either.
    void signalEndsTheConsoleAsExitDoes_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    // Starts the console without switches, waits for its socket, sends the signal and checks what
    // is left in the home. The listing needs QDir::System, because Qt counts sockets as system
    // files and leaves them out otherwise.
    void signalEndsTheConsoleAsExitDoes()
    {
        QFETCH(int, number);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The wait below looks for the socket in the home, so temporary files have to go there. A
        // shared folder could hold the socket of another running copy.
        env.insert(QStringLiteral("TMPDIR"), home.path());
        // An autostart entry would be written below this folder, where the last check looks, and
        // not into the user's own settings.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        QProcess korva;
        korva.setProcessEnvironment(env);
        // Whatever this test runner ignores, the console starts as a desktop would start it.
        korva.setChildProcessModifier([] {
            // This runs in the child between fork and exec. Ignored signals stay ignored across
            // exec, so a runner started under nohup would otherwise pass on a console that is deaf
            // to SIGHUP.
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                std::signal(s, SIG_DFL);
        });
        korva.start(QStringLiteral(KORVA_CONSOLE_BINARY), {});
        QVERIFY(korva.waitForStarted());
        // It listens for a second copy once its main window exists.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(home.path())
                 .entryList({QStringLiteral("*.sock")}, QDir::AllEntries | QDir::System)
                 .isEmpty(),
            10000);
        QCOMPARE(::kill(pid_t(korva.processId()), number), 0);
        QVERIFY(korva.waitForFinished(30000));
        // A signal left to its default action would give CrashExit, so this shows that the console
        // handled it.
        QCOMPARE(korva.exitStatus(), QProcess::NormalExit);
        QCOMPARE(korva.exitCode(), 0);
        // No test step changed a store, so these files come from the console's own saving.
        for (const char* name : {"data/host.hst", "data/options.kos", "data/view.hvt",
                                 "data/cmdtools.ctl", "placement.ini"})
            QVERIFY2(QFile::exists(home.filePath(QLatin1String(name))), name);
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("config/autostart/korva.desktop"))));
    }
};

KORVA_TEST_CLASS(StartupTest)
#include "StartupTest.moc"
