/*
 * Checks how a raw syslog line is split into timestamp, host, program, process id and message, and
 * how lists of such lines are filled and joined. A data table pairs each raw line with every
 * expected field, and one test function runs once per row. Separate tests cover a line too short
 * to split, the outer lines of a server reply, and appending one list to another.
 */
#include "TestMain.h"

#include "sessions/KSysLogMsg.h"

#include <QTest>

using namespace korva;

class SysLogTest : public QObject {
    Q_OBJECT

private slots:
    // The columns follow the way a line is cut: 15 characters of timestamp, a space, the host up
    // to the next space, and the remaining text, which a colon then divides into program tag and
    // message.
    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("bracketed");
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("pidValid");
        QTest::addColumn<QByteArray>("message");
        // Syslog stamps carry no year, and the parser places them in 1900. The day is padded with
        // a second space in "Jan  5", which keeps the stamp at 15 characters.
        const QDateTime jan5(QDate(1900, 1, 5), QTime(10, 15, 2));
        // The full case: "sshd[1234]" gives program sshd and pid 1234, and the message starts
        // right after the colon, so it keeps its leading space.
        QTest::newRow("sshd") << QByteArray("Jan  5 10:15:02 web1 sshd[1234]: Accepted password")
                              << QByteArray("Jan  5 10:15:02") << jan5 << QByteArray("web1")
                              << QByteArray("sshd[1234]: Accepted password") << QByteArray("sshd")
                              << true << 1234 << true << QByteArray(" Accepted password");
        // The directory is dropped from the program name, leaving cron, while Text keeps the tag
        // as it was received.
        QTest::newRow("path tag") << QByteArray("Dec 31 23:59:59 db /usr/sbin/cron[77]: (root) CMD")
                                  << QByteArray("Dec 31 23:59:59")
                                  << QDateTime(QDate(1900, 12, 31), QTime(23, 59, 59))
                                  << QByteArray("db")
                                  << QByteArray("/usr/sbin/cron[77]: (root) CMD")
                                  << QByteArray("cron") << true << 77 << true
                                  << QByteArray(" (root) CMD");
        // Without brackets there is no pid to read: the number stays 0 and is marked invalid.
        QTest::newRow("kernel") << QByteArray("Mar 10 01:02:03 h kernel: oops")
                                << QByteArray("Mar 10 01:02:03")
                                << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3)) << QByteArray("h")
                                << QByteArray("kernel: oops") << QByteArray("kernel") << false << 0
                                << false << QByteArray(" oops");
        // Brackets around something that is not a number still count as brackets, but the pid
        // becomes -1, which tells this case from a missing pid.
        QTest::newRow("bad pid") << QByteArray("Mar 10 01:02:03 h app[x]: m")
                                 << QByteArray("Mar 10 01:02:03")
                                 << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3)) << QByteArray("h")
                                 << QByteArray("app[x]: m") << QByteArray("app") << true << -1
                                 << false << QByteArray(" m");
        // Zero is read as a number yet not accepted as a process id, so PidValid must be consulted
        // and not just the value.
        QTest::newRow("pid zero") << QByteArray("Mar 10 01:02:03 h app[0]: m")
                                  << QByteArray("Mar 10 01:02:03")
                                  << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3))
                                  << QByteArray("h") << QByteArray("app[0]: m") << QByteArray("app")
                                  << true << 0 << false << QByteArray(" m");
        // With no colon the whole text is taken as the program, space included, and the message is
        // empty.
        QTest::newRow("no colon") << QByteArray("Mar 10 01:02:03 h just words")
                                  << QByteArray("Mar 10 01:02:03")
                                  << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3))
                                  << QByteArray("h") << QByteArray("just words")
                                  << QByteArray("just words") << false << 0 << false
                                  << QByteArray();
        // No space follows the host, so it runs to the end of the line and everything after it is
        // empty.
        QTest::newRow("host only")
            << QByteArray("Mar 10 01:02:03 lonely") << QByteArray("Mar 10 01:02:03")
            << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3)) << QByteArray("lonely") << QByteArray()
            << QByteArray() << false << 0 << false << QByteArray();
        // The stamp is cut by position, not by content, so an unreadable one costs only the time;
        // host and message are still found.
        QTest::newRow("bad stamp")
            << QByteArray("Foo 99 xx:yy:zz h a: b") << QByteArray("Foo 99 xx:yy:zz")
            << ZeroDateTime() << QByteArray("h") << QByteArray("a: b") << QByteArray("a") << false
            << 0 << false << QByteArray(" b");
        // 1900 was not a leap year, so a real 29 February has no valid date in the assumed year
        // and ends as the zero time.
        QTest::newRow("no 29 Feb 1900")
            << QByteArray("Feb 29 10:00:00 h a: b") << QByteArray("Feb 29 10:00:00")
            << ZeroDateTime() << QByteArray("h") << QByteArray("a: b") << QByteArray("a") << false
            << 0 << false << QByteArray(" b");
        // The shortest line that is still split: 15 characters of stamp and the space after it,
        // with an empty host. One character less falls under shortLineKeepsOnlyRawLine.
        QTest::newRow("16 characters")
            << QByteArray("Mar 10 01:02:03 ") << QByteArray("Mar 10 01:02:03")
            << QDateTime(QDate(1900, 3, 10), QTime(1, 2, 3)) << QByteArray() << QByteArray()
            << QByteArray() << false << 0 << false << QByteArray();
    }
    void parseLine()
    {
        QFETCH(QByteArray, raw);
        TKSysLogMessageItem m;
        m.SetRawLine(raw);
        QCOMPARE(m.RawLine, raw);
        QTEST(m.TimestampText, "stamp");
        QTEST(m.Time, "time");
        QTEST(m.Host, "host");
        QTEST(m.Parts.Text, "text");
        QTEST(m.Parts.Program, "program");
        QTEST(m.Parts.Bracketed, "bracketed");
        // QTEST needs the same type on both sides, hence the cast to the int of the column.
        QTEST(int(m.Parts.Pid), "pid");
        QTEST(m.Parts.PidValid, "pidValid");
        QTEST(m.Parts.Message, "message");
    }

    // A line of 15 characters is stored but not split. Its time is then neither parsed nor zero
    // but close to the present, so the test brackets it between two clock readings, with a second
    // to spare at the lower end.
    void shortLineKeepsOnlyRawLine()
    {
        const QDateTime before = QDateTime::currentDateTime();
        TKSysLogMessageItem m;
        m.SetRawLine("Mar 10 01:02:03");
        QCOMPARE(m.RawLine, QByteArray("Mar 10 01:02:03"));
        QVERIFY(m.TimestampText.isEmpty());
        QVERIFY(m.Host.isEmpty());
        QVERIFY(m.Time >= before.addSecs(-1) && m.Time <= QDateTime::currentDateTime());
    }

    void replyAndAppend()
    {
        TKSysLogMessageItems list;
        // The first and last lines of a reply frame the entries and are dropped, so a reply of
        // just those two gives an empty list.
        list.LoadFromReply({"heading", "end"});
        QCOMPARE(list.Count(), 0);
        list.LoadFromReply({"heading", "Mar 10 01:02:03 h a: 1", "Mar 10 01:02:04 h a: 2", "end"});
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list[1].Parts.Message, QByteArray(" 2"));

        TKSysLogMessageItems shown;
        shown.FileName = "/var/log/messages";
        shown.AppendFrom(list);
        // Appending does not look for duplicates: the same two entries go in twice, making four,
        // and the target keeps its own file name.
        shown.AppendFrom(list);
        QCOMPARE(shown.Count(), 4);
        QCOMPARE(shown[3].RawLine, QByteArray("Mar 10 01:02:04 h a: 2"));
        QCOMPARE(shown.FileName, QByteArray("/var/log/messages"));
    }
};

KORVA_TEST_CLASS(SysLogTest)
#include "SysLogTest.moc"
