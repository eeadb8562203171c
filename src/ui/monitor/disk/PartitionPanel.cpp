/*
 * Puts a fixed-width pie and a stretching I/O history side by side, each drawn by its own viewer,
 * both made for the same mount and title. Records, samples and option changes are handed unaltered
 * to both viewers. The viewers exist from the constructor on, so no method has to test for them.
 */
#include "ui/monitor/disk/PartitionPanel.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/DiskChart.h"
#include "ui/framework/Form.h"
#include "ui/monitor/disk/DiskIoChartViewer.h"
#include "ui/monitor/disk/DiskUsePieViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korva {

PartitionPanel::PartitionPanel(QWidget* parent, const TKText& mount, const QString& title)
    : Form(parent), m_mount(mount), m_pieChart(new DiskChart(this)),
      m_statChart(new DiskChart(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pieChart->setFixedWidth(320);
    layout->addWidget(m_pieChart);
    // With stretch 1 and no margins or spacing, the history takes whatever the pie leaves: 680
    // pixels in a panel 1000 wide.
    layout->addWidget(m_statChart, 1);
    m_stat = std::make_unique<DiskIoChartViewer>(m_statChart, mount, title);
    m_pie = std::make_unique<DiskUsePieViewer>(m_pieChart, mount, title);
}

// The viewers go before the charts they draw on.
PartitionPanel::~PartitionPanel() = default;

void PartitionPanel::ApplyOptions()
{
    m_stat->ApplyChartOptions();
    m_pie->ApplyChartOptions();
}

void PartitionPanel::SetData(const TKDiskPartitionItems* records)
{
    m_pie->SetData(records);
    m_stat->SetData(records);
}

void PartitionPanel::SetSample(const TKPmd* sample)
{
    m_pie->SetSample(sample);
    m_stat->SetSample(sample);
}

void PartitionPanel::ResetStatChart()
{
    // Goes to the chart itself, not through its viewer.
    m_statChart->ResetChart();
}

} // namespace korva
