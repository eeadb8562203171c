/*
 * Gives a memory chart a starting y range of 0 to 1048576, which derived viewers replace in their
 * constructors when needed.
 */
#include "ui/monitor/memory/MemoryChartViewer.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

MemoryChartViewer::MemoryChartViewer(ChartWidget* chart) : ChartViewer(chart)
{
    m_chart->SetYRange(0, 1048576);
}

} // namespace korva
