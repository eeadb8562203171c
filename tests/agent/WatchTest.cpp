/*
 * Checks how a watch turns raw list replies into readable output. Most tests build a sample from
 * text records, pass it to BuildWatchView, optionally with an earlier sample for rates, and
 * compare the resulting view; some go on to WatchViewToJson or to LayoutWatch, which makes screen
 * lines. The key tests add a TKWatchControls object that LayoutWatch and WatchKey both work on: a
 * layout settles the selection on a shown process, and the next key starts from there, so a layout
 * has to come before the first key. All input is fixed text, so expected numbers can be worked out
 * by hand.
 */
#include "TestMain.h"

#include "KWatchModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace korva;

namespace {

// A list reply: a heading line, then one TAB-separated record per line.
TKLines reply(const QList<QByteArray>& records)
{
    // The loaders expect a heading before the records, so its text is arbitrary but the line has
    // to be there. Records are written with '|' because tabs are hard to see in source; a record
    // whose own text held a '|' would be split into extra fields.
    TKLines lines{QByteArray("heading")};
    for (const QByteArray& r : records)
        lines.append(QByteArray(r).replace('|', '\t'));
    return lines;
}

// AtMs is the poll time in milliseconds; the difference between two samples' AtMs is what turns a
// counter difference into a rate.
TKWatchSample interfacesAt(qint64 atMs, const QList<QByteArray>& records)
{
    TKWatchSample s;
    s.AtMs = atMs;
    s.Interfaces.LoadFromReply(reply(records));
    return s;
}

// The number of a JSON rate, -1 for null.
double jsonRate(const QJsonValue& v)
{
    // -1 matches the value_or(-1) used for the view's optional rates, so one expected column
    // serves both. A key absent from the object gives an undefined value, not a null one, and so
    // reads as 0: a rate expected to be null then fails instead of passing by accident.
    return v.isNull() ? -1 : v.toDouble();
}

// The keys of a typed text.
QList<int> typed(const QString& text)
{
    // A character key is its UTF-16 code, in the same int list as the kWatchKey constants, so
    // typed text and special keys can be joined with +.
    QList<int> keys;
    for (QChar c : text)
        keys.append(c.unicode());
    return keys;
}

// Seven processes chosen for their ties. By processor use they sort as 50 40 30 31 1 60 2: 50
// leads with 80.0; 40, 30 and 31 share 12.5, where 40 has more resident memory and 30 the lower
// number; 1, 60 and 2 share 0.0 and follow by memory, 100, 10 and 0. The expected PIDs in
// watchKeys_data depend on these values.
TKWatchSample fewProcesses()
{
    TKWatchSample sample;
    sample.Processes.LoadFromReply(reply({
        "1|0|root|20|0|1000|100|50|S|0.0|0.1|0:01.00|init",
        "2|0|root|20|0|0|0|0|I|0.0|0.0|0:00.00|kworker/0:1",
        "30|1|web|20|0|5000|900|50|R|12.5|2.0|1:00.00|nginx",
        "31|1|web|20|0|5000|900|50|R|12.5|2.0|1:00.00|nginx",
        "40|1|db|20|0|9000|4000|50|S|12.5|9.0|9:00.00|postgres",
        "50|1|db|20|0|9000|10|50|Z|80.0|0.0|0:10.00|defunct",
        "60|1|me|20|0|100|10|5|T|0.0|0.0|0:00.01|vim",
    }));
    return sample;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data isn't run as one: it
// fills the table for the slot of the same name, which then runs once per row. QFETCH reads a
// column by its name and type, so both must match the addColumn call.
class WatchTest : public QObject {
    Q_OBJECT

private slots:
    void humanBytes_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "0 B";
        QTest::newRow("below zero") << -5.0 << "0 B";
        QTest::newRow("bytes") << 999.0 << "999 B";
        // 1000 / 1024 is 0.98, shown as 1.0: the unit changes at 1000, not at 1024, so a number
        // never needs four digits.
        QTest::newRow("1000 B reads as KiB") << 1000.0 << "1.0 KiB";
        QTest::newRow("one and a half KiB") << 1536.0 << "1.5 KiB";
        QTest::newRow("ten KiB: no decimal") << 10240.0 << "10 KiB";
        // With one decimal this would print as 10.0. The choice of format has to go by the rounded
        // value, or 9.96 KiB and 10 KiB would look different.
        QTest::newRow("9.96 KiB rounds to 10") << 9.96 * 1024 << "10 KiB";
        // 1023 / 1024 is 0.999 MiB, which rounds to 1.0; the limit of 1000 holds between the
        // larger units too.
        QTest::newRow("1023 KiB reads as MiB") << 1023.0 * 1024 << "1.0 MiB";
        QTest::newRow("GiB") << 3.5 * 1024 * 1024 * 1024 << "3.5 GiB";
        QTest::newRow("three digits") << 117.0 * 1024 * 1024 * 1024 << "117 GiB";
    }
    void humanBytes()
    {
        QFETCH(double, bytes);
        QTEST(HumanBytes(bytes), "text");
    }

    void humanUptime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 59.0 << "0 min";
        // 750 seconds are 12.5 minutes; the part minute is dropped, not rounded up.
        QTest::newRow("minutes") << 750.0 << "12 min";
        QTest::newRow("hours") << 4 * 3600.0 + 5 * 60 << "4:05";
        QTest::newRow("one day") << 86400.0 + 4 * 3600 + 5 * 60 << "1 day, 4:05";
        // With no full hour left after the days, the rest is written as minutes, not as 0:12.
        QTest::newRow("days and minutes") << 3 * 86400.0 + 12 * 60 << "3 days, 12 min";
        // A negative uptime stands for one that isn't known, which must differ from the "0 min" of
        // a host just started.
        QTest::newRow("unknown") << -1.0 << "?";
    }
    void humanUptime()
    {
        QFETCH(double, seconds);
        QTEST(HumanUptime(seconds), "text");
    }

