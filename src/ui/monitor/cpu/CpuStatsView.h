/*
 * Declares the view that joins the processor list, the chart panels and the notifier delivering
 * live records.
 */
#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuListViewer.h"

#include <QList>
#include <QString>

class QWidget;

namespace korva {

class CpuPanel;
class ListView;
class PanelBox;

// "CPU Stats": the list above one panel per processor.
class CpuStatsView : public ViewerForm {
    Q_OBJECT
public:
    explicit CpuStatsView(QWidget* parent = nullptr);
    ~CpuStatsView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    ListView* List() const { return m_list; }
    CpuListViewer& ListViewer() { return m_listViewer; }
    // Collects the panels from the box at each call, in the box's order; empty until the first
    // records have arrived.
    QList<CpuPanel*> Panels() const;
    PanelBox* Box() const { return m_box; }
    TKCpuStatPDataNotifier& Notifier() { return m_notifier; }

private:
    // Passes the notifier's current records to every panel, building the panels first if needed.
    void recordCharts();
    // Once, from the first records: every processor but the all-processors record.
    void buildPanels(const TKCpuStatPItems& records);

    ListView* m_list;
    PanelBox* m_box;
    CpuListViewer m_listViewer;
    TKCpuStatPDataNotifier m_notifier;
    // Set once the panels are laid out and not cleared again, so later records reuse the same
    // panels.
    bool m_panelsBuilt = false;
};

} // namespace korva
