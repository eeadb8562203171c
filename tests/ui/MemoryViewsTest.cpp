/*
 * Checks that one memory record reads the same wherever it is shown: in the two pies, the history
 * chart and the table of the memory view, and as percentages in the performance charts. Records
 * reach the form through a data center it is hooked to or, for replay, through SetSample(), and
 * the checks then read the chart series and the list model directly. Used memory is total less
 * free, buffers and cached in all of them, and comes out as 0 when free exceeds total.
 */
#include "TestMain.h"
#include "UiFixture.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/MemoryChart.h"
#include "ui/monitor/memory/MemoryListModel.h"
#include "ui/monitor/memory/MemoryPerformanceChartViewer.h"
#include "ui/monitor/memory/MemoryStatsView.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// Fills just the slots these tests need. Slots 19 and 20 are the same in every record and give the
// VM row: total 3000000 and, with 1000000 taken off, 2000000 free.
TKMemoryStat memory(int64_t total, int64_t free, int64_t swapTotal = 0, int64_t swapFree = 0,
                    int64_t buffers = 0, int64_t cached = 0)
{
    TKMemoryStat m;
    m.Values[0] = total;
    m.Values[1] = free;
    m.Values[2] = buffers;
    m.Values[3] = cached;
    m.Values[11] = swapTotal;
    m.Values[12] = swapFree;
    m.Values[19] = 3000000;
    m.Values[20] = 1000000;
    return m;
}

// The form is made by monitor, so monitor has to stay declared first; members are initialised in
// that order. Once the constructor has hooked the form to center, a SetData() on center is enough
// to feed it.
struct MemoryForm {
    TestMonitorForm monitor;
    MemoryStatsView* form = monitor.AddForm<MemoryStatsView>();
    TKMemoryStatDataCenter center;
    MemoryForm()
    {
        monitor.show();
        form->Notifier().SetDataCenter(&center);
    }
};

// Writes each point of the first series as label=value. The value goes through arg(double), which
// keeps six significant digits: 850000 stays as it is, but 1000000 would come out as 1e+06, so the
// expected values stay below that.
QStringList slices(const ChartWidget* chart)
{
    QStringList texts;
    const ChartSeries* s = chart->Series(0);
    for (int i = 0; i < s->Count(); ++i)
        texts.append(QStringLiteral("%1=%2").arg(s->Label(i)).arg(s->Y(i)));
    return texts;
}

} // namespace

class MemoryViewsTest : public QObject {
    Q_OBJECT

private slots:
    // Used memory leaves out buffers and page cache in every view; the physical pie shows them as
    // a slice of their own, so its slices still make up the total.
    void pies_data()
    {
        QTest::addColumn<QList<qint64>>("values"); // MemTotal, MemFree, Buffers, Cached
        QTest::addColumn<QStringList>("physical");
        QTest::addColumn<double>("percent");
        // total - free would say 95 %.
        QTest::newRow("large page cache")
            << QList<qint64>{1000000, 50000, 50000, 800000}
            << QStringList{"Used 10%=100000", "Buff/Cache 85%=850000", "Free 5%=50000"} << 10.0;
        QTest::newRow("three quarters used")
            << QList<qint64>{1000000, 250000, 0, 0}
            << QStringList{"Used 75%=750000", "Buff/Cache 0%=0", "Free 25%=250000"} << 75.0;
        // Nothing to divide by: the shares fall back to 0 % used and 100 % free.
        QTest::newRow("no total") << QList<qint64>{0, 0, 0, 0}
                                  << QStringList{"Used 0%=0", "Buff/Cache 0%=0", "Free 100%=0"}
                                  << 0.0;
        // More free than total: nothing is used and the pie is the total.
        QTest::newRow("free above total")
            << QList<qint64>{100, 150, 0, 0}
            << QStringList{"Used 0%=0", "Buff/Cache 0%=0", "Free 100%=100"} << 0.0;
    }
    // Feeds one record to the whole form and then the same figures to a performance viewer of its
    // own. The form's history is compared in the record's units, the performance chart in percent:
    // 100000 against 10.0 for the first row.
    void pies()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(QStringList, physical);
        QFETCH(double, percent);
        MemoryForm f;
        const TKMemoryStat record = memory(values[0], values[1], 0, 0, values[2], values[3]);
        f.center.SetData(record);
        QCOMPARE(slices(f.form->PhysicalChart()), physical);
        // No swap: used 0 %, free 100 %, both 0.
        QCOMPARE(slices(f.form->SwapChart()), (QStringList{"Used 0%=0", "Free 100%=0"}));
        const ChartSeries* pie = f.form->PhysicalChart()->Series(0);
        const TChartOption option = CurrentChartOption(ckMemory);
        QCOMPARE(pie->PointColor(0), ValueColor(option, 0));
        QCOMPARE(pie->PointColor(2), ValueColor(option, 2));
        // The cache slice is the used colour paled: taken, but given back on demand.
        const QColor used = ColorFromRGB(pie->PointColor(0));
        const QColor cache = ColorFromRGB(pie->PointColor(1));
        QVERIFY(qAbs(cache.hueF() - used.hueF()) < 0.01);
        QVERIFY(cache.lightness() > used.lightness());
        QCOMPARE(f.form->SwapChart()->Series(0)->PointColor(1), ValueColor(option, 3));
        QCOMPARE(f.form->HistoryChart()->FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Y(0),
                 double(record.MemUsed()));
        MemoryListModel& model = f.form->ListViewer().Model();
        QCOMPARE(model.CellText(model.RowOfKey(QStringLiteral("Mem")), 2),
                 QString::number(record.MemUsed()));