    // Receive and send rates come from the counters of two polls and the time between them.
    void interfaceRates_data()
    {
        QTest::addColumn<bool>("havePrevious");
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QList<QByteArray>>("now");
        QTest::addColumn<double>("receive"); // -1: no rate
        QTest::addColumn<double>("send");
        // The first number after the name counts bytes received (1000), the sixth bytes sent
        // (500). The other rows change these two to produce their rates.
        const QByteArray eth0 = "eth0|1000|10|0|0|0|500|5|0|0|0";
        QTest::newRow("first poll: none")
            << false << QList<QByteArray>{} << qint64(0) << QList<QByteArray>{eth0} << -1.0 << -1.0;
        // Received: (5000 - 1000) / 2 s = 2000 per second. Sent: (1500 - 500) / 2 s = 500.
        QTest::newRow("two seconds apart")
            << true << QList<QByteArray>{eth0} << qint64(2000)
            << QList<QByteArray>{"eth0|5000|20|0|0|0|1500|9|0|0|0"} << 2000.0 << 500.0;
        // An interval below a second must not be cut to whole seconds: 100 bytes / 0.25 s = 400.
        // An unchanged send counter gives a real rate of 0, not a missing one.
        QTest::newRow("a quarter second")
            << true << QList<QByteArray>{eth0} << qint64(250)
            << QList<QByteArray>{"eth0|1100|11|0|0|0|500|5|0|0|0"} << 400.0 << 0.0;
        // Interfaces are matched by name. The earlier poll knew just lo, so eth0 has nothing to be
        // compared with, although both lists hold one record.
        QTest::newRow("new interface: none")
            << true << QList<QByteArray>{"lo|1|1|0|0|0|1|1|0|0|0"} << qint64(1000)
            << QList<QByteArray>{eth0} << -1.0 << -1.0;
        // Only the received bytes fall, from 9000 to 100, while the sent bytes rise from 500 to
        // 900. Both rates are still withheld: one counter going back makes the whole earlier
        // record useless as a base.
        QTest::newRow("counter went back: none")
            << true << QList<QByteArray>{"eth0|9000|10|0|0|0|500|5|0|0|0"} << qint64(1000)
            << QList<QByteArray>{"eth0|100|20|0|0|0|900|9|0|0|0"} << -1.0 << -1.0;
        // The counters differ but the time doesn't; a rate would mean dividing by zero.
        QTest::newRow("no time between: none")
            << true << QList<QByteArray>{eth0} << qint64(0)
            << QList<QByteArray>{"eth0|5000|20|0|0|0|1500|9|0|0|0"} << -1.0 << -1.0;
    }
    void interfaceRates()
    {
        QFETCH(bool, havePrevious);
        QFETCH(QList<QByteArray>, before);
        QFETCH(qint64, elapsedMs);
        QFETCH(QList<QByteArray>, now);
        QFETCH(double, receive);
        QFETCH(double, send);
        // Built for every row, even when havePrevious is false; whether it reaches BuildWatchView
        // is decided by the pointer passed below.
        const TKWatchSample previous = interfacesAt(1000, before);
        TKWatchSample current = interfacesAt(1000 + elapsedMs, now);
        // A second parse gives the records the channel's own previous sample (themselves, so a
        // difference of 0): the watch's rates must not take them for a poll of its own.
        current.Interfaces.LoadFromReply(reply(now));
        // Guards the setup: if the second load left no previous record, the rate checks would no
        // longer show that the view ignores it.
        QVERIFY(current.Interfaces[0].HasPrevious);
        const TKWatchView view = BuildWatchView(current, havePrevious ? &previous : nullptr);
        QCOMPARE(view.Interfaces.size(), 1);
        const TKInterfaceRate& rate = view.Interfaces[0];
        QCOMPARE(rate.ReceivePerSecond.value_or(-1), receive);
        QCOMPARE(rate.SendPerSecond.value_or(-1), send);
        QCOMPARE(rate.Received, current.Interfaces[0].RBytes);

        const QJsonObject json = WatchViewToJson(view, 10);
        const QJsonObject iface = json[QStringLiteral("interfaces")][0].toObject();
        QCOMPARE(jsonRate(iface[QStringLiteral("receivePerSecond")]), receive);
        QCOMPARE(jsonRate(iface[QStringLiteral("sendPerSecond")]), send);
        // The interval is null both without an earlier sample and when the two polls have the same
        // time, so a reader of the JSON never gets 0 to divide by.
        QCOMPARE(json[QStringLiteral("secondsSincePrevious")].isNull(),
                 !havePrevious || elapsedMs == 0);
    }

