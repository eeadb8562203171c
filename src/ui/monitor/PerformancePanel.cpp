/*
 * Feeds four charts from the data of one connection. Each notifier is bound to the connection and
 * signals dataChanged, upon which its data is passed to the matching viewer, which works on its
 * chart. InitializeForm must create the viewers before it binds, since the handlers use them
 * unchecked; BindConnection can then be called again for another connection.
 */
#include "ui/monitor/PerformancePanel.h"

#include "alerts/utAlertPolicy.h"
#include "config/utHostPolicy.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "protocol/KClientCommands.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "sessions/KDataNotifiers.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/CpuChart.h"
#include "ui/charts/DiskChart.h"
#include "ui/charts/MemoryChart.h"
#include "ui/charts/NetworkChart.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuPerformanceChartViewer.h"
#include "ui/monitor/disk/DiskPerformanceChartViewer.h"
#include "ui/monitor/memory/MemoryPerformanceChartViewer.h"
#include "ui/monitor/network/NetworkPerformanceChartViewer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <memory>

namespace korva {

// Defined here so that the header need not know the notifier types.
struct PerformancePanel::Notifiers {
    TKCpuStatPDataNotifier Cpu;
    TKMemoryStatDataNotifier Memory;
    TKDiskPartitionDataNotifier Disk;
    TKNetDevStatDataNotifier Network;
};

// The order of the charts is fixed: InitializeForm and Chart() go by index.
PerformancePanel::PerformancePanel(QWidget* parent)
    : ViewerForm(parent), m_charts{new CpuChart(this), new MemoryChart(this), new DiskChart(this),
                                   new NetworkChart(this)},
      m_notifiers(std::make_unique<Notifiers>())
{
    setWindowTitle(GetTitle());
}

// Defaulted here, not in the header, because unique_ptr can delete Notifiers only where the type
// is complete.
PerformancePanel::~PerformancePanel() = default;

void PerformancePanel::InitializeForm()
{
    m_cpu = std::make_unique<CpuPerformanceChartViewer>(m_charts[0]);
    m_memory = std::make_unique<MemoryPerformanceChartViewer>(m_charts[1]);
    m_disk = std::make_unique<DiskPerformanceChartViewer>(m_charts[2]);
    m_network = std::make_unique<NetworkPerformanceChartViewer>(m_charts[3]);
    Notifiers& n = *m_notifiers;
    connect(&n.Cpu, &TKDataNotifierBase::dataChanged, this,
            [this] { m_cpu->SetData(m_notifiers->Cpu.Data()); });
    connect(&n.Memory, &TKDataNotifierBase::dataChanged, this,
            [this] { m_memory->SetData(m_notifiers->Memory.Data()); });
    connect(&n.Disk, &TKDataNotifierBase::dataChanged, this,
            [this] { m_disk->SetData(m_notifiers->Disk.Data()); });
    connect(&n.Network, &TKDataNotifierBase::dataChanged, this,
            [this] { m_network->SetData(m_notifiers->Network.Data()); });
    // The viewers and handlers are in place by now, so data that arrives during the binding finds
    // its viewer.
    ViewerForm::InitializeForm();
    BindConnection();
}

// Points all four notifiers at the form's current connection; the signal connections made in
// InitializeForm stay as they are.
void PerformancePanel::BindConnection()
{
    ViewerForm::BindConnection();
    TKConnectionNotifier* connection = GetConnectionNotifier();
    m_notifiers->Cpu.BindConnection(connection);
    m_notifiers->Memory.BindConnection(connection);
    m_notifiers->Disk.BindConnection(connection);
    m_notifiers->Network.BindConnection(connection);
}

// The checks allow a call before InitializeForm, when there are no viewers yet.
void PerformancePanel::ApplyOptions()
{
    if (m_cpu)
        m_cpu->ApplyChartOptions();
    if (m_memory)
        m_memory->ApplyChartOptions();
    if (m_disk)
        m_disk->ApplyChartOptions();
    if (m_network)
        m_network->ApplyChartOptions();
}

// Places the charts by hand in four equal columns of full height. The division drops the
// remainder: a width of 978 gives 244 each and leaves 2 pixels free at the right.
void PerformancePanel::resizeEvent(QResizeEvent* event)
{
    ViewerForm::resizeEvent(event);
    const int w = width() / 4;
    for (int i = 0; i < 4; ++i)
        m_charts[i]->setGeometry(i * w, 0, w, height());
}

} // namespace korva
