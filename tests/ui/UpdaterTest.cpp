/*
 * Runs the updater against a loopback HTTP server and checks what its window showed, which files
 * changed and whether the console came back. The fixture makes two key pairs and publishes one
 * manifest under each, so a run that trusts update.pub takes one and refuses the other. Every run
 * gets a program directory, lock names and dialog answers of its own, and reaches the engine and
 * window through the setup's Prepare callback. The remaining tests cover starts that must not open
 * a window, and progress figures beyond 32 bits, fed to the window without a download.
 */
#include "HttpServer.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "shell/utGlobals.h"
#include "ui/update/UpdateWindow.h"
#include "ui/update/UpdaterProgram.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

// A program that appends its arguments, a line each, to its own path + ".out": the console.
QByteArray consoleScript(const QByteArray& build)
{
    // printf repeats its format for each argument, which gives a line apiece. Without arguments it
    // still prints one empty line, so the .out file appears on any start, and its existence is
    // what the tests look for.
    return "#!/bin/sh\n# console build " + build + "\nprintf '%s\\n' \"$@\" >> \"$0.out\"\n";
}

// The file is written first and made executable afterwards, since it must exist before its
// permissions can be set. A failed write skips the second step and returns false.
bool writeProgram(const QString& path, const QByteArray& content)
{
    return writeFile(path, content) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the window showed when its run had ended.
struct Outcome {
    QString Title, Description;
    // The -1 defaults cannot come from a real run, so a window that never reported its end fails
    // the comparisons with 2 files and the expected byte totals.
    int FileCount = -1, FilesDone = -1;
    qint64 TotalDone = -1, GrandTotal = -1;
    bool FileBarFull = false, TotalBarFull = false;
    QString FileTransfer, TotalTransfer;
};

} // namespace

class UpdaterTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_keys, m_served, m_cache;
    // Declared after the directories, so it is destroyed before them and does not outlive the
    // folder it serves.
    std::unique_ptr<HttpServer> m_server;
    // Two bytes longer than consoleScript("1"), the installed console, so old and new differ in
    // length as well as in content.
    QByteArray m_newConsole = consoleScript("2.0"); // a size of its own: needed
    QByteArray m_lib = QByteArray(200000, 'l');     // enough for several progress reports

    QString key(const char* name) const { return m_keys.filePath(QString::fromLatin1(name)); }
    // Publishes manifest NAME: the console and a library into $APP, and a value, signed with
    // the key given.
    bool publish(const QString& name, const char* signingKey)
    {
        // The first arg() call fills both %1 markers with the server's base address, which has to
        // end in a slash because the file name follows directly. The manifest is signed after it
        // is written, and a failed write stops the chain before the signing.
        const QString manifest = m_served.filePath(name);
        const QString base = m_server->Base();
        return writeFile(manifest,
                         QStringLiteral("<update>"
                                        "<item><type>1</type><source>ini://$APP/conf.ini/s/k=v"
                                        "</source></item>"
                                        "<item><type>0</type><source>%1korva</source><size>%2"
                                        "</size><target>$APP</target></item>"
                                        "<item><type>0</type><source>%1lib.so</source><size>%3"
                                        "</size><target>$APP</target></item>"
                                        "</update>")
                             .arg(base)
                             .arg(m_newConsole.size())
                             .arg(m_lib.size())
                             .toUtf8()) &&
               publishUpdate(key(signingKey), manifest,
                             {m_served.filePath(QStringLiteral("korva")),
                              m_served.filePath(QStringLiteral("lib.so"))});
    }

