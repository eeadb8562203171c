#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/disk/PartitionListViewer.h"

#include <QList>
#include <QString>

class QWidget;

namespace korva {

class ListView;
class PanelBox;
class PartitionPanel;

// "Disk Partition Stats": the list above one panel per partition.
class PartitionsView : public ViewerForm {
    Q_OBJECT
public:
    explicit PartitionsView(QWidget* parent = nullptr);
    ~PartitionsView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    ListView* List() const { return m_list; }
    PartitionListViewer& ListViewer() { return m_listViewer; }
    QList<PartitionPanel*> Panels() const;
    PanelBox* Box() const { return m_box; }
    TKDiskPartitionDataNotifier& Notifier() { return m_notifier; }

    // "/home (/dev/sda3) (8, 3)": the panel's title.
    static QString PanelTitle(const TKDiskPartitionItem& record);

private:
    void recordCharts();
    // Once, from the first records: one panel per partition, none if there is none.
    void buildPanels(const TKDiskPartitionItems& records);

    ListView* m_list;
    PanelBox* m_box;
    PartitionListViewer m_listViewer;
    TKDiskPartitionDataNotifier m_notifier;
    bool m_panelsBuilt = false;
};

} // namespace korva
