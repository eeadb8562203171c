#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

namespace korva {

class ChartWidget;

// Live only: samples are not shown.
class CpuPerformanceChartViewer : public CpuChartViewer {
public:
    explicit CpuPerformanceChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
