/*
 * Shows disk partitions as I/O history lines, usage pies, a usage bar chart and a sortable list.
 * Live records arrive through the notifier in dataChanged and samples through SetSample; both
 * reach the list viewer and one panel per partition, and each panel feeds its two chart viewers. A
 * partition is known by its mount point, which the charts use to find their record and the list
 * uses as its row key. The panels are built once, from the first records to arrive by either path.
 * In the list, a column's position is its number in Text, Compare and counter, so those have to
 * stay in step.
 */
#include "views/KDiskViews.h"

#include "platform/utFormats.h"
#include "views/KPanelBox.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

const QString kReadIO = QStringLiteral("DISK_STAT_READIO");
const QString kWriteIO = QStringLiteral("DISK_STAT_WRITEIO");
// Names the series of both the usage pie and the performance bars; they are on different charts,
// so the names do not clash.
const QString kUse = QStringLiteral("DISK_USE");

// Colour indexes of the "Disk chart" options.
constexpr int kReadColor = 0;
constexpr int kWriteColor = 1;
constexpr int kUsedColor = 2;
constexpr int kFreeColor = 3;

// Qt reads the bytes of a std::string as UTF-8 here.
QString text(const TKText& t)
{
    return QString::fromStdString(t);
}

} // namespace

// --- chart viewers -------------------------------------------------------------------------------

TKPartitionViewerCBBase::TKPartitionViewerCBBase(TKChartBase* chart) : TKChartViewer(chart)
{
    // Only a starting range: the I/O chart goes over to an automatic axis and the usage bars set
    // their own range of -5 to 105.
    m_chart->SetYRange(0, 1048576);
}

TKPartitionViewerStatChart::TKPartitionViewerStatChart(TKChartBase* chart, const TKText& mount,
                                                       const QString& title)
    : TKPartitionViewerCBBase(chart), m_mount(mount), m_title(title)
{
    // Both series have to exist before SetupAxes, which applies the options and with them the
    // series colours; the chart ignores colours for unknown names.
    m_chart->AddSeries(kReadIO, skLine);
    m_chart->AddSeries(kWriteIO, skLine);
    SetupAxes();
    m_chart->SetSeriesTitle(kReadIO, QStringLiteral("Read IO"));
    m_chart->SetSeriesTitle(kWriteIO, QStringLiteral("Write IO"));
}

void TKPartitionViewerStatChart::SetupAxes()
{
    // The options go first, so that the axis settings below have the last word.
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // I/Os per refresh range from none to many thousands: no fixed range fits every server.
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(1);
}

void TKPartitionViewerStatChart::ApplyChartOptions()
{
    // The base call reads the option record again and restyles the chart, so the title and colours
    // are set after it, from the fresh record.
    TKPartitionViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(m_title + QStringLiteral(", unit: issued"));
    m_chart->SetSeriesColor(kReadIO, ValueColor(m_option, kReadColor));
    m_chart->SetSeriesColor(kWriteIO, ValueColor(m_option, kWriteColor));
}

void TKPartitionViewerStatChart::Refresh()
{
    // The sample is taken before the mount is looked up in m_data, and its time becomes the label
    // shared by the read and write points.
    const QString label = FormatSampleTime(TakeSample());
    const int at = m_data.IndexOfMount(m_mount);
    if (at < 0)
        return; // unmounted: no point
    const TKDiskPartitionItem& r = m_data[at];
    const int64_t read = r.ReadsIssued();
    const int64_t write = r.WritesIssued();
    // Both lines get a point in the same refresh, so they keep the same number of points and stay
    // aligned along the x axis.
    m_chart->AddLabeledPoint(kReadIO, label, ValueColor(m_option, kReadColor), double(read));
    m_chart->AddLabeledPoint(kWriteIO, label, ValueColor(m_option, kWriteColor), double(write));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

TKPartitionViewerUsePieChart::TKPartitionViewerUsePieChart(TKChartBase* chart, const TKText& mount,
                                                           const QString& title)
    : TKPartitionViewerCBBase(chart), m_mount(mount), m_title(title)
{
    // The series is added first because ApplyChartOptions ends in a Refresh, which fills it by
    // name.
    m_chart->AddSeries(kUse, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(kUse, QStringLiteral("Used"));
    // Marks are shown, transparent and joined to their slices by arrows, without a frame.
    m_chart->SetSeriesMarks(kUse, true, true, true, false);
}

void TKPartitionViewerUsePieChart::ApplyChartOptions()
{
    TKPartitionViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("%1, unit: Bytes").arg(m_title));
    m_chart->SetSeriesMarksColors(kUse, m_option.TextColor);
    // Slice colours are given when a slice is added, so a change of options has to fill the pie
    // again.
    Refresh();
}

void TKPartitionViewerUsePieChart::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const int at = m_data.IndexOfMount(m_mount);
    if (at < 0)
        return; // the previous slices stay
    const TKDiskPartitionItem& r = m_data[at];
    // A negative size counts as 0. This also keeps the limits of the clamp below in order, since
    // std::clamp needs the lower one not to exceed the upper.
    const int64_t total = std::max<int64_t>(r.Size, 0);
    // Used is held between 0 and the total, so the free slice, total less used, cannot turn
    // negative.
    const int64_t used = std::clamp<int64_t>(r.Used, 0, total);
    // The used share as a whole percentage, 0 for a partition without a size. With a size of 1000
    // and 256 used, 25.6 rounds to 26. Exact halves go to the even number in the default rounding
    // mode, so 12.5 gives 12.
    const int u =
        total > 0 ? std::clamp(int(std::nearbyint(double(used) / double(total) * 100)), 0, 100) : 0;
    m_chart->ClearSeries(kUse);
    // The slice is sized by the bytes, not by the rounded percentage in its label.
    m_chart->AddPieSlice(kUse, QStringLiteral("Used %1%").arg(u), ValueColor(m_option, kUsedColor),
                         double(used));
    // The free percentage is taken from the used one rather than rounded separately, so the two
    // labels add up to 100: 26 used gives 74 free. A partition of size 0 is labelled 0 and 100.
    m_chart->AddPieSlice(kUse, QStringLiteral("Free %1%").arg(100 - u),
                         ValueColor(m_option, kFreeColor), double(total - used));
}

