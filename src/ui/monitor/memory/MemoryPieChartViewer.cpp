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

// A part of a total in whole percent, within 0..100, 0 without a total.
int percentOf(int64_t part, int64_t total)
{
    if (total <= 0)
        return 0;
    return int(std::clamp<int64_t>(std::llround(double(part) / double(total) * 100), 0, 100));
}

// Buffers and page cache: the used colour paled halfway to white, as memory that is taken but
// given back on demand.
uint32_t paled(uint32_t color)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t channel = (color >> shift) & 0xFF;
        out |= (channel + (0xFF - channel) / 2) << shift;
    }
    return out;
}

} // namespace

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
    const QString& name = m_swap ? kPieSwap : kPiePhysical;
    m_chart->ClearSeries(name);
    if (m_swap) {
        const int64_t total = std::max<int64_t>(m_data.SwapTotal(), 0);
        const int64_t used = m_data.SwapUsed();
        const int u = percentOf(used, total);
        m_chart->AddPieSlice(name, tr("Used %1%").arg(u), ValueColor(m_option, 1), double(used));
        m_chart->AddPieSlice(name, tr("Free %1%").arg(100 - u), ValueColor(m_option, 3),
                             double(total - used));
        return;
    }
    // Used as the list shows it, then what the kernel gives back on demand, then free: the three
    // make up the total, so the pie is whole.
    const auto [used, cache, free] = m_data.MemParts();
    const int64_t total = used + cache + free;
    const int u = percentOf(used, total);
    const int c = percentOf(cache, total);
    const uint32_t usedColor = ValueColor(m_option, 0);
    m_chart->AddPieSlice(name, tr("Used %1%").arg(u), usedColor, double(used));
    m_chart->AddPieSlice(name, tr("Buff/Cache %1%").arg(c), paled(usedColor), double(cache));
    m_chart->AddPieSlice(name, tr("Free %1%").arg(std::max(0, 100 - u - c)),
                         ValueColor(m_option, 2), double(free));
}

} // namespace korva
