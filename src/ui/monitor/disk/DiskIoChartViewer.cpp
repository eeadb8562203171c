/*
 * Plots the reads and writes one partition issued, as two lines over sample times. The constructor
 * adds both series, then SetupAxes applies options and axes. Each refresh takes the sample, finds
 * the partition by its mount and adds one point to each line.
 */
#include "ui/monitor/disk/DiskIoChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/disk/DiskChartViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// The names here are the keys by which the chart finds a series; the legend text is set apart from
// them through SetSeriesTitle.
const QString kReadIO = QStringLiteral("DISK_STAT_READIO");

const QString kWriteIO = QStringLiteral("DISK_STAT_WRITEIO");

// Colour indexes of the "Disk chart" options.
constexpr int kReadColor = 0;

constexpr int kWriteColor = 1;

} // namespace

DiskIoChartViewer::DiskIoChartViewer(ChartWidget* chart, const TKText& mount, const QString& title)
    : DiskChartViewer(chart), m_mount(mount), m_title(title)
{
    m_chart->AddSeries(kReadIO, skLine);
    m_chart->AddSeries(kWriteIO, skLine);
    // Replaces the fixed y range set by the base constructor, and colours the series, which
    // therefore have to exist by now.
    SetupAxes();
    m_chart->SetSeriesTitle(kReadIO, tr("Read IO"));
    m_chart->SetSeriesTitle(kWriteIO, tr("Write IO"));
}

void DiskIoChartViewer::SetupAxes()
{
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // I/Os per refresh range from none to many thousands: no fixed range fits every server.
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(1);
}

void DiskIoChartViewer::ApplyChartOptions()
{
    DiskChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("%1, unit: issued").arg(m_title));
    m_chart->SetSeriesColor(kReadIO, ValueColor(m_option, kReadColor));
    m_chart->SetSeriesColor(kWriteIO, ValueColor(m_option, kWriteColor));
}

void DiskIoChartViewer::Refresh()
{
    const QString label = FormatSampleTime(TakeSample());
    // The place found last time goes into the search and the new result is kept for the next one.
    // A negative result is kept as well.
    const int at = m_at = m_data.IndexOfMount(m_mount, m_at);
    if (at < 0)
        return; // unmounted: no point
    const TKDiskPartitionItem& r = m_data.At(at);
    const int64_t read = r.ReadsIssued();
    const int64_t write = r.WritesIssued();
    // Both points carry the same label, so reads and writes of one sample stand at the same place
    // on the x axis.
    m_chart->AddLabeledPoint(kReadIO, label, ValueColor(m_option, kReadColor), double(read));
    m_chart->AddLabeledPoint(kWriteIO, label, ValueColor(m_option, kWriteColor), double(write));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
