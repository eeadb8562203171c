/*
 * Runs the CPU monitor form, its list and its charts on hand-made records and checks what they
 * show. processors() makes the records, and CpuForm feeds them through a data center whose
 * notifier passes them to the form as live data; two tests hand records straight to a viewer
 * instead. The first feed decides which panels exist, so a test has to feed before it indexes
 * Panels(). Chart options are shared between tests, so the one that edits them also puts them
 * back.
 */
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/widgets/PanelBox.h"

#include "config/utOptionPolicy.h"
#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/CpuChart.h"
#include "ui/framework/FormInterface.h"
#include "ui/monitor/cpu/CpuListModel.h"
#include "ui/monitor/cpu/CpuListViewer.h"
#include "ui/monitor/cpu/CpuPanel.h"
#include "ui/monitor/cpu/CpuPerformanceChartViewer.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/widgets/ListModelBase.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// History series are looked up by id because titles vary: the third value reads "Sys" in a panel's
// legend, while the performance graph titles STAT_HISTORY_SYS "System".
const QString kUser = QStringLiteral("STAT_HISTORY_USER");
const QString kIdle = QStringLiteral("STAT_HISTORY_IDLE");

// The all-processors record first, as the agent sends it, then processors 0 to n-1.
TKCpuStatPItems processors(int n, double user = 10)
{
    TKCpuStatPItems records;
    records.Add() = {-1, user, 0, 5, 100 - user - 5};
    // Each record adds up to 100, and user grows by one per processor so that panels can be told
    // apart: with user 10, processor 1 gets 11, 1, 2 and 86. Processor 0 has the same user value
    // as the all-processors record.
    for (int i = 0; i < n; ++i)
        records.Add() = {i, user + i, 1, 2, 100 - user - i - 3};
    return records;
}

// monitor has to stay above form, whose initializer calls AddForm on it.
struct CpuForm {
    TestMonitorForm monitor;
    CpuStatsView* form = monitor.AddForm<CpuStatsView>();
    TKCpuStatPDataCenter center;
    CpuForm()
    {
        monitor.show();
        form->Notifier().SetDataCenter(&center);
    }
    void feed(const TKCpuStatPItems& records) { center.SetData(records); }
};

QStringList column(ListModelBase& model, int c)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.CellText(row, c));
    return texts;
}

} // namespace

