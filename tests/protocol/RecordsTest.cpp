/*
 * Checks how tab-separated text records become typed values, how those values are written back,
 * and which figures are derived from them. Most tests are table-driven: a slot ending in _data
 * fills rows, and Qt Test runs the slot of the same name once per row. Records are written with
 * "|" and turned into tab-separated lines before they reach a parser. List parsers are handed a
 * whole reply, heading included, and are judged mainly by how many records survive. Each test
 * builds its own objects, so no state passes from one to another; where a previous sample matters,
 * the test loads both samples itself, in order.
 */
#include "TestMain.h"

#include "platform/Error.h"
#include "protocol/KTypes.h"

#include <QTest>

#include <limits>

using namespace korva;

namespace {

// Reply text lines: a heading, then the given records ("|" stands for TAB to keep tables legible).
TKLines reply(const QList<QByteArray>& records)
{
    // List parsers take the first line as the heading and do not count it, so without this entry
    // the first record would be lost.
    TKLines lines{"heading"};
    // Each record is copied on purpose: replace() changes the array in place, and the caller's
    // list is const.
    for (QByteArray r : records)
        lines.append(r.replace('|', '\t'));
    return lines;
}

// Takes its argument by value because replace() edits in place; the caller keeps the "|" form,
// which partitionDerivedFields converts again later for its comparison.
QByteArray tabs(QByteArray text)
{
    return text.replace('|', '\t');
}

} // namespace

