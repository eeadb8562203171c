/*
 * Gives disk charts an initial y range of 0 to 1048576, which derived constructors may replace.
 */
#include "ui/monitor/disk/DiskChartViewer.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

DiskChartViewer::DiskChartViewer(ChartWidget* chart) : ChartViewer(chart)
{
    m_chart->SetYRange(0, 1048576);
}

} // namespace korva
