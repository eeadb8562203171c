/*
 * Draws the shares of all processors together as live lines, without legend or x axis. Refresh
 * takes no sample and adds its points without a time label.
 */
#include "ui/monitor/cpu/CpuPerformanceChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <cmath>

namespace korva {

CpuPerformanceChartViewer::CpuPerformanceChartViewer(ChartWidget* chart) : CpuChartViewer(chart, -1)
{
    // The lines must exist before the options colour them and SetSeriesTitles names them.
    AddLines();
    ApplyChartOptions();
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
    SetSeriesTitles(false);
}

void CpuPerformanceChartViewer::ApplyChartOptions()
{
    CpuChartViewer::ApplyChartOptions();
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    for (int i = 0; i < 4; ++i)
        m_chart->SetSeriesColor(LineName(i), ValueColor(m_option, i));
}

void CpuPerformanceChartViewer::Refresh()
{
    // A missing record comes back as all idle, so each refresh adds a point to every line.
    const TKCpuStatPItem values = Values();
    for (int i = 0; i < 4; ++i)
        m_chart->AddPoint(LineName(i), ValueColor(m_option, i), values.Share(i));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
