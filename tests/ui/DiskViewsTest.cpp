/*
 * Runs the disk partition form, its list, charts and panels on partition records and checks what
 * they show. partitions() writes reply lines and parses them, so the records come in the way the
 * agent's do. DiskForm passes them through a data center, which also gives each record the
 * counters of the poll before; the I/O charts plot the difference. Tests of a single viewer call
 * SetData on it themselves, and replay tests use SetSample. Panels are built from the first data
 * only, so the order of feeds matters.
 */
#include "TestMain.h"
#include "UiFixture.h"

#include "reports/KPmd.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/DiskChart.h"
#include "ui/monitor/disk/DiskIoChartViewer.h"
#include "ui/monitor/disk/DiskPerformanceChartViewer.h"
#include "ui/monitor/disk/DiskUsePieViewer.h"
#include "ui/monitor/disk/PartitionListModel.h"
#include "ui/monitor/disk/PartitionListViewer.h"
#include "ui/monitor/disk/PartitionPanel.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include "sessions/KDataCenters.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>

#include <QScrollBar>
#include <QTest>

using namespace korva;

namespace {

// One partition as the agent reports it; the counters not named here are small and distinct.
struct Part {
    // Tests name only the fields they care about. Designated initializers must follow the order of
    // declaration, so moving a member here breaks the calls that name it.
    const char* Device = "/dev/sda1";
    const char* Mount = "/";
    const char* Type = "ext4";
    int Major = 8, Minor = 1;
    // The defaults put 750000 of 1000000 blocks in use, which is the 75% expected wherever a test
    // sets neither Blocks nor Free.
    int64_t Blocks = 1000000, BlockSize = 4096, Free = 250000, Avail = 200000;
    int64_t Rio = 0, Wio = 0;
};

// Writes twenty tab-separated fields per partition. The fixed numbers 11 to 19 stand in the
// counters that Part has no member for, so a mixed-up column shows at once in cellTexts.
TKDiskPartitionItems partitions(std::initializer_list<Part> parts)
{
    TKLines lines = test::ReplyLines({});
    for (const Part& p : parts)
        lines.append(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t11\t12\t13\t%11"
                                    "\t14\t15\t16\t17\t18\t19")
                         .arg(p.Device, p.Mount, p.Type)
                         .arg(p.Major)
                         .arg(p.Minor)
                         .arg(p.Blocks)
                         .arg(p.BlockSize)
                         .arg(p.Free)
                         .arg(p.Avail)
                         .arg(p.Rio)
                         .arg(p.Wio)
                         .toUtf8());
    TKDiskPartitionItems records;
    records.LoadFromReply(lines);
    // A line the parser drops would shift the indexes that tests use for rows and panels, so the
    // run stops here instead of failing later in a confusing place.
    if (records.Count() != int(parts.size()))
        qFatal("a test partition line did not parse");
    return records;
}

// Joins label and value, as in "7 14:05:19=60", so one comparison covers both when a point was
// plotted and how high. The series must exist in the chart, since its pointer is used unchecked.
QStringList pointsOf(const ChartWidget* chart, const QString& series)
{
    QStringList points;
    const ChartSeries* s = chart->FindSeries(series);
    for (int i = 0; i < s->Count(); ++i)
        points.append(QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->Y(i)));
    return points;
}

QList<double> valuesOf(const ChartWidget* chart, const QString& series)
{
    QList<double> values;
    const ChartSeries* s = chart->FindSeries(series);
    for (int i = 0; i < s->Count(); ++i)
        values.append(s->Y(i));
    return values;
}

QStringList labelsOf(const ChartWidget* chart, const QString& series)
{
    QStringList labels;
    const ChartSeries* s = chart->FindSeries(series);
    for (int i = 0; i < s->Count(); ++i)
        labels.append(s->Label(i));
    return labels;
}

QStringList columnTexts(const ListModelBase& model, int c)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.CellText(row, c));
    return texts;
}

