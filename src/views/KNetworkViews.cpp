/*
 * Turns the network records of a host into chart points and list rows. Data arrives either as live
 * records, through the notifier and dataChanged, or as a sample through SetSample; both paths feed
 * the list viewer first, create the interface panels if there are none yet, and then hand the data
 * to each panel's history viewer. Everything shown goes through NetDevDelta, whose counter numbers
 * tie the charts and the list columns together. The performance chart stands apart from the form
 * and sums the interfaces.
 */
#include "views/KNetworkViews.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "views/KPanelBox.h"

#include <QVBoxLayout>

namespace korva {

namespace {

// These strings are the keys by which the chart finds a line; the captions are set separately in
// SetSeriesTitles. They must stay defined above kLines, which copies them during static
// initialization.
const QString kSend = QStringLiteral("NETDEV_HISTORY_SEND");
const QString kReceive = QStringLiteral("NETDEV_HISTORY_RECEIVE");
// In colour order.
const QString kLines[] = {kSend, kReceive};

// The counters as NetDevDelta numbers them.
constexpr int kReceivedBytes = 0;
// Must agree with the case numbers in NetDevDelta: the five received counters take 0 to 4, so the
// sent ones start at 5.
constexpr int kSentBytes = 5;

// The grid lines of the byte axes are at least a kilobyte apart.
constexpr double kByteIncrement = 1024;

} // namespace

// Current total minus previous total: RBytes 5000 after PrevRBytes 4200 gives 800 for i = 0. The
// list uses the same numbering shifted by one column, so reordering the cases would put figures
// under the wrong headings.
int64_t NetDevDelta(const TKNetDeviceStatItem& r, int i)
{
    switch (i) {
    case 0:
        return r.RBytes - r.PrevRBytes;
    case 1:
        return r.RPackets - r.PrevRPackets;
    case 2:
        return r.RErrs - r.PrevRErrs;
    case 3:
        return r.RDrop - r.PrevRDrop;
    case 4:
        return r.RFifo - r.PrevRFifo;
    case 5:
        return r.SBytes - r.PrevSBytes;
    case 6:
        return r.SPackets - r.PrevSPackets;
    case 7:
        return r.SErrs - r.PrevSErrs;
    case 8:
        return r.SDrop - r.PrevSDrop;
    // Counter 9, and also whatever index falls outside 0 to 8; there is no range check.
    default:
        return r.SFifo - r.PrevSFifo;
    }
}

// --- chart viewers -------------------------------------------------------------------------------

void TKNetDevStatViewerCBBase::AddLines()
{
    // Run once per viewer, from the constructor, before titles and colours are set, since those
    // address the lines by name.
    for (const QString& name : kLines)
        m_chart->AddSeries(name, skLine);
}

void TKNetDevStatViewerCBBase::SetSeriesTitles()
{
    m_chart->SetSeriesTitle(kSend, QStringLiteral("Send Bytes"));
    m_chart->SetSeriesTitle(kReceive, QStringLiteral("Receive Bytes"));
}

void TKNetDevStatViewerCBBase::SetSeriesColors()
{
    // Index i picks both the line and its colour. The Refresh methods pass the same ValueColor
    // with each point, so points and line agree.
    for (int i = 0; i < 2; ++i)
        m_chart->SetSeriesColor(kLines[i], ValueColor(m_option, i));
}

TKNetDevStatViewerHistoryChart::TKNetDevStatViewerHistoryChart(TKChartBase* chart)
    : TKNetDevStatViewerCBBase(chart)
{
    // The lines are added here and not in Setup, because Setup runs again on each change of
    // interface.
    AddLines();
    Setup();
}

void TKNetDevStatViewerHistoryChart::Setup()
{
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // Traffic has no natural ceiling: the y axis follows the data.
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(kByteIncrement);
    SetSeriesTitles();
}

void TKNetDevStatViewerHistoryChart::SetInterface(const TKText& name)
{
    // The name is stored before Setup runs, because the chart title is built from m_interface. The
    // lines are emptied but not removed, so they need no second AddLines.
    m_interface = name;
    for (const QString& line : kLines)
        m_chart->ClearSeries(line);
    Setup();
}

void TKNetDevStatViewerHistoryChart::ApplyChartOptions()
{
    TKNetDevStatViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("iface :%1 , unit: byte").arg(RecordText(m_interface)));
    SetSeriesColors();
}

