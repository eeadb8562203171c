/*
 * Joins the tree viewer base to a ProcessStatisticsModel held by value: Rebuild hands the
 * inherited m_data to the model, which regroups it by command.
 */
#pragma once

#include "ui/monitor/processes/ProcessStatisticsModel.h"
#include "ui/monitor/processes/ProcessTreeViewerBase.h"

namespace korva {

class ProcessTreeModelBase;

class ProcessStatisticsViewer : public ProcessTreeViewerBase {
public:
    ProcessStatisticsModel& Model() { return m_model; }

protected:
    void SetupColumns() override;
    ProcessTreeModelBase& TreeModel() override { return m_model; }
    void Rebuild() override { m_model.SetRecords(m_data); }

private:
    ProcessStatisticsModel m_model;
};

} // namespace korva