private slots:
    void initTestCase()
    {
        // The order matters: publish() needs the keys, the two served files, and a running server
        // whose address goes into the manifest. The other key pair exists to sign a manifest that
        // update.pub does not vouch for.
        QVERIFY(makeSigningKey(key("publisher.key"), key("update.pub")));
        QVERIFY(makeSigningKey(key("other.key"), key("other.pub")));
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("korva")), m_newConsole));
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("lib.so")), m_lib));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
        QVERIFY(publish(QStringLiteral("signed.xml"), "publisher.key"));
        QVERIFY(publish(QStringLiteral("untrusted.xml"), "other.key"));
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    }
    // The environment belongs to the process, so without this the variable would go on naming a
    // directory that is deleted with the fixture.
    void cleanupTestCase() { qunsetenv("XDG_CACHE_HOME"); }

    // One run of the program over loopback HTTP, from url.dat to the console started again.
    void run_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<bool>("consoleRuns");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("applied");
        // The dialogs expected, in order. The single word "failed" is a marker and not a dialog
        // text: run() then checks the beginning of the message and one word in it instead of
        // comparing the whole.
        QTest::addColumn<QStringList>("asked");
        using Answers = QList<QMessageBox::StandardButton>;
        const QString ask = QStringLiteral("question: Shutdown korva for update.");
        const QString refused = QStringLiteral("error: Korva MUST BE kill!!\nUpdate Canceled!!");
        QTest::newRow("applied") << "signed.xml" << false << Answers{} << false << true
                                 << QStringList{};
        QTest::newRow("console declines") << "signed.xml" << true << Answers{QMessageBox::No}
                                          << false << false << QStringList{ask, refused};
        // Yes to the first question does not end the console here, as its lock stays held, so the
        // question comes again and Cancel gives up. That makes two questions and one refusal.
        QTest::newRow("console keeps running")
            << "signed.xml" << true << Answers{QMessageBox::Yes, QMessageBox::Cancel} << false
            << false << QStringList{ask, ask, refused};
        QTest::newRow("cancelled")
            << "signed.xml" << false << Answers{} << true << false << QStringList{};
        QTest::newRow("untrusted manifest")
            << "untrusted.xml" << false << Answers{} << false << false << QStringList{"failed"};
    }
    void run()
    {
        QFETCH(QString, manifest);
        QFETCH(bool, consoleRuns);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, cancel);
        QFETCH(bool, applied);
        QFETCH(QStringList, asked);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        for (QMessageBox::StandardButton b : answers)
            dialogs->Buttons.push_back(b);
        QTemporaryDir program;
        const QString console = program.filePath(QStringLiteral("korva"));
        QVERIFY(writeProgram(console, consoleScript("1")));
        // The address stands on the second line with blanks around it, so the updater has to look
        // it up by its key and trim it.
        QVERIFY(writeFile(program.filePath(QStringLiteral("url.dat")),
                          ("home=x\nupdate= " + m_server->Base() + manifest + " \n").toUtf8()));
        // Process id plus row name without blanks, such as 4321consoledeclines for process 4321.
        // Names made from it do not collide with another test process or with a korva that is
        // really running.
        const QString tag = QString::number(QCoreApplication::applicationPid()) +
                            QString::fromLatin1(QTest::currentDataTag()).remove(u' ');
        TKUpdaterSetup setup;
        setup.ProgramDir = program.path();
        setup.InstanceName = QStringLiteral("KorvaTest.Update.") + tag;
        setup.WindowClass = QStringLiteral("KorvaTest.UpdateWindow.") + tag;
        setup.ConsoleLockName = QStringLiteral("KorvaTest.Console.") + tag;
        // Stands for a running console by holding its lock. It lives to the end of the function,
        // so the lock stays taken however the questions are answered.
        TKSingleInstance runningConsole;
        if (consoleRuns)
            QVERIFY(runningConsole.Acquire(setup.ConsoleLockName));
        Outcome outcome;
        QList<int> stagesWhenStarted;
        setup.Prepare = [&](UpdateWindow* window) {
            TLmAutoUpdateEngine& e = window->Engine();
            e.Folders = {program.path(), QString(), QString()};
            e.TrustedKey = readFile(key("update.pub"));
            // The window's own handler is kept and called first, since replacing it would leave
            // the bars and labels without reports. The new handler copies it and the window
            // pointer by value, because both are locals of Prepare, which has returned by the time
            // progress arrives.
            auto progress = e.OnProgress;
            e.OnProgress = [&, window, progress](TLmAutoUpdateEngine* engine, const QString& f,
                                                 qint64 done, qint64 total) {
                progress(engine, f, done, total);
                // Cancels on the first report of stage 3. The list is filled before the click, so
                // a report that arrives during or after it does not click again.
                if (cancel && engine->Stage() == 3 && stagesWhenStarted.isEmpty()) {
                    stagesWhenStarted << engine->Stage();
                    window->CancelButton()->click();
                }
            };
            // The figures are copied while the window still exists; once RunUpdater has returned
            // there may be no window left to ask. Outcome is captured by reference and outlives
            // the run.
            connect(window, &UpdateWindow::closed, this, [&, window] {
                outcome.Title = window->Painter().Title();
                outcome.Description = window->Painter().Description();
                outcome.FileCount = window->FileCount();
                outcome.FilesDone = window->FilesDone();
                outcome.TotalDone = window->TotalDone();
                outcome.GrandTotal = window->GrandTotal();
                outcome.FileBarFull = window->FileBar()->value() == window->FileBar()->maximum();
                outcome.TotalBarFull = window->TotalBar()->value() == window->TotalBar()->maximum();
                outcome.FileTransfer = window->FileTransferLabel()->text();
                outcome.TotalTransfer = window->TotalTransferLabel()->text();
            });
        };
        // The exit code is 0 for refused, cancelled and failed runs too, so the checks below have
        // to tell the rows apart.
        QCOMPARE(RunUpdater(setup), 0);

        if (asked == QStringList{"failed"}) {
            QCOMPARE(dialogs->Asked.size(), 1);
            QVERIFY2(dialogs->Asked.first().startsWith(QLatin1String("error: Update Failed\n\n")),
                     qPrintable(dialogs->Asked.first()));
            QVERIFY2(dialogs->Asked.first().contains(QLatin1String("untrusted")),
                     qPrintable(dialogs->Asked.first()));
        } else {
            QCOMPARE(dialogs->Asked, asked);
        }
        // A run that is not applied must leave the old console byte for byte and add neither the
        // library nor the ini file.
        QCOMPARE(readFile(console), applied ? m_newConsole : consoleScript("1"));
        QCOMPARE(QFile::exists(program.filePath(QStringLiteral("lib.so"))), applied);
        QCOMPARE(QFile::exists(program.filePath(QStringLiteral("conf.ini"))), applied);
        // The console comes back however the run ended.
        QTRY_VERIFY(QFile::exists(console + QStringLiteral(".out")));
        QCOMPARE(outcome.Title, applied ? QStringLiteral("Completed") : QStringLiteral("Failed"));
        QCOMPARE(outcome.Description,
                 applied ? QStringLiteral("Update Succeeded") : QStringLiteral("Update Failed"));
        if (applied) {
            QCOMPARE(outcome.FileCount, 2);
            QCOMPARE(outcome.FilesDone, 2);
            // The script is 61 bytes and the library 200000, 200061 together. Divided by 1024 that
            // is 195.4, shown as 195 KB below. The ini value counts neither as a file nor in the
            // bytes.
            QCOMPARE(outcome.GrandTotal, qint64(m_newConsole.size() + m_lib.size()));
            QCOMPARE(outcome.TotalDone, outcome.GrandTotal);
            QVERIFY(outcome.FileBarFull);
            QVERIFY(outcome.TotalBarFull);
            QCOMPARE(outcome.TotalTransfer, QStringLiteral("195 KB / 195 KB"));
        }
        // The updater gave the console's lock back before starting it.
        TKSingleInstance after;
        if (!consoleRuns)
            QVERIFY(after.Acquire(setup.ConsoleLockName));
    }

    // Without a manifest address in url.dat nothing runs and the console is not started; a
    // second updater only brings the first one's window forward.
    void nothingToRun_data()
    {
        QTest::addColumn<QByteArray>("urlDat");
        QTest::addColumn<bool>("otherUpdaterRuns");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("asked");
        const QStringList noUrl{"information: Update url does not exist!"};
        // An empty array means that url.dat is not written at all, unlike the next row, where the
        // key is present and its value is blank.
        QTest::newRow("no url.dat") << QByteArray() << false << 1 << noUrl;
        QTest::newRow("blank value") << QByteArray("update= \t\n") << false << 1 << noUrl;
        QTest::newRow("other updater runs")
            << QByteArray("update=http://127.0.0.1:9/m.xml\n") << true << 0 << QStringList{};
    }
    void nothingToRun()
    {
        QFETCH(QByteArray, urlDat);
        QFETCH(bool, otherUpdaterRuns);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        QTemporaryDir program;
        const QString console = program.filePath(QStringLiteral("korva"));
        QVERIFY(writeProgram(console, consoleScript("1")));
        if (!urlDat.isEmpty())
            QVERIFY(writeFile(program.filePath(QStringLiteral("url.dat")), urlDat));
        const QString tag = QString::number(QCoreApplication::applicationPid()) +
                            QString::fromLatin1(QTest::currentDataTag()).remove(u' ');
        TKUpdaterSetup setup;
        setup.ProgramDir = program.path();
        setup.InstanceName = QStringLiteral("KorvaTest.Update.") + tag;
        setup.WindowClass = QStringLiteral("KorvaTest.UpdateWindow.") + tag;
        setup.ConsoleLockName = QStringLiteral("KorvaTest.Console.") + tag;
        bool windowMade = false;
        setup.Prepare = [&](UpdateWindow*) { windowMade = true; };
        TKSingleInstance other;
        if (otherUpdaterRuns)
            QVERIFY(other.Acquire(setup.InstanceName));
        QTEST(RunUpdater(setup), "code");
        QTEST(dialogs->Asked, "asked");
        QVERIFY(!windowMade);
        // Lets pending events run once, so a start that was merely queued would still happen
        // before the file is looked for.
        QTest::qWait(0);
        QVERIFY(!QFile::exists(console + QStringLiteral(".out")));
    }

    // Sizes past 4 GiB: the bars show the share done, the labels the full sizes.
    void progressBeyondFourGiB()
    {
        TemporaryHome home;
        UpdateWindow window(QStringLiteral("http://127.0.0.1:9/m.xml"));
        window.InitializeForm();
        constexpr qint64 GiB = qint64(1) << 30;
        // Three times 2147483647 is 6442450941, three bytes short of 6 GiB. The sum does not fit
        // 32 bits although each item does.
        for (const char* name : {"a", "b", "c"}) {
            TLmAppUpdateItem item;
            item.Source = QStringLiteral("http://127.0.0.1:9/") + QLatin1String(name);
            item.Size = INT32_MAX;
            window.Engine().Items().append(item);
        }
        window.Analyzed();
        QCOMPARE(window.GrandTotal(), 3 * qint64(INT32_MAX));
        window.Progress(QStringLiteral("/tmp/x/a"), 3 * GiB, 6 * GiB);
        // Works from the bar's own minimum and maximum, so the test does not depend on the scale
        // the window chose. The cast keeps the division from being a whole-number one.
        const auto share = [](const QProgressBar* bar) {
            return double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
        };
        QVERIFY2(qAbs(share(window.FileBar()) - 0.5) < 0.001,
                 qPrintable(QString::number(share(window.FileBar()))));
        QCOMPARE(window.FileTransferLabel()->text(), QStringLiteral("3 GB / 6 GB"));
        QCOMPARE(window.TotalDone(), 3 * GiB);
        QVERIFY2(qAbs(share(window.TotalBar()) - 0.5) < 0.001,
                 qPrintable(QString::number(share(window.TotalBar()))));
        QCOMPARE(window.TotalTransferLabel()->text(), QStringLiteral("3 GB / 6 GB"));
        QCOMPARE(window.Painter().Title(), QStringLiteral("Downloading 50.00 %"));
        window.Progress(QStringLiteral("/tmp/x/a"), 6 * GiB, 6 * GiB);
        // The repeat must not count again: still one file done and 6 GiB, not two files and 12
        // GiB.
        window.Progress(QStringLiteral("/tmp/x/a"), 6 * GiB, 6 * GiB); // the end, told twice
        QCOMPARE(window.TotalDone(), 6 * GiB);
        QCOMPARE(window.FilesDone(), 1);
        QCOMPARE(window.Painter().Description(), QStringLiteral("Downloading 2 of 3 files"));
    }
};

// The class is defined in a .cpp file, so the meta-object code that Q_OBJECT needs is compiled
// here through the .moc include.
KORVA_TEST_CLASS(UpdaterTest)
#include "UpdaterTest.moc"