    void memoryAndSwap_data()
    {
        QTest::addColumn<QByteArray>("values"); // minfo's 22 values in kB
        QTest::addColumn<double>("memoryPercent");
        QTest::addColumn<qint64>("cacheKiB");
        QTest::addColumn<double>("swapPercent");
        QTest::addColumn<qint64>("swapTotalKiB");
        // MemTotal MemFree Buffers Cached ... SwapTotal (11) SwapFree (12) ...
        QTest::newRow("cache is not used memory")
            << QByteArray("1000|200|100|300|0|0|0|0|0|0|0|4000|1000|0|0|0|0|0|0|0|0|0") << 40.0
            << qint64(400) << 75.0 << qint64(4000);
        // A swap total of 0 has to give 0 % instead of a division by zero.
        QTest::newRow("no swap") << QByteArray("2000|500|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0")
                                 << 75.0 << qint64(0) << 0.0 << qint64(0);
        // 1000 - 2000 is negative; the percentage is held at 0.
        QTest::newRow("free above total")
            << QByteArray("1000|2000|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0") << 0.0 << qint64(0)
            << 0.0 << qint64(0);
    }
    void memoryAndSwap()
    {
        QFETCH(QByteArray, values);
        TKWatchSample sample;
        // The replacement changes values in place, which is harmless because QFETCH gave this run
        // its own copy of the row's value.
        sample.Memory.LoadFromLine(values.replace('|', '\t').toStdString());
        const TKWatchView view = BuildWatchView(sample, nullptr);
        QTEST(view.Memory.Percent, "memoryPercent");
        QCOMPARE(view.Memory.Total, sample.Memory.MemTotal() * 1024);
        QFETCH(qint64, cacheKiB);
        QCOMPARE(view.BuffersCache, cacheKiB * 1024);
        QTEST(view.Swap.Percent, "swapPercent");
        QFETCH(qint64, swapTotalKiB);
        QCOMPARE(view.Swap.Total, swapTotalKiB * 1024);
    }

