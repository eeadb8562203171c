/*
 * Plots the used share of physical memory and of swap as two unlabelled lines in whole percent.
 * The constructor adds the lines before it applies the options, which colour them by name. Refresh
 * reads the percentages straight from m_data and does not take a sample.
 */
#include "ui/monitor/memory/MemoryPerformanceChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/memory/MemoryChartViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

const QString kHistoryPhysical = QStringLiteral("HISTORY_PHYSICAL");

const QString kHistorySwap = QStringLiteral("HISTORY_SWAP");

void addHistoryLines(ChartWidget& chart)
{
    chart.AddSeries(kHistoryPhysical, skLine);
    chart.AddSeries(kHistorySwap, skLine);
    chart.SetSeriesTitle(kHistoryPhysical, MemoryChartViewer::tr("Physical"));
    chart.SetSeriesTitle(kHistorySwap, MemoryChartViewer::tr("Swap"));
}

} // namespace

MemoryPerformanceChartViewer::MemoryPerformanceChartViewer(ChartWidget* chart)
    : MemoryChartViewer(chart)
{
    addHistoryLines(*m_chart);
    ApplyChartOptions();
    m_chart->SetYIncrement(1);
    // Replaces the base range of 0 to 1048576, on which percentages would lie flat at the bottom.
    // The 5 points of margin keep lines at 0 and 100 off the chart's edges.
    m_chart->SetYRange(-5, 105);
}

void MemoryPerformanceChartViewer::ApplyChartOptions()
{
    MemoryChartViewer::ApplyChartOptions();
    m_chart->SetLegendVisible(false);
    // Points are added without labels, so the x axis would have nothing to tell.
    m_chart->SetXAxisVisible(false);
    m_chart->SetSeriesColor(kHistoryPhysical, ValueColor(m_option, 0));
    m_chart->SetSeriesColor(kHistorySwap, ValueColor(m_option, 1));
}

void MemoryPerformanceChartViewer::Refresh()
{
    // Rounds to whole percent; in the default rounding mode a half goes to the even neighbour, so
    // 62.5 gives 62 and 63.5 gives 64.
    const double physical = std::nearbyint(m_data.MemUsedPercent());
    const double swap = std::nearbyint(m_data.SwapUsedPercent());
    m_chart->AddPoint(kHistoryPhysical, ValueColor(m_option, 0), physical);
    m_chart->AddPoint(kHistorySwap, ValueColor(m_option, 1), swap);
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