// Qt Test finds the private slots through the meta-object, so Q_OBJECT is required, and because
// the class lives in a .cpp file the generated .moc has to be included after its definition.
class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    // A run of tabs acts as one separator and tabs at either end add nothing, so a record cannot
    // carry an empty field: a||b gives two fields, not three. Blanks are not separators and stay
    // in the field text.
    void fieldSplitting_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::newRow("plain") << QByteArray("a|b|c") << QList<QByteArray>{"a", "b", "c"};
        QTest::newRow("tab run") << QByteArray("a||b") << QList<QByteArray>{"a", "b"};
        QTest::newRow("edges") << QByteArray("|a|b|") << QList<QByteArray>{"a", "b"};
        QTest::newRow("blanks kept") << QByteArray(" a | b") << QList<QByteArray>{" a ", " b"};
        QTest::newRow("empty") << QByteArray("") << QList<QByteArray>{};
        QTest::newRow("only tabs") << QByteArray("|||") << QList<QByteArray>{};
    }
    void fieldSplitting()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, fields);
        const QByteArray text = tabs(line); // the fields are views into it
        const TKFields f(view(text));
        // The count is compared first because QCOMPARE leaves the test on a mismatch, which keeps
        // fields[i] in range in the loop below.
        QCOMPARE(f.count(), fields.size());
        for (int i = 0; i < f.count(); ++i)
            QCOMPARE(f.text(i), TKText(view(fields[i])));
    }

    // The int32 and real columns mean something only where the matching Ok flag is true; the zeros
    // in the other rows are fillers. Whole numbers accept a leading blank but not a trailing one,
    // while the floating point conversion accepts both and refuses inf and nan.
    void numberConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("int32Ok");
        QTest::addColumn<qint64>("int32");
        QTest::addColumn<bool>("int64Ok");
        QTest::addColumn<bool>("doubleOk");
        QTest::addColumn<double>("real");
        QTest::newRow("plain") << QByteArray("42") << true << 42LL << true << true << 42.0;
        QTest::newRow("signs") << QByteArray("-7") << true << -7LL << true << true << -7.0;
        QTest::newRow("plus") << QByteArray("+7") << true << 7LL << true << true << 7.0;
        QTest::newRow("leading blank") << QByteArray(" 7") << true << 7LL << true << true << 7.0;
        QTest::newRow("trailing blank") << QByteArray("7 ") << false << 0LL << false << true << 7.0;
        QTest::newRow("int32 max")
            << QByteArray("2147483647") << true << 2147483647LL << true << true << 2147483647.0;
        // One above the int32 maximum of 2147483647, so only the 32-bit conversion may fail.
        QTest::newRow("int32 over")
            << QByteArray("2147483648") << false << 0LL << true << true << 2147483648.0;
        // This is 2^63, one above the int64 maximum. Both integer conversions must fail, while a
        // double holds the value exactly, so the comparison needs no tolerance.
        QTest::newRow("int64 over") << QByteArray("9223372036854775808") << false << 0LL << false
                                    << true << 9223372036854775808.0;
        QTest::newRow("decimal") << QByteArray("12.25") << false << 0LL << false << true << 12.25;
        QTest::newRow("exponent") << QByteArray("1.5e2") << false << 0LL << false << true << 150.0;
        QTest::newRow("comma") << QByteArray("12,5") << false << 0LL << false << false << 0.0;
        QTest::newRow("word") << QByteArray("abc") << false << 0LL << false << false << 0.0;
        QTest::newRow("inf") << QByteArray("inf") << false << 0LL << false << false << 0.0;
        QTest::newRow("nan") << QByteArray("nan") << false << 0LL << false << false << 0.0;
        QTest::newRow("double sign") << QByteArray("+-1") << false << 0LL << false << false << 0.0;
        QTest::newRow("empty") << QByteArray("") << false << 0LL << false << false << 0.0;
    }
    void numberConversion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, int32Ok);
        QFETCH(qint64, int32);
        QFETCH(bool, int64Ok);
        QFETCH(bool, doubleOk);
        QFETCH(double, real);
        int32_t i32 = 0;
        int64_t i64 = 0;
        double d = 0;
        QCOMPARE(toInt32(view(text), i32), int32Ok);
        // The converted value is checked only after success; what a failed conversion leaves in
        // its output is deliberately not pinned down.
        if (int32Ok)
            QCOMPARE(qint64(i32), int32);
        QCOMPARE(toInt64(view(text), i64), int64Ok);
        QCOMPARE(toDouble(view(text), d), doubleOk);
        if (doubleOk)
            QCOMPARE(d, real);
    }

    // An empty error column means the line must load. In the rows with an error text, load15 is a
    // filler that is never compared.
    void loadAvg_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("load15");
        QTest::newRow("three") << QByteArray("0.10|0.20|0.30") << QString() << 0.30;
        QTest::newRow("tab run") << QByteArray("0.10||0.20|0.30") << QString() << 0.30;
        // Exactly three fields are required: two and four give the same format error, whereas a
        // bad number among three fields is reported with the offending text.
        QTest::newRow("two") << QByteArray("0.10|0.20") << QStringLiteral("invalid sload format")
                             << 0.0;
        QTest::newRow("four") << QByteArray("1|2|3|4") << QStringLiteral("invalid sload format")
                              << 0.0;
        QTest::newRow("not a number")
            << QByteArray("1|x|3") << QStringLiteral("'x' is not a valid floating point value")
            << 0.0;
    }
    void loadAvg()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, error);
        QFETCH(double, load15);
        TKLoadAvg load;
        try {
            // The array returned by tabs() is a temporary that lives until the end of this
            // statement, so the view into it holds for the whole call but not beyond.
            load.LoadFromLine(view(tabs(line)));
            // Reached only when nothing was thrown, so a row that names an error fails here
            // instead of passing unnoticed.
            QVERIFY2(error.isEmpty(), "expected an error");
            QCOMPARE(load.Load15, load15);
        } catch (const Error& e) {
            QCOMPARE(e.message(), error);
        }
    }

    void writers()
    {
        QCOMPARE((TKLoadAvg{0.5, 1.25, 2}.SaveToLine()), TKText("0.50\t1.25\t2.00"));
        // 0.125 and 84.375 are exact in binary and lie halfway between two results; ties go to the
        // even digit, giving 0.12 and 84.38. The first field is an integer and gets no decimals.
        QCOMPARE((TKCpuStatPItem{-1, 10, 0.125, 5.5, 84.375}.SaveToLine()),
                 TKText("-1\t10.00\t0.12\t5.50\t84.38"));

        TKMemoryStat memory;
        // Gives every value a different number, -1, 999, 1999 and so on, so that a swapped or
        // missing column shows up in the round trip; the first also covers a negative number.
        for (int i = 0; i < TKMemoryStat::kValueCount; ++i)
            memory.Values[std::size_t(i)] = int64_t(i) * 1000 - 1;
        TKMemoryStat back;
        back.LoadFromLine(memory.SaveToLine());
        QCOMPARE(back, memory);

        TKLoadAvgItems loads;
        loads.Append({1.234, 5, 6});
        loads.Append({0, 0, 0.005});
        TKLines written;
        loads.SaveToLines(written);
        // SaveToLines writes records only, while LoadFromLines expects a heading first, so one has
        // to be put in front before reading back.
        TKLines lines{"sload"};
        lines.append(written);
        TKLoadAvgItems read;
        read.LoadFromLines(lines);
        QCOMPARE(read.Count(), 2);
        // Writing keeps two decimals, so 1.234 comes back as 1.23. A round trip of load averages
        // is therefore not exact, and the lists are not compared as a whole.
        QCOMPARE(read[0].Load1, 1.23);
    }

    void memory()
    {
        TKMemoryStat m;
        // A known filler shows afterwards which values the failing load has touched.
        m.Values.fill(7);
        // Fifteen fields: values 0 to 12 change, then the format error.
        QByteArray fifteen = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15";
        try {
            m.LoadFromLine(view(tabs(fifteen)));
            QFAIL("expected an error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid memory data format"));
        }
        // The load stores as it goes and does not roll back: field n lands in Values[n - 1] up to
        // index 12. Index 13 still holds the filler 7, although the line has a fourteenth field. A
        // caller that catches the error is left with a mix of new and old values.
        QCOMPARE(m.Values[0], 1);
        QCOMPARE(m.Values[12], 13);
        QCOMPARE(m.Values[13], 7);

        QByteArray full;
        // The number minus 100 is the index, so the accessors below reveal their positions:
        // MemTotal is value 0, SwapFree 12 and VmUsed 20. The tab after the last number adds no
        // field.
        for (int i = 0; i < 22; ++i)
            full += QByteArray::number(100 + i) + '\t';
        m.LoadFromLine(view(full));
        QCOMPARE(m.MemTotal(), 100);
        QCOMPARE(m.SwapFree(), 112);
        QCOMPARE(m.VmUsed(), 120);

        TKMemoryStatItems history;
        // A record with too few fields throws when loaded alone, but in a list it is just dropped
        // and loading goes on, so the two full records around it remain.
        history.LoadFromLines({"minfo", full, "1\t2", full});
        QCOMPARE(history.Count(), 2);
    }

    // Used memory leaves out buffers and page cache, as `free` does; the pie's three parts make
    // up the total whatever the record holds.
    void memoryUse_data()
    {
        QTest::addColumn<QList<qint64>>("values"); // MemTotal, MemFree, Buffers, Cached
        QTest::addColumn<qint64>("used");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QList<qint64>>("parts"); // used, buffers and cache, free
        constexpr qint64 big = std::numeric_limits<int64_t>::max();
        // total - free would say 95 %.
        QTest::newRow("large page cache")
            << QList<qint64>{1000000, 50000, 50000, 800000} << qint64(100000) << 10.0
            << QList<qint64>{100000, 850000, 50000};
        QTest::newRow("no cache") << QList<qint64>{1000, 250, 0, 0} << qint64(750) << 75.0
                                  << QList<qint64>{750, 0, 250};
        // A total of zero must give 0 percent rather than a division by zero.
        QTest::newRow("no total") << QList<qint64>{0, 0, 0, 0} << qint64(0) << 0.0
                                  << QList<qint64>{0, 0, 0};
        QTest::newRow("free above total")
            << QList<qint64>{100, 150, 0, 0} << qint64(0) << 0.0 << QList<qint64>{0, 0, 100};
        // Figures of different moments that overlap: nothing is used, nothing is negative.
        QTest::newRow("cache above what is not free")
            << QList<qint64>{1000, 200, 500, 500} << qint64(0) << 0.0 << QList<qint64>{0, 800, 200};
        // Negative free and buffers count as 0, leaving 1000 - 0 - 0 - 100 = 900 used, which is 90
        // percent.
        QTest::newRow("negative parts count as none")
            << QList<qint64>{1000, -5, -big, 100} << qint64(900) << 90.0
            << QList<qint64>{900, 100, 0};
        // Free is the lowest int64 and counts as 0. Buffers plus cache would be twice the int64
        // maximum, so a plain addition would overflow; the expected sum is capped at the total.
        QTest::newRow("extremes do not overflow") << QList<qint64>{big, -big - 1, big, big}
                                                  << qint64(0) << 0.0 << QList<qint64>{0, big, 0};
        // A negative total is treated as 0, which also caps the free part at 0.
        QTest::newRow("negative total")
            << QList<qint64>{-100, 10, 0, 0} << qint64(0) << 0.0 << QList<qint64>{0, 0, 0};
    }
    void memoryUse()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(qint64, used);
        QFETCH(double, percent);
        QFETCH(QList<qint64>, parts);
        TKMemoryStat m;
        // The column order matches the first four values of the record: total, free, buffers,
        // cached.
        for (int i = 0; i < 4; ++i)
            m.Values[std::size_t(i)] = values[i];
        QCOMPARE(m.MemUsed(), used);
        QCOMPARE(m.MemUsedPercent(), percent);
        // Available is whatever is not used, so buffers and cache count towards it: in the first
        // row 1000000 - 100000 = 900000, far more than the 50000 that are free.
        QCOMPARE(m.MemAvailable(), std::max<qint64>(values[0], 0) - used);
        // Free is capped at the total first, then buffers and cache at what remains, and used gets
        // the rest. With 1000, 200, 500, 500 that is 200 free, 800 of the 1000 cached, and 0 used.
        const auto split = m.MemParts();
        QCOMPARE((QList<qint64>{split[0], split[1], split[2]}), parts);
    }

    void swapUse_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<double>("percent");
        QTest::newRow("three quarters") << qint64(400) << qint64(100) << qint64(300) << 75.0;
        QTest::newRow("no swap") << qint64(0) << qint64(0) << qint64(0) << 0.0;
        // Free above the total gives 0 used, not -50.
        QTest::newRow("free above total") << qint64(100) << qint64(150) << qint64(0) << 0.0;
    }
    void swapUse()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(qint64, used);
        TKMemoryStat m;
        // Values 11 and 12 are swap total and swap free.
        m.Values[11] = total;
        m.Values[12] = free;
        // Buffers and cache are physical memory: they never lessen swap use.
        m.Values[2] = m.Values[3] = 50;
        QCOMPARE(m.SwapUsed(), used);
        // QTEST fetches the expected value from the named column itself, which is why percent has
        // no QFETCH above.
        QTEST(m.SwapUsedPercent(), "percent");
    }

    // Each list parser's field-count rule and conversion failures: how many records survive.
    void listParsers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<int>("count");
        // Eighteen fields; "33792 KB" and "fpu vme" contain blanks but are one field each, since
        // only tabs separate.
        const QByteArray cpu18 = "0|GenuineIntel|6|85|Xeon|4|2100.000|33792 "
                                 "KB|no|no|no|no|yes|yes|22|yes|fpu vme|4200.00";
        QTest::newRow("clist 18") << "clist" << QList<QByteArray>{cpu18} << 1;
        // Extra fields at the end are tolerated here, and Bogomips must still come from the
        // eighteenth field, not from the last one.
        QTest::newRow("clist 19") << "clist" << QList<QByteArray>{cpu18 + "|extra"} << 1;
        QTest::newRow("clist 17") << "clist"
                                  << QList<QByteArray>{cpu18.left(cpu18.lastIndexOf('|'))} << 0;
        // Replaces the leading 0 with x, so the field count stays right and only the number
        // conversion can reject the line.
        QTest::newRow("clist bad number") << "clist" << QList<QByteArray>{"x" + cpu18.mid(1)} << 0;
        QTest::newRow("cstat") << "cstat"
                               << QList<QByteArray>{"0|1|2|3|4", "1|1|2|3|4|5", "2|1|2|3"} << 2;
        QTest::newRow("cstatp skip bad")
            << "cstatp" << QList<QByteArray>{"-1|1|2|3|94", "x|1|2|3|4", "0|1|2|3|94"} << 2;
        // Unlike clist, an extra field makes the line invalid; the third line has four fields but
        // a size that is no number.
        QTest::newRow("mlist") << "mlist"
                               << QList<QByteArray>{"ext4|1000|2|fs", "ext4|1000|2|fs|x", "a|b|2|c"}
                               << 1;
        QTest::newRow("dlist") << "dlist" << QList<QByteArray>{"8|0|a|b|c|d", "8|0|a|b|c"} << 1;
        QTest::newRow("dfree") << "dfree" << QList<QByteArray>{"/|1|2|3|4", "/|1|2|x|4"} << 1;
        QTest::newRow("dstat") << "dstat" << QList<QByteArray>{"8|0|1|2|3|4|5|6|7|8|9", "8|0|1"}
                               << 1;
        // The row is named after the short record: the first line has 13 fields and is kept, the
        // second lacks the command and is dropped.
        QTest::newRow("plist 12")
            << "plist"
            << QList<QByteArray>{"1|0|root|20|0|100|50|10|S|0.0|0.1|0:01.00|init",
                                 "1|0|root|20|0|100|50|10|S|0.0|0.1|0:01.00"}
            << 1;
        QTest::newRow("plist bad real")
            << "plist" << QList<QByteArray>{"1|0|root|20|0|100|50|10|S|x|0.1|0:01|init"} << 0;
        // 1e39 is a valid double but beyond the float maximum of about 3.4e38, so the record is
        // dropped instead of storing infinity.
        QTest::newRow("plist big float")
            << "plist" << QList<QByteArray>{"1|0|root|20|0|100|50|10|S|1e39|0.1|0:01|init"} << 0;
        // Both lines have twelve fields; the second fails because its eighth, x, is not a number.
        QTest::newRow("vilist")
            << "vilist"
            << QList<QByteArray>{"0019|0000|0001|0000|Power Button|LNXPWRBN/button/input0|kbd "
                                 "event0|3|10000000000000|0|0|0",
                                 "0019|0000|0001|0000|Power Button|LNXPWRBN|kbd|x|1|0|0|0"}
            << 1;
        QTest::newRow("volist") << "volist" << QList<QByteArray>{"0000-001f|dma1", "0020-0021"}
                                << 1;
        QTest::newRow("vplist") << "vplist"
                                << QList<QByteArray>{"0|31|3|Audio device", "0|x|3|Bridge"} << 1;
    }
    void listParsers()
    {
        QFETCH(QString, kind);
        QFETCH(QList<QByteArray>, records);
        QFETCH(int, count);
        const TKLines lines = reply(records);
        // Starts at -1 so that a row whose kind matches no branch fails, even if it expects 0
        // records.
        int got = -1;
        if (kind == "clist") {
            TKCpuInfoItems l;
            l.LoadFromReply(lines);
            got = l.Count();
            // Rows that expect no record leave the list empty, and l[0] must not be touched then.
            if (got)
                QCOMPARE(l[0].Bogomips, TKText("4200.00"));
        } else if (kind == "cstat") {
            TKCpuStatItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "cstatp") {
            TKCpuStatPItems l;
            l.LoadFromReply(lines);
            got = l.Count();
            // A dropped record leaves no gap: of processors -1, x and 0, the last moves up to
            // index 1. A processor that is not listed gives -1.
            QCOMPARE(l.IndexOfProcessor(0), 1);
            QCOMPARE(l.IndexOfProcessor(5), -1);
        } else if (kind == "mlist") {
            TKModuleItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "dlist") {
            TKDiskPartitionInfoItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "dfree") {
            TKDiskPartitionUseItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "dstat") {
            TKDiskPartitionStatItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "plist") {
            TKProcessStatItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "vilist") {
            TKInputDeviceInfoItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "volist") {
            TKIoportDeviceInfoItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        } else if (kind == "vplist") {
            TKPciDeviceInfoItems l;
            l.LoadFromReply(lines);
            got = l.Count();
        }
        QCOMPARE(got, count);
    }

    void headingOnlyGivesEmptyList()
    {
        TKProcessStatItems l;
        // Filled first, so that the zero counts below prove that loading replaces the old records
        // and not merely that a new list is empty.
        l.LoadFromReply(reply({"1|0|root|20|0|100|50|10|S|0.0|0.1|0:01.00|init"}));
        QCOMPARE(l.Count(), 1);
        l.LoadFromReply({"heading"});
        QCOMPARE(l.Count(), 0);
        // A reply without even a heading is valid input and also gives an empty list.
        l.LoadFromReply({});
        QCOMPARE(l.Count(), 0);
    }

    void cpuStatCountersKeepLow32Bits()
    {
        TKCpuStatItems l;
        // 4294967297 is 2^32 + 1 and keeps 1; -1 becomes all ones. Counters outside 32 bits are
        // cut, not rejected, so the record survives.
        l.LoadFromReply(reply({"0|4294967297|-1|5|6"}));
        QCOMPARE(l.Count(), 1);
        QCOMPARE(l[0].Counter1, 1u);
        QCOMPARE(l[0].Counter2, 0xFFFFFFFFu);
    }

    void processRecord()
    {
        TKProcessStatItems l;
        l.LoadFromReply(reply({"10|1|www|20|-5|2048|1024|512|Ss|12.5|3.25|1:02.03|nginx",
                               "11|10|www|20|0|2048|1024|512|R|0|0|0:00.01|nginx",
                               "12|1|root|20|0|1|1|1|Z|0|0|0:00.00|Nginx"}));
        QCOMPARE(l.Count(), 3);
        // Only the first character of the state "Ss" is kept.
        QCOMPARE(l[0].State, 'S');
        QCOMPARE(l[0].NiceLevel, -5);
        QCOMPARE(l[0].CpuPercent, 12.5f);
        QCOMPARE(l[0].Command, TKText("nginx"));
        // Compares addresses: ProcessName() has to return a reference to Command itself, not a
        // copy.
        QCOMPARE(&l[0].ProcessName(), &l[0].Command);
        // Names match whole and case-sensitively, and the first match wins: "nginx" is at 0 and 1,
        // "Nginx" only at 2, and the prefix "ngin" nowhere.
        QCOMPARE(l.IndexOfName("nginx"), 0);
        QCOMPARE(l.IndexOfName("Nginx"), 2);
        QCOMPARE(l.CountByName("nginx"), 2);
        QCOMPARE(l.IndexOfName("ngin"), -1);
    }

    void partitionDerivedFields_data()
    {
        QTest::addColumn<qint64>("bblocks");
        QTest::addColumn<qint64>("bsize");
        QTest::addColumn<qint64>("bfree");
        QTest::addColumn<qint64>("bavail");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("avail");
        QTest::addColumn<int>("percent");
        // Size is 1000 * 4096, used is (1000 - 250) * 4096 and avail is 200 * 4096. The percentage
        // is used over size, 3072000 / 4096000 = 75, not over used plus avail.
        QTest::newRow("example") << 1000LL << 4096LL << 250LL << 200LL << 4096000LL << 3072000LL
                                 << 819200LL << 75;
        QTest::newRow("no blocks") << 0LL << 4096LL << 0LL << 0LL << 0LL << 0LL << 0LL << 0;
        QTest::newRow("no block size") << 10LL << 0LL << 0LL << 0LL << 0LL << 0LL << 0LL << 0;
        // Used would be (100 - 150) * 10 and is raised to 0, but avail is not capped: 1500 stays
        // above the size of 1000.
        QTest::newRow("free beyond total")
            << 100LL << 10LL << 150LL << 150LL << 1000LL << 0LL << 1500LL << 0;
        // 125 of 1000 is 12.5 percent, and ties go to the even number, so 12; the next row's 13.5
        // becomes 14.
        QTest::newRow("half down to even")
            << 1000LL << 1LL << 875LL << 875LL << 1000LL << 125LL << 875LL << 12;
        QTest::newRow("half up to even")
            << 1000LL << 1LL << 865LL << 865LL << 1000LL << 135LL << 865LL << 14;
        QTest::newRow("full") << 10LL << 512LL << 0LL << 0LL << 5120LL << 5120LL << 0LL << 100;
    }
    void partitionDerivedFields()
    {
        QFETCH(qint64, bblocks);
        QFETCH(qint64, bsize);
        QFETCH(qint64, bfree);
        QFETCH(qint64, bavail);
        // Twenty columns. The last eleven are numbered 1 to 11, so the Aveq check below proves
        // that the final column is the one read.
        const QByteArray line = "/dev/sda1|/|ext4|8|1|" + QByteArray::number(bblocks) + '|' +
                                QByteArray::number(bsize) + '|' + QByteArray::number(bfree) + '|' +
                                QByteArray::number(bavail) + "|1|2|3|4|5|6|7|8|9|10|11";
        TKDiskPartitionItems l;
        l.LoadFromReply(reply({line}));
        QCOMPARE(l.Count(), 1);
        QTEST(qint64(l[0].Size), "size");
        QTEST(qint64(l[0].Used), "used");
        QTEST(qint64(l[0].Avail), "avail");
        QTEST(int(l[0].UsePercent), "percent");
        QCOMPARE(l[0].Aveq, 11);
        // The writer gives back the 20 columns, and they read back to the same record.
        TKLines written;
        l.SaveToLines(written);
        QCOMPARE(written.toList(), QList<QByteArray>{tabs(line)});
        TKDiskPartitionItems back;
        // The written line already has tabs, so reply() only adds the heading here.
        back.LoadFromReply(reply({written.at(0)}));
        QCOMPARE(back, l);
    }

    void partitionOverflowDropsLine()
    {
        TKDiskPartitionItems l;
        // All 20 columns are valid numbers on their own; it is the product of block count and
        // block size that does not fit into int64, and this drops the whole line.
        l.LoadFromReply(reply({"a|/|x|8|1|9223372036854775807|4096|0|0|0|0|0|0|0|0|0|0|0|0|0"}));
        QCOMPARE(l.Count(), 0);
    }

    void partitionLookups()
    {
        TKDiskPartitionItems l;
        l.LoadFromReply(reply({"a|/|ext4|8|1|1|1|1|1|0|0|0|0|0|0|0|0|0|0|0",
                               "b|/home|ext4|8|2|1|1|1|1|0|0|0|0|0|0|0|0|0|0|0",
                               "c|/home|ext4|8|2|1|1|1|1|0|0|0|0|0|0|0|0|0|0|0"}));
        // Records b and c share device 8, 2 and the mount /home, so the lookups must return the
        // first of them. The arguments are ordered as in the record, hence -1 for 2, 8.
        QCOMPARE(l.IndexOfDevice(8, 2), 1);
        QCOMPARE(l.IndexOfDevice(2, 8), -1);
        QCOMPARE(l.IndexOfMount("/home"), 1);
        QCOMPARE(l.IndexOfMount("/HOME"), -1);
        // A hint is taken only where it holds the mount.
        QCOMPARE(l.IndexOfMount("/home", 2), 2);
        // Record 0 is mounted at "/", so the hint is ignored and the search finds 1. The next
        // hint, 3, lies past the end of the three records and must be ignored as well.
        QCOMPARE(l.IndexOfMount("/home", 0), 1);
        QCOMPARE(l.IndexOfMount("/home", 3), 1);
        QCOMPARE(l.IndexOfMount("/HOME", 1), -1);
    }

    // Interfaces and partitions that change places keep their own previous counters.
    void previousFollowsTheNameWhenTheOrderChanges()
    {
        TKNetDeviceStatItems net;
        net.LoadFromReply(reply({"eth0|1000|0|0|0|0|0|0|0|0|0", "eth1|50|0|0|0|0|0|0|0|0|0"}));
        // Loading again into the same list makes its old records the previous sample. Matching by
        // position would give eth1 80 - 1000; matching by name gives 80 - 50 = 30, and 1600 - 1000
        // = 600 for eth0.
        net.LoadFromReply(reply({"eth1|80|0|0|0|0|0|0|0|0|0", "eth0|1600|0|0|0|0|0|0|0|0|0"}));
        QCOMPARE(net.IndexOfName("eth0", 0), 1);
        QCOMPARE(net.At(0).RBytes - net.At(0).PrevRBytes, 30);
        QCOMPARE(net.At(1).RBytes - net.At(1).PrevRBytes, 600);

        TKDiskPartitionItems parts;
        parts.LoadFromReply(reply({"a|/|ext4|8|1|1|1|1|1|100|0|0|0|0|0|0|0|0|0|0",
                                   "b|/home|ext4|8|2|1|1|1|1|7|0|0|0|0|0|0|0|0|0|0"}));
        TKDiskPartitionItems next;
        next.LoadFromReply(reply({"b|/home|ext4|8|2|1|1|1|1|9|0|0|0|0|0|0|0|0|0|0",
                                  "a|/|ext4|8|1|1|1|1|1|150|0|0|0|0|0|0|0|0|0|0"}));
        // Here the samples are in two separate lists, so the older one is handed over explicitly
        // after loading. Reads are the tenth column: 9 - 7 = 2 for b and 150 - 100 = 50 for a.
        next.TakePreviousFrom(parts);
        QCOMPARE(next.At(0).ReadsIssued(), 2);
        QCOMPARE(next.At(1).ReadsIssued(), 50);
    }

    // I/O since the sample before, whatever the counters: never negative, never overflowing.
    void partitionIoSincePrevious_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("issued");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("climbed") << true << qint64(1000) << qint64(1600) << qint64(600);
        // The counters differ by 600, yet without a known previous sample nothing may be reported.
        QTest::newRow("no sample before") << false << qint64(1000) << qint64(1600) << qint64(0);
        QTest::newRow("went back") << true << qint64(1600) << qint64(100) << qint64(0);
        // The difference does not fit into int64 and is reported as 0; the row below has the
        // largest difference that still fits.
        QTest::newRow("from the lowest to the highest") << true << min << max << qint64(0);
        QTest::newRow("from 0 to the highest") << true << qint64(0) << max << max;
    }
    void partitionIoSincePrevious()
    {
        QFETCH(bool, known);
        QFETCH(qint64, previous);
        QFETCH(qint64, current);
        QFETCH(qint64, issued);
        TKDiskPartitionItem r;
        r.HasPrevious = known;
        r.PrevRio = r.PrevWio = previous;
        r.Rio = r.Wio = current;
        QCOMPARE(r.ReadsIssued(), issued);
        QCOMPARE(r.WritesIssued(), issued);
    }

    void networkKeepsPreviousSample()
    {
        TKNetDeviceStatItems l;
        l.LoadFromReply(reply({"eth0|1000|10|0|0|0|500|5|0|0|0"}));
        QCOMPARE(l.Count(), 1);
        // An interface seen for the first time takes its own counters as the previous ones, so
        // HasPrevious is true and the differences are 0. Otherwise its whole total would look like
        // traffic of one interval.
        QVERIFY(l[0].HasPrevious);
        QCOMPARE(l[0].RBytes - l[0].PrevRBytes, 0);

        l.LoadFromReply(
            reply({"eth0|5000|30|1|0|0|900|9|0|0|0", "eth1|70|1|0|0|0|80|1|0|0|0", "bad|1"}));
        QCOMPARE(l.Count(), 2);
        // eth0 is measured against the first reply, 5000 - 1000, while eth1 is new and starts from
        // itself; the two-field "bad" line is dropped.
        QCOMPARE(l[0].RBytes - l[0].PrevRBytes, 4000);
        QCOMPARE(l[0].SPackets - l[0].PrevSPackets, 4);
        QCOMPARE(l[0].RErrs - l[0].PrevRErrs, 1);
        QCOMPARE(l.IndexOfName("eth1"), 1);
        QCOMPARE(l[1].RBytes - l[1].PrevRBytes, 0);
        QVERIFY(l[1].HasPrevious);

        // A heading-only reply forgets the previous sample.
        l.LoadFromReply({"heading"});
        QCOMPARE(l.Count(), 0);
        // Had the sample with 5000 survived the empty reply, the difference would be 4000.
        l.LoadFromReply(reply({"eth0|9000|30|1|0|0|900|9|0|0|0"}));
        QCOMPARE(l[0].RBytes - l[0].PrevRBytes, 0);

        TKLines written;
        // Only the eleven record columns are written; the previous counters are not.
        l.SaveToLines(written);
        QCOMPARE(written.toList(), QList<QByteArray>{"eth0\t9000\t30\t1\t0\t0\t900\t9\t0\t0\t0"});
    }

    void floppy()
    {
        TKFloppyDeviceInfo f;
        // The last valid line wins, so the types come from the second. The other two lines, one
        // with a bad number and one a field short, change nothing.
        f.LoadFromReply(reply({"1|1.44M|none", "2|2.88M|1.44M", "x|a|b", "3|a"}));
        QCOMPARE(f.Count, 2);
        QCOMPARE(f.Type0, TKText("2.88M"));
        QCOMPARE(f.Type1, TKText("1.44M"));
        // Not cleared by a reply without valid lines.
        f.LoadFromReply({"heading"});
        // Unlike the lists, this record keeps its old contents when a reply brings nothing usable,
        // so a caller cannot tell from Count that the reply was empty.
        QCOMPARE(f.Count, 2);
    }
};

KORVA_TEST_CLASS(RecordsTest)
#include "RecordsTest.moc"