    // Partitions read as df does: a disk with its reserve left is full.
    void partitionUse()
    {
        TKWatchSample sample;
        // After the block count and block size come the free blocks and then those available to
        // ordinary users. The first disk has 1000 - 50 = 950 used and none available, so 950 /
        // (950 + 0) is 100 %, where a share of the total would say 95 %. The second has 250 / (250
        // + 750) = 25 %. The third has no blocks and must give 0 without dividing by zero.
        sample.Partitions.LoadFromReply(
            reply({"/dev/sda1|/|ext4|8|1|1000|4096|50|0|0|0|0|0|0|0|0|0|0|0|0",
                   "/dev/sdb1|/data|xfs|8|17|1000|4096|750|750|0|0|0|0|0|0|0|0|0|0|0",
                   "tmpfs|/empty|tmpfs|0|0|0|4096|0|0|0|0|0|0|0|0|0|0|0|0|0"}));
        const TKWatchView view = BuildWatchView(sample, nullptr);
        QCOMPARE(view.Partitions.size(), 3);
        QCOMPARE(view.Partitions[0].Percent, 100.0);
        QCOMPARE(view.Partitions[0].Used, qint64(950) * 4096);
        QCOMPARE(view.Partitions[1].Percent, 25.0);
        QCOMPARE(view.Partitions[1].Mount, QStringLiteral("/data"));
        QCOMPARE(view.Partitions[2].Percent, 0.0);
    }

