/*
 * Couples partition records to a list view: the viewer holds the model, and Bind attaches it to a
 * view.
 */
#pragma once

#include "ui/framework/RecordViewer.h"
#include "ui/monitor/disk/PartitionListModel.h"

namespace korva {

class ListView;

class PartitionListViewer : public DiskViewer {
public:
    PartitionListViewer();
    void Bind(ListView* list);
    void Refresh() override;
    PartitionListModel& Model() { return m_model; }

private:
    PartitionListModel m_model;
};

} // namespace korva