void TKNetDevStatViewerHistoryChart::Refresh()
{
    // The sample is taken before m_data is searched; its result supplies the time label that both
    // points share.
    const QString label = FormatSampleTime(TakeSample());
    const int at = m_data.IndexOfName(m_interface);
    // A missing interface plots nothing sent and nothing received.
    const int64_t values[] = {at >= 0 ? NetDevDelta(m_data[at], kSentBytes) : 0,
                              at >= 0 ? NetDevDelta(m_data[at], kReceivedBytes) : 0};
    // values follows kLines, sent before received, although received has the lower counter number.
    // With 500 bytes sent and 2000 received, values is {500, 2000}.
    for (int i = 0; i < 2; ++i)
        m_chart->AddLabeledPoint(kLines[i], label, ValueColor(m_option, i), double(values[i]));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

TKNetDevStatPerformanceViewerHistoryChart::TKNetDevStatPerformanceViewerHistoryChart(
    TKChartBase* chart)
    : TKNetDevStatViewerCBBase(chart)
{
    AddLines();
    ApplyChartOptions();
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(kByteIncrement);
    SetSeriesTitles();
}

void TKNetDevStatPerformanceViewerHistoryChart::ApplyChartOptions()
{
    TKNetDevStatViewerCBBase::ApplyChartOptions();
    // Set after the base options are applied, so that legend and x axis stay hidden whenever the
    // options are applied again.
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    SetSeriesColors();
}

void TKNetDevStatPerformanceViewerHistoryChart::Refresh()
{
    // Each record counts, with no interface left out: two interfaces that sent 300 and 200 bytes
    // plot one point at 500. Without records both lines get a zero.
    int64_t values[] = {0, 0};
    for (const TKNetDeviceStatItem& r : m_data) {
        values[0] += NetDevDelta(r, kSentBytes);
        values[1] += NetDevDelta(r, kReceivedBytes);
    }
    for (int i = 0; i < 2; ++i)
        m_chart->AddPoint(kLines[i], ValueColor(m_option, i), double(values[i]));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

// --- the list ------------------------------------------------------------------------------------

TKNetDevStatListModel::TKNetDevStatListModel()
    : TKListModel({{QStringLiteral("Iface"), 120, true, false},
                   {QStringLiteral("Rbytes"), 70, true, true},
                   {QStringLiteral("Rpackets"), 70, true, true},
                   {QStringLiteral("Rerrs"), 70, true, true},
                   {QStringLiteral("Rdrop"), 70, true, true},
                   {QStringLiteral("Rfifo"), 70, false, true},
                   {QStringLiteral("Sbytes"), 70, true, true},
                   {QStringLiteral("Spackets"), 70, true, true},
                   {QStringLiteral("Serrs"), 70, true, true},
                   {QStringLiteral("Sdrop"), 70, true, true},
                   {QStringLiteral("Sfifo"), 70, false, true}})
{
}

QString TKNetDevStatListModel::Key(const TKNetDeviceStatItem& row) const
{
    return RecordText(row.Name);
}

QString TKNetDevStatListModel::Text(int stored, int column) const
{
    const TKNetDeviceStatItem& r = m_rows[stored];
    if (column == 0)
        return RecordText(r.Name);
    // Column 0 is the name, so column c shows counter c - 1: column 6, Sbytes, reads counter 5.
    return QString::number(NetDevDelta(r, column - 1));
}

int TKNetDevStatListModel::Compare(int a, int b, int column) const
{
    const TKNetDeviceStatItem& x = m_rows[a];
    const TKNetDeviceStatItem& y = m_rows[b];
    if (column == 0)
        return QString::localeAwareCompare(RecordText(x.Name), RecordText(y.Name));
    // The deltas as 32-bit numbers, compared without overflowing their difference.
    return CompareValues(int32_t(NetDevDelta(x, column - 1)), int32_t(NetDevDelta(y, column - 1)));
}

void TKNetDevViewerVSTBase::Bind(TKListView* list)
{
    // The list is stored first because SetupColumns, supplied by the subclass, works on m_list.
    m_list = list;
    SetupColumns();
}

void TKNetDevStatViewerList::SetupColumns()
{
    m_list->SetListModel(&m_model);
}

void TKNetDevStatViewerList::Refresh()
{
    // Without a sample the records already in m_data are shown as they are.
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

// --- the interface panel -------------------------------------------------------------------------

TKF_Monitor_Network_Stat::TKF_Monitor_Network_Stat(QWidget* parent, const TKText& name)
    : TKFormBase(parent), m_chart(new TKChartNetDevStat(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
    resize(width(), 150);
    // The viewer draws on m_chart and SetInterfaceName passes the name on to the viewer, so the
    // order is chart, viewer, name.
    m_history = std::make_unique<TKNetDevStatViewerHistoryChart>(m_chart);
    SetInterfaceName(name);
}

// The viewer goes before the chart it draws on.
TKF_Monitor_Network_Stat::~TKF_Monitor_Network_Stat() = default;

void TKF_Monitor_Network_Stat::ApplyOptions()
{
    m_history->ApplyChartOptions();
}

void TKF_Monitor_Network_Stat::SetInterfaceName(const TKText& name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_history->SetInterface(name);
}

void TKF_Monitor_Network_Stat::SetData(const TKNetDeviceStatItems* records)
{
    m_history->SetData(records);
}

void TKF_Monitor_Network_Stat::SetSample(const TKPmd* sample)
{
    m_history->SetSample(sample);
}

void TKF_Monitor_Network_Stat::ResetChart()
{
    // Goes straight to the chart; the panel keeps its interface name.
    m_chart->ResetChart();
}

// --- "Network Stats" -----------------------------------------------------------------------------

TKF_Monitor_Network_Info::TKF_Monitor_Network_Info(QWidget* parent)
    : TKViewerFormBase(parent), m_list(new TKListView), m_box(new TKPanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

TKF_Monitor_Network_Info::~TKF_Monitor_Network_Info() = default;

void TKF_Monitor_Network_Info::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    // The list gets its model before the notifier is followed, so that dataChanged finds a list
    // that is ready.
    m_listViewer.Bind(m_list);
    FollowNotifier(m_notifier, [this] { dataChanged(); });
}

void TKF_Monitor_Network_Info::dataChanged()
{
    const TKNetDeviceStatItems* records = m_notifier.Data();
    if (!records)
        return;
    m_listViewer.SetData(records);
    // Comes before the loop so that panels created by the first reply also receive that reply.
    buildPanels(*records);
    for (TKF_Monitor_Network_Stat* panel : Panels())
        panel->SetData(records);
}

void TKF_Monitor_Network_Info::buildPanels(const TKNetDeviceStatItems& records)
{
    if (m_panelsBuilt)
        return;
    for (const TKNetDeviceStatItem& r : records) {
        auto* panel = NewForm<TKF_Monitor_Network_Stat>(m_box, r.Name);
        m_box->AddPanel(panel);
        panel->show();
    }
    // One layout pass after the loop places the panels together.
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<TKF_Monitor_Network_Stat*> TKF_Monitor_Network_Info::Panels() const
{
    QList<TKF_Monitor_Network_Stat*> panels;
    // The cast is unchecked and relies on the box holding nothing but the panels added in
    // buildPanels.
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<TKF_Monitor_Network_Stat*>(w));
    return panels;
}

void TKF_Monitor_Network_Info::ApplyOptions()
{
    for (TKF_Monitor_Network_Stat* panel : Panels())
        panel->ApplyOptions();
}

void TKF_Monitor_Network_Info::ClearView()
{
    // Rows and curves go, but the panels and m_panelsBuilt stay, so the next data continues in the
    // same panels.
    m_listViewer.Model().ClearRows();
    for (TKF_Monitor_Network_Stat* panel : Panels())
        panel->ResetChart();
}

QString TKF_Monitor_Network_Info::GetDescription()
{
    return QStringLiteral("You can monitor network interface stats.");
}

QString TKF_Monitor_Network_Info::GetTitle()
{
    return QStringLiteral("Network Stats");
}

void TKF_Monitor_Network_Info::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void TKF_Monitor_Network_Info::SetSample(const TKPmd* sample)
{
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // A sample without network records builds nothing, yet existing panels still receive it below.
    // Live data and samples share m_panelsBuilt, so whichever comes first decides the set of
    // panels.
    if (const TKNetDeviceStatItems* records = SampleRecords<TKNetDeviceStatItems>(*sample))
        buildPanels(*records);
    for (TKF_Monitor_Network_Stat* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
