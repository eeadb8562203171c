#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/memory/MemoryChartViewer.h"

namespace korva {

class ChartWidget;

// Live only: samples are not shown.
class MemoryPerformanceChartViewer : public MemoryChartViewer {
public:
    explicit MemoryPerformanceChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