    // Busiest first; equal processor use by resident memory, then by number; states counted.
    void busiestProcesses()
    {
        TKWatchSample sample;
        sample.Processes.LoadFromReply(reply({
            "1|0|root|20|0|1000|100|50|S|0.0|0.1|0:01.00|init",
            "2|0|root|20|0|0|0|0|I|0.0|0.0|0:00.00|kworker/0:1",
            "30|1|web|20|0|5000|900|50|R|12.5|2.0|1:00.00|nginx",
            "31|1|web|20|0|5000|900|50|R|12.5|2.0|1:00.00|nginx",
            "40|1|db|20|0|9000|4000|50|S|12.5|9.0|9:00.00|postgres",
            "50|1|db|20|0|9000|10|50|Z|80.0|0.0|0:10.00|defunct",
            "60|1|me|20|0|100|10|5|T|0.0|0.0|0:00.01|vim",
        }));
        const TKWatchView view = BuildWatchView(sample, nullptr);
        QList<int> order;
        for (const TKProcessLine& p : view.Processes)
            order.append(p.Pid);
        // 50 leads with 80.0 although it is a zombie: state has no part in the order.
        QCOMPARE(order, (QList<int>{50, 40, 30, 31, 1, 60, 2}));
        QCOMPARE(view.Processes[1].ResBytes, qint64(4000) * 1024);
        QCOMPARE(view.ProcessCount, 7);
        QCOMPARE(view.Running, 2);
        QCOMPARE(view.Sleeping, 3); // I (idle kernel threads) sleeps too
        QCOMPARE(view.Stopped, 1);
        QCOMPARE(view.Zombie, 1);
        // The limit of 3 shortens only the list in the JSON; the view keeps every process, in the
        // same order.
        const QJsonArray top = WatchViewToJson(view, 3)[QStringLiteral("processes")].toArray();
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0][QStringLiteral("command")].toString(), QStringLiteral("defunct"));
        QCOMPARE(top[1][QStringLiteral("cpuPercent")].toDouble(), 12.5);
    }

    // The keys of an interactive watch: selection, sort, filter and the lines that end in an
    // action on the selected process.
    void watchKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("action"); // what the last key asks the host to run
        const int cpu = int(TKWatchSort::Cpu);
        const QList<int> enter{kWatchKeyEnter};
        // Busiest first: 50 40 30 31 1 60 2.
        QTest::newRow("first by default") << QList<int>{} << cpu << "" << 50 << "";
        QTest::newRow("down twice")
            << QList<int>{kWatchKeyDown, kWatchKeyDown} << cpu << "" << 30 << "";
        QTest::newRow("end, up") << QList<int>{kWatchKeyEnd, kWatchKeyUp} << cpu << "" << 60 << "";
        QTest::newRow("up at the top stays")
            << QList<int>{kWatchKeyUp, kWatchKeyUp} << cpu << "" << 50 << "";
        // The test passes a page of 4 rows to WatchKey, so the selection moves from index 0 to
        // index 4, PID 1.
        QTest::newRow("page down") << QList<int>{kWatchKeyPageDown} << cpu << "" << 1 << "";
        // Home after a sort key moves to the top of the new order, so the expected PID tells which
        // process now sorts first.
        QTest::newRow("memory") << typed("M") + QList<int>{kWatchKeyHome} << int(TKWatchSort::Mem)
                                << "" << 40 << "";
        // By time 40 leads with 9:00, then 30 and 31 tie at 1:00 and the lower number wins.
        QTest::newRow("time, second") << typed("T") + QList<int>{kWatchKeyHome, kWatchKeyDown}
                                      << int(TKWatchSort::Time) << "" << 30 << "";
        // Users sort alphabetically, so db comes first. It owns 40 and 50, and 40 leads although
        // 50 uses more processor time.
        QTest::newRow("two columns left: user")
            << typed("<<") + QList<int>{kWatchKeyHome} << int(TKWatchSort::User) << "" << 40 << "";
        // Nine steps are more than there are columns to the right: the sort stops at the last one
        // instead of wrapping round. Names ascend, so defunct, PID 50, is on top.
        QTest::newRow("right of the last column stays")
            << typed(">>>>>>>>>") + QList<int>{kWatchKeyHome} << int(TKWatchSort::Command) << ""
            << 50 << "";
        QTest::newRow("filter by user") << typed("/web") + enter << cpu << "web" << 30 << "";
        QTest::newRow("filter by PID") << typed("/6") + enter << cpu << "6" << 60 << "";
        // No Enter here: the filter works while it is still being typed.
        QTest::newRow("filter by name, as typed") << typed("/postg") << cpu << "postg" << 40 << "";
        // The process selected under the filter stays selected without it.
        QTest::newRow("filter typed away")
            << typed("/ng") + QList<int>{kWatchKeyEscape} << cpu << "" << 30 << "";
        // "vix" matches nothing; after Backspace "vi" matches vim, and the selection has to
        // recover from an empty list.
        QTest::newRow("filter corrected")
            << typed("/vix") + QList<int>{kWatchKeyBackspace} + enter << cpu << "vi" << 60 << "";
        QTest::newRow("signal, TERM unless named") << QList<int>{kWatchKeyDown} + typed("k") + enter
                                                   << cpu << "" << 40 << "psignal 40 TERM";
        // The first k opens the prompt and the remaining "kill" is the answer, which goes into the
        // command in capitals.
        QTest::newRow("signal by name")
            << typed("kkill") + enter << cpu << "" << 50 << "psignal 50 KILL";
        QTest::newRow("signal not sent")
            << typed("k") + QList<int>{kWatchKeyEscape} << cpu << "" << 50 << "";
        // Enter closes the filter prompt but keeps the filter. Without it the k would become part
        // of the filter text.
        QTest::newRow("signal to a filtered process") << typed("/vim") + enter + typed("k") + enter
                                                      << cpu << "vim" << 60 << "psignal 60 TERM";
        QTest::newRow("renice") << typed("r5") + enter << cpu << "" << 50 << "ppriority 50 5";
        // 30 is refused: no command comes back, and watchKeys checks for a problem message as
        // well.
        QTest::newRow("renice out of range") << typed("r30") + enter << cpu << "" << 50 << "";
        // A selected value of 0 means that no process is shown; watchKeys then skips its checks of
        // the selected row.
        QTest::newRow("nothing to act on")
            << typed("/nomatch") + enter + typed("k") + enter << cpu << "nomatch" << 0 << "";
    }
    void watchKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, sort);
        QFETCH(QString, filter);
        QFETCH(int, selected);
        QFETCH(QString, action);
        const TKWatchView view = BuildWatchView(fewProcesses(), nullptr);
        TKWatchControls controls;
        const TKWatchStatus status{QStringLiteral("admin@db1:8888"), 2, {}, false, true};
        QString asked;
        for (int key : keys) {
            // Drawn between keys as the watch does: the selection settles on a shown process.
            LayoutWatch(&view, status, 100, 30, 10, &controls);
            // Each key overwrites the last answer, so the action compared below is the one the
            // final key returned.
            asked = WatchKey(controls, &view, key, 4);
        }
        // One more layout after the last key, because that key may have changed the filter or
        // order and the selection settles only when drawn.
        const QList<TKWatchLine> lines = LayoutWatch(&view, status, 100, 30, 10, &controls);
        QCOMPARE(asked, action);
        QCOMPARE(int(controls.Sort), sort);
        QCOMPARE(controls.Filter, filter);
        // A key that returned a command must also have closed its prompt, or the next key would be
        // taken as more text for it.
        if (!action.isEmpty())
            QCOMPARE(controls.Asking, TKWatchPrompt::None);
        if (selected == 0)
            return;
        QCOMPARE(controls.SelectedPid, selected);
        // The selected process is the one row drawn as selected.
        QStringList marked;
        for (const TKWatchLine& line : lines)
            if (line.size() == 1 && line[0].Style == TKWatchStyle::Selected)
                marked.append(LineText(line).simplified());
        QCOMPARE(marked.size(), 1);
        // The space after the number keeps PID 30 from also accepting a row that starts with 300.
        QVERIFY2(marked[0].startsWith(QString::number(selected) + QLatin1Char(' ')),
                 qPrintable(marked[0]));
        // Of the rows in the table only "r30" meets this condition: "r5" returns an action, and
        // the others don't start with r.
        if (action.isEmpty() && asked.isEmpty() && keys.endsWith(kWatchKeyEnter) &&
            keys.startsWith('r'))
            QVERIFY(controls.MessageIsProblem);
    }

    // A selection far down a long list scrolls the list to it; a prompt shows what it asks.
    void selectionStaysInSight()
    {
        const TKWatchView view = BuildWatchView(busyHost(), nullptr);
        const TKWatchStatus status{QStringLiteral("admin@db1:8888"), 2, {}, false, true};
        TKWatchControls controls;
        // This first layout puts the selection on the top process, the starting point for the 30
        // steps down.
        QList<TKWatchLine> lines = LayoutWatch(&view, status, 80, 24, 10, &controls);
        for (int i = 0; i < 30; ++i)
            WatchKey(controls, &view, kWatchKeyDown, 10);
        WatchKey(controls, &view, 'k', 10);
        lines = LayoutWatch(&view, status, 80, 24, 10, &controls);
        // Busiest first: the 31st is proc169, PID 269.
        QCOMPARE(controls.SelectedPid, 269);
        bool shown = false;
        for (const TKWatchLine& line : lines)
            shown = shown || (line.size() == 1 && line[0].Style == TKWatchStyle::Selected &&
                              LineText(line).contains(QLatin1String("proc169")));
        QVERIFY(shown);
        QVERIFY2(LineText(lines.last())
                     .startsWith(QLatin1String("Signal to send to 269 proc169 [TERM]: _")),
                 qPrintable(LineText(lines.last())));
    }

    // Every screen size gets exactly its rows, none wider than the screen; the processes fill
    // what the other parts leave and the status line is always last.
    void layoutFitsTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("80x24") << 80 << 24;
        QTest::newRow("wide and tall") << 200 << 60;
        QTest::newRow("narrow") << 40 << 20;
        QTest::newRow("short") << 80 << 8;
        QTest::newRow("tiny") << 12 << 3;
    }
    void layoutFitsTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const TKWatchView view = BuildWatchView(busyHost(), nullptr);
        const TKWatchStatus status{QStringLiteral("admin@db1:8888"), 2, {}, false, true};
        const QList<TKWatchLine> lines = LayoutWatch(&view, status, width, height);
        QCOMPARE(lines.size(), height);
        for (const TKWatchLine& line : lines)
            QVERIFY2(LineText(line).size() <= width, qPrintable(LineText(line)));
        // On the 12-column screen the status is cut to "admin@db1:88", hence left(width).
        QVERIFY(LineText(lines.last()).startsWith(QStringLiteral("admin@db1:8888").left(width)));
        // 200 processes are more than any of these screens holds: no row stays empty.
        for (const TKWatchLine& line : lines)
            QVERIFY(!LineText(line).trimmed().isEmpty());
        // Only the two screens of 24 rows or more are checked for the heading; the smaller ones
        // needn't have room for it.
        if (height >= 24) {
            // The busiest process right below the heading of the process table.
            qsizetype heading = -1;
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (LineText(lines[i]).contains(QStringLiteral("COMMAND")))
                    heading = i;
            QVERIFY(heading > 0);
            QVERIFY(LineText(lines[heading + 1]).endsWith(QStringLiteral("proc199")));
        }
    }

    // Without a height (plain snapshots) there are exactly topProcesses processes.
    void layoutWithoutHeight()
    {
        TKWatchView view = BuildWatchView(busyHost(), nullptr);
        // Set on the view after it is built, on its first process, so that it is among the 7
        // drawn. The escape character and the tab must each come out as one '?'.
        view.Processes[0].Command = QStringLiteral("evil\x1b[2J\tname");
        const QList<TKWatchLine> lines = LayoutWatch(&view, {}, 100, 0, 7);
        // The command is the last column, so the match is tied to the line's end; the evil branch
        // counts the renamed process, which no longer matches proc.
        static const QRegularExpression process(QStringLiteral(" (proc\\d+|evil.*)$"));
        int processes = 0;
        for (const TKWatchLine& line : lines)
            processes += process.match(LineText(line)).hasMatch() ? 1 : 0;
        QCOMPARE(processes, 7);
        const QString all = [&] {
            QString s;
            for (const TKWatchLine& line : lines)
                s += LineText(line) + QLatin1Char('\n');
            return s;
        }();
        for (const char* part : {"db1 (Linux 6.1.0-13-amd64 x86_64 4 processors)",
                                 "up 3 days, 4:05", "/data", "eth0", "Mem ", "Swap ", "CPU "})
            QVERIFY2(all.contains(QLatin1String(part)), part);
        // Memory file systems and interfaces that never carried a byte are noise on a screen;
        // the JSON keeps them.
        QVERIFY(!all.contains(QLatin1String("/dev/shm")) && !all.contains(QLatin1String("tunl0")));
        // A process's name cannot move the cursor.
        QVERIFY(all.contains(QLatin1String("evil?[2J?name")));
        // The 0 limits processes, not these lists: all three partitions and all three interfaces
        // remain, including the ones hidden on screen.
        QCOMPARE(WatchViewToJson(view, 0)[QStringLiteral("partitions")].toArray().size(), 3);
        QCOMPARE(WatchViewToJson(view, 0)[QStringLiteral("interfaces")].toArray().size(), 3);
    }

