#pragma once

#include "ui/framework/MemoryViewer.h"
#include "ui/monitor/memory/MemoryListModel.h"

namespace korva {

class ListView;

class MemoryListViewer : public MemoryViewer {
public:
    void Bind(ListView* list);
    void Refresh() override;
    MemoryListModel& Model() { return m_model; }

private:
    MemoryListModel m_model;
};

} // namespace korva
