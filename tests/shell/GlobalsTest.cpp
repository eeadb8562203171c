/*
 * Checks the application-wide helpers: text for sizes, times and versions, the single running copy
 * and its activation by a later one, the autostart entry, and opening a document with a program.
 * The autostart tests point XDG_CONFIG_HOME at a temporary folder, so the entry of the user
 * running them is left alone. The rule for what counts as an installed program is tested against a
 * small directory tree built afresh for each data row.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "shell/utGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace korva;
using namespace korva::test;

class GlobalsTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes are divided by 1024 until they fall below it, at most four times, and shown as whole
    // numbers. A half goes to the nearest even number, so 1536 / 1024 = 1.5 becomes 2, and 2560 /
    // 1024 = 2.5 becomes 2 as well.
    void byteSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << 1023LL << "1023 Bytes";
        QTest::newRow("half to even") << 1536LL << "2 KB";
        QTest::newRow("2.5 KB down to even") << 2560LL << "2 KB";
        QTest::newRow("terabyte") << 1099511627776LL << "1 TB";
        // 2^50 is still 1024 after four divisions, and as TB is the last unit it stays that way.
        QTest::newRow("no fifth division") << (1LL << 50) << "1024 TB";
        QTest::newRow("zero") << 0LL << "0 Bytes";
    }
    void byteSizes()
    {
        QFETCH(qint64, bytes);
        QTEST(FormatByteSize(bytes), "text");
    }

    void times()
    {
        // The sample time starts with the day of the month, without a leading zero and without
        // month or year.
        QCOMPARE(FormatSampleTime(QDateTime(QDate(2007, 3, 7), QTime(14, 5, 9))),
                 QStringLiteral("7 14:05:09"));
        QCOMPARE(FormatUptime(0), QStringLiteral("00:00:00 up 0 day"));
        // These 273906 seconds split into 3 whole days and a rest of 04:05:06; the word "day" has
        // no plural.
        QCOMPARE(FormatUptime(3 * 86400 + 4 * 3600 + 5 * 60 + 6),
                 QStringLiteral("04:05:06 up 3 day"));
        QCOMPARE(GetFileVersionText(), QStringLiteral(KORVA_VERSION));

        // The desktop's date and time with seconds, and no time zone after them.
        const QDateTime stamp(QDate(2007, 3, 15), QTime(14, 5, 9));
        const QString text = FormatDateTime(stamp);
        // The hour is left out of the check because the system locale may write it as 14 or as 2.
        QVERIFY2(text.contains(QLatin1String(":05:09")), qPrintable(text));
        QVERIFY2(text.startsWith(QLocale::system().toString(stamp.date(), QLocale::ShortFormat)),
                 qPrintable(text));
        QVERIFY2(!text.contains(stamp.timeZoneAbbreviation()), qPrintable(text));
    }

    // Follows one name through its life: taken by the first copy, refused to the second, and free
    // again once the first has ended. The random part of the name keeps test runs at the same time
    // from blocking each other.
    void singleInstanceAndActivation()
    {
        const QString name =
            QStringLiteral("Korva.Test.") + QUuid::createUuid().toString(QUuid::Id128);
        // Held by pointer so that the test can end this copy midway, while the others still exist.
        auto first = std::make_unique<TKSingleInstance>();
        QVERIFY(first->Acquire(name));
        TKSingleInstance second;
        QVERIFY(!second.Acquire(name));

        // Owning the name and listening are separate steps: until ListenForActivation is called, a
        // later copy cannot reach the owner.
        QVERIFY(!ActivatePreviousInstance(name)); // nobody listens yet
        int activations = 0;
        first->ListenForActivation(name, [&] { ++activations; });
        QVERIFY(ActivatePreviousInstance(name));
        // The callback may run only once events are processed, so the count is waited for, not
        // read at once.
        QTRY_COMPARE(activations, 1);

        first.reset(); // the first copy ends
        TKSingleInstance third;
        QVERIFY(third.Acquire(name));
        // The third copy owns the name but does not listen, and the first one's listener ended
        // with it, so activation fails again.
        QVERIFY(!ActivatePreviousInstance(name));
    }

    void runAtLogon()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        SetRunAtLogon(QStringLiteral("/opt/my \"korva\"/korva"), true);
        const QByteArray entry = readFile(RunAtLogonFileName());
        QVERIFY(RunAtLogonFileName().startsWith(config.path()));
        // The path stands in quotes because it contains a space, and the quotes inside it are
        // escaped with a backslash.
        QVERIFY(entry.contains("Exec=\"/opt/my \\\"korva\\\"/korva\"\n"));
        // Switching off removes the whole file, even though the program path given here differs
        // from the one written.
        SetRunAtLogon(QStringLiteral("/opt/korva/korva"), false);
        QVERIFY(!QFile::exists(RunAtLogonFileName()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Only an installed program may put itself in the autostart at start: one below an
    // installation prefix and outside any build tree, links followed.
    void installedProgram_data()
    {
        QTest::addColumn<QString>("program");   // below the fixture's root
        QTest::addColumn<QString>("buildTree"); // given a CMakeCache.txt; empty: none
        QTest::addColumn<QString>("linkTo");    // the program is a link to this; empty: a file
        QTest::addColumn<bool>("installed");
        QTest::newRow("system prefix") << "usr/bin/korva"
                                       << ""
                                       << "" << true;
        QTest::newRow("local prefix") << "usr/local/bin/korva"
                                      << ""
                                      << "" << true;
        QTest::newRow("opt") << "opt/korva/bin/korva"
                             << ""
                             << "" << true;
        // The prefix is home/.local, not home itself, so a program elsewhere in the home folder
        // would not qualify.
        QTest::newRow("user prefix") << "home/.local/bin/korva"
                                     << ""
                                     << "" << true;
        QTest::newRow("build folder") << "home/src/korva/build/korva"
                                      << "home/src/korva/build"
                                      << "" << false;
        // The location below opt would be enough, but the build tree overrides it.
        QTest::newRow("build folder below a prefix") << "opt/korva/build/korva"
                                                     << "opt/korva/build"
                                                     << "" << false;
        // The cache file lies one level above the program's folder, so the parent folders have to
        // be searched too.
        QTest::newRow("below a build folder") << "home/.local/src/build/bin/korva"
                                              << "home/.local/src/build"
                                              << "" << false;
        // The link itself sits in a good place; its target in work/build decides.
        QTest::newRow("link into a build folder") << "usr/local/bin/korva"
                                                  << "work/build"
                                                  << "work/build/korva" << false;
        // The path begins with the letters of the usr prefix but is not inside that folder, so
        // comparing bare strings would give the wrong answer.
        QTest::newRow("a prefix's look-alike") << "usr2/bin/korva"
                                               << ""
                                               << "" << false;
        QTest::newRow("outside every prefix") << "srv/korva/korva"
                                              << ""
                                              << "" << false;
    }
    // Builds the row's tree in a temporary folder and passes prefixes inside that folder, so the
    // result does not depend on what is installed on the machine.
    void installedProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, buildTree);
        QFETCH(QString, linkTo);
        QTemporaryDir root;
        const QDir top(root.path());
        const QStringList prefixes{top.filePath("usr"), top.filePath("usr/local"),
                                   top.filePath("opt"), top.filePath("home/.local")};
        // For a link row the real file is created at the target, and the link is added afterwards
        // at the program's path.
        const QString file = linkTo.isEmpty() ? program : linkTo;
        QVERIFY(top.mkpath(QFileInfo(file).path()));
        QVERIFY(writeFile(top.filePath(file), "program"));
        if (!linkTo.isEmpty()) {
            QVERIFY(top.mkpath(QFileInfo(program).path()));
            QVERIFY(QFile::link(top.filePath(linkTo), top.filePath(program)));
        }
        // The folder exists by now, since in each row with a build tree the real file lies in it
        // or below it.
        if (!buildTree.isEmpty())
            QVERIFY(writeFile(top.filePath(buildTree + QStringLiteral("/CMakeCache.txt")), "#"));
        QTEST(IsInstalledProgram(top.filePath(program), prefixes), "installed");
    }

    // At start the entry follows the option for an installed program, and is left as it is by
    // one in a build folder (this test's own program): there only applying the option writes it.
    void runAtLogonAtStart()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString built = QCoreApplication::applicationFilePath();
        // Nothing is written for a build folder, even with the option on.
        KeepRunAtLogon(built, true);
        QVERIFY(!QFile::exists(RunAtLogonFileName()));
        // Applying the option does write the entry for the same program, and the next call, with
        // the option off, must leave it in place.
        SetRunAtLogon(built, true);
        KeepRunAtLogon(built, false);
        QVERIFY(readFile(RunAtLogonFileName()).contains(built.toUtf8()));
        const QString installed = QStringLiteral("/usr/bin/korva");
        // The installed program replaces the entry that still names the test program, and then
        // removes it when the option is off.
        KeepRunAtLogon(installed, true);
        QVERIFY(readFile(RunAtLogonFileName()).contains("Exec=\"/usr/bin/korva\"\n"));
        KeepRunAtLogon(installed, false);
        QVERIFY(!QFile::exists(RunAtLogonFileName()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void openDocumentStartsPrograms()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("opened"));
        // The file created by touch proves both that the program ran and that it received its
        // argument. It runs as a separate process, so the test waits for the file to appear.
        QVERIFY(OpenDocument(QStringLiteral("/usr/bin/touch"), {marker}));
        QTRY_VERIFY(QFile::exists(marker));
    }
};

KORVA_TEST_CLASS(GlobalsTest)
#include "GlobalsTest.moc"