// The viewer form in a monitor window, fed by a partition data center as a connection would.
struct DiskForm {
    // Member order matters. center comes first and so outlives the form that was given its
    // address, and tester comes last because its initializer reads form; it is also destroyed
    // before the model it watches.
    TKDiskPartitionDataCenter center;
    test::TestMonitorForm monitor;
    PartitionsView* form = monitor.AddForm<PartitionsView>();
    QAbstractItemModelTester tester{&form->ListViewer().Model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    DiskForm() { form->Notifier().SetDataCenter(&center); }
    // SetData takes over the previous counters and notifies the form, so two calls are needed
    // before an I/O chart can show anything but 0.
    void feed(const TKDiskPartitionItems& records) { center.SetData(records); }
    // Panels follow the order of the records in the first feed, not the sorting of the list; at()
    // asserts the index in debug builds.
    PartitionPanel* panel(int i) const { return form->Panels().at(i); }
};

const Part kHome{.Device = "/dev/sda3", .Mount = "/home", .Minor = 3};

} // namespace

class DiskViewsTest : public QObject {
    Q_OBJECT

private slots:
    void columnsFromTheTable()
    {
        PartitionListViewer viewer;
        ListView view;
        viewer.Bind(&view);
        const ListModelBase& model = viewer.Model();
        // Twenty fields come from the reply and four are worked out from them: Size, Used, Avail
        // and Use%.
        QCOMPARE(model.columnCount(), 24);
        QStringList titles, visible;
        for (int c = 0; c < model.columnCount(); ++c) {
            titles.append(model.headerData(c, Qt::Horizontal).toString());
            // This has to be asked before the column is unhidden below, or every title would count
            // as visible.
            if (!view.isColumnHidden(c))
                visible.append(titles.last());
            // File System and Mount are 100 wide, Major and Minor 50, and the other columns 70.
            const int width = c == 0 || c == 5 ? 100 : (c == 7 || c == 8 ? 50 : 70);
            QCOMPARE(model.Columns()[c].Width, width);
            // A hidden column gets its width when the header menu shows it.
            view.setColumnHidden(c, false);
            QCOMPARE(view.columnWidth(c), width);
        }
        QCOMPARE(titles,
                 QStringList({"File System", "Size",  "Used",   "Avail",   "Use%",  "Mount",
                              "Type",        "Major", "Minor",  "BBlocks", "BSize", "BFree",
                              "BAvail",      "Rio",   "Rmerge", "Rsect",   "Ruse",  "Wio",
                              "Wmerge",      "Wsect", "Wuse",   "Running", "Use",   "Aveq"}));
        QCOMPARE(visible, QStringList({"File System", "Size", "Used", "Avail", "Use%", "Mount",
                                       "Rio", "Wio"}));
        // Column 5 is Mount, so a new list is sorted by mount point, and the header's indicator
        // has to agree with the model.
        QCOMPARE(model.SortColumn(), 5);
        QCOMPARE(model.SortOrder(), Qt::AscendingOrder);
        QCOMPARE(view.header()->sortIndicatorSection(), 5);
    }

    void cellTexts()
    {
        PartitionListViewer viewer;
        const TKDiskPartitionItems records = partitions({kHome});
        viewer.SetData(&records);
        const ListModelBase& model = viewer.Model();
        QCOMPARE(model.rowCount(), 1);
        QStringList texts;
        for (int c = 0; c < 24; ++c)
            texts.append(model.CellText(0, c));
        // 4 096 000 000 bytes, 3 072 000 000 used, 819 200 000 available, 75 % in use.
        QCOMPARE(texts, QStringList({"/dev/sda3", "4 GB", "3 GB", "781 MB",  "75%",  "/home",
                                     "ext4",      "8",    "3",    "1000000", "4096", "250000",
                                     "200000",    "0",    "11",   "12",      "13",   "0",
                                     "14",        "15",   "16",   "17",      "18",   "19"}));
        // A row is identified by its mount point, which is why the sort tests can name the
        // expected row by its mount.
        QCOMPARE(model.RowKey(0), QStringLiteral("/home"));
    }

