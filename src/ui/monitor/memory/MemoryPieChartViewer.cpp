#include "ui/monitor/memory/MemoryPieChartViewer.h"

#include "platform/utFormats.h"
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

const QString kPiePhysical = QStringLiteral("MEMORY_USAGE_PHYSICAL");

const QString kPieSwap = QStringLiteral("MEMORY_USAGE_SWAP");

} // namespace

int MemoryUsedPercent(int64_t total, int64_t free)
{
    const int64_t u = total > 0 ? int64_t(std::nearbyint(double(total - free) / total * 100)) : 0;
    return int(std::clamp<int64_t>(u, 0, 100));
}

MemoryPieChartViewer::MemoryPieChartViewer(ChartWidget* chart, bool swap)
    : MemoryChartViewer(chart), m_swap(swap)
{
    const QString& name = m_swap ? kPieSwap : kPiePhysical;
    m_chart->AddSeries(name, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(name, m_swap ? tr("Swap") : tr("Physical"));
    m_chart->SetSeriesMarks(name, true, true, true, false);
}

void MemoryPieChartViewer::ApplyChartOptions()
{
    MemoryChartViewer::ApplyChartOptions();
    m_chart->SetTitle(m_swap ? tr("Swap Memory Stat, unit: KBytes")
                             : tr("Physical Memory, unit: KBytes"));
    m_chart->SetSeriesMarksColors(m_swap ? kPieSwap : kPiePhysical, m_option.TextColor);
    Refresh();
}

void MemoryPieChartViewer::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const int64_t total = m_swap ? m_data.SwapTotal() : m_data.MemTotal();
    const int64_t free = m_swap ? m_data.SwapFree() : m_data.MemFree();
    const int u = MemoryUsedPercent(total, free);
    const QString& name = m_swap ? kPieSwap : kPiePhysical;
    m_chart->ClearSeries(name);
    m_chart->AddPieSlice(name, tr("Used %1%").arg(u), ValueColor(m_option, m_swap ? 1 : 0),
                         double(total - free));
    m_chart->AddPieSlice(name, tr("Free %1%").arg(100 - u), ValueColor(m_option, m_swap ? 3 : 2),
                         double(free));
}

} // namespace korva