private:
    // Not under the private slots, so Qt Test doesn't run it as a test of its own.
    static TKWatchSample busyHost()
    {
        TKWatchSample s;
        s.SystemText = "Linux db1 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64";
        s.UptimeSeconds = 3 * 86400 + 4 * 3600 + 5 * 60;
        s.Load.LoadFromLine("0.50\t0.25\t0.10");
        // The record numbered -1 is not a processor of its own: 0 to 3 are the "4 processors"
        // expected in the layout's heading.
        s.Cpu.LoadFromReply(
            reply({"-1|10|0|5|85", "0|10|0|5|85", "1|20|0|5|75", "2|0|0|0|100", "3|50|0|50|0"}));
        s.Memory.LoadFromLine("4000000\t1000000\t100000\t900000\t0\t0\t0\t0\t0\t0\t0\t1000000\t"
                              "900000\t0\t0\t0\t0\t0\t0\t0\t0\t0");
        s.Partitions.LoadFromReply(
            reply({"/dev/sda1|/|ext4|8|1|1000|4096|50|0|0|0|0|0|0|0|0|0|0|0|0",
                   "tmpfs|/dev/shm|tmpfs|0|30|1000|4096|1000|1000|0|0|0|0|"
                   "0|0|0|0|0|0|0",
                   "/dev/sdb1|/data|xfs|8|17|1000|4096|750|750|0|0|0|0|0|0|"
                   "0|0|0|0|0"}));
        s.Interfaces.LoadFromReply(
            reply({"lo|1000|10|0|0|0|1000|10|0|0|0", "eth0|900000000|10|0|0|0|5000|5|0|0|0",
                   "tunl0|0|0|0|0|0|0|0|0|0|0"}));
        QList<QByteArray> processes;
        // PIDs run from 100 to 299 and processor use from 0 to 19.9 in steps of 0.1. No two are
        // equal, so the order is exactly the reverse of the PIDs and needs no tie rule.
        for (int i = 0; i < 200; ++i)
            processes.append(QStringLiteral("%1|1|user|20|0|1000|100|50|S|%2|0.1|0:01.00|proc%3")
                                 .arg(i + 100)
                                 .arg(i / 10.0)
                                 .arg(i)
                                 .toUtf8());
        s.Processes.LoadFromReply(reply(processes));
        return s;
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header; without it the class's meta-object code would be missing at link time.
KORVA_TEST_CLASS(WatchTest)
#include "WatchTest.moc"
