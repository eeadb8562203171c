/*
 * Declares the list viewer for interfaces, which owns the model that its list control shows and
 * that Refresh fills.
 */
#pragma once

#include "ui/monitor/network/NetworkListModel.h"
#include "ui/monitor/network/NetworkListViewerBase.h"

namespace korva {

class NetworkListViewer : public NetworkListViewerBase {
public:
    void Refresh() override;
    NetworkListModel& Model() { return m_model; }

protected:
    void SetupColumns() override;

private:
    NetworkListModel m_model;
};

} // namespace korva
