/*
 * Shows processor usage percentages as history lines, current pies and a sortable list. The form's
 * notifier brings live records to dataChanged, and SetSample brings a sample; either path builds
 * the processor panels, once, and then hands its input to the list viewer and to each panel, which
 * passes it on to its history and pie viewers. The chart viewers find their record by processor
 * number. The order User, Nice, System, Idle ties together series, colours, slices and list
 * columns. A series has to be added before it is styled or filled, because the chart ignores
 * unknown names.
 */
#include "views/KCpuViews.h"

#include "platform/utFormats.h"
#include "views/KPanelBox.h"

#include <QHBoxLayout>

#include <cmath>

namespace korva {

namespace {

const QString kUser = QStringLiteral("STAT_HISTORY_USER");
const QString kNice = QStringLiteral("STAT_HISTORY_NICE");
const QString kSys = QStringLiteral("STAT_HISTORY_SYS");
const QString kIdle = QStringLiteral("STAT_HISTORY_IDLE");
const QString kPie = QStringLiteral("STAT_CURRENT_TOTAL");
// A line's position here is also its index into valueOf and into the option's value colours, so
// the three have to change together.
const QString kLines[] = {kUser, kNice, kSys, kIdle};

// Indexes 0 to 2 give User, Nice and System, and every other index gives Idle. The list model
// calls this with its column less one.
double valueOf(const TKCpuStatPItem& r, int i)
{
    switch (i) {
    case 0:
        return r.User;
    case 1:
        return r.Nice;
    case 2:
        return r.System;
    default:
        return r.Idle;
    }
}

} // namespace

// --- chart viewers -------------------------------------------------------------------------------

TKCpuStatViewerCBBase::TKCpuStatViewerCBBase(TKChartBase* chart, int processor)
    : TKChartViewer(chart), m_processor(processor)
{
    // Percentages run from 0 to 100; five points of room on either side keep a line at a limit off
    // the edge of the chart.
    m_chart->SetYRange(-5, 105);
}

TKCpuStatPItem TKCpuStatViewerCBBase::Values() const
{
    const int at = m_data.IndexOfProcessor(m_processor);
    if (at >= 0)
        return m_data[at];
    // A missing record still yields values to plot, with Idle at 100, so the history lines go on
    // without a gap.
    TKCpuStatPItem idle;
    idle.Processor = m_processor;
    idle.Idle = 100;
    return idle;
}

void TKCpuStatViewerCBBase::AddLines()
{
    for (const QString& name : kLines)
        m_chart->AddSeries(name, skLine);
}

void TKCpuStatViewerCBBase::SetSeriesTitles(bool history)
{
    m_chart->SetSeriesTitle(kUser, QStringLiteral("User"));
    m_chart->SetSeriesTitle(kNice, QStringLiteral("Nice"));
    m_chart->SetSeriesTitle(kSys, history ? QStringLiteral("Sys") : QStringLiteral("System"));
    m_chart->SetSeriesTitle(kIdle, QStringLiteral("Idle"));
}

TKCpuStatViewerHistoryGraph::TKCpuStatViewerHistoryGraph(TKChartBase* chart, int processor)
    : TKCpuStatViewerCBBase(chart, processor)
{
    // The lines come first: SetupAxes applies the options, which colour the series by name, and a
    // name the chart does not know yet would be ignored.
    AddLines();
    SetupAxes();
    SetSeriesTitles(true);
}

void TKCpuStatViewerHistoryGraph::SetupAxes()
{
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // Range and step are set after the options are applied, so they have the last word on the y
    // axis.
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
}

void TKCpuStatViewerHistoryGraph::ApplyChartOptions()
{
    // The base call reads the option record again, so it has to run before m_option supplies the
    // colours below.
    TKCpuStatViewerCBBase::ApplyChartOptions();
    // Only %1 is a place marker. The closing percent sign has no digit after it and stays as text:
    // processor 2 gives "CPU History: #2, unit: %".
    m_chart->SetTitle(QStringLiteral("CPU History: #%1, unit: %").arg(m_processor));
    for (int i = 0; i < 4; ++i)
        m_chart->SetSeriesColor(kLines[i], ValueColor(m_option, i));
}

void TKCpuStatViewerHistoryGraph::Refresh()
{
    // The sample is taken before Values reads m_data, and its time labels the new point on all
    // four lines.
    const QString label = FormatSampleTime(TakeSample());
    const TKCpuStatPItem values = Values();
    for (int i = 0; i < 4; ++i)
        m_chart->AddLabeledPoint(kLines[i], label, ValueColor(m_option, i), valueOf(values, i));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

TKCpuStatViewerCurrentPieGraph::TKCpuStatViewerCurrentPieGraph(TKChartBase* chart, int processor)
    : TKCpuStatViewerCBBase(chart, processor)
{
    m_chart->AddSeries(kPie, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(kPie, kPie);
    // The arguments mean: marks shown, transparent, joined to their slices by arrows, and without
    // a frame.
    m_chart->SetSeriesMarks(kPie, true, true, true, false);
}

void TKCpuStatViewerCurrentPieGraph::ApplyChartOptions()
{
    TKCpuStatViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("CPU Usage: #%1, unit %").arg(m_processor));
    m_chart->SetSeriesMarksColors(kPie, m_option.TextColor);
    // Each slice carries its own colour, so new option colours show only once the slices are made
    // again.
    Refresh();
}

void TKCpuStatViewerCurrentPieGraph::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const int at = m_data.IndexOfProcessor(m_processor);
    if (at < 0)
        return; // the previous slices stay
    const TKCpuStatPItem& r = m_data[at];
    // The slices are replaced, not added to. Clearing waits until the record is found, which is
    // what lets the old slices survive a missing one.
    m_chart->ClearSeries(kPie);
    static const char* const formats[] = {"User %1%", "Nice %1%", "Sys %1%", "Idle %1%"};
    for (int i = 0; i < 4; ++i) {
        const double v = valueOf(r, i);
        // The value is written with two decimals and the last percent sign is kept: 12.5 for User
        // becomes "User 12.50%".
        m_chart->AddPieSlice(kPie, QString::fromLatin1(formats[i]).arg(v, 0, 'f', 2),
                             ValueColor(m_option, i), v);
    }
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

TKCpuStatPerformanceViewerHistoryGraph::TKCpuStatPerformanceViewerHistoryGraph(TKChartBase* chart)
    : TKCpuStatViewerCBBase(chart, -1)
{
    AddLines();
    ApplyChartOptions();
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
    SetSeriesTitles(false);
}

void TKCpuStatPerformanceViewerHistoryGraph::ApplyChartOptions()
{
    TKCpuStatViewerCBBase::ApplyChartOptions();
    // Both calls follow the base call, so that restyling the chart from the options does not
    // overrule them.
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    for (int i = 0; i < 4; ++i)
        m_chart->SetSeriesColor(kLines[i], ValueColor(m_option, i));
}

// Adds one unlabelled point per line, as the x axis is hidden, and reads m_data as it stands
// without taking a sample.
void TKCpuStatPerformanceViewerHistoryGraph::Refresh()
{
    const TKCpuStatPItem values = Values();
    for (int i = 0; i < 4; ++i)
        m_chart->AddPoint(kLines[i], ValueColor(m_option, i), valueOf(values, i));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

// --- the list ------------------------------------------------------------------------------------

TKCpuStatListModel::TKCpuStatListModel()
    : TKListModel({{QStringLiteral("Processor"), 100, true, true},
                   {QStringLiteral("User%"), 70, true, true},
                   {QStringLiteral("Nice%"), 70, true, true},
                   {QStringLiteral("Sys%"), 70, true, true},
                   {QStringLiteral("Idle%"), 70, true, true}})
{
}

QString TKCpuStatListModel::Key(const TKCpuStatPItem& row) const
{
    return QString::number(row.Processor);
}

QString TKCpuStatListModel::Text(int stored, int column) const
{
    const TKCpuStatPItem& r = m_rows[stored];
    if (column == 0)
        return QString::number(r.Processor);
    // Column 1 becomes index 0 (User) and column 4 index 3 (Idle); a value of 7.5 is shown as
    // 7.50.
    return QString::number(valueOf(r, column - 1), 'f', 2);
}

int TKCpuStatListModel::Compare(int a, int b, int column) const
{
    const TKCpuStatPItem& x = m_rows[a];
    const TKCpuStatPItem& y = m_rows[b];
    if (column == 0)
        return CompareValues(x.Processor, y.Processor);
    // The rounded difference: values less than half a percent apart sort as equal.
    return int(std::nearbyint(valueOf(x, column - 1) - valueOf(y, column - 1)));
}

TKCpuStatViewerList::TKCpuStatViewerList() = default;

void TKCpuStatViewerList::Bind(TKListView* list)
{
    list->SetListModel(&m_model);
}

void TKCpuStatViewerList::Refresh()
{
    // Without a sample to take, m_data is listed as it stands.
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

// --- the processor panel -------------------------------------------------------------------------

TKF_Monitor_Cpu_Stat::TKF_Monitor_Cpu_Stat(QWidget* parent, int processor)
    : TKFormBase(parent), m_processor(processor), m_pieChart(new TKChartCpuStat(this)),
      m_historyChart(new TKChartCpuStat(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pie keeps its width, and the history, added with stretch 1, takes whatever is left.
    m_pieChart->setFixedWidth(320);
    layout->addWidget(m_pieChart);
    layout->addWidget(m_historyChart, 1);
    // The charts were made in the initializer list, since the viewers' constructors add series to
    // them and style them at once.
    m_history = std::make_unique<TKCpuStatViewerHistoryGraph>(m_historyChart, processor);
    m_pie = std::make_unique<TKCpuStatViewerCurrentPieGraph>(m_pieChart, processor);
}

// The viewers go before the charts they draw on.
TKF_Monitor_Cpu_Stat::~TKF_Monitor_Cpu_Stat() = default;

void TKF_Monitor_Cpu_Stat::ApplyOptions()
{
    m_history->ApplyChartOptions();
    m_pie->ApplyChartOptions();
}

void TKF_Monitor_Cpu_Stat::SetData(const TKCpuStatPItems* records)
{
    m_history->SetData(records);
    m_pie->SetData(records);
}

void TKF_Monitor_Cpu_Stat::SetSample(const TKPmd* sample)
{
    m_history->SetSample(sample);
    m_pie->SetSample(sample);
}

void TKF_Monitor_Cpu_Stat::ResetCharts()
{
    m_historyChart->ResetChart();
    m_pieChart->ResetChart();
}

// --- "CPU Stats" ---------------------------------------------------------------------------------

TKF_Monitor_Cpus_Stat::TKF_Monitor_Cpus_Stat(QWidget* parent)
    : TKViewerFormBase(parent), m_list(new TKListView), m_box(new TKPanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

TKF_Monitor_Cpus_Stat::~TKF_Monitor_Cpus_Stat() = default;

void TKF_Monitor_Cpus_Stat::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    // The model is bound before the notifier is followed, so that a change finds the list ready
    // for rows.
    m_listViewer.Bind(m_list);
    FollowNotifier(m_notifier, [this] { dataChanged(); });
}

void TKF_Monitor_Cpus_Stat::dataChanged()
{
    const TKCpuStatPItems* records = m_notifier.Data();
    if (!records)
        return;
    // Panels are built before the records are handed out, so that the first delivery already
    // reaches them.
    buildPanels(*records);
    m_listViewer.SetData(records);
    for (TKF_Monitor_Cpu_Stat* panel : Panels())
        panel->SetData(records);
}

void TKF_Monitor_Cpus_Stat::buildPanels(const TKCpuStatPItems& records)
{
    // Live records and samples both lead here; whichever comes first fixes the set of panels.
    if (m_panelsBuilt)
        return;
    // Record 0 is left out as the one for all processors: five records give four panels, from
    // records 1 to 4.
    for (int i = 1; i < records.Count(); ++i) {
        auto* panel = NewForm<TKF_Monitor_Cpu_Stat>(m_box, records[i].Processor);
        m_box->AddPanel(panel);
        // Qt does not show a child by itself when it is created after its parent became visible.
        panel->show();
    }
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<TKF_Monitor_Cpu_Stat*> TKF_Monitor_Cpus_Stat::Panels() const
{
    QList<TKF_Monitor_Cpu_Stat*> panels;
    // The cast holds because buildPanels is what fills the box, and it adds panels of this type
    // only.
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<TKF_Monitor_Cpu_Stat*>(w));
    return panels;
}

void TKF_Monitor_Cpus_Stat::ApplyOptions()
{
    for (TKF_Monitor_Cpu_Stat* panel : Panels())
        panel->ApplyOptions();
}

void TKF_Monitor_Cpus_Stat::ClearView()
{
    // Only the charts are emptied here; the list keeps its rows.
    for (TKF_Monitor_Cpu_Stat* panel : Panels())
        panel->ResetCharts();
}

QString TKF_Monitor_Cpus_Stat::GetDescription()
{
    return QStringLiteral("you can monitor all cpu stats.");
}

QString TKF_Monitor_Cpus_Stat::GetTitle()
{
    return QStringLiteral("CPU Stats");
}

void TKF_Monitor_Cpus_Stat::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void TKF_Monitor_Cpus_Stat::SetSample(const TKPmd* sample)
{
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // A sample without processor records builds no panels, but it is still passed to the panels
    // that exist.
    if (const TKCpuStatPItems* records = SampleRecords<TKCpuStatPItems>(*sample))
        buildPanels(*records);
    for (TKF_Monitor_Cpu_Stat* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
