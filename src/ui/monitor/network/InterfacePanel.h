/*
 * Declares a panel that pairs one chart with the viewer drawing on it and remembers which
 * interface the two show. The panel can be pointed at another interface without being rebuilt.
 */
#pragma once

#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/Form.h"
#include "ui/monitor/network/NetworkHistoryChartViewer.h"

#include <memory>

class QWidget;

namespace korva {

class NetworkChart;

// One interface's history.
class InterfacePanel : public Form {
    Q_OBJECT
public:
    InterfacePanel(QWidget* parent, const TKText& name);
    ~InterfacePanel() override;
    void ApplyOptions() override;
    // Another name restarts the history; the same name keeps it.
    void SetInterfaceName(const TKText& name);
    void SetData(const TKNetDeviceStatItems* records);
    void SetSample(const TKPmd* sample);
    // Empties the chart but keeps the interface name.
    void ResetChart();

    const TKText& InterfaceName() const { return m_name; }
    NetworkChart* HistoryChart() const { return m_chart; }
    NetworkHistoryChartViewer& HistoryViewer() { return *m_history; }

private:
    // Kept to tell a real change of name from a repeated one.
    TKText m_name;
    NetworkChart* m_chart;
    std::unique_ptr<NetworkHistoryChartViewer> m_history;
};

} // namespace korva