        MemoryChart chart;
        MemoryPerformanceChartViewer performance(&chart);
        // Fixed swap figures, so the swap share is the same for each row: (400 - 100) / 400 = 75
        // %.
        TKMemoryStat m = memory(values[0], values[1], 400, 100, values[2], values[3]);
        performance.SetData(&m);
        QCOMPARE(chart.FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Y(0), percent);
        QCOMPARE(chart.FindSeries(QStringLiteral("HISTORY_SWAP"))->Y(0), 75.0);
    }

    // Servers use gigabytes: the history follows the data instead of a fixed 1 GB range.
    void historyScalesToTheData()
    {
        // Used memory goes from 12000000 to 13000000 while used swap stays at 500000. Both series
        // share the axis, so the range shown must reach from the lower to the higher figure.
        MemoryForm f;
        f.center.SetData(memory(16000000, 4000000, 2000000, 1500000));
        f.center.SetData(memory(16000000, 3000000, 2000000, 1500000));
        const ChartWidget* chart = f.form->HistoryChart();
        QVERIFY(chart->YAxis().Automatic);
        const auto [low, high] = chart->YRangeShown();
        QVERIFY(low <= 500000);
        QVERIFY(high >= 13000000);
        QCOMPARE(chart->FindSeries(QStringLiteral("HISTORY_SWAP"))->Y(1), 500000.0);
        QCOMPARE(chart->Title(), QStringLiteral("Physical Memory History, unit: KBytes"));
    }

    // Translated captions, the same keys.
    void rowsKeepTheirKeysWhenTranslated()
    {
        // Has to exist before the form, so that captions are already translated when the rows are
        // made. Rows are looked up by the plain key Mem while the cell shows [Mem].
        PseudoTranslation translation;
        MemoryForm f;
        f.center.SetData(memory(1000000, 250000, 500000, 400000, 1000, 2000));
        MemoryListModel& model = f.form->ListViewer().Model();
        const int mem = model.RowOfKey(QStringLiteral("Mem"));
        QVERIFY(mem >= 0);
        QCOMPARE(model.CellText(mem, 0), QStringLiteral("[Mem]"));
        QCOMPARE(model.CellText(mem, 1), QStringLiteral("1000000"));
    }

    void table()
    {
        MemoryForm f;
        MemoryListModel& model = f.form->ListViewer().Model();
        // Attached while the model is still empty, so it also checks the signals of the first
        // fill, the sort and the clearing.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.center.SetData(memory(1000000, 250000, 500000, 400000, 1000, 2000));
        // Sorted by total, largest first: VM 3000000, Mem 1000000, Swap 500000.
        QCOMPARE(model.SortColumn(), 1);
        QStringList types;
        for (int row = 0; row < 3; ++row)
            types.append(model.CellText(row, 0));
        QCOMPARE(types, (QStringList{"VM", "Mem", "Swap"}));
        const int mem = model.RowOfKey(QStringLiteral("Mem"));
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells.append(model.CellText(mem, c));
        // Used leaves out buffers and cache.
        QCOMPARE(cells, (QStringList{"Mem", "1000000", "747000", "250000", "0", "1000", "2000"}));
        QCOMPARE(model.CellText(model.RowOfKey(QStringLiteral("VM")), 3),
                 QStringLiteral("2000000"));

        // The type column sorts reversed: ascending gives VM, Swap, Mem.
        model.sort(0, Qt::AscendingOrder);
        types.clear();
        for (int row = 0; row < 3; ++row)
            types.append(model.CellText(row, 0));
        QCOMPARE(types, (QStringList{"VM", "Swap", "Mem"}));

        f.form->ClearView();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(f.form->HistoryChart()->FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Count(),
                 0);
    }

    void replay()
    {
        MemoryForm f;
        f.center.SetData(memory(1000, 500));
        // Two hours back, so that the label checked below can come only from the sample's own
        // time, not from the clock.
        const QDateTime then = QDateTime::currentDateTime().addSecs(-7200);
        TKPmd empty(TKPmdKind::pkMemory, then);
        f.form->SetSample(&empty);
        // The live record above has already added one point; replayed samples go on in the same
        // series.
        const ChartSeries* physical =
            f.form->HistoryChart()->FindSeries(QStringLiteral("HISTORY_PHYSICAL"));
        QCOMPARE(physical->Count(), 1); // a sample without a record adds nothing

        TKPmd sample(TKPmdKind::pkMemory, then);
        TKMemoryStatItems records;
        records.Append(memory(2000, 500));
        sample.Records = records;
        f.form->SetSample(&sample);
        QCOMPARE(physical->Count(), 2);
        QCOMPARE(physical->Y(1), 1500.0);
        QCOMPARE(physical->Label(1), FormatSampleTime(then));
        // The pie shows the replayed record: (2000 - 500) / 2000 = 75 %, where the live 1000 and
        // 500 gave 50 %.
        QCOMPARE(slices(f.form->PhysicalChart()).first(), QStringLiteral("Used 75%=1500"));
        MemoryListModel& model = f.form->ListViewer().Model();
        QCOMPARE(model.CellText(model.RowOfKey(QStringLiteral("Mem")), 1), QStringLiteral("2000"));
    }
};

KORVA_TEST_CLASS(MemoryViewsTest)
#include "MemoryViewsTest.moc"
