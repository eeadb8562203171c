/*
 * Draws memory and swap usage as history lines, pies and a small table, and arranges these in one
 * monitor window. The window's notifier handler hands a single record to its four viewers, and a
 * replayed sample reaches the same four through SetSample. On Refresh the history charts append
 * points, while the pies and the table rebuild their content whole from the record they hold.
 * InitializeForm has to create the viewers before a record or sample arrives, because both paths
 * use them unchecked.
 */
#include "views/KMemoryViews.h"

#include "platform/utFormats.h"
#include "views/KPanelBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// Series keys, not captions: adding, colouring and feeding a series all look it up by the same
// string, and the visible title is set separately.
const QString kHistoryPhysical = QStringLiteral("HISTORY_PHYSICAL");
const QString kHistorySwap = QStringLiteral("HISTORY_SWAP");
const QString kPiePhysical = QStringLiteral("MEMORY_USAGE_PHYSICAL");
const QString kPieSwap = QStringLiteral("MEMORY_USAGE_SWAP");

// Only MemFree is subtracted, so buffers and cache count as used: total 1000, free 200, cached 300
// gives 800, not 500.
int64_t physicalUsed(const TKMemoryStat& m)
{
    return m.MemTotal() - m.MemFree();
}

int64_t swapUsed(const TKMemoryStat& m)
{
    return m.SwapTotal() - m.SwapFree();
}

// Has to run before ApplyChartOptions, which colours these two series by name.
void addHistoryLines(TKChartBase& chart)
{
    chart.AddSeries(kHistoryPhysical, skLine);
    chart.AddSeries(kHistorySwap, skLine);
    chart.SetSeriesTitle(kHistoryPhysical, QStringLiteral("Physical"));
    chart.SetSeriesTitle(kHistorySwap, QStringLiteral("Swap"));
}

} // namespace

int MemoryUsedPercent(int64_t total, int64_t free)
{
    // A zero or negative total gives 0 instead of a division by zero. Under the default rounding
    // mode nearbyint takes halves to the even number: total 8 with free 7 is 12.5 and gives 12,
    // while free 5 is 37.5 and gives 38.
    const int64_t u = total > 0 ? int64_t(std::nearbyint(double(total - free) / total * 100)) : 0;
    // A free value above the total would come out negative and a negative one above 100; the clamp
    // keeps the result usable as a percentage, and 100 minus it too.
    return int(std::clamp<int64_t>(u, 0, 100));
}

// --- chart viewers -------------------------------------------------------------------------------

TKMemoryViewerCBBase::TKMemoryViewerCBBase(TKChartBase* chart) : TKChartViewer(chart)
{
    // A starting range only: the history chart replaces it with an automatic axis and the
    // percentage chart with its own limits.
    m_chart->SetYRange(0, 1048576);
}

TKMemoryViewerHistoryChart::TKMemoryViewerHistoryChart(TKChartBase* chart)
    : TKMemoryViewerCBBase(chart)
{
    addHistoryLines(*m_chart);
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(1);
}

void TKMemoryViewerHistoryChart::ApplyChartOptions()
{
    TKMemoryViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("Physical Memory History, unit: KBytes"));
    m_chart->SetSeriesColor(kHistoryPhysical, ValueColor(m_option, 0));
    m_chart->SetSeriesColor(kHistorySwap, ValueColor(m_option, 1));
}

