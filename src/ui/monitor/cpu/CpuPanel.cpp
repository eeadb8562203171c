/*
 * Shows one processor as a pie beside its history. The panel keeps no records itself: options,
 * records and samples are passed to both viewers, which draw on the two chart widgets created
 * here. Resetting goes straight to the widgets instead.
 */
#include "ui/monitor/cpu/CpuPanel.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/CpuChart.h"
#include "ui/framework/Form.h"
#include "ui/monitor/cpu/CpuHistoryChartViewer.h"
#include "ui/monitor/cpu/CpuPieChartViewer.h"

#include <QHBoxLayout>
#include <QWidget>

#include <cmath>
#include <memory>

namespace korva {

CpuPanel::CpuPanel(QWidget* parent, int processor)
    : Form(parent), m_processor(processor), m_pieChart(new CpuChart(this)),
      m_historyChart(new CpuChart(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The pie keeps its width; the stretch factor of 1 below gives the history all the remaining
    // room.
    m_pieChart->setFixedWidth(320);
    layout->addWidget(m_pieChart);
    layout->addWidget(m_historyChart, 1);
    // The viewers come last because their constructors already add series to the charts.
    m_history = std::make_unique<CpuHistoryChartViewer>(m_historyChart, processor);
    m_pie = std::make_unique<CpuPieChartViewer>(m_pieChart, processor);
}

// The viewers go before the charts they draw on.
CpuPanel::~CpuPanel() = default;

void CpuPanel::ApplyOptions()
{
    m_history->ApplyChartOptions();
    m_pie->ApplyChartOptions();
}

void CpuPanel::SetData(const TKCpuStatPItems* records)
{
    m_history->SetData(records);
    m_pie->SetData(records);
}

void CpuPanel::SetSample(const TKPmd* sample)
{
    m_history->SetSample(sample);
    m_pie->SetSample(sample);
}

void CpuPanel::ResetCharts()
{
    m_historyChart->ResetChart();
    m_pieChart->ResetChart();
}

} // namespace korva
