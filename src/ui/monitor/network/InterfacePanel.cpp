/*
 * Fills a form with one network chart and lets a history viewer draw a single interface on it.
 * Records, samples and options go straight to that viewer, which picks the interface by the name
 * set here.
 */
#include "ui/monitor/network/InterfacePanel.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KRecordFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/NetworkChart.h"
#include "ui/framework/Form.h"
#include "ui/monitor/network/NetworkHistoryChartViewer.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korva {

InterfacePanel::InterfacePanel(QWidget* parent, const TKText& name)
    : Form(parent), m_chart(new NetworkChart(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
    // Only the height is set, to 150; the width stays as it is.
    resize(width(), 150);
    m_history = std::make_unique<NetworkHistoryChartViewer>(m_chart);
    // Comes after the viewer is created, because a new name is passed on to it.
    SetInterfaceName(name);
}

// The viewer goes before the chart it draws on.
InterfacePanel::~InterfacePanel() = default;

void InterfacePanel::ApplyOptions()
{
    m_history->ApplyChartOptions();
}

void InterfacePanel::SetInterfaceName(const TKText& name)
{
    // SetInterface clears both lines, so passing on an unchanged name would lose the history.
    if (name == m_name)
        return;
    m_name = name;
    m_history->SetInterface(name);
}

void InterfacePanel::SetData(const TKNetDeviceStatItems* records)
{
    m_history->SetData(records);
}

void InterfacePanel::SetSample(const TKPmd* sample)
{
    m_history->SetSample(sample);
}

void InterfacePanel::ResetChart()
{
    m_chart->ResetChart();
}

} // namespace korva
