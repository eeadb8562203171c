/*
 * Checks how performance samples are read from and written to a line-based text: a keyword line
 * naming the kind, then blocks of a timestamp and tab-separated records, each closed by an empty
 * line. Most tests build such a text with tabbed(), load it into a TKPmdList, and take the typed
 * records of a sample out with std::get. The later tests go on to the differences between
 * neighbouring samples and to saving, first as lines and then as a file of several lists. The
 * tests share no fields; the one process-wide thing touched is the TZ variable, which its test
 * puts back.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "platform/Error.h"
#include "reports/KPmd.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace korva;
using namespace korva::test;

namespace {

// Lets the tests write records with a visible '|' between columns; every '|' becomes a tab, so no
// field value may contain one.
TKLines tabbed(const QList<QByteArray>& lines)
{
    TKLines out;
    // Taken by value because replace() edits the array in place and the list is const.
    for (QByteArray l : lines)
        out.append(l.replace('|', '\t'));
    return out;
}

} // namespace

class PmdTest : public QObject {
    Q_OBJECT

private slots:
    void keywords()
    {
        QCOMPARE(PmdKindOfKeyword("ndevstat"), TKPmdKind::pkNetwork);
        // Keywords are case-sensitive: "sload" in lower case is the load list used further down.
        QCOMPARE(PmdKindOfKeyword("Sload"), TKPmdKind::pkNone);
        QCOMPARE(PmdKindKeyword(TKPmdKind::pkProcess), QByteArray("plist"));
        QCOMPARE(PmdKindKeyword(TKPmdKind::pkNone), QByteArray());
    }

    void timestamp_data()
    {
        QTest::addColumn<QByteArray>("line");
        // An invalid QDateTime here marks a row whose line must be rejected.
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("good") << QByteArray("20070315 14:05:09")
                              << QDateTime(QDate(2007, 3, 15), QTime(14, 5, 9));
        // Only the digits count, so other characters in the separator positions still give the
        // same time.
        QTest::newRow("separators unchecked")
            << QByteArray("20070315x14-05-09") << QDateTime(QDate(2007, 3, 15), QTime(14, 5, 9));
        QTest::newRow("dashes") << QByteArray("2007-03-15 14:05:09") << QDateTime();
        QTest::newRow("month 13") << QByteArray("20071315 14:05:09") << QDateTime();
        QTest::newRow("hour 24") << QByteArray("20070315 24:05:09") << QDateTime();
        QTest::newRow("short") << QByteArray("20070315 14:05") << QDateTime();
    }
    void timestamp()
    {
        QFETCH(QByteArray, line);
        QFETCH(QDateTime, time);
        // One body serves both outcomes: a row without a valid time fails if parsing returns, and
        // a row with one fails if Error is thrown.
        try {
            const QDateTime parsed = ParsePmdTimestamp(view(line));
            QVERIFY2(time.isValid(), "expected an error");
            QCOMPARE(parsed, time);
            // A fixed text is enough because both accepted rows mean the same instant, and
            // formatting writes the standard separators whatever was read.
            QCOMPARE(FormatPmdTimestamp(parsed), QByteArray("20070315 14:05:09"));
        } catch (const Error& e) {
            QVERIFY2(!time.isValid(), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Invalid pmd timestamp format"));
        }
    }

    void timestampsAcrossZoneChanges()
    {
        // Central European time in POSIX form (no zone files needed): clocks go from 02:00 to
        // 03:00 on 25 March 2007 and back from 03:00 to 02:00 on 28 October.
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        // QCOMPARE leaves the function on failure, so the guard is what keeps later tests from
        // running in this zone.
        const auto restore = qScopeGuard([&] {
            // A null array means TZ was not set at all, which must be restored by unsetting it
            // rather than by setting it to empty.
            saved.isNull() ? qunsetenv("TZ") : qputenv("TZ", saved);
            tzset();
        });
        const QList<QByteArray> lines = {"20070325 01:58:00", "20070325 01:59:00",
                                         "20070325 03:00:00", "20070325 03:01:00",
                                         "20071028 01:59:00", "20071028 03:00:00"};
        QList<qint64> utc;
        for (const QByteArray& line : lines) {
            const QDateTime t = ParsePmdTimestamp(view(line));
            QCOMPARE(t, QDateTime(t.date(), t.time())); // the same instant as the local time
            QCOMPARE(FormatPmdTimestamp(t), line);
            utc << t.toSecsSinceEpoch();
        }
        // 01:59 at UTC+1 is 00:59 UTC and 03:00 at UTC+2 is 01:00 UTC.
        QCOMPARE(utc[2] - utc[1], 60);            // one minute passed over the gap
        // 01:59 at UTC+2 is 23:59 UTC the day before and 03:00 at UTC+1 is 02:00 UTC, which makes
        // 7260 seconds.
        QCOMPARE(utc[5] - utc[4], 2 * 3600 + 60); // and two hours over the repeated hour
    }

    void eightLineReply()
    {
        TKPmdList list;
        list.LoadFromLines(tabbed({"cstatp", "20070301 10:00:00", "-1|10.00|0.00|5.00|85.00", "",
                                   "20070301 10:05:00", "-1|20.00|0.00|5.00|75.00", "", "end"}));
        QCOMPARE(list.Kind(), TKPmdKind::pkCpu);
        QCOMPARE(list.Count(), 2);
        const auto& second = std::get<TKCpuStatPItems>(list[1].Records);
        QCOMPARE(second.Count(), 1);
        QCOMPARE(second[0].User, 20.0);
        QCOMPARE(list[1].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 5)));
    }

    // The final line is taken as the end of the text whatever it holds, so "4|5|6" is lost. This
    // is why the other texts finish with "end" or a spare empty line.
    void lastLineNeverRead()
    {
        TKPmdList list;
        list.LoadFromLines(tabbed({"sload", "20070301 10:00:00", "1|2|3", "4|5|6"}));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(std::get<TKLoadAvgItems>(list[0].Records).Count(), 1);
    }

    void badBlocksAndShortTexts()
    {
        TKPmdList list;
        // The second block has a malformed timestamp and is dropped whole; the third has one bad
        // record, "x|y", and loses only that.
        list.LoadFromLines(tabbed({"sload", "20070301 10:00:00", "1|2|3", "", "2007-03-01 10:01:00",
                                   "1|2|3", "", "20070301 10:02:00", "1|2|3", "x|y", "", "end"}));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list[1].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 2)));
        QCOMPARE(std::get<TKLoadAvgItems>(list[1].Records).Count(), 1);

        // A text of two lines is no error, but it still clears the two samples loaded before.
        list.LoadFromLines({"sload", "x"});
        QVERIFY(list.IsEmpty());
        try {
            list.LoadFromLines({"cpu", "20070301 10:00:00", "", "end"});
            // QFAIL returns instead of throwing, so the catch below can't swallow it.
            QFAIL("expected an error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid report response format"));
        }
    }

    // A process sample carries only its timestamp, so a lone timestamp line must be read.
    void processSamplesKeepTheirTimestamps()
    {
        TKPmdList list;
        list.LoadFromLines({"plist", "20070301 10:00:00", "", "20070301 10:01:00", "", "end"});
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list[0].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 0)));
        QCOMPARE(list[1].Timestamp, QDateTime(QDate(2007, 3, 1), QTime(10, 1)));
        // A sample without records counts as empty yet must stay in the list.
        QVERIFY(list[0].IsEmpty());
    }

    void networkSamplesAreLinked()
    {
        TKPmdList list;
        list.LoadFromLines(
            tabbed({"ndevstat", "20070301 10:00:00", "eth0|100|1|0|0|0|10|1|0|0|0", "",
                    "20070301 10:01:00", "eth0|300|3|0|0|0|30|3|0|0|0", "", "20070301 10:02:00",
                    "eth0|600|6|0|0|0|60|6|0|0|0", "eth1|50|1|0|0|0|5|1|0|0|0", "", "end"}));
        QCOMPARE(list.Count(), 3);
        // Returns a copy of the sample's records, so the differences are read from temporaries.
        auto net = [&](int sample) { return std::get<TKNetDeviceStatItems>(list[sample].Records); };
        QCOMPARE(net(0)[0].RBytes - net(0)[0].PrevRBytes, 0);
        QCOMPARE(net(1)[0].RBytes - net(1)[0].PrevRBytes, 200);
        QCOMPARE(net(2)[0].RBytes - net(2)[0].PrevRBytes, 300);
        QCOMPARE(net(2)[0].SPackets - net(2)[0].PrevSPackets, 3);
        // eth1 has no earlier sample, so its previous counter equals its own 50 and the difference
        // is 0, not 50.
        QCOMPARE(net(2)[1].RBytes - net(2)[1].PrevRBytes, 0);
    }

    // Disk samples carry the read and write counters of the sample before, for the same mount
    // point and device only.
    void diskSamplesAreLinked()
    {
        TKPmdList list;
        list.LoadFromLines(tabbed(
            {"dinfo", "20070301 10:00:00",
             "/dev/sda1|/|ext4|8|1|100|4096|50|40|1000|0|0|0|500|0|0|0|0|0|0", "",
             "20070301 10:01:00", "/dev/sda1|/|ext4|8|1|100|4096|50|40|1600|0|0|0|520|0|0|0|0|0|0",
             "/dev/sdb1|/home|ext4|8|17|100|4096|50|40|70|0|0|0|7|0|0|0|0|0|0", "",
             "20070301 10:02:00", "/dev/sdc1|/|ext4|8|33|100|4096|50|40|1700|0|0|0|530|0|0|0|0|0|0",
             "/dev/sdb1|/home|ext4|8|17|100|4096|50|40|90|0|0|0|9|0|0|0|0|0|0", "", "end"}));
        QCOMPARE(list.Count(), 3);
        auto disk = [&](int sample) {
            return std::get<TKDiskPartitionItems>(list[sample].Records);
        };
        QCOMPARE(disk(0)[0].ReadsIssued(), 0);
        // The tenth column holds the reads, 1600 - 1000, and the fourteenth the writes, 520 - 500.
        QCOMPARE(disk(1)[0].ReadsIssued(), 600);
        QCOMPARE(disk(1)[0].WritesIssued(), 20);
        QCOMPARE(disk(1)[1].ReadsIssued(), 0); // new since the sample before
        QCOMPARE(disk(2)[0].ReadsIssued(), 0); // another device on "/"
        QCOMPARE(disk(2)[1].ReadsIssued(), 20);
        QCOMPARE(disk(2)[1].WritesIssued(), 2);
    }

    void writeAndReadBack()
    {
        const TKLines text = tabbed(
            {"dinfo", "20070301 10:00:00",
             "/dev/sda1|/|ext4|8|1|1000|4096|250|200|1|2|3|4|5|6|7|8|9|10|11", "",
             "20070301 10:01:00", "/dev/sda1|/|ext4|8|1|1000|4096|240|190|1|2|3|4|5|6|7|8|9|10|11",
             "/dev/sdb1|/srv|xfs|8|17|10|512|5|5|0|0|0|0|0|0|0|0|0|0|0", "", ""});
        TKPmdList list;
        list.LoadFromLines(text);
        QCOMPARE(list.Count(), 2);
        TKLines written;
        list.SaveToLines(written);
        // Both samples have the same sda1 counters, so writing differences instead of raw counters
        // would turn them into zeros and fail here.
        QCOMPARE(written.toList(), text.toList());
    }

    // Sections one after the other, the middle one a list without samples.
    void fileRoundTrip()
    {
        TKPmdLists lists;
        lists.NewList().LoadFromLines(tabbed({"sload", "20070301 10:00:00", "0.50|0.25|0.10", "",
                                              "20070301 10:01:00", "1.50|0.75|0.20", "", "end"}));
        // Having a kind but no samples, this list is saved as its keyword and one empty line.
        lists.NewList().SetKind(TKPmdKind::pkCpu);
        lists.NewList().LoadFromLines(
            tabbed({"dinfo", "20070301 10:00:00",
                    "/dev/sda1|/|ext4|8|1|1000|4096|250|200|1|2|3|4|5|6|7|8|9|10|11", "", "end"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("20070315_140509.pmd"));
        lists.SaveToFile(path);
        const QByteArray written = readFile(path);
        QVERIFY(written.startsWith("sload\r\n20070301 10:00:00\r\n0.50\t0.25\t0.10\r\n\r\n"));
        // The three line ends before "cstatp" close the last record, the sample and the section.
        QVERIFY(written.contains("\r\n\r\n\r\ncstatp\r\n\r\ndinfo\r\n"));

        TKPmdLists back;
        back.LoadFromFile(path);
        QCOMPARE(back.Count(), 3);
        QCOMPARE(back[0].Kind(), TKPmdKind::pkLoad);
        QCOMPARE(back[0].Count(), 2);
        QCOMPARE(back[1].Kind(), TKPmdKind::pkCpu);
        QCOMPARE(back[1].Count(), 0);
        QCOMPARE(back[2].Kind(), TKPmdKind::pkDisk);
        // (1000 - 250) / 1000 is 75 percent; the neighbouring 200 would give 80.
        QCOMPARE(std::get<TKDiskPartitionItems>(back[2][0].Records)[0].UsePercent, 75);
        back.SaveToFile(path);
        QCOMPARE(readFile(path), written);

        // A damaged section is dropped; the others load.
        QVERIFY(writeFile(path, "bogus\r\nx\r\ny\r\n\r\n\r\n" + written));
        back.LoadFromFile(path);
        // Three also shows that loading replaces the lists already held instead of adding to them.
        QCOMPARE(back.Count(), 3);
    }
};

KORVA_TEST_CLASS(PmdTest)
#include "PmdTest.moc"
