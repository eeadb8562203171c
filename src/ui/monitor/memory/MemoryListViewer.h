/*
 * Feeds a list from memory records through a model it holds itself; Bind connects the two.
 */
#pragma once

#include "ui/framework/MemoryViewer.h"
#include "ui/monitor/memory/MemoryListModel.h"

#include <QCoreApplication>

namespace korva {

class ListView;

class MemoryListViewer : public MemoryViewer {
    Q_DECLARE_TR_FUNCTIONS(MemoryListViewer)

public:
    void Bind(ListView* list);
    void Refresh() override;
    MemoryListModel& Model() { return m_model; }

private:
    // Bind gives the list a pointer to this member.
    MemoryListModel m_model;
};

} // namespace korva
