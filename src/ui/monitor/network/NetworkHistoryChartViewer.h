#pragma once

#include "protocol/KFields.h"
#include "ui/charts/ChartViewer.h"
#include "ui/monitor/network/NetworkChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// One interface's send and receive bytes per refresh.
class NetworkHistoryChartViewer : public NetworkChartViewer {
    Q_DECLARE_TR_FUNCTIONS(NetworkHistoryChartViewer)

public:
    explicit NetworkHistoryChartViewer(ChartWidget* chart);
    // Starts the history over for another interface.
    void SetInterface(const TKText& name);
    const TKText& Interface() const { return m_interface; }
    void ApplyChartOptions() override;
    void Refresh() override;

private:
    void Setup();
    TKText m_interface;
    int m_at = -1; // where the interface was last found
};

} // namespace korva
