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

namespace {

const QString kUser = QStringLiteral("STAT_HISTORY_USER");

const QString kNice = QStringLiteral("STAT_HISTORY_NICE");

const QString kSys = QStringLiteral("STAT_HISTORY_SYS");

const QString kIdle = QStringLiteral("STAT_HISTORY_IDLE");

const QString kLines[] = {kUser, kNice, kSys, kIdle};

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

CpuPerformanceChartViewer::CpuPerformanceChartViewer(ChartWidget* chart) : CpuChartViewer(chart, -1)
{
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
        m_chart->SetSeriesColor(kLines[i], ValueColor(m_option, i));
}

void CpuPerformanceChartViewer::Refresh()
{
    const TKCpuStatPItem values = Values();
    for (int i = 0; i < 4; ++i)
        m_chart->AddPoint(kLines[i], ValueColor(m_option, i), valueOf(values, i));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