    // Two partitions whose texts sort the other way round from their values.
    void sortRules_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("firstAscending");
        // 900 MB before 2 GB, 81 MB before 205 MB, 819 MB before 2 GB, 9% before 10%.
        QTest::newRow("Size by bytes") << 1 << "/boot";
        QTest::newRow("Used by bytes") << 2 << "/boot";
        QTest::newRow("Avail by bytes") << 3 << "/boot";
        QTest::newRow("Use% by number") << 4 << "/boot";
        QTest::newRow("Major by number") << 7 << "/boot";
        QTest::newRow("BBlocks by value") << 9 << "/boot";
        QTest::newRow("Rio by value") << 13 << "/boot";
        QTest::newRow("Wio by value") << 17 << "/boot";
        // Exact texts: capitals before small letters.
        QTest::newRow("Mount exact") << 5 << "/Data";
        QTest::newRow("File System exact") << 0 << "/Data";
        QTest::newRow("Type exact") << 6 << "/Data";
    }
    void sortRules()
    {
        QFETCH(int, column);
        QFETCH(QString, firstAscending);
        PartitionListViewer viewer;
        // /boot has 921600 - 838656 = 82944 blocks of 1024 bytes in use, 81 MB or 9%. /Data has
        // 2097152 - 1887437 = 209715, about 205 MB or 10%. Other figures must keep this clash
        // between text order and number order.
        const TKDiskPartitionItems records = partitions({{.Device = "/dev/sdb1",
                                                          .Mount = "/boot",
                                                          .Type = "ext2",
                                                          .Major = 8,
                                                          .Minor = 17,
                                                          .Blocks = 921600,
                                                          .BlockSize = 1024,
                                                          .Free = 838656,
                                                          .Avail = 838656,
                                                          .Rio = 9,
                                                          .Wio = 9},
                                                         {.Device = "/dev/nvme0n1p1",
                                                          .Mount = "/Data",
                                                          .Type = "XFS",
                                                          .Major = 259,
                                                          .Minor = 1,
                                                          .Blocks = 2097152,
                                                          .BlockSize = 1024,
                                                          .Free = 1887437,
                                                          .Avail = 1887437,
                                                          .Rio = 10,
                                                          .Wio = 10}});
        viewer.SetData(&records);
        PartitionListModel& model = viewer.Model();
        // /boot was given first, so seeing the 10% of /Data on top shows that the default sort has
        // already been applied to the new records.
        QCOMPARE(columnTexts(model, 4),
                 QStringList({"10%", "9%"})); // by mount at first: /Data, /boot
        model.sort(column, Qt::AscendingOrder);
        QCOMPARE(model.RowKey(0), firstAscending);
        // With two rows, the one that came first must now be last.
        model.sort(column, Qt::DescendingOrder);
        QCOMPARE(model.RowKey(1), firstAscending);
    }

    // Use percent in the bars of the performance panel and in the pie.
    void usePercent_data()
    {
        QTest::addColumn<qint64>("blocks");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QStringList>("slices");
        QTest::addColumn<QList<double>>("sliceValues");
        // Slice values are bytes, so block counts are multiplied by the default block size of
        // 4096, while the labels carry the rounded percent.
        QTest::newRow("three quarters")
            << qint64(1000) << qint64(250) << 75 << QStringList{"Used 75%", "Free 25%"}
            << QList<double>{750 * 4096, 250 * 4096};
        // Nothing can be divided by zero blocks: the use counts as 0%, and both slices are 0 bytes
        // although the label says 100% free.
        QTest::newRow("no blocks") << qint64(0) << qint64(0) << 0
                                   << QStringList{"Used 0%", "Free 100%"} << QList<double>{0, 0};
        // More free blocks than blocks would make the use negative. It is held at 0, and the free
        // slice stops at the 1000 blocks that exist.
        QTest::newRow("free above blocks")
            << qint64(1000) << qint64(1200) << 0 << QStringList{"Used 0%", "Free 100%"}
            << QList<double>{0, 1000 * 4096};
        // Halves round to even: 12.5 % and 37.5 %.
        QTest::newRow("half to even down")
            << qint64(8) << qint64(7) << 12 << QStringList{"Used 12%", "Free 88%"}
            << QList<double>{1 * 4096, 7 * 4096};
        QTest::newRow("half to even up")
            << qint64(8) << qint64(5) << 38 << QStringList{"Used 38%", "Free 62%"}
            << QList<double>{3 * 4096, 5 * 4096};
    }
    void usePercent()
    {
        QFETCH(qint64, blocks);
        QFETCH(qint64, free);
        QFETCH(int, bar);
        QFETCH(QStringList, slices);
        QFETCH(QList<double>, sliceValues);
        // The first partition keeps its 75%, so the pie below has to pick its record by mount
        // point and not simply take the first.
        const TKDiskPartitionItems records =
            partitions({{.Mount = "/"}, {.Mount = "/var", .Blocks = blocks, .Free = free}});

        DiskChart barChart;
        DiskPerformanceChartViewer bars(&barChart);
        bars.SetData(&records);
        bars.SetData(&records); // every refresh replaces the bars
        QCOMPARE(labelsOf(&barChart, "DISK_USE"), QStringList({"/", "/var"}));
        // Two values after two refreshes: bars are replaced, whereas an I/O history would have
        // grown.
        QCOMPARE(valuesOf(&barChart, "DISK_USE"), QList<double>({75, double(bar)}));
        QCOMPARE(barChart.FindSeries("DISK_USE")->Title(), QStringLiteral("Use"));
        // The percent axis is fixed at 0 to 100 with a margin of 5 at either end, whatever the
        // values are.
        QCOMPARE(barChart.YRangeShown(), std::make_pair(-5.0, 105.0));

        DiskChart pieChart;
        DiskUsePieViewer pie(&pieChart, "/var", "/var");
        pie.SetData(&records);
        QCOMPARE(labelsOf(&pieChart, "DISK_USE"), slices);
        QCOMPARE(valuesOf(&pieChart, "DISK_USE"), sliceValues);
    }

    // Polls go through the connection's data, which gives each record the counters of the poll
    // before: the chart plots what was issued in between.
    void ioHistoryPlotsIssuedSincePreviousRefresh()
    {
        DiskChart chart;
        DiskIoChartViewer viewer(&chart, "/home", "/home");
        TKDiskPartitionDataCenter centre;
        // minor is part of the step because a partition is recognized by more than its mount
        // point: a changed device number makes the old counters useless for comparison.
        struct Step {
            int64_t rio, wio;
            double read, write;
            int minor = 2;
        };
        const Step steps[] = {
            {1000, 500, 0, 0},         // the first refresh has nothing to compare with
            {1600, 520, 600, 20},      // issued since the refresh before
            {1600, 520, 0, 0},         // idle
            {100, 10, 0, 0},           // counters went back (restart): 0, from the new values on
            {150, 40, 50, 30},         //
            {6000150, 40, 6000000, 0}, // far beyond any fixed range
            {6000160, 41, 0, 0, 3},    // another device mounted there: its counters are its own
            {6000170, 45, 10, 4, 3},   //
        };
        for (const Step& s : steps) {
            // /home is the second record and / has no I/O, so a viewer that took the first record
            // would plot only zeros.
            centre.SetData(
                partitions({{.Mount = "/"},
                            {.Mount = "/home", .Minor = s.minor, .Rio = s.rio, .Wio = s.wio}}));
            // The viewer must get the data center's records, not the parsed ones: only those have
            // the counters of the poll before. That is why SetData on the centre has to come
            // first.
            viewer.SetData(&centre.Data());
        }
        // For instance 1600 - 1000 = 600 and 150 - 100 = 50. The drop from 1600 to 100 gives 0 and
        // not -1500, and the new device starts with 0 instead of 6000160 - 6000150 = 10.
        QCOMPARE(valuesOf(&chart, "DISK_STAT_READIO"),
                 QList<double>({0, 600, 0, 0, 50, 6000000, 0, 10}));
        QCOMPARE(valuesOf(&chart, "DISK_STAT_WRITEIO"), QList<double>({0, 20, 0, 0, 30, 0, 0, 4}));

        // The y axis follows the data, still in whole I/Os.
        QVERIFY(chart.YAxis().Automatic);
        QCOMPARE(chart.YAxis().Increment, 1.0);
        const auto [low, high] = chart.YRangeShown();
        QCOMPARE(low, 0.0);
        // The upper bound makes sure that the axis fits the peak of 6000000 and is not just set to
        // something huge.
        QVERIFY2(high >= 6000000 && high < 2 * 6000000, qPrintable(QString::number(high)));
    }

    void missingMountKeepsPieAndAddsNoPoint()
    {
        DiskForm f;
        f.feed(partitions({{.Mount = "/"}, {.Device = "/dev/sdb1", .Mount = "/mnt", .Rio = 10}}));
        f.feed(partitions({{.Mount = "/"}, {.Device = "/dev/sdb1", .Mount = "/mnt", .Rio = 30}}));
        PartitionPanel* mnt = f.panel(1);
        QCOMPARE(mnt->Mount(), QStringLiteral("/mnt"));
        QCOMPARE(valuesOf(mnt->StatChart(), "DISK_STAT_READIO"), QList<double>({0, 20}));

        f.feed(partitions({{.Mount = "/", .Free = 500000}}));
        // No point is added for a poll without the mount. A 0 here would look like an idle
        // partition.
        QCOMPARE(valuesOf(mnt->StatChart(), "DISK_STAT_READIO"), QList<double>({0, 20}));
        QCOMPARE(labelsOf(mnt->PieChart(), "DISK_USE"), QStringList({"Used 75%", "Free 25%"}));
        // The other panel was refreshed by the same poll: 500000 of 1000000 blocks are free.
        QCOMPARE(labelsOf(f.panel(0)->PieChart(), "DISK_USE"),
                 QStringList({"Used 50%", "Free 50%"}));
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 1);

        // Mounted again: the differences start anew rather than spanning the gap.
        f.feed(partitions({{.Mount = "/"}, {.Device = "/dev/sdc1", .Mount = "/mnt", .Rio = 5}}));
        QCOMPARE(valuesOf(mnt->StatChart(), "DISK_STAT_READIO"), QList<double>({0, 20, 0}));
    }

    // Panels find their record by mount point, so both panels of a doubled mount show the first
    // match: 150 - 100 = 50 reads and 75% used, not the 90 reads and 10% of the second device.
    void sameMountPointTwiceUsesTheFirst()
    {
        DiskForm f;
        f.feed(partitions({{.Device = "/dev/sda1", .Mount = "/", .Free = 250000, .Rio = 100},
                           {.Device = "/dev/sdb1", .Mount = "/", .Free = 900000, .Rio = 900}}));
        f.feed(partitions({{.Device = "/dev/sda1", .Mount = "/", .Free = 250000, .Rio = 150},
                           {.Device = "/dev/sdb1", .Mount = "/", .Free = 900000, .Rio = 990}}));
        QCOMPARE(f.form->Panels().size(), 2);
        for (PartitionPanel* panel : f.form->Panels()) {
            QCOMPARE(labelsOf(panel->PieChart(), "DISK_USE"),
                     QStringList({"Used 75%", "Free 25%"}));
            QCOMPARE(valuesOf(panel->StatChart(), "DISK_STAT_READIO"), QList<double>({0, 50}));
        }
        // The list shows both.
        QCOMPARE(columnTexts(f.form->ListViewer().Model(), 0),
                 QStringList({"/dev/sda1", "/dev/sdb1"}));
    }

    void panelsAndTheirCharts()
    {
        DiskForm f;
        QCOMPARE(f.form->GetTitle(), QStringLiteral("Disk Partition Stats"));
        QCOMPARE(f.form->GetDescription(),
                 QStringLiteral("You can monitor partition usage and stats."));
        f.feed(partitions({{.Mount = "/"}, kHome}));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Disk Partition Stats"));
        QCOMPARE(f.form->Panels().size(), 2);
        PartitionPanel* home = f.panel(1);
        QCOMPARE(home->StatChart()->Title(),
                 QStringLiteral("/home (/dev/sda3) (8, 3), unit: issued"));
        QCOMPARE(home->PieChart()->Title(),
                 QStringLiteral("/home (/dev/sda3) (8, 3), unit: Bytes"));
        QCOMPARE(home->PieChart()->width(), 320);
        // One chart option serves both charts of a panel: colors 0 and 1 belong to read and write,
        // 2 and 3 to the used and free slices.
        const TChartOption option = CurrentChartOption(ckDisk);
        const ChartSeries* read = home->StatChart()->FindSeries("DISK_STAT_READIO");
        const ChartSeries* write = home->StatChart()->FindSeries("DISK_STAT_WRITEIO");
        QCOMPARE(read->Title(), QStringLiteral("Read IO"));
        QCOMPARE(write->Title(), QStringLiteral("Write IO"));
        QCOMPARE(read->Color(), ValueColor(option, 0));
        QCOMPARE(write->Color(), ValueColor(option, 1));
        const ChartSeries* pie = home->PieChart()->FindSeries("DISK_USE");
        QCOMPARE(pie->PointColor(0), ValueColor(option, 2));
        QCOMPARE(pie->PointColor(1), ValueColor(option, 3));
        QVERIFY(pie->MarksVisible() && pie->MarksArrowVisible() && !pie->MarksFrameVisible());

        // Panels are built once: a new partition later gets a row but no panel.
        f.feed(partitions({{.Mount = "/"}, kHome, {.Device = "/dev/sdb1", .Mount = "/srv"}}));
        QCOMPARE(f.form->Panels().size(), 2);
        QCOMPARE(columnTexts(f.form->ListViewer().Model(), 5), QStringList({"/", "/home", "/srv"}));
        // ApplyOptions restyles without adding to the history.
        f.form->ApplyOptions();
        // Two feeds made two points, and restyling must not count as a third refresh.
        QCOMPARE(home->StatChart()->FindSeries("DISK_STAT_READIO")->Count(), 2);
        // pie was fetched before the second feed, so a refresh has to refill the series; replacing
        // the object would leave this pointer dangling.
        QCOMPARE(pie->Count(), 2);
    }

    // A panel per partition must not copy the whole poll: a thousand partitions would make a
    // thousand copies of a thousand records every poll.
    void panelsShareThePollsRecords()
    {
        DiskForm f;
        f.feed(partitions({{.Mount = "/"}, kHome}));
        f.feed(partitions({{.Mount = "/", .Rio = 5}, kHome}));
        // Addresses are compared, not values: a copied record would have equal fields but lie
        // somewhere else. The second feed makes sure that sharing also holds after a refresh.
        const TKDiskPartitionItem* first = &f.center.Data().At(0);
        for (PartitionPanel* panel : f.form->Panels()) {
            QCOMPARE(&panel->StatViewer().Data().At(0), first);
            QCOMPARE(&panel->PieViewer().Data().At(0), first);
        }
    }

    // Scrolled through a host of many partitions, only the panels near the view keep their
    // charts' cached pictures.
    void panelsOutOfViewReleaseTheirCaches()
    {
        DiskForm f;
        f.monitor.show();
        // Painting is what fills the caches, so the window has to be on screen before anything is
        // checked.
        QVERIFY(QTest::qWaitForWindowExposed(&f.monitor));
        TKDiskPartitionItems records = partitions({{.Mount = "/"}});
        for (int i = 1; i < 12; ++i) {
            TKDiskPartitionItem& r = records.Add();
            // At(0) is read after Add(), so no reference from before the list grew is used. The
            // copy takes over every field, and only the mount point is then made unique.
            r = records.At(0);
            r.Mount = "/data" + std::to_string(i);
        }
        f.feed(records);
        PanelBox* box = f.form->Box();
        const auto cached = [&](int i) { return f.panel(i)->StatChart()->HoldsCache(); };
        // repaint() paints at once, where update() would only queue it, so the caches are settled
        // when the next line looks at them.
        box->viewport()->repaint();
        QVERIFY(cached(0));
        QVERIFY(!cached(11));

        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        box->viewport()->repaint();
        QVERIFY(cached(11));
        QVERIFY(!cached(0));
        QVERIFY(!f.panel(0)->PieChart()->HoldsCache());
        // Back at the top the first panel draws itself anew.
        box->verticalScrollBar()->setValue(0);
        box->viewport()->repaint();
        QVERIFY(cached(0));
        QVERIFY(!cached(11));
    }

    // An empty first poll counts as the first data: it settles the set of panels at none, and
    // later polls only fill the list.
    void noPartitionsAtFirstMeansNoPanelsEver()
    {
        DiskForm f;
        f.feed(partitions({}));
        f.feed(partitions({{.Mount = "/"}, kHome}));
        QVERIFY(f.form->Panels().isEmpty());
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 2);
    }

    void panelHeights_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("share"); // of the box's height
        QTest::newRow("one fills the box") << 1 << 1;
        QTest::newRow("two halves") << 2 << 2;
        QTest::newRow("three halves, scrolling") << 3 << 2;
    }
    void panelHeights()
    {
        QFETCH(int, count);
        QFETCH(int, share);
        DiskForm f;
        f.monitor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.monitor));
        const Part parts[] = {{.Mount = "/"}, kHome, {.Device = "/dev/sdb1", .Mount = "/srv"}};
        TKDiskPartitionItems records = partitions({parts[0], parts[1], parts[2]});
        // All three partitions are parsed and the surplus is cut from the end, so / is always
        // panel 0 and kHome, if kept, panel 1.
        while (records.Count() > count)
            records.Delete(records.Count() - 1);
        f.feed(records);
        PanelBox* box = f.form->Box();
        const int height = box->viewport()->height();
        // A box with no real height would make the comparisons below pass with 0 on both sides.
        QVERIFY(height > 100);
        QCOMPARE(f.form->Panels().size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(f.panel(i)->height(), height / share);
            QCOMPARE(f.panel(i)->y(), i * (height / share));
        }
        // The scroll range is read only after pending layout events have been handled. Two halves
        // fit the box, so scrolling starts with the third panel.
        QCoreApplication::processEvents();
        QCOMPARE(box->verticalScrollBar()->maximum() > 0, count >= 3);
        // Panels follow the box when it is resized.
        f.monitor.resize(f.monitor.width(), f.monitor.height() + 200);
        QCoreApplication::processEvents();
        // Proves that the box really grew; otherwise the panels could keep their old height and
        // still pass.
        QVERIFY(box->viewport()->height() > height);
        QCOMPARE(f.panel(0)->height(), box->viewport()->height() / share);
        QCOMPARE(f.panel(0)->width(), box->viewport()->width());
    }

    // Point labels are built from the sample's timestamp, day of the month and time, so 7 March
    // 14:05:09 becomes "7 14:05:09" whenever the test is run.
    void replayShowsTheSampleAtItsOwnTime()
    {
        DiskForm f;
        const QDateTime first(QDate(2007, 3, 7), QTime(14, 5, 9));
        const QDateTime second = first.addSecs(10);
        TKPmd sample(TKPmdKind::pkDisk, first);
        sample.Records = partitions({{.Mount = "/", .Rio = 100, .Wio = 7}, kHome});
        f.form->SetSample(&sample);
        sample.Timestamp = second;
        // As the report's data is read: each sample holds the counters of the one before.
        TKDiskPartitionItems later =
            partitions({{.Mount = "/", .Free = 500000, .Rio = 160, .Wio = 9}, kHome});
        // No data center is involved in a replay, so the test hands over the previous counters
        // itself. This must happen before the next assignment overwrites the first sample's
        // records, and std::get throws if the sample does not hold disk records.
        later.TakePreviousFrom(std::get<TKDiskPartitionItems>(sample.Records));
        sample.Records = later;
        f.form->SetSample(&sample);

        QCOMPARE(f.form->Panels().size(), 2);
        PartitionPanel* root = f.panel(0);
        // 160 - 100 = 60 reads and 9 - 7 = 2 writes. The first sample has no predecessor and plots
        // 0.
        QCOMPARE(pointsOf(root->StatChart(), "DISK_STAT_READIO"),
                 QStringList({"7 14:05:09=0", "7 14:05:19=60"}));
        QCOMPARE(pointsOf(root->StatChart(), "DISK_STAT_WRITEIO"),
                 QStringList({"7 14:05:09=0", "7 14:05:19=2"}));
        QCOMPARE(labelsOf(root->PieChart(), "DISK_USE"), QStringList({"Used 50%", "Free 50%"}));
        // The list shows the counters as received.
        const ListModelBase& model = f.form->ListViewer().Model();
        // Column 13 is Rio: the list has the raw counter 160, while the chart has the difference
        // 60.
        QCOMPARE(columnTexts(model, 13), QStringList({"160", "0"}));
        QCOMPARE(columnTexts(model, 4), QStringList({"50%", "75%"}));

        // A sample of another kind shows nothing new and builds nothing.
        DiskForm other;
        TKPmd memory(TKPmdKind::pkMemory, first);
        other.form->SetSample(&memory);
        // A null sample has to be accepted as well, and like the memory sample it leaves panels
        // and list empty.
        other.form->SetSample(nullptr);
        QVERIFY(other.form->Panels().isEmpty());
        QCOMPARE(other.form->ListViewer().Model().rowCount(), 0);
    }

    // Clearing empties the list and the history series, but panels and pies stay as they are, so
    // the pie still has its two slices.
    void clearViewEmptiesListAndHistoriesOnly()
    {
        DiskForm f;
        f.feed(partitions({{.Mount = "/", .Rio = 100}, kHome}));
        f.feed(partitions({{.Mount = "/", .Rio = 130}, kHome}));
        f.form->ClearView();
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 0);
        for (PartitionPanel* panel : f.form->Panels()) {
            QCOMPARE(panel->StatChart()->FindSeries("DISK_STAT_READIO")->Count(), 0);
            QCOMPARE(panel->StatChart()->FindSeries("DISK_STAT_WRITEIO")->Count(), 0);
            QCOMPARE(panel->PieChart()->FindSeries("DISK_USE")->Count(), 2);
        }
        // The history starts anew at x = 0, still with what was issued since the poll before.
        f.feed(partitions({{.Mount = "/", .Rio = 500}, kHome}));
        f.feed(partitions({{.Mount = "/", .Rio = 540}, kHome}));
        // 500 - 130 = 370: the previous counters are kept by the data center, which ClearView does
        // not touch, so the first point after clearing is a real difference and not 0.
        QCOMPARE(valuesOf(f.panel(0)->StatChart(), "DISK_STAT_READIO"), QList<double>({370, 40}));
        QCOMPARE(f.panel(0)->StatChart()->FindSeries("DISK_STAT_READIO")->X(0), 0.0);
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 2);
    }
};

KORVA_TEST_CLASS(DiskViewsTest)
#include "DiskViewsTest.moc"
