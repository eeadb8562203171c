/*
 * Declares the view that ties one notifier to a list viewer and a box of chart panels. The list
 * viewer works on m_list and the panels sit in m_box, so the accessors give access to the same
 * objects that live data and samples update.
 */
#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/network/NetworkListViewer.h"

#include <QList>
#include <QString>

class QWidget;

namespace korva {

class InterfacePanel;
class ListView;
class PanelBox;

// "Network Stats": the list above one panel per interface.
class NetworkInterfacesView : public ViewerForm {
    Q_OBJECT
public:
    explicit NetworkInterfacesView(QWidget* parent = nullptr);
    ~NetworkInterfacesView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    ListView* List() const { return m_list; }
    NetworkListViewer& ListViewer() { return m_listViewer; }
    // Collected from the box on each call; empty until the first records have built the panels.
    QList<InterfacePanel*> Panels() const;
    PanelBox* Box() const { return m_box; }
    TKNetDevStatDataNotifier& Notifier() { return m_notifier; }

private:
    void recordCharts();
    // Once, from the first records: an interface that shows up later gets no panel.
    void buildPanels(const TKNetDeviceStatItems& records);

    ListView* m_list;
    PanelBox* m_box;
    NetworkListViewer m_listViewer;
    TKNetDevStatDataNotifier m_notifier;
    // Set by the first buildPanels call, live or from a sample, and not reset by ClearView.
    bool m_panelsBuilt = false;
};

} // namespace korva
