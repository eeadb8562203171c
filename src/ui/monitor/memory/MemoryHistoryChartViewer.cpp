/*
 * Plots used physical memory and used swap as two lines that gain one point each per refresh. The
 * constructor adds the lines first, because the option and refresh code addresses them by name.
 * Live data and replayed samples take the same path in Refresh, apart from the test at its start.
 */
#include "ui/monitor/memory/MemoryHistoryChartViewer.h"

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

// A free function has no tr of its own, so the titles are looked up in the translation context of
// MemoryChartViewer.
void addHistoryLines(ChartWidget& chart)
{
    chart.AddSeries(kHistoryPhysical, skLine);
    chart.AddSeries(kHistorySwap, skLine);
    chart.SetSeriesTitle(kHistoryPhysical, MemoryChartViewer::tr("Physical"));
    chart.SetSeriesTitle(kHistorySwap, MemoryChartViewer::tr("Swap"));
}

} // namespace

MemoryHistoryChartViewer::MemoryHistoryChartViewer(ChartWidget* chart) : MemoryChartViewer(chart)
{
    addHistoryLines(*m_chart);
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // Replaces the fixed range set by the base constructor.
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(1);
}

void MemoryHistoryChartViewer::ApplyChartOptions()
{
    MemoryChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("Physical Memory History, unit: KBytes"));
    // Value colours 0 and 1 must stay paired with the same lines here and in Refresh, which passes
    // a colour with each point.
    m_chart->SetSeriesColor(kHistoryPhysical, ValueColor(m_option, 0));
    m_chart->SetSeriesColor(kHistorySwap, ValueColor(m_option, 1));
}

void MemoryHistoryChartViewer::Refresh()
{
    if (!m_sample.IsEmpty() && !SampleHasRecords())
        return; // a replayed sample without a record adds nothing
    // Called once, ahead of the reads of m_data, so both points share one label.
    const QString label = FormatSampleTime(TakeSample());
    m_chart->AddLabeledPoint(kHistoryPhysical, label, ValueColor(m_option, 0),
                             double(m_data.MemUsed()));
    m_chart->AddLabeledPoint(kHistorySwap, label, ValueColor(m_option, 1),
                             double(m_data.SwapUsed()));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