class CpuViewsTest : public QObject {
    Q_OBJECT

private slots:
    // share divides the box height. Five panels at half height need two and a half boxes, which is
    // why that row has to scroll.
    void panelsPerProcessor_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("share"); // of the box height
        QTest::newRow("one processor fills the box") << 1 << 1;
        QTest::newRow("two share it") << 2 << 2;
        QTest::newRow("five get half each and scroll") << 5 << 2;
    }
    void panelsPerProcessor()
    {
        QFETCH(int, count);
        QFETCH(int, share);
        CpuForm f;
        // Attached before the first feed, so the tester also watches the model go from empty to
        // filled.
        QAbstractItemModelTester tester(&f.form->ListViewer().Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.feed(processors(count));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("CPU Stats"));
        QStringList expected{"-1"};
        for (int i = 0; i < count; ++i)
            expected.append(QString::number(i));
        // The list has one row more than there are panels: the -1 record gets a row but no panel,
        // so panel i belongs to processor i.
        QCOMPARE(column(f.form->ListViewer().Model(), 0), expected);

        const QList<CpuPanel*> panels = f.form->Panels();
        QCOMPARE(panels.size(), count);
        const int height = f.form->Box()->viewport()->height();
        for (int i = 0; i < count; ++i) {
            QCOMPARE(panels[i]->Processor(), i);
            QCOMPARE(panels[i]->HistoryChart()->Title(),
                     QStringLiteral("CPU History: #%1, unit: %").arg(i));
            QCOMPARE(panels[i]->PieChart()->Title(),
                     QStringLiteral("CPU Usage: #%1, unit %").arg(i));
            // Whole-number division: with an odd box height two panels leave one pixel over and
            // still need no scroll bar.
            QCOMPARE(panels[i]->height(), height / share);
            QCOMPARE(panels[i]->y(), i * (height / share));
            QCOMPARE(panels[i]->PieChart()->width(), 320);
        }
        QCOMPARE(f.form->Box()->verticalScrollBar()->maximum() > 0, count > 2);

        // Resizing keeps the rule.
        f.monitor.resize(900, 1000);
        QApplication::processEvents();
        const int taller = f.form->Box()->viewport()->height();
        // Without a real change of height the next comparison would pass even if the panels
        // ignored the resize.
        QVERIFY(taller != height);
        QCOMPARE(panels[0]->height(), taller / share);
    }

    // The first feed fixes the set of panels while the list follows every feed: three processors
    // later give four rows but still one panel.
    void panelsAreBuiltOnce()
    {
        CpuForm f;
        f.feed(processors(1));
        f.feed(processors(3));
        QCOMPARE(f.form->Panels().size(), 1);
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 4);

        // Only the all-processors record: no panel, ever.
        CpuForm g;
        g.feed(processors(0));
        g.feed(processors(2));
        QCOMPARE(g.form->Panels().size(), 0);
    }

    void historyAndPie()
    {
        CpuForm f;
        f.feed(processors(2, 10));
        TKCpuStatPItems missing = processors(2, 20);
        // Index 2 is processor 1, because the all-processors record takes index 0.
        missing.Delete(2); // processor 1 is gone
        f.feed(missing);
        const CpuPanel* panel = f.form->Panels()[1];
        const ChartSeries* user = panel->HistoryChart()->FindSeries(kUser);
        const ChartSeries* idle = panel->HistoryChart()->FindSeries(kIdle);
        // The feed without processor 1 still adds a point, which keeps its history in step with
        // the other panels.
        QCOMPARE(user->Count(), 2);
        // processors(2, 10) gives processor 1 a user value of 10 + 1.
        QCOMPARE(user->Y(0), 11.0);
        QCOMPARE(user->X(1) - user->X(0), double(ChartWidget::XStep));
        // A missing processor plots idle.
        QCOMPARE(user->Y(1), 0.0);
        QCOMPARE(idle->Y(1), 100.0);
        QCOMPARE(user->PointColor(0), ValueColor(CurrentChartOption(ckCpu), 0));
        // ...and its pie keeps the previous slices.
        const ChartSeries* pie = panel->PieChart()->Series(0);
        QCOMPARE(pie->Count(), 4);
        QCOMPARE(pie->Label(0), QStringLiteral("User 11.00%"));
        QCOMPARE(pie->Label(3), QStringLiteral("Idle 86.00%"));
        QCOMPARE(pie->PointColor(2), ValueColor(CurrentChartOption(ckCpu), 2));
        // Processor 0 moved on.
        QCOMPARE(f.form->Panels()[0]->PieChart()->Series(0)->Label(0),
                 QStringLiteral("User 20.00%"));

        const std::vector<LegendEntry> legend = panel->HistoryChart()->LegendEntries();
        QCOMPARE(legend.size(), size_t(4));
        QCOMPARE(legend[2].Text, QStringLiteral("Sys"));
    }

    void clearViewRestartsTheCharts()
    {
        CpuForm f;
        for (int i = 0; i < 3; ++i)
            f.feed(processors(1, 10 + i));
        f.form->ClearView();
        const ChartWidget* history = f.form->Panels()[0]->HistoryChart();
        // Clearing empties the series but keeps the series object and the panel, so history stays
        // usable below.
        QCOMPARE(history->FindSeries(kUser)->Count(), 0);
        // The list still shows the last records.
        QCOMPARE(f.form->ListViewer().Model().rowCount(), 2);
        f.feed(processors(1, 30));
        // The three points plotted before the clear leave no offset behind: the next one starts at
        // x = 0 again.
        QCOMPARE(history->FindSeries(kUser)->X(0), 0.0);
        QCOMPARE(history->XAxis().Min, 0.0);
    }

    // Percentages less than half a point apart sort as equal and keep their record order.
    void percentagesCompareRounded()
    {
        // It is the difference that is rounded: 10.6 - 10.2 = 0.4 counts as 0. Rounding each value
        // first would give 11 and 10 and put record 2 ahead of record 0.
        CpuListViewer viewer;
        TKCpuStatPItems records;
        records.Add() = {0, 10.6, 0, 0, 0};
        records.Add() = {1, 50, 0, 0, 0};
        records.Add() = {2, 10.2, 0, 0, 0};
        viewer.SetData(&records);
        CpuListModel& model = viewer.Model();
        model.sort(1, Qt::AscendingOrder);
        QCOMPARE(column(model, 0), (QStringList{"0", "2", "1"}));
        QCOMPARE(column(model, 1), (QStringList{"10.60", "10.20", "50.00"}));
        model.sort(1, Qt::DescendingOrder);
        // Ties keep record order in this direction too. Merely reversing the ascending rows would
        // give 1, 2, 0.
        QCOMPARE(column(model, 0), (QStringList{"1", "0", "2"}));
    }

    void replayShowsTheSampleTime()
    {
        CpuForm f;
        f.feed(processors(1, 10));
        // Three hours back, so a label taken from the current time could not match.
        const QDateTime then = QDateTime::currentDateTime().addSecs(-3 * 3600);
        TKPmd sample(TKPmdKind::pkCpu, then);
        sample.Records = processors(1, 40);
        f.form->SetSample(&sample);
        const ChartSeries* user = f.form->Panels()[0]->HistoryChart()->FindSeries(kUser);
        QCOMPARE(user->Label(user->Count() - 1), FormatSampleTime(then));
        QCOMPARE(user->Y(user->Count() - 1), 40.0);
        // Row 0 is the all-processors record, with the same 40 as processor 0, so one sample
        // reaches both list and charts.
        QCOMPARE(f.form->ListViewer().Model().CellText(0, 1), QStringLiteral("40.00"));

        // A replay window without a connection builds its panels from the first sample.
        TestMonitorForm replay;
        auto* form = replay.AddForm<CpuStatsView>();
        // With no connection to bind, the notifier stays unattached and SetSample is the only
        // source of data.
        form->BindConnection();
        QVERIFY(!form->Notifier().IsAttached());
        form->SetSample(&sample);
        QCOMPARE(form->Panels().size(), 1);
        QCOMPARE(form->Panels()[0]->HistoryChart()->FindSeries(kUser)->Label(0),
                 FormatSampleTime(then));
    }

    // The performance graph shows the all-processors record of the live data only.
    void performanceGraph()
    {
        CpuChart chart;
        CpuPerformanceChartViewer viewer(&chart);
        QVERIFY(!chart.Look().LegendVisible);
        QVERIFY(!chart.XAxis().Visible);
        TKCpuStatPItems records = processors(2, 12);
        viewer.SetData(&records);
        TKPmd sample(TKPmdKind::pkCpu, QDateTime::currentDateTime());
        sample.Records = processors(2, 70);
        viewer.SetSample(&sample);
        const ChartSeries* user = chart.FindSeries(kUser);
        // The sample does add a point, but that point repeats the live value 12 instead of the
        // sample's 70, and the live point has no time label.
        QCOMPARE(user->Count(), 2);
        QCOMPARE(user->Y(0), 12.0);
        QCOMPARE(user->Y(1), 12.0);
        QVERIFY(user->Label(0).isEmpty());
        QCOMPARE(chart.FindSeries(QStringLiteral("STAT_HISTORY_SYS"))->Title(),
                 QStringLiteral("System"));
        records.Delete(0);
        viewer.SetData(&records);
        // Processors 0 and 1 are still in the records, yet without the -1 record the graph plots
        // idle instead of adding them up.
        QCOMPARE(chart.FindSeries(kIdle)->Y(2), 100.0);
    }

    void optionsRestyleEveryPanel()
    {
        CpuForm f;
        f.feed(processors(2));
        TChartOption& cpu = ChartOptions()->Charts[ckCpu];
        // cpu is a reference into the shared options, so this copy holds the values that the last
        // line of the test writes back.
        const TChartOption saved = cpu;
        cpu.ValueColors.Set(0, 0x123456);
        cpu.LegendVisible = false;
        ApplyOptionsToOpenForms();
        for (CpuPanel* panel : f.form->Panels()) {
            QCOMPARE(panel->HistoryChart()->FindSeries(kUser)->Color(), 0x123456u);
            QVERIFY(!panel->HistoryChart()->Look().LegendVisible);
            QCOMPARE(panel->PieChart()->Series(0)->PointColor(0), 0x123456u);
        }
        cpu = saved;
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included after it.
KORVA_TEST_CLASS(CpuViewsTest)
#include "CpuViewsTest.moc"