TKPartitionPerformanceViewerUseChart::TKPartitionPerformanceViewerUseChart(TKChartBase* chart)
    : TKPartitionViewerCBBase(chart)
{
    m_chart->AddSeries(kUse, skBar);
    ApplyChartOptions();
    // Replaces the range from the base constructor: the bars are percentages, and five points of
    // room are left beyond 0 and 100.
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
    m_chart->SetSeriesTitle(kUse, QStringLiteral("Use"));
    // Unlike the pie, the bars have marks without arrows.
    m_chart->SetSeriesMarks(kUse, true, true, false, false);
}

void TKPartitionPerformanceViewerUseChart::ApplyChartOptions()
{
    TKPartitionViewerCBBase::ApplyChartOptions();
    // Legend and x axis are hidden after the base call, so that restyling from the options does
    // not bring them back.
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    m_chart->SetSeriesMarksColors(kUse, m_option.TextColor);
    m_chart->SetSeriesColor(kUse, ValueColor(m_option, kUsedColor));
}

void TKPartitionPerformanceViewerUseChart::Refresh()
{
    // The bars are built anew from m_data each time, so a partition that has gone leaves no bar
    // behind. No sample is taken here.
    m_chart->ClearSeries(kUse);
    for (const TKDiskPartitionItem& r : m_data) {
        // The share of blocks not free, in whole percent: 1000 blocks with 250 free give 75. A
        // record without blocks skips the division and keeps a bar of 0, and a negative result is
        // raised to 0. The pie works from Size and Used instead, so the two may differ slightly.
        int p = 0;
        if (r.BBlocks != 0)
            p = std::max(
                0, int(std::nearbyint(double(r.BBlocks - r.BFree) / double(r.BBlocks) * 100)));
        m_chart->AddBar(kUse, text(r.Mount), ValueColor(m_option, kUsedColor), p);
    }
}

// --- the list ------------------------------------------------------------------------------------

TKPartitionRow::TKPartitionRow(const TKDiskPartitionItem& record)
    : Record(record), SizeText(FormatByteSize(record.Size)), UsedText(FormatByteSize(record.Used)),
      AvailText(FormatByteSize(record.Avail)), UseText(QStringLiteral("%1%").arg(record.UsePercent))
{
}

TKPartitionListModel::TKPartitionListModel()
    : TKListModel({{QStringLiteral("File System"), 100, true, false},
                   {QStringLiteral("Size"), 70, true, true},
                   {QStringLiteral("Used"), 70, true, true},
                   {QStringLiteral("Avail"), 70, true, true},
                   {QStringLiteral("Use%"), 70, true, true},
                   {QStringLiteral("Mount"), 100, true, false},
                   {QStringLiteral("Type"), 70, false, false},
                   {QStringLiteral("Major"), 50, false, true},
                   {QStringLiteral("Minor"), 50, false, true},
                   {QStringLiteral("BBlocks"), 70, false, true},
                   {QStringLiteral("BSize"), 70, false, true},
                   {QStringLiteral("BFree"), 70, false, true},
                   {QStringLiteral("BAvail"), 70, false, true},
                   {QStringLiteral("Rio"), 70, true, true},
                   {QStringLiteral("Rmerge"), 70, false, true},
                   {QStringLiteral("Rsect"), 70, false, true},
                   {QStringLiteral("Ruse"), 70, false, true},
                   {QStringLiteral("Wio"), 70, true, true},
                   {QStringLiteral("Wmerge"), 70, false, true},
                   {QStringLiteral("Wsect"), 70, false, true},
                   {QStringLiteral("Wuse"), 70, false, true},
                   {QStringLiteral("Running"), 70, false, true},
                   {QStringLiteral("Use"), 70, false, true},
                   {QStringLiteral("Aveq"), 70, false, true}})
{
    // Column 5 is Mount, so the list starts out in mount point order.
    sort(5, Qt::AscendingOrder);
}

