/*
 * Shows processor statistics as a list above one pair of charts per processor. Live records arrive
 * through m_notifier and go to the list viewer and, through recordCharts, to the panels; SetSample
 * sends a stored sample down the same two branches. Both branches build the panels on demand, from
 * whichever records come first.
 */
#include "ui/monitor/cpu/CpuStatsView.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/RecordViewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuPanel.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QStringLiteral>
#include <QWidget>

#include <cmath>

namespace korva {

CpuStatsView::CpuStatsView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_box(new PanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

CpuStatsView::~CpuStatsView() = default;

void CpuStatsView::InitializeForm()
{
    ViewerForm::InitializeForm();
    m_listViewer.Bind(m_list);
    // The list waits while the view is hidden; the charts take every poll.
    FollowNotifier(
        m_notifier, [this] { m_listViewer.SetData(m_notifier.Data()); },
        [this] { recordCharts(); });
}

void CpuStatsView::recordCharts()
{
    // Without records there is nothing to build panels from or to plot, so the charts stay as they
    // are.
    const TKCpuStatPItems* records = m_notifier.Data();
    if (!records)
        return;
    // Built before the loop, so that the first records already reach the new panels.
    buildPanels(*records);
    for (CpuPanel* panel : Panels())
        panel->SetData(records);
}

void CpuStatsView::buildPanels(const TKCpuStatPItems& records)
{
    if (m_panelsBuilt)
        return;
    // Starts at 1 because record 0 stands for all processors together: five records give four
    // panels.
    for (int i = 1; i < records.Count(); ++i) {
        auto* panel = NewForm<CpuPanel>(m_box, records[i].Processor);
        m_box->AddPanel(panel);
        // Qt keeps a child hidden when it is added to a parent already on screen, until it is
        // shown explicitly.
        panel->show();
    }
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<CpuPanel*> CpuStatsView::Panels() const
{
    QList<CpuPanel*> panels;
    // The cast relies on buildPanels adding nothing but CpuPanel widgets to the box.
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<CpuPanel*>(w));
    return panels;
}

void CpuStatsView::ApplyOptions()
{
    for (CpuPanel* panel : Panels())
        panel->ApplyOptions();
}

void CpuStatsView::ClearView()
{
    // Empties the charts but keeps the panels, so m_panelsBuilt stays true.
    for (CpuPanel* panel : Panels())
        panel->ResetCharts();
}

QString CpuStatsView::GetDescription()
{
    return tr("You can monitor all CPU stats.");
}

QString CpuStatsView::GetTitle()
{
    return tr("CPU Stats");
}

void CpuStatsView::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void CpuStatsView::SetSample(const TKPmd* sample)
{
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // A sample may arrive before any live records, so it can build the panels too. One without
    // processor records still goes to the panels that exist.
    if (const TKCpuStatPItems* records = SampleRecords<TKCpuStatPItems>(*sample))
        buildPanels(*records);
    for (CpuPanel* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
