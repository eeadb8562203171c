#include "ui/monitor/cpu/CpuPieChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <cmath>

namespace korva {

namespace {

const QString kPie = QStringLiteral("STAT_CURRENT_TOTAL");

double valueOf(const TKCpuStatPItem& r, int i)
{
    switch (i) {
    case 0:
        return r.User;
    case 1:
        return r.Nice;
    case 2:
        return r.System;
    default:
        return r.Idle;
    }
}

} // namespace

CpuPieChartViewer::CpuPieChartViewer(ChartWidget* chart, int processor)
    : CpuChartViewer(chart, processor)
{
    m_chart->AddSeries(kPie, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(kPie, kPie);
    m_chart->SetSeriesMarks(kPie, true, true, true, false);
}

void CpuPieChartViewer::ApplyChartOptions()
{
    CpuChartViewer::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("CPU Usage: #%1, unit %").arg(m_processor));
    m_chart->SetSeriesMarksColors(kPie, m_option.TextColor);
    Refresh();
}

void CpuPieChartViewer::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const int at = m_data.IndexOfProcessor(m_processor);
    if (at < 0)
        return; // the previous slices stay
    const TKCpuStatPItem& r = m_data[at];
    m_chart->ClearSeries(kPie);
    static const char* const formats[] = {"User %1%", "Nice %1%", "Sys %1%", "Idle %1%"};
    for (int i = 0; i < 4; ++i) {
        const double v = valueOf(r, i);
        m_chart->AddPieSlice(kPie, QString::fromLatin1(formats[i]).arg(v, 0, 'f', 2),
                             ValueColor(m_option, i), v);
    }
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
