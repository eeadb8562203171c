/*
 * Couples the processor records to a list: the viewer holds the model, and Bind attaches a view.
 */
#pragma once

#include "ui/framework/RecordViewer.h"
#include "ui/monitor/cpu/CpuListModel.h"

namespace korva {

class ListView;

class CpuListViewer : public CpuViewer {
public:
    CpuListViewer();
    void Bind(ListView* list);
    void Refresh() override;
    CpuListModel& Model() { return m_model; }

private:
    CpuListModel m_model;
};

} // namespace korva
