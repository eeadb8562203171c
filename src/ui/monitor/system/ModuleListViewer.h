/*
 * Declares a module viewer that owns the model which a list view shows after Bind.
 */
#pragma once

#include "ui/framework/RecordViewer.h"
#include "ui/monitor/system/ModuleListModel.h"

namespace korva {

class ListView;

class ModuleListViewer : public ModuleViewer {
public:
    void Bind(ListView* list);
    void Refresh() override;
    ModuleListModel& Model() { return m_model; }

private:
    ModuleListModel m_model;
};

} // namespace korva