namespace {

// The 64-bit columns from 9 on, in column order.
int64_t counter(const TKDiskPartitionItem& r, int column)
{
    // The cases follow the column list in the constructor, from BBlocks at 9 to Aveq at 23, which
    // is the default. Text and Compare both read these columns here, so what is shown and what is
    // sorted cannot drift apart.
    switch (column) {
    case 9:
        return r.BBlocks;
    case 10:
        return r.BSize;
    case 11:
        return r.BFree;
    case 12:
        return r.BAvail;
    case 13:
        return r.Rio;
    case 14:
        return r.Rmerge;
    case 15:
        return r.Rsect;
    case 16:
        return r.Ruse;
    case 17:
        return r.Wio;
    case 18:
        return r.Wmerge;
    case 19:
        return r.Wsect;
    case 20:
        return r.Wuse;
    case 21:
        return r.Running;
    case 22:
        return r.Use;
    default:
        return r.Aveq;
    }
}

} // namespace

QString TKPartitionListModel::Key(const TKPartitionRow& row) const
{
    // The mount point identifies a row, as it identifies the record for the charts.
    return text(row.Record.Mount);
}

QString TKPartitionListModel::Text(int stored, int column) const
{
    // Sizes and the usage percentage were formatted when the row was made, so painting a cell only
    // returns the stored text.
    const TKPartitionRow& row = m_rows[stored];
    const TKDiskPartitionItem& r = row.Record;
    switch (column) {
    case 0:
        return text(r.FileSystem);
    case 1:
        return row.SizeText;
    case 2:
        return row.UsedText;
    case 3:
        return row.AvailText;
    case 4:
        return row.UseText;
    case 5:
        return text(r.Mount);
    case 6:
        return text(r.FileType);
    case 7:
        return QString::number(r.Major);
    case 8:
        return QString::number(r.Minor);
    default:
        return QString::number(counter(r, column));
    }
}

int TKPartitionListModel::Compare(int a, int b, int column) const
{
    // Sorting goes by the record's values and not by the texts shown; as text, "9%" would come
    // after "10%".
    const TKDiskPartitionItem& x = m_rows[a].Record;
    const TKDiskPartitionItem& y = m_rows[b].Record;
    // Exact, case-sensitive: byte order of the UTF-8 texts is the order of their characters.
    auto texts = [](const TKText& s, const TKText& t) { return CompareValues(s.compare(t), 0); };
    switch (column) {
    case 0:
        return texts(x.FileSystem, y.FileSystem);
    case 1:
        return CompareValues(x.Size, y.Size);
    case 2:
        return CompareValues(x.Used, y.Used);
    case 3:
        return CompareValues(x.Avail, y.Avail);
    case 4:
        return CompareValues(x.UsePercent, y.UsePercent);
    case 5:
        return texts(x.Mount, y.Mount);
    case 6:
        return texts(x.FileType, y.FileType);
    case 7:
        return CompareValues(x.Major, y.Major);
    case 8:
        return CompareValues(x.Minor, y.Minor);
    default:
        return CompareValues(counter(x, column), counter(y, column));
    }
}

TKPartitionViewerList::TKPartitionViewerList() = default;

void TKPartitionViewerList::Bind(TKListView* list)
{
    list->SetListModel(&m_model);
}

