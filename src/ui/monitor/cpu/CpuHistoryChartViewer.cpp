/*
 * Plots one processor's user, nice, system and idle shares as lines over time, adding one point to
 * each line per refresh. The constructor adds the lines first, because the options and titles that
 * follow address them by LineName.
 */
#include "ui/monitor/cpu/CpuHistoryChartViewer.h"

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

CpuHistoryChartViewer::CpuHistoryChartViewer(ChartWidget* chart, int processor)
    : CpuChartViewer(chart, processor)
{
    AddLines();
    SetupAxes();
    SetSeriesTitles(true);
}

void CpuHistoryChartViewer::SetupAxes()
{
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // Leaves a margin of 5 on both sides of the 0 to 100 percent a share can take.
    m_chart->SetYRange(-5, 105);
    m_chart->SetYIncrement(1);
}

void CpuHistoryChartViewer::ApplyChartOptions()
{
    CpuChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("CPU History: #%1, unit: %").arg(m_processor));
    for (int i = 0; i < 4; ++i)
        m_chart->SetSeriesColor(LineName(i), ValueColor(m_option, i));
}

void CpuHistoryChartViewer::Refresh()
{
    // The sample is taken before Values() reads the records, so label and points belong together.
    const QString label = FormatSampleTime(TakeSample());
    const TKCpuStatPItem values = Values();
    for (int i = 0; i < 4; ++i)
        m_chart->AddLabeledPoint(LineName(i), label, ValueColor(m_option, i), values.Share(i));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
