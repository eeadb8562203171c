/*
 * Declares the process list viewer, which owns the model that its list control shows and that
 * Refresh fills.
 */
#pragma once

#include "ui/monitor/processes/ProcessListModel.h"
#include "ui/monitor/processes/ProcessListViewerBase.h"

namespace korva {

class ProcessListViewer : public ProcessListViewerBase {
public:
    void Refresh() override;
    ProcessListModel& Model() { return m_model; }

protected:
    void SetupColumns() override;

private:
    ProcessListModel m_model;
};

} // namespace korva
