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

TKMemoryStat memory(int64_t total, int64_t free, int64_t swapTotal = 0, int64_t swapFree = 0)
{
    TKMemoryStat m;
    m.Values[0] = total;
    m.Values[1] = free;
    m.Values[2] = 1000;
    m.Values[3] = 2000;
    m.Values[11] = swapTotal;
    m.Values[12] = swapFree;
    m.Values[19] = 3000000;
    m.Values[20] = 1000000;
    return m;
}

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
    void pies_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QStringList>("physical");
        QTest::addColumn<double>("percent");
        QTest::newRow("three quarters used")
            << qint64(1000000) << qint64(250000)
            << QStringList{"Used 75%=750000", "Free 25%=250000"} << 75.0;
        QTest::newRow("no total") << qint64(0) << qint64(0)
                                  << QStringList{"Used 0%=0", "Free 100%=0"} << 0.0;
        // More free than total: the percentage stops at 0, the value is shown as it is.
        QTest::newRow("free above total")
            << qint64(100) << qint64(150) << QStringList{"Used 0%=-50", "Free 100%=150"} << -50.0;
    }
    void pies()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(QStringList, physical);
        QFETCH(double, percent);
        MemoryForm f;
        f.center.SetData(memory(total, free));
        QCOMPARE(slices(f.form->PhysicalChart()), physical);
        // No swap: used 0 %, free 100 %, both 0.
        QCOMPARE(slices(f.form->SwapChart()), (QStringList{"Used 0%=0", "Free 100%=0"}));
        const ChartSeries* used = f.form->PhysicalChart()->Series(0);
        const TChartOption option = CurrentChartOption(ckMemory);
        QCOMPARE(used->PointColor(0), ValueColor(option, 0));
        QCOMPARE(used->PointColor(1), ValueColor(option, 2));
        QCOMPARE(f.form->SwapChart()->Series(0)->PointColor(1), ValueColor(option, 3));
        QCOMPARE(f.form->HistoryChart()->FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Y(0),
                 double(total - free));

        MemoryChart chart;
        MemoryPerformanceChartViewer performance(&chart);
        TKMemoryStat m = memory(total, free, 400, 100);
        performance.SetData(&m);
        QCOMPARE(chart.FindSeries(QStringLiteral("HISTORY_PHYSICAL"))->Y(0),
                 total ? std::nearbyint(percent) : 0.0);
        QCOMPARE(chart.FindSeries(QStringLiteral("HISTORY_SWAP"))->Y(0), 75.0);
    }

    // Servers use gigabytes: the history follows the data instead of a fixed 1 GB range.
    void historyScalesToTheData()
    {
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

    void table()
    {
        MemoryForm f;
        MemoryListModel& model = f.form->ListViewer().Model();
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.center.SetData(memory(1000000, 250000, 500000, 400000));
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
        QCOMPARE(cells, (QStringList{"Mem", "1000000", "750000", "250000", "0", "1000", "2000"}));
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
        const QDateTime then = QDateTime::currentDateTime().addSecs(-7200);
        TKPmd empty(TKPmdKind::pkMemory, then);
        f.form->SetSample(&empty);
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
        QCOMPARE(slices(f.form->PhysicalChart()).first(), QStringLiteral("Used 75%=1500"));
        MemoryListModel& model = f.form->ListViewer().Model();
        QCOMPARE(model.CellText(model.RowOfKey(QStringLiteral("Mem")), 1), QStringLiteral("2000"));
    }
};

KORVA_TEST_CLASS(MemoryViewsTest)
#include "MemoryViewsTest.moc"
