#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/network/NetworkChartViewer.h"

namespace korva {

class ChartWidget;

// All interfaces together. Live only: samples are not shown.
class NetworkPerformanceChartViewer : public NetworkChartViewer {
public:
    explicit NetworkPerformanceChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