void TKPartitionViewerList::Refresh()
{
    // With an empty sample, m_data is listed as it stands.
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

// --- the partition panel -------------------------------------------------------------------------

TKF_Monitor_Disk_Stat::TKF_Monitor_Disk_Stat(QWidget* parent, const TKText& mount,
                                             const QString& title)
    : TKFormBase(parent), m_mount(mount), m_pieChart(new TKChartDiskPartitionStat(this)),
      m_statChart(new TKChartDiskPartitionStat(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pie stays at this width while the I/O chart, with stretch 1, takes the rest of the row.
    m_pieChart->setFixedWidth(320);
    layout->addWidget(m_pieChart);
    layout->addWidget(m_statChart, 1);
    // The viewers come last because their constructors already add series to the charts and style
    // them. They keep plain pointers to the charts, which belong to this widget.
    m_stat = std::make_unique<TKPartitionViewerStatChart>(m_statChart, mount, title);
    m_pie = std::make_unique<TKPartitionViewerUsePieChart>(m_pieChart, mount, title);
}

// The viewers go before the charts they draw on.
TKF_Monitor_Disk_Stat::~TKF_Monitor_Disk_Stat() = default;

void TKF_Monitor_Disk_Stat::ApplyOptions()
{
    m_stat->ApplyChartOptions();
    m_pie->ApplyChartOptions();
}

void TKF_Monitor_Disk_Stat::SetData(const TKDiskPartitionItems* records)
{
    m_pie->SetData(records);
    m_stat->SetData(records);
}

void TKF_Monitor_Disk_Stat::SetSample(const TKPmd* sample)
{
    m_pie->SetSample(sample);
    m_stat->SetSample(sample);
}

void TKF_Monitor_Disk_Stat::ResetStatChart()
{
    // Only the I/O history is emptied; the pie keeps its slices, since they show a current state
    // and not a course over time.
    m_statChart->ResetChart();
}

// --- "Disk Partition Stats" ----------------------------------------------------------------------

TKF_Monitor_Disk_Info::TKF_Monitor_Disk_Info(QWidget* parent)
    : TKViewerFormBase(parent), m_list(new TKListView), m_box(new TKPanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

TKF_Monitor_Disk_Info::~TKF_Monitor_Disk_Info() = default;

void TKF_Monitor_Disk_Info::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    // Binding comes before following the notifier, so that the first change finds a list with its
    // model.
    m_listViewer.Bind(m_list);
    FollowNotifier(m_notifier, [this] { dataChanged(); });
}

void TKF_Monitor_Disk_Info::dataChanged()
{
    const TKDiskPartitionItems* records = m_notifier.Data();
    if (!records)
        return;
    m_listViewer.SetData(records);
    // Has to run before the loop below, or the first records would reach no panel.
    buildPanels(*records);
    for (TKF_Monitor_Disk_Stat* panel : Panels())
        panel->SetData(records);
}

QString TKF_Monitor_Disk_Info::PanelTitle(const TKDiskPartitionItem& record)
{
    // For /home on /dev/sda1 with major 8 and minor 1 this gives "/home (/dev/sda1) (8, 1)".
    return QStringLiteral("%1 (%2) (%3, %4)")
        .arg(text(record.Mount), text(record.FileSystem))
        .arg(record.Major)
        .arg(record.Minor);
}

void TKF_Monitor_Disk_Info::buildPanels(const TKDiskPartitionItems& records)
{
    // Later records do not change the panels: each keeps the mount and title it was created with.
    if (m_panelsBuilt)
        return;
    // Every record gets a panel, the first one included, unlike the processor form, which leaves
    // out its record 0.
    for (const TKDiskPartitionItem& r : records) {
        auto* panel = NewForm<TKF_Monitor_Disk_Stat>(m_box, r.Mount, PanelTitle(r));
        m_box->AddPanel(panel);
        // A child widget created after its parent became visible stays hidden until it is shown.
        panel->show();
    }
    // The box is laid out once, after all panels are in it.
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<TKF_Monitor_Disk_Stat*> TKF_Monitor_Disk_Info::Panels() const
{
    QList<TKF_Monitor_Disk_Stat*> panels;
    // The box is filled by buildPanels with panels of this type only, which is what makes the
    // static cast valid.
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<TKF_Monitor_Disk_Stat*>(w));
    return panels;
}

void TKF_Monitor_Disk_Info::ApplyOptions()
{
    for (TKF_Monitor_Disk_Stat* panel : Panels())
        panel->ApplyOptions();
}

void TKF_Monitor_Disk_Info::ClearView()
{
    // The list is emptied along with the I/O charts, while the pies stay until the next records.
    m_listViewer.Model().ClearRows();
    for (TKF_Monitor_Disk_Stat* panel : Panels())
        panel->ResetStatChart();
}

QString TKF_Monitor_Disk_Info::GetDescription()
{
    return QStringLiteral("You can monitor partition usage and stats.");
}

QString TKF_Monitor_Disk_Info::GetTitle()
{
    return QStringLiteral("Disk Partition Stats");
}

void TKF_Monitor_Disk_Info::BindConnection()
{
    TKViewerFormBase::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void TKF_Monitor_Disk_Info::SetSample(const TKPmd* sample)
{
    // A null sample changes nothing: list, panels and charts stay as they are.
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // Opening a sample before live data has come builds the panels from the sample's own records.
    // Without partition records in it none are built, and only panels that already exist receive
    // it.
    if (const TKDiskPartitionItems* records = SampleRecords<TKDiskPartitionItems>(*sample))
        buildPanels(*records);
    for (TKF_Monitor_Disk_Stat* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
