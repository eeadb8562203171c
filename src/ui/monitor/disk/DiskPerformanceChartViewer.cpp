/*
 * Draws one bar per mounted partition, its height the percentage of blocks in use. Every refresh
 * rebuilds the bars from m_data and takes no sample.
 */
#include "ui/monitor/disk/DiskPerformanceChartViewer.h"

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
#include <utility>

namespace korva {

namespace {

const QString kUse = QStringLiteral("DISK_USE");

constexpr int kUsedColor = 2;

QString text(const TKText& t)
{
    return QString::fromStdString(t);
}

} // namespace

DiskPerformanceChartViewer::DiskPerformanceChartViewer(ChartWidget* chart) : DiskChartViewer(chart)
{
    m_chart->AddSeries(kUse, skBar);
    ApplyChartOptions();
    // Takes the place of the base class's byte-sized range: the bars are percentages, with a
    // margin of 5 at either end.
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
    m_chart->SetSeriesTitle(kUse, tr("Use"));
    m_chart->SetSeriesMarks(kUse, true, true, false, false);
}

void DiskPerformanceChartViewer::ApplyChartOptions()
{
    DiskChartViewer::ApplyChartOptions();
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    m_chart->SetSeriesMarksColors(kUse, m_option.TextColor);
    m_chart->SetSeriesColor(kUse, ValueColor(m_option, kUsedColor));
}

void DiskPerformanceChartViewer::Refresh()
{
    // Cleared first, so that a partition no longer in the records loses its bar.
    m_chart->ClearSeries(kUse);
    for (const TKDiskPartitionItem& r : std::as_const(m_data)) {
        int p = 0;
        // A partition reporting no blocks stays at 0, which avoids dividing by zero. With 1000
        // blocks and 250 free, 750 / 1000 * 100 gives 75. More free blocks than blocks would come
        // out negative and is raised to 0.
        if (r.BBlocks != 0)
            p = std::max(
                0, int(std::nearbyint(double(r.BBlocks - r.BFree) / double(r.BBlocks) * 100)));
        m_chart->AddBar(kUse, text(r.Mount), ValueColor(m_option, kUsedColor), p);
    }
}

} // namespace korva
