/*
 * Feeds the same interface records to a list and to one chart panel per interface. Records come
 * either live from the notifier, by way of recordCharts, or from a stored sample through
 * SetSample; both paths build the panels on first use and then hand the data to each panel. The
 * view keeps no panel list of its own: m_box holds the panels, and each pass over them goes
 * through Panels().
 */
#include "ui/monitor/network/NetworkInterfacesView.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/RecordViewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/network/InterfacePanel.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include <QList>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

NetworkInterfacesView::NetworkInterfacesView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_box(new PanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

NetworkInterfacesView::~NetworkInterfacesView() = default;

void NetworkInterfacesView::InitializeForm()
{
    ViewerForm::InitializeForm();
    // Bind gives the list its model, so it comes before the notifier is followed and can push data
    // to the list viewer.
    m_listViewer.Bind(m_list);
    // The list waits while the view is hidden; the charts take every poll.
    FollowNotifier(
        m_notifier, [this] { m_listViewer.SetData(m_notifier.Data()); },
        [this] { recordCharts(); });
}

void NetworkInterfacesView::recordCharts()
{
    const TKNetDeviceStatItems* records = m_notifier.Data();
    // Leaving here keeps m_panelsBuilt false, so a later reply can still build the panels.
    if (!records)
        return;
    buildPanels(*records);
    for (InterfacePanel* panel : Panels())
        panel->SetData(records);
}

void NetworkInterfacesView::buildPanels(const TKNetDeviceStatItems& records)
{
    if (m_panelsBuilt)
        return;
    for (const TKNetDeviceStatItem& r : records) {
        // A panel gets only its interface's name here. SetData later hands the whole record set to
        // each panel, which has to find its own record.
        auto* panel = NewForm<InterfacePanel>(m_box, r.Name);
        m_box->AddPanel(panel);
        panel->show();
    }
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<InterfacePanel*> NetworkInterfacesView::Panels() const
{
    QList<InterfacePanel*> panels;
    // The cast is unchecked. It holds because buildPanels adds nothing but InterfacePanel objects,
    // so no other kind of widget may be added through Box().
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<InterfacePanel*>(w));
    return panels;
}

void NetworkInterfacesView::ApplyOptions()
{
    for (InterfacePanel* panel : Panels())
        panel->ApplyOptions();
}

void NetworkInterfacesView::ClearView()
{
    // Only contents are cleared: the panels stay and m_panelsBuilt stays true, so later data goes
    // to the same panels.
    m_listViewer.Model().ClearRows();
    for (InterfacePanel* panel : Panels())
        panel->ResetChart();
}

QString NetworkInterfacesView::GetDescription()
{
    return tr("You can monitor network interface stats.");
}

QString NetworkInterfacesView::GetTitle()
{
    return tr("Network Stats");
}

void NetworkInterfacesView::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void NetworkInterfacesView::SetSample(const TKPmd* sample)
{
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // A sample without interface records builds nothing, but panels that already exist are still
    // given the sample below.
    if (const TKNetDeviceStatItems* records = SampleRecords<TKNetDeviceStatItems>(*sample))
        buildPanels(*records);
    for (InterfacePanel* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
