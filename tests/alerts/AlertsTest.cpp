/*
 * Pins down how alerts are tested, stored and described, without the policy. It starts with a
 * single range, goes on to the conditions built from ranges, then to whole alerts and the lists
 * that hold them, and ends with the texts shown to the user. The byte comparisons fix the file
 * format: a change there means that saved files are read differently. The fill helper supplies one
 * populated alert that the storage and text tests share.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "alerts/KAlertText.h"
#include "alerts/KAlerts.h"
#include "platform/Error.h"
#include "platform/utFormats.h"

#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// The arguments follow the reading order: range(true, 10, asLess, asLessEqual, 90) means 10 <
// value <= 90.
TKAlertRange range(bool enabled, int64_t start, int8_t startSign, int8_t stopSign, int64_t stop)
{
    TKAlertRange r;
    r.Enabled = enabled;
    r.Start = start;
    r.StartSign = startSign;
    r.StopSign = stopSign;
    r.Stop = stop;
    return r;
}

// Gives the 32 bytes of one range as they stand in a file.
QByteArray bytesOf(const TKAlertRange& r)
{
    TKStream s;
    r.SaveToStream(s);
    return s.Data();
}

// A fully populated alert whose every range differs from the others.
void fill(TKAlert& a)
{
    a.SetDisplayName(QStringLiteral("web cpu"));
    a.SetDescription(QStringLiteral("too busy"));
    a.SetAlertType(atProcess);
    a.SetLevel(lvCritical);
    a.SetSources(AlertSourceBit(srcCpu) | AlertSourceBit(srcNetwork));
    a.SetCreated(39156.5);
    a.CpuCondition.Total = range(true, 10, asLess, asLessEqual, 90);
    // The reserved ranges get the numbers 1 to 6, so a range that is dropped or swapped on the way
    // to the file shows up in the bytes.
    a.CpuCondition.Reserved1 = range(false, 1, asEqual, asEqual, 2);
    a.CpuCondition.Reserved2 = range(false, 3, asEqual, asEqual, 4);
    a.CpuCondition.Reserved3 = range(false, 5, asEqual, asEqual, 6);
    a.MemoryCondition.Physical = range(true, 0, asLess, asLessEqual, 80);
    a.MemoryCondition.Swap = range(true, 0, asIgnore, asIgnore, 0);
    TKDiskPartitionCondition* p = a.DiskCondition.AddPartition();
    p->Major = 8;
    p->Minor = 1;
    p->Mount = QStringLiteral("/var");
    // 10 * 1024^3, which does not fit in 32 bits, so a bound cut short on saving would be noticed.
    // The -5 on the next range does the same for the sign.
    p->UsageRange = range(true, 10737418240, asLess, asIgnore, 0);
    p->ReadRange = range(true, -5, asLessEqual, asIgnore, 0);
    p->WriteRange = range(false, 0, asIgnore, asLess, 7);
    a.NetworkCondition.InterfaceName = QStringLiteral("eth0");
    a.NetworkCondition.Received = range(true, 0, asLess, asIgnore, 0);
    a.NetworkCondition.Sent = range(true, 0, asIgnore, asIgnore, 0);
    a.ProcessCondition.ProcessName = QStringLiteral("nginx");
    a.ProcessCondition.NotifyZombie = true;
    a.ProcessCondition.RunningCount = range(true, 1, asGreater, asIgnore, 0);
}

// Numbering starts at -1, and that first record is the one the Total range is compared with:
// cpu({60, 10}) gives processor -1 at 60 and processor 0 at 10.
TKCpuStatPItems cpu(std::initializer_list<double> users)
{
    TKCpuStatPItems items;
    int processor = -1;
    for (double user : users) {
        TKCpuStatPItem& r = items.Add();
        r.Processor = processor++;
        r.User = user;
    }
    return items;
}

// Puts the amounts at the positions in Values that the memory condition reads. Physical memory and
// swap each have a total and a free amount; what is used has to be worked out from them.
TKMemoryStat memory(int64_t total, int64_t free, int64_t swapTotal, int64_t swapFree,
                    int64_t buffers = 0, int64_t cached = 0)
{
    TKMemoryStat m;
    m.Values[0] = total;
    m.Values[1] = free;
    m.Values[2] = buffers;
    m.Values[3] = cached;
    m.Values[11] = swapTotal;
    m.Values[12] = swapFree;
    return m;
}

// Builds one record per pair with name and state alone, which is all that the process condition
// looks at here.
TKProcessStatItems processes(std::initializer_list<std::pair<const char*, char>> list)
{
    TKProcessStatItems items;
    for (const auto& [name, state] : list) {
        TKProcessStatItem& r = items.Add();
        r.Command = name;
        r.State = state;
    }
    return items;
}

} // namespace

// Lets Qt Test carry a range in a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(korva::TKAlertRange)

class AlertsTest : public QObject {
    Q_OBJECT

private slots:
    void rangeBlock()
    {
        // Enabled, padding, Start, signs, padding, Stop: little-endian and zero-padded.
        QCOMPARE(bytesOf(range(true, 10, asLess, asLessEqual, 90)).toHex(),
                 QByteArray("0100000000000000"
                            "0a00000000000000"
                            "feff000000000000"
                            "5a00000000000000"));
        QCOMPARE(bytesOf(range(false, -5, asIgnore, asGreater, 0)).toHex(),
                 QByteArray("0000000000000000"
                            "fbffffffffffffff"
                            "fd02000000000000"
                            "0000000000000000"));

        // Padding is ignored on reading and written as zero.
        QByteArray dirty = bytesOf(range(true, 10, asLess, asLessEqual, 90));
        // The gaps are bytes 1 to 7 after Enabled and 18 to 23 after the two signs. Bytes 1, 7, 18
        // and 23 are their first and last, so a field read too wide picks up the AA.
        for (int i : {1, 7, 18, 23})
            dirty[i] = char(0xAA);
        TKStream in(dirty);
        TKAlertRange read;
        read.LoadFromStream(in);
        QCOMPARE(read, range(true, 10, asLess, asLessEqual, 90));
        QCOMPARE(bytesOf(read), bytesOf(range(true, 10, asLess, asLessEqual, 90)));
    }

    // A range holds when both sides in use hold, Start sign value on the left and value sign Stop
    // on the right.
    void rangeTest_data()
    {
        QTest::addColumn<TKAlertRange>("r");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("holds");
        const TKAlertRange between = range(true, 10, asLess, asLessEqual, 90);
        QTest::newRow("10 < 10 <= 90") << between << 10.0 << false;
        // The fraction counts: cut to an integer, 10.5 would become 10 and fail the strict start.
        QTest::newRow("10 < 10.5 <= 90") << between << 10.5 << true;
        QTest::newRow("10 < 90 <= 90") << between << 90.0 << true;
        QTest::newRow("10 < 90.1 <= 90") << between << 90.1 << false;
        const TKAlertRange below = range(true, 0, asIgnore, asLess, 50);
        QTest::newRow("v < 50 at 49") << below << 49.0 << true;
        QTest::newRow("v < 50 at 50") << below << 50.0 << false;
        // An ignored side sets no limit at all; the Start of 0 does not keep out negative values.
        QTest::newRow("v < 50 at -1e9") << below << -1e9 << true;
        const TKAlertRange above = range(true, 80, asLessEqual, asIgnore, 0);
        QTest::newRow("80 <= v at 80") << above << 80.0 << true;
        QTest::newRow("80 <= v at 79") << above << 79.0 << false;
        // A range that ignores both sides sets no condition, and that counts as not holding,
        // although 50 lies between 0 and 100.
        QTest::newRow("both ignore") << range(true, 0, asIgnore, asIgnore, 100) << 50.0 << false;
        QTest::newRow("disabled") << range(false, 10, asLess, asLessEqual, 90) << 50.0 << false;
        QTest::newRow("= 5") << range(true, 5, asEqual, asEqual, 5) << 5.0 << true;
        // The start side, 5 = 5, holds, but 5 = 6 does not, and both are needed.
        QTest::newRow("= start only") << range(true, 5, asEqual, asEqual, 6) << 5.0 << false;
        // The count range of process alerts stores ">" for a minimum: Start > value.
        QTest::newRow("2 > 1") << range(true, 2, asGreater, asIgnore, 0) << 1.0 << true;
        // In the row above, 2 > 1 holds. With the value equal to the bound it no longer does, so a
        // minimum of 2 is met by exactly 2.
        QTest::newRow("2 > 2") << range(true, 2, asGreater, asIgnore, 0) << 2.0 << false;
        // On the right the value comes first: 3 >= 3.
        QTest::newRow("v >= 3") << range(true, 0, asIgnore, asGreaterEqual, 3) << 3.0 << true;
        // A sign outside the known set makes its side fail; it is not treated like asIgnore.
        QTest::newRow("unknown sign") << range(true, 0, 7, asIgnore, 0) << 1.0 << false;
        // 1 < 100 holds, yet it cannot make up for the unknown sign on the left.
        QTest::newRow("unknown and <")
            << range(true, 0, 7, asLess, 100) << 1.0 << false; // both sides needed
    }
    void rangeTest()
    {
        QFETCH(TKAlertRange, r);
        QFETCH(double, value);
        QFETCH(bool, holds);
        QCOMPARE(r.TestFloat(value, false), holds);
        // Whole values go through TestInt as well, and both must agree. 10.5 and 90.1 are skipped
        // because the cast would turn them into 10 and 90, which are other cases.
        if (value == double(int64_t(value)))
            QCOMPARE(r.TestInt(int64_t(value), false), holds);
    }

    void rangeDisabledAnswer()
    {
        const TKAlertRange off = range(false, 10, asLess, asLessEqual, 90);
        // The second argument is the answer of a disabled range, whatever the value: 1000 and -1
        // both lie outside 10 to 90, yet the result is true.
        QVERIFY(off.TestInt(1000, true));
        QVERIFY(off.TestFloat(-1, true));
        // 64-bit values compare as integers, not through a double.
        const TKAlertRange big = range(true, 9007199254740992, asLess, asIgnore, 0);
        // The bound is 2^53 and the value 2^53 + 1, which a double cannot hold: it rounds to 2^53,
        // so the strict comparison fails in TestFloat and holds in TestInt.
        QVERIFY(big.TestInt(9007199254740993, false));
        QVERIFY(!big.TestFloat(9007199254740993.0, false));
    }

    // A side that is ignored drops out together with its number, but the space beside the name
    // stays, so "0 < Cpu Usage " ends in a blank. A range that cannot hold gives an empty text.
    void rangeText_data()
    {
        QTest::addColumn<TKAlertRange>("r");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << range(true, 10, asLess, asLessEqual, 90)
                              << QStringLiteral("10 < Cpu Usage <= 90");
        QTest::newRow("left only")
            << range(true, 0, asLess, asIgnore, 0) << QStringLiteral("0 < Cpu Usage ");
        QTest::newRow("right only")
            << range(true, 0, asIgnore, asLess, 5) << QStringLiteral(" Cpu Usage < 5");
        QTest::newRow("none") << range(true, 1, asIgnore, asIgnore, 2) << QString();
        QTest::newRow("disabled") << range(false, 10, asLess, asLess, 90) << QString();
    }
    void rangeText()
    {
        QFETCH(TKAlertRange, r);
        QFETCH(QString, text);
        QCOMPARE(AlertRangeText(r, QStringLiteral("Cpu Usage")), text);
    }

    // A memory alert watches what programs hold: buffers and page cache are given back on demand.
    void memoryAlertLeavesCacheOut_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("buffers");
        QTest::addColumn<qint64>("cached");
        QTest::addColumn<bool>("fires");
        // 10 % used; total - free would say 95 %.
        QTest::newRow("large page cache")
            << qint64(50000) << qint64(50000) << qint64(800000) << false;
        // 1000000 - 50000 leaves 950000 in use, 95 %, with nothing to subtract for buffers or
        // cache.
        QTest::newRow("held by programs") << qint64(50000) << qint64(0) << qint64(0) << true;
        // 1000000 - 50000 - 20000 - 30000 = 900000, exactly 90 %, and the limit itself counts.
        QTest::newRow("at the limit") << qint64(50000) << qint64(20000) << qint64(30000) << true;
        // One unit more in the cache gives 899999, or 89.9999 %. It must not be rounded up to 90.
        QTest::newRow("below the limit")
            << qint64(50000) << qint64(20000) << qint64(30001) << false;
    }
    void memoryAlertLeavesCacheOut()
    {
        QFETCH(qint64, free);
        QFETCH(qint64, buffers);
        QFETCH(qint64, cached);
        TKMemoryCondition m;
        m.Physical = range(true, 90, asLessEqual, asIgnore, 0); // 90 % or more
        // Swap is disabled so that the physical range decides alone; the swap total passed below
        // is 0.
        m.Swap = range(false, 0, asIgnore, asIgnore, 0);
        QTEST(m.Test(memory(1000000, free, 0, 0, buffers, cached)), "fires");
    }

    // Takes each condition from holding to not holding by changing one thing at a time, so a
    // failing line points at one rule.
    void conditions()
    {
        TKCpuCondition c;
        c.Total = range(true, 50, asLessEqual, asIgnore, 0);
        QVERIFY(c.Test(cpu({60, 10})));
        // The first record, 40, misses the limit of 50; the 90 of the second record is not
        // considered.
        QVERIFY(!c.Test(cpu({40, 90})));
        QVERIFY(!c.Test(cpu({60}))); // one record never satisfies
        // With both sides ignored the range cannot hold, even for values that passed before.
        c.Total.StopSign = asIgnore;
        c.Total.StartSign = asIgnore;
        QVERIFY(!c.Test(cpu({60, 10})));

        TKMemoryCondition m;
        m.Physical = range(true, 0, asLess, asLessEqual, 80);
        m.Swap = range(true, 0, asIgnore, asIgnore, 0); // left out of the combination
        QVERIFY(m.Test(memory(1000, 500, 0, 0)));       // 50 %
        QVERIFY(!m.Test(memory(1000, 100, 0, 0)));      // 90 %
        QVERIFY(!m.Test(memory(0, 0, 0, 0)));           // no total: 0 %, not above 0
        m.Swap = range(true, 50, asLessEqual, asIgnore, 0);
        // Swap use is 100 - 90 = 10 %, below 50. Physical memory still holds at 50 %, so this
        // shows that both enabled ranges must hold.
        QVERIFY(!m.Test(memory(1000, 500, 100, 90)));
        // 100 - 40 = 60 % of swap in use, and now both hold.
        QVERIFY(m.Test(memory(1000, 500, 100, 40)));
        m.Physical.Enabled = m.Swap.Enabled = false;
        QVERIFY(!m.Test(memory(1000, 500, 100, 40))); // nothing takes part

        TKDiskPartitionItems disks;
        TKDiskPartitionItem& sda = disks.Add();
        sda.Major = 8;
        sda.Minor = 1;
        sda.Rio = 100;
        sda.Wio = 5;
        sda.Used = 2048;
        TKDiskPartitionCondition d;
        d.Major = 8;
        d.Minor = 1;
        // 50 < 100 reads holds, and the disabled write range is left out, so TestIO succeeds on
        // reads alone.
        d.ReadRange = range(true, 50, asLess, asIgnore, 0);
        d.WriteRange = range(false, 0, asIgnore, asIgnore, 0);
        // 1024 < 2048 bytes used. Usage has a test of its own and does not depend on the read and
        // write ranges.
        d.UsageRange = range(true, 1024, asLess, asIgnore, 0);
        QVERIFY(d.TestIO(disks));
        QVERIFY(d.TestUsage(disks));
        d.WriteRange = range(true, 10, asLess, asIgnore, 0); // 5 writes: fails now
        QVERIFY(!d.TestIO(disks));
        d.Minor = 2; // no such partition
        QVERIFY(!d.TestIO(disks));
        QVERIFY(!d.TestUsage(disks));

        TKNetDeviceStatItems net;
        // Two replies are loaded because the condition works on the growth between them: 1600 -
        // 1000 = 600 received.
        net.LoadFromReply(TKLines({"h", "eth0\t1000\t0\t0\t0\t0\t500\t0\t0\t0\t0"}));
        net.LoadFromReply(TKLines({"h", "eth0\t1600\t0\t0\t0\t0\t900\t0\t0\t0\t0"}));
        TKNetworkCondition n;
        n.InterfaceName = QStringLiteral("eth0");
        n.Received = range(true, 600, asLessEqual, asIgnore, 0); // the difference, 600
        n.Sent.Enabled = false;
        QVERIFY(n.Test(net));
        // One more than the growth of 600, so 601 <= 600 fails.
        n.Received.Start = 601;
        QVERIFY(!n.Test(net));
        n.Received.Enabled = false;
        QVERIFY(!n.Test(net)); // both disabled
        n.InterfaceName = QStringLiteral("ETH0");
        // Any growth from 0 up would satisfy this range, so only the unmatched name can make the
        // test fail.
        n.Received = range(true, 0, asLessEqual, asIgnore, 0);
        QVERIFY(!n.Test(net)); // names are case-sensitive
    }

    // The condition holds when something is wrong: too few processes, too many, or a zombie when
    // zombies are to be noticed.
    void processCondition_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<char>("state");
        QTest::addColumn<bool>("zombie");
        QTest::addColumn<bool>("holds");
        // Minimum 2 (start side in use), maximum Ignore.
        QTest::newRow("none") << 0 << 'S' << false << true;
        // 2 > 1 holds: one process is fewer than the minimum of two.
        QTest::newRow("one") << 1 << 'S' << false << true;
        QTest::newRow("two") << 2 << 'S' << false << false;
        QTest::newRow("two, zombie ignored") << 2 << 'Z' << false << false;
        // The count is right, 2 > 2 fails, so the zombie state alone makes the condition hold.
        QTest::newRow("two, zombie noticed") << 2 << 'Z' << true << true;
        QTest::newRow("two, lower z") << 2 << 'z' << true << true;
    }
    void processCondition()
    {
        QFETCH(int, running);
        QFETCH(char, state);
        QFETCH(bool, zombie);
        QFETCH(bool, holds);
        // A bash process is there in every row, so a count that ignored the name would be one too
        // high.
        TKProcessStatItems records = processes({{"bash", 'S'}});
        for (int i = 0; i < running; ++i)
            records.Append(processes({{"nginx", state}})[0]);
        TKProcessCondition c;
        c.ProcessName = QStringLiteral("nginx");
        c.NotifyZombie = zombie;
        c.RunningCount = range(true, 2, asGreater, asIgnore, 0);
        QCOMPARE(c.Test(records), holds);
        // The maximum is also read with the bound first: 1 < running, so one nginx is fine and two
        // are too many. TestInt would read the same range as running < 1, so the two readings must
        // not be mixed up.
        c.RunningCount = range(true, 0, asIgnore, asLess, 1); // maximum 1
        QCOMPARE(c.Test(records), running > 1 || (zombie && running > 0 && state != 'S'));
    }

    // A null source raises an error and is not silently ignored, and the disk condition also
    // refuses to be its own source.
    void assignErrors()
    {
        TKCpuCondition cpuCondition;
        TKDiskCondition disk;
        QCOMPARE(errorOf([&] { cpuCondition.Assign(nullptr); }),
                 QStringLiteral("cannot assign nil"));
        QCOMPARE(errorOf([&] { disk.Assign(nullptr); }),
                 QStringLiteral("cannot assign nil or self"));
        QCOMPARE(errorOf([&] { disk.Assign(&disk); }), QStringLiteral("cannot assign nil or self"));
    }

    // The expected bytes are spelled out by hand, so any change in the order, width or sign of a
    // field fails here even if saving and loading still agree with each other.
    void alertRecordGolden()
    {
        TKAlert a;
        fill(a);
        TKStream s;
        a.SaveToStream(s);
        const QByteArray expected =
            integer(1) + wide(QStringLiteral("web cpu")) + wide(QStringLiteral("too busy")) +
            integer(1) + integer(3) + integer(1) + integer(0) + integer(0) + integer(1) +
            hex("00000000901ee340") +
            // CPU: Total, then the three reserved ranges
            hex("0100000000000000"
                "0a00000000000000"
                "feff000000000000"
                "5a00000000000000") +
            hex("0000000000000000"
                "0100000000000000"
                "0000000000000000"
                "0200000000000000") +
            hex("0000000000000000"
                "0300000000000000"
                "0000000000000000"
                "0400000000000000") +
            hex("0000000000000000"
                "0500000000000000"
                "0000000000000000"
                "0600000000000000") +
            // Memory: Physical, Swap
            hex("0100000000000000"
                "0000000000000000"
                "feff000000000000"
                "5000000000000000") +
            hex("0100000000000000"
                "0000000000000000"
                "fdfd000000000000"
                "0000000000000000") +
            // Disk: one partition; usage comes before read and write
            integer(1) + integer(8) + integer(1) + wide(QStringLiteral("/var")) +
            hex("0100000000000000"
                "0000008002000000"
                "fefd000000000000"
                "0000000000000000") +
            hex("0100000000000000"
                "fbffffffffffffff"
                "fffd000000000000"
                "0000000000000000") +
            hex("0000000000000000"
                "0000000000000000"
                "fdfe000000000000"
                "0700000000000000") +
            // Network: Received, Sent
            wide(QStringLiteral("eth0")) +
            hex("0100000000000000"
                "0000000000000000"
                "fefd000000000000"
                "0000000000000000") +
            hex("0100000000000000"
                "0000000000000000"
                "fdfd000000000000"
                "0000000000000000") +
            // Process
            wide(QStringLiteral("nginx")) + integer(1) +
            hex("0100000000000000"
                "0100000000000000"
                "02fd000000000000"
                "0000000000000000");
        // Hex strings make the place of a difference readable when the comparison fails.
        QCOMPARE(s.Data().toHex(), expected.toHex());

        TKStream in(s.Data());
        TKAlert b;
        b.LoadFromStream(in);
        // Loading must use up exactly what saving wrote, because in a list the next record starts
        // right there.
        QVERIFY(in.AtEnd());
        TKStream again;
        // Saving the loaded alert again and comparing bytes covers all stored fields without
        // naming them one by one.
        b.SaveToStream(again);
        QCOMPARE(again.Data(), s.Data());
    }

    // A count below zero must load as no partitions, with the fields behind it still read from the
    // right place.
    void negativePartitionCount()
    {
        TKAlert a;
        fill(a);
        TKStream s;
        a.SaveToStream(s);
        QByteArray data = s.Data();
        // The count follows the six ranges of the CPU and memory conditions.
        const int countAt = 4 + (4 + 14) + (4 + 16) + 4 + 4 + 16 + 8 + 6 * 32;
        // The offset comes to 266. A text is a 4-byte length and two bytes per character, so the 7
        // letters of the name take 4 + 14 bytes. Finding the count of 1 here confirms the sum
        // before anything is replaced.
        QCOMPARE(data.mid(countAt, 4), integer(1));
        // Two numbers, the mount text of 4 + 8 bytes and three ranges of 32 make 116 bytes for the
        // single partition.
        const QByteArray partition = data.mid(countAt + 4, 4 + 4 + 4 + 8 + 3 * 32);
        // The partition goes together with its count, so the network condition follows the -5
        // directly. A loader that read even one partition would take the wrong bytes for the
        // interface name.
        data.replace(countAt, 4 + partition.size(), integer(-5));
        TKStream in(data);
        TKAlert b;
        b.LoadFromStream(in);
        QCOMPARE(b.DiskCondition.Count(), 0);
        QCOMPARE(b.NetworkCondition.InterfaceName, QStringLiteral("eth0"));
        QCOMPARE(b.ProcessCondition.ProcessName, QStringLiteral("nginx"));
    }

    void setterNotifiesOnlyOnChange()
    {
        TKAlertList list;
        auto* a = new TKAlert;
        list.Add(a);
        int calls = 0;
        // Set after the Add, so that the Add is not counted; Modified is cleared next for the same
        // reason.
        list.OnChange = [&](TKSerializerList*) { ++calls; };
        list.Modified = false;
        // These four calls set what a new alert already has: an empty name, enabled, lvInfo and
        // its own creation time.
        a->SetDisplayName(QString());
        a->SetEnabled(true);
        a->SetLevel(lvInfo);
        a->SetCreated(a->Created());
        QCOMPARE(calls, 0);
        QVERIFY(!list.Modified);
        a->SetDisplayName(QStringLiteral("x"));
        a->SetLevel(lvMajor);
        a->SetSources(AlertSourceBit(srcMemory));
        // One call per real change: name, level and sources.
        QCOMPARE(calls, 3);
        QVERIFY(list.Modified);
        // The callback refers to calls, which is destroyed before the list, so it is taken off
        // while both still exist.
        list.OnChange = nullptr;
    }

    void listsRoundTrip()
    {
        TKAlertList alerts;
        alerts.Host.Name = QStringLiteral("web");
        alerts.Host.Address = QStringLiteral("10.0.0.5");
        alerts.Host.Username = QStringLiteral("root");
        alerts.Host.Password = QStringLiteral("pw");
        auto* a = new TKAlert;
        fill(*a);
        // So many digits show whether the time is stored as a full double; a rounded one would
        // fail the exact comparison below.
        a->SetCreated(39156.123456789123);
        alerts.Add(a);
        auto* second = new TKAlert;
        // The same name as the first alert on purpose: only the creation time tells the two apart.
        second->SetDisplayName(QStringLiteral("web cpu"));
        second->SetCreated(39157.25);
        alerts.Add(second);

        TKStream s;
        alerts.SaveToStream(s);
        // The fifth byte is 41 here and 48 in a history list; the rest of these 12 bytes is the
        // same in both.
        QCOMPARE(s.Data().left(12).toHex(), QByteArray("45204b00410001002000"
                                                       "4620"));
        TKAlertList loaded;
        TKStream in(s.Data());
        loaded.LoadFromStream(in);
        QCOMPARE(loaded.Count(), 2);
        QCOMPARE(loaded.Host.Address, QStringLiteral("10.0.0.5"));
        QCOMPARE(loaded.Host.Password, QStringLiteral("pw"));
        QCOMPARE(loaded.Alerts(0)->Created(), 39156.123456789123); // to the last bit
        QCOMPARE(loaded.Alerts(0)->CpuCondition.Reserved3, a->CpuCondition.Reserved3);
        QVERIFY(loaded.Alerts(0)->DiskCondition == a->DiskCondition);
        // The lookup needs both the name and the exact creation time. It gives the second alert
        // although the first has the same name, and -1 when the case of the name differs.
        QCOMPARE(loaded.IndexOfAlert(QStringLiteral("web cpu"), 39157.25), 1);
        QCOMPARE(loaded.IndexOfAlert(QStringLiteral("WEB CPU"), 39157.25), -1);
        QCOMPARE(loaded.IndexOfCreated(39156.123456789123), 0);
        QCOMPARE(loaded.IndexOfCreated(39156.5), -1);

        // A copy is deep: the copy's partitions are its own.
        TKAlertList copy;
        // Assign takes over the host as well as the alerts.
        copy.Assign(&alerts);
        QCOMPARE(copy.Host.Address, QStringLiteral("10.0.0.5"));
        copy.Alerts(0)->DiskCondition.Partitions(0)->Mount = QStringLiteral("/other");
        // The original keeps its mount, so the copy's partitions are not shared with it.
        QCOMPARE(a->DiskCondition.Partitions(0)->Mount, QStringLiteral("/var"));
    }

    void historyGolden()
    {
        TKAlertHistoryList list;
        list.FirstStamp = 39000.0;
        list.SecondStamp = 39001.0;
        auto* entry = new TKAlertHistory;
        TKAlert alert;
        fill(alert);
        // An entry can be assigned from a plain alert: it takes the alert's fields, while
        // OccurredTime and Seen are its own and are set afterwards.
        entry->Assign(&alert);
        entry->OccurredTime = 39157.25;
        entry->Seen = true;
        list.Add(entry);
        QCOMPARE(entry->Created(), 39156.5);
        QCOMPARE(entry->ProcessCondition.ProcessName, QStringLiteral("nginx"));

        TKStream s;
        list.SaveToStream(s);
        TKStream hostRecord;
        // The host and alert parts come from their own SaveToStream, so the bytes spelled out
        // below are what the list adds: the header, the two stamps, the count, and the time and
        // seen flag behind each alert record.
        list.Host.SaveToStream(hostRecord, false);
        TKStream alertRecord;
        alert.SaveToStream(alertRecord);
        QCOMPARE(s.Data().toHex(),
                 (hex("45204b00480001002000"
                      "4620") +
                  hostRecord.Data() + hex("00000000000be340") + hex("00000000200be340") +
                  integer(1) + alertRecord.Data() + hex("00000000a81ee340") + integer(1))
                     .toHex());

        TKAlertHistoryList loaded;
        TKStream in(s.Data());
        loaded.LoadFromStream(in);
        QCOMPARE(loaded.FirstStamp, 39000.0);
        QCOMPARE(loaded.SecondStamp, 39001.0);
        QCOMPARE(loaded.IndexOfHistory(QStringLiteral("web cpu"), 39156.5, 39157.25), 0);
        // Name and creation time match, but the time of occurrence does not. One alert can have
        // many entries, and this time tells them apart.
        QCOMPARE(loaded.IndexOfHistory(QStringLiteral("web cpu"), 39156.5, 39157.0), -1);
        QVERIFY(loaded.Histories(0)->Seen);

        // A history list file is refused as an alert list.
        TKAlertList wrong;
        // The stream is built again from the same bytes because the first one has been read to its
        // end.
        TKStream again(s.Data());
        QCOMPARE(errorOf([&] { wrong.LoadFromStream(again); }),
                 QStringLiteral("Wrong alert format"));
    }

    // The alert type decides which sections appear, so one alert is described three times with its
    // type and sources changed in between.
    void texts()
    {
        TKAlert a;
        fill(a);
        a.SetAlertType(atPerformance);
        const QString created = FormatDateTime(DaysToDateTime(39156.5));
        const QString rule(47, QLatin1Char('-'));
        // Memory has ranges set too, but it is not among the sources and is left out. The Sent
        // range ignores both sides, so the network line shows Rcvd alone.
        QCOMPARE(AlertText(a),
                 QStringLiteral("Display Name: web cpu\r\n") + rule +
                     QStringLiteral("\r\nType: Performance\r\nSources: Cpu Usage\r\nNetwork "
                                    "Usage\r\n\r\nCreated: ") +
                     created + QStringLiteral("\r\n") + QStringLiteral("\r\n") + rule +
                     QStringLiteral("\r\nCpu: 10 < Cpu Usage <= 90") + QStringLiteral("\r\n") +
                     rule + QStringLiteral("\r\nNetwork: 0 < Rcvd \r\n"));

        a.SetAlertType(atProcess);
        a.SetSources(0);
        // With no sources the text goes straight to the count range, 1 > Running, and the zombie
        // line.
        QVERIFY(AlertText(a).endsWith(
            QStringLiteral("\r\n\r\n1 > Running \r\nNotify when process state is Z(Zombie)")));

        a.SetAlertType(atDisk);
        a.SetSources(AlertSourceBit(srcCpu)); // not shown for disk alerts
        // Usage is shown as a rounded size, 10737418240 bytes as 10 GB; the read and write ranges
        // of the partition do not appear.
        QVERIFY(AlertText(a).endsWith(QStringLiteral("Created: ") + created +
                                      QStringLiteral("\r\n\r\n") + rule +
                                      QStringLiteral("\r\n/var Partition: higher than 10 GB")));

        TKAlertHistory h;
        // The history text is the alert's text with the time of occurrence added under another
        // rule, so a change to AlertText shows in both.
        h.Assign(&a);
        h.OccurredTime = 39157.25;
        QCOMPARE(AlertHistoryText(h), AlertText(a) + QStringLiteral("\r\n\r\n") + rule +
                                          QStringLiteral("\r\nOccurred Time: ") +
                                          FormatDateTime(DaysToDateTime(39157.25)));
    }
};

KORVA_TEST_CLASS(AlertsTest)
#include "AlertsTest.moc"
