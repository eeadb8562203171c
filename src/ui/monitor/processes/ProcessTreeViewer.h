/*
 * Ties the shared tree handling to a concrete model: the base class reaches it through TreeModel()
 * and refills it from the current records through Rebuild().
 */
#pragma once

#include "ui/monitor/processes/ProcessTreeModel.h"
#include "ui/monitor/processes/ProcessTreeViewerBase.h"

namespace korva {

class ProcessTreeModelBase;

class ProcessTreeViewer : public ProcessTreeViewerBase {
public:
    ProcessTreeModel& Model() { return m_model; }

protected:
    void SetupColumns() override;
    ProcessTreeModelBase& TreeModel() override { return m_model; }
    void Rebuild() override { m_model.SetRecords(m_data); }

private:
    ProcessTreeModel m_model;
};

} // namespace korva
