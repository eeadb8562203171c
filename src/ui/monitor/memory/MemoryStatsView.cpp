/*
 * Shows one memory record as a table above two stacked pies and a history chart. The constructor
 * only creates and arranges the widgets; InitializeForm then binds the list, creates the chart
 * viewers and starts following the notifier. From there data arrives either from the notifier or
 * through SetSample, and both routes feed the same four viewers.
 */
#include "ui/monitor/memory/MemoryStatsView.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/MemoryChart.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/memory/MemoryHistoryChartViewer.h"
#include "ui/monitor/memory/PhysicalMemoryPieViewer.h"
#include "ui/monitor/memory/SwapPieViewer.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korva {

MemoryStatsView::MemoryStatsView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_historyChart(new MemoryChart),
      m_physicalChart(new MemoryChart), m_swapChart(new MemoryChart)
{
    auto* charts = new QWidget;
    auto* row = new QHBoxLayout(charts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* pies = new QWidget;
    pies->setFixedWidth(320);
    auto* column = new QVBoxLayout(pies);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The physical pie always takes half the column.
    column->addWidget(m_physicalChart, 1);
    column->addWidget(m_swapChart, 1);
    row->addWidget(pies);
    // Stretch 1 gives the history all the width beyond the 320 pixels of the pies.
    row->addWidget(m_historyChart, 1);
    PlaceListAbove(this, m_list, charts);
}

// Members are destroyed before the QWidget base deletes its children, so the viewers go before the
// charts they draw on.
MemoryStatsView::~MemoryStatsView() = default;

void MemoryStatsView::InitializeForm()
{
    m_listViewer.Bind(m_list);
    // The viewers must exist before the notifier is followed, because the callback below uses them
    // without a test.
    m_history = std::make_unique<MemoryHistoryChartViewer>(m_historyChart);
    m_physical = std::make_unique<PhysicalMemoryPieViewer>(m_physicalChart);
    m_swap = std::make_unique<SwapPieViewer>(m_swapChart);
    ViewerForm::InitializeForm();
    // The list waits while the view is hidden; the charts take every poll.
    FollowNotifier(
        m_notifier, [this] { m_listViewer.SetData(m_notifier.Data()); },
        [this] {
            // The three charts are given the same record, so they show the same poll.
            const TKMemoryStat* record = m_notifier.Data();
            m_history->SetData(record);
            m_physical->SetData(record);
            m_swap->SetData(record);
        });
}

void MemoryStatsView::ApplyOptions()
{
    // InitializeForm creates the three viewers together, so m_history answers for them all. Before
    // that there is nothing to style.
    if (!m_history)
        return;
    m_history->ApplyChartOptions();
    m_physical->ApplyChartOptions();
    m_swap->ApplyChartOptions();
}

void MemoryStatsView::ClearView()
{
    m_listViewer.Model().ClearRows();
    // Goes to the charts directly and so does not touch the viewer pointers, which are null until
    // InitializeForm.
    m_historyChart->ResetChart();
    m_physicalChart->ResetChart();
    m_swapChart->ResetChart();
}

QString MemoryStatsView::GetDescription()
{
    return tr("You can monitor memory usage and stats.");
}

QString MemoryStatsView::GetTitle()
{
    return tr("Memory Stats");
}

void MemoryStatsView::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void MemoryStatsView::SetSample(const TKPmd* sample)
{
    // InitializeForm must have run: unlike ApplyOptions, this uses the viewers without a test.
    m_listViewer.SetSample(sample);
    m_history->SetSample(sample);
    m_physical->SetSample(sample);
    m_swap->SetSample(sample);
}

} // namespace korva
