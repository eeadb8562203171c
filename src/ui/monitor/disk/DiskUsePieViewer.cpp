/*
 * Shows how one partition's bytes divide into used and free, as a pie of two slices. Refresh finds
 * the partition by its mount and replaces both slices; applying options runs it again, since
 * colours belong to the slices.
 */
#include "ui/monitor/disk/DiskUsePieViewer.h"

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

const QString kUse = QStringLiteral("DISK_USE");

constexpr int kUsedColor = 2;

constexpr int kFreeColor = 3;

} // namespace

DiskUsePieViewer::DiskUsePieViewer(ChartWidget* chart, const TKText& mount, const QString& title)
    : DiskChartViewer(chart), m_mount(mount), m_title(title)
{
    // Added before ApplyChartOptions, which styles this series and then refreshes it.
    m_chart->AddSeries(kUse, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(kUse, tr("Used"));
    m_chart->SetSeriesMarks(kUse, true, true, true, false);
}

void DiskUsePieViewer::ApplyChartOptions()
{
    DiskChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("%1, unit: Bytes").arg(m_title));
    m_chart->SetSeriesMarksColors(kUse, m_option.TextColor);
    Refresh();
}

void DiskUsePieViewer::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const int at = m_at = m_data.IndexOfMount(m_mount, m_at);
    // Returning before ClearSeries is what keeps the old slices on show.
    if (at < 0)
        return; // the previous slices stay
    const TKDiskPartitionItem& r = m_data.At(at);
    // A negative size counts as 0. That also keeps the bounds of the clamp below in order, as
    // std::clamp requires, and with used held between 0 and total the free slice cannot turn
    // negative.
    const int64_t total = std::max<int64_t>(r.Size, 0);
    const int64_t used = std::clamp<int64_t>(r.Used, 0, total);
    // Whole percent for the labels: 333 of 1000 bytes gives 33. A total of 0 skips the division.
    const int u =
        total > 0 ? std::clamp(int(std::nearbyint(double(used) / double(total) * 100)), 0, 100) : 0;
    m_chart->ClearSeries(kUse);
    m_chart->AddPieSlice(kUse, tr("Used %1%").arg(u), ValueColor(m_option, kUsedColor),
                         double(used));
    // The label is the remainder to 100, here 67, so the two labels add up; the slice itself is
    // sized by bytes.
    m_chart->AddPieSlice(kUse, tr("Free %1%").arg(100 - u), ValueColor(m_option, kFreeColor),
                         double(total - used));
}

} // namespace korva
