/*
 * Gives processor charts their common ground: four lines with fixed names, their titles, the value
 * range and the figures of one processor.
 */
#include "ui/monitor/cpu/CpuChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"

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

// Copies the strings above, so it must stay below them: globals in one file are initialized in
// order.
const QString kLines[] = {kUser, kNice, kSys, kIdle};

} // namespace

CpuChartViewer::CpuChartViewer(ChartWidget* chart, int processor)
    : ChartViewer(chart), m_processor(processor)
{
    // Five units beyond 0 and 100 keep lines at either limit off the chart's edge.
    m_chart->SetYRange(-5, 105);
}

// Without data for the processor it is reported as 100 percent idle, so callers always get an item
// to draw.
TKCpuStatPItem CpuChartViewer::Values() const
{
    const int at = m_data.IndexOfProcessor(m_processor);
    if (at >= 0)
        return m_data[at];
    TKCpuStatPItem idle;
    idle.Processor = m_processor;
    idle.Idle = 100;
    return idle;
}

void CpuChartViewer::AddLines()
{
    for (const QString& name : kLines)
        m_chart->AddSeries(name, skLine);
}

// The index must be 0 to 3, in the order of kLines.
const QString& CpuChartViewer::LineName(int i)
{
    return kLines[i];
}

// Titles are what the user reads; the names remain the keys. Only the system line differs, shorter
// for history.
void CpuChartViewer::SetSeriesTitles(bool history)
{
    m_chart->SetSeriesTitle(kUser, tr("User"));
    m_chart->SetSeriesTitle(kNice, tr("Nice"));
    m_chart->SetSeriesTitle(kSys, history ? tr("Sys") : tr("System"));
    m_chart->SetSeriesTitle(kIdle, tr("Idle"));
}

} // namespace korva
