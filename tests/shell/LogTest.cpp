/*
 * Checks the program's log by writing through its free functions into a temporary home and reading
 * the files back as raw bytes. Each test gets a new home in init, writes, closes the log, and then
 * compares file names, stamps and line layout. The log belongs to the process and not to the
 * fixture, so cleanup has to close it between tests.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "platform/Folders.h"
#include "platform/utLog.h"
#include "platform/utOSVersion.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class LogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryHome> m_home;

    // The run number is padded to three digits, so n = 2 ends in "#002.log". HomeDir() has to end
    // with a slash, since none is added here.
    QString expectedName(int n) const
    {
        const QDate d = QDate::currentDate();
        return HomeDir() + QString::asprintf("log/Log_%.4d_%.2d_%.2d #%.3d.log", d.year(),
                                             d.month(), d.day(), n);
    }

private slots:
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup()
    {
        // Closing comes first, while the folder of the open file still exists.
        CloseLog();
        m_home.reset();
    }

    // Two runs on one day, then an error report in the second: files 001, 002 and 003.
    void filesAreNumberedPerDay()
    {
        WriteLogHeader();
        QCOMPARE(LogFileName(), expectedName(1));
        CloseLog();
        QVERIFY(LogFileName().isEmpty());
        WriteLogHeader();
        QCOMPARE(LogFileName(), expectedName(2));
        RestartLog();
        QCOMPARE(LogFileName(), expectedName(3));
        CloseLog();

        // Records end in CR LF, so splitting at LF leaves the CR on each piece and an empty piece
        // after the last record.
        const QList<QByteArray> lines = readFile(expectedName(1)).split('\n');
        static const QRegularExpression stamp(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}   "));
        QStringList messages;
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            QVERIFY(line.endsWith('\r'));
            QVERIFY2(stamp.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            // The stamp takes 19 characters and three spaces follow, so the message starts at 22;
            // chopped(1) drops the CR.
            messages << QString::fromUtf8(line.mid(22).chopped(1));
        }
        const QString rule = QLatin1Char('+') + QString(78, QLatin1Char('-')) + QLatin1Char('+');
        // Six lines come from the header and the seventh from CloseLog.
        QCOMPARE(messages.size(), 7);
        QCOMPARE(messages[0], QStringLiteral("begin logging"));
        QCOMPARE(messages[1], rule);
        QCOMPARE(messages[1].size(), 80);
        QCOMPARE(messages[2], QStringLiteral("Korva Version: " KORVA_VERSION));
        QCOMPARE(messages[3], QStringLiteral("Operating system: ") + GetOSVersionText());
        QVERIFY(messages[4].startsWith(QStringLiteral("Command Line: ")));
        QCOMPARE(messages[5], rule);
        QCOMPARE(messages[6], QStringLiteral("end logging"));
    }

    void continuationLines()
    {
        WriteLog(QStringLiteral("a\nb"));
        CloseLog();
        const QByteArray text = readFile(expectedName(1));
        const QList<QByteArray> lines = text.split('\n');
        // Index 0 is the line written on opening the file. The break inside the message stays a
        // bare LF, so "a" has no CR, and the second line is indented instead of stamped.
        QCOMPARE(lines[1].mid(19), QByteArray("   a"));
        QCOMPARE(lines[2], QByteArray("                 b\r"));
    }

    void unwritableFolderDropsMessages()
    {
        // The log folder is taken by a file: nothing can be opened, nothing breaks.
        QVERIFY(writeFile(HomeDir() + QStringLiteral("log"), "in the way"));
        WriteLog(QStringLiteral("lost"));
        QVERIFY(!QDir(HomeDir() + QStringLiteral("log")).exists() ||
                QFileInfo(HomeDir() + QStringLiteral("log")).isFile());
        QVERIFY(LogFileName().isEmpty());
        QFile::remove(HomeDir() + QStringLiteral("log"));
        WriteLog(QStringLiteral("kept")); // the next message tries again
        // The failed attempt used up no number.
        QCOMPARE(LogFileName(), expectedName(1));
    }

    void systemDescription()
    {
        const QString text = GetOSVersionText();
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains(QLatin1Char('"')));
    }
};

KORVA_TEST_CLASS(LogTest)
#include "LogTest.moc"