void TKMemoryViewerHistoryChart::Refresh()
{
    // An empty sample does not stop the refresh, so live records pass this check and are plotted
    // from m_data.
    if (!m_sample.IsEmpty() && !SampleHasRecords())
        return; // a replayed sample without a record adds nothing
    // One label serves both points, which keeps the two lines at the same position on the time
    // axis.
    const QString label = FormatSampleTime(TakeSample());
    m_chart->AddLabeledPoint(kHistoryPhysical, label, ValueColor(m_option, 0),
                             double(physicalUsed(m_data)));
    m_chart->AddLabeledPoint(kHistorySwap, label, ValueColor(m_option, 1),
                             double(swapUsed(m_data)));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

TKMemoryViewerPieChart::TKMemoryViewerPieChart(TKChartBase* chart, bool swap)
    : TKMemoryViewerCBBase(chart), m_swap(swap)
{
    const QString& name = m_swap ? kPieSwap : kPiePhysical;
    m_chart->AddSeries(name, skPie);
    // The series must exist by now, since this call sets its mark colours and, through Refresh,
    // already draws the first slices.
    ApplyChartOptions();
    m_chart->SetSeriesTitle(name, m_swap ? QStringLiteral("Swap") : QStringLiteral("Physical"));
    m_chart->SetSeriesMarks(name, true, true, true, false);
}

void TKMemoryViewerPieChart::ApplyChartOptions()
{
    TKMemoryViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(m_swap ? QStringLiteral("Swap Memory Stat, unit: KBytes")
                             : QStringLiteral("Physical Memory, unit: KBytes"));
    m_chart->SetSeriesMarksColors(m_swap ? kPieSwap : kPiePhysical, m_option.TextColor);
    // Slice colours are handed over when slices are added, so a changed colour shows only after
    // the pie is rebuilt.
    Refresh();
}

void TKMemoryViewerPieChart::Refresh()
{
    // Without a sample record the pie is redrawn from the data already held. That is harmless to
    // repeat, as nothing accumulates.
    if (SampleHasRecords())
        TakeSample();
    const int64_t total = m_swap ? m_data.SwapTotal() : m_data.MemTotal();
    const int64_t free = m_swap ? m_data.SwapFree() : m_data.MemFree();
    const int u = MemoryUsedPercent(total, free);
    const QString& name = m_swap ? kPieSwap : kPiePhysical;
    // The old slices go first, otherwise each refresh would add two more to the pie.
    m_chart->ClearSeries(name);
    // The slice size is the raw amount and only the caption is rounded. Used takes colour 0 or 1,
    // the same index as the matching history line.
    m_chart->AddPieSlice(name, QStringLiteral("Used %1%").arg(u),
                         ValueColor(m_option, m_swap ? 1 : 0), double(total - free));
    // Derived from the used figure so the captions add up to 100; rounding both on their own could
    // give 12% and 88% for 12.5 and 87.5, but 38% and 62% only by luck of the halves.
    m_chart->AddPieSlice(name, QStringLiteral("Free %1%").arg(100 - u),
                         ValueColor(m_option, m_swap ? 3 : 2), double(free));
}

TKMemoryPerformanceViewerHistoryChart::TKMemoryPerformanceViewerHistoryChart(TKChartBase* chart)
    : TKMemoryViewerCBBase(chart)
{
    addHistoryLines(*m_chart);
    ApplyChartOptions();
    m_chart->SetYIncrement(1);
    // The margin of 5 on both sides keeps a line at 0% or 100% clear of the plot's edge.
    m_chart->SetYRange(-5, 105);
}

void TKMemoryPerformanceViewerHistoryChart::ApplyChartOptions()
{
    TKMemoryViewerCBBase::ApplyChartOptions();
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    m_chart->SetSeriesColor(kHistoryPhysical, ValueColor(m_option, 0));
    m_chart->SetSeriesColor(kHistorySwap, ValueColor(m_option, 1));
}

// Plots whole percentages instead of amounts: total 16000 with 4000 free adds a point at 75. A
// host without swap gets a flat line at 0, as its zero total is never divided by.
void TKMemoryPerformanceViewerHistoryChart::Refresh()
{
    const int64_t total = m_data.MemTotal();
    const int64_t swapTotal = m_data.SwapTotal();
    const double physical =
        total != 0 ? std::nearbyint(double(physicalUsed(m_data)) / total * 100) : 0;
    const double swap =
        swapTotal > 0 ? std::nearbyint(double(swapUsed(m_data)) / swapTotal * 100) : 0;
    m_chart->AddPoint(kHistoryPhysical, ValueColor(m_option, 0), physical);
    m_chart->AddPoint(kHistorySwap, ValueColor(m_option, 1), swap);
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

// --- the table -----------------------------------------------------------------------------------

TKMemoryListModel::TKMemoryListModel()
    : TKListModel({{QStringLiteral("type"), 70, true, false},
                   {QStringLiteral("K-total"), 70, true, true},
                   {QStringLiteral("K-used"), 70, true, true},
                   {QStringLiteral("K-free"), 70, true, true},
                   {QStringLiteral("K-shared"), 70, true, true},
                   {QStringLiteral("K-buffers"), 70, true, true},
                   {QStringLiteral("K-cached"), 70, true, true}})
{
    // Largest total first until the user clicks a header.
    sort(1, Qt::DescendingOrder);
}

// Cells are stored as text, so number columns are parsed before comparing; as plain text "1000"
// would sort before "900". In the type column ascending order reads VM, Swap, Mem.
int TKMemoryListModel::Compare(int a, int b, int column) const
{
    const QString& x = m_rows[a].Texts[column];
    const QString& y = m_rows[b].Texts[column];
    if (column == 0) // reversed: a type that sorts later compares as smaller
        return -x.compare(y, Qt::CaseSensitive);
    return CompareValues(x.toLongLong(), y.toLongLong());
}

void TKMemoryViewerList::Bind(TKListView* list)
{
    list->HorizontalGrid = true;
    list->VerticalGrid = false;
    // The view works on the viewer's own model, so the viewer keeps ownership and has to stay
    // alive while the list shows it.
    list->SetListModel(&m_model);
}

void TKMemoryViewerList::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const TKMemoryStat& m = m_data;
    auto n = [](int64_t v) { return QString::number(v); };
    const QString zero = QStringLiteral("0");
    QList<TMemoryItem> rows(3);
    // The texts of each row follow the column order of the model, which Compare relies on when it
    // indexes them. Figures a row does not supply are "0" so that they still parse as numbers.
    rows[0] = {{QStringLiteral("Mem"), n(m.MemTotal()), n(physicalUsed(m)), n(m.MemFree()), zero,
                n(m.Buffers()), n(m.Cached())}};
    rows[1] = {{QStringLiteral("Swap"), n(m.SwapTotal()), n(swapUsed(m)), n(m.SwapFree()), zero,
                zero, zero}};
    // Here the used amount is given and the free one derived, the reverse of the two rows above.
    rows[2] = {{QStringLiteral("VM"), n(m.VmTotal()), n(m.VmUsed()), n(m.VmTotal() - m.VmUsed()),
                zero, zero, zero}};
    m_model.SetRowList(std::move(rows));
}

// --- "Memory Stats" ------------------------------------------------------------------------------

TKF_Monitor_Memory::TKF_Monitor_Memory(QWidget* parent)
    : TKViewerFormBase(parent), m_list(new TKListView), m_historyChart(new TKChartMemory),
      m_physicalChart(new TKChartMemory), m_swapChart(new TKChartMemory)
{
    auto* charts = new QWidget;
    auto* row = new QHBoxLayout(charts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* pies = new QWidget;
    pies->setFixedWidth(320);
    auto* column = new QVBoxLayout(pies);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The physical pie always takes half the column.
    column->addWidget(m_physicalChart, 1);
    // Equal stretch factors split the height evenly between the pies; the history chart takes the
    // width left beside their fixed column.
    column->addWidget(m_swapChart, 1);
    row->addWidget(pies);
    row->addWidget(m_historyChart, 1);
    PlaceListAbove(this, m_list, charts);
}

TKF_Monitor_Memory::~TKF_Monitor_Memory() = default;

void TKF_Monitor_Memory::InitializeForm()
{
    m_listViewer.Bind(m_list);
    m_history = std::make_unique<TKMemoryViewerHistoryChart>(m_historyChart);
    m_physical = std::make_unique<TKMemoryViewerPhysicalChart>(m_physicalChart);
    m_swap = std::make_unique<TKMemoryViewerSwapChart>(m_swapChart);
    TKViewerFormBase::InitializeForm();
    // Followed only once all viewers exist, since the handler dereferences them. Reading the
    // record once gives the table and the charts the same figures.
    FollowNotifier(m_notifier, [this] {
        const TKMemoryStat* record = m_notifier.Data();
        m_listViewer.SetData(record);
        m_history->SetData(record);
        m_physical->SetData(record);
        m_swap->SetData(record);
    });
}

void TKF_Monitor_Memory::ApplyOptions()
{
    // Options may be applied before InitializeForm has run; the three chart viewers are created
    // together, so checking one covers them all.
    if (!m_history)
        return;
    m_history->ApplyChartOptions();
    m_physical->ApplyChartOptions();
    m_swap->ApplyChartOptions();
}

// Empties the widgets and the table model directly, without handing the viewers a new record.
void TKF_Monitor_Memory::ClearView()
{
    m_listViewer.Model().ClearRows();
    m_historyChart->ResetChart();
    m_physicalChart->ResetChart();
    m_swapChart->ResetChart();
}

QString TKF_Monitor_Memory::GetDescription()
{
    return QStringLiteral("You can monitor memory usage and stats.");
}

QString TKF_Monitor_Memory::GetTitle()
{
    return QStringLiteral("Memory Stats");
}

void TKF_Monitor_Memory::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void TKF_Monitor_Memory::SetSample(const TKPmd* sample)
{
    m_listViewer.SetSample(sample);
    m_history->SetSample(sample);
    m_physical->SetSample(sample);
    m_swap->SetSample(sample);
}

} // namespace korva
