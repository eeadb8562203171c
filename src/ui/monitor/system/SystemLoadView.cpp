/*
 * Shows the load history chart as a form and feeds it from a resource data centre. InitializeForm
 * creates the viewer and connects the notifier; each change then copies the centre's load records
 * into m_records and hands them to the viewer. SetSample and dataChanged rely on the viewer, so
 * InitializeForm has to run first.
 */
#include "ui/monitor/system/SystemLoadView.h"

#include "platform/utFormats.h"
#include "protocol/KClientCommands.h"
#include "reports/KPmd.h"
#include "sessions/KConnections.h"
#include "sessions/KDataCenters.h"
#include "sessions/KDataNotifiers.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/LoadChart.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/system/LoadHistoryChartViewer.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korva {

SystemLoadView::SystemLoadView(QWidget* parent) : ViewerForm(parent), m_chart(new LoadChart(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
}

SystemLoadView::~SystemLoadView() = default;

void SystemLoadView::InitializeForm()
{
    m_viewer = std::make_unique<LoadHistoryChartViewer>(m_chart);
    ViewerForm::InitializeForm();
    ShowTitle();
    connect(&m_notifier, &TKResourceDataNotifier::dataChanged, this, &SystemLoadView::dataChanged);
}

void SystemLoadView::dataChanged()
{
    // The records are rebuilt from empty on each change, so without a centre the viewer receives
    // an empty list.
    m_records.Clear();
    if (TKResourceDataCenter* center = m_notifier.DataCenter())
        m_records.Append(center->LoadAvg.Data());
    m_viewer->SetData(&m_records);
}

void SystemLoadView::BindData(TKResourceDataCenter* center)
{
    m_notifier.SetDataCenter(center);
    // A null centre leaves the kinds as they were; otherwise the mask is 1, bit 0 alone.
    if (center)
        m_notifier.SetKinds(1u << 0);
}

void SystemLoadView::BindConnection()
{
    ViewerForm::BindConnection();
    TKConnectionProviderItem* session = GetSession();
    BindData(session ? &session->Data() : nullptr);
}

void SystemLoadView::ApplyOptions()
{
    // Before InitializeForm there is no viewer to update. Nothing is lost, as the viewer applies
    // the chart options in its own constructor.
    if (m_viewer)
        m_viewer->ApplyChartOptions();
}

void SystemLoadView::ClearView()
{
    m_chart->ResetChart();
    m_records.Clear();
}

QString SystemLoadView::GetDescription()
{
    return tr("You can monitor system loads.");
}

QString SystemLoadView::GetTitle()
{
    return tr("System Load");
}

void SystemLoadView::SetSample(const TKPmd* sample)
{
    m_viewer->SetSample(sample);
}

} // namespace korva
