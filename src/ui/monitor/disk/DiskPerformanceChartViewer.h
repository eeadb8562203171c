#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/disk/DiskChartViewer.h"

namespace korva {

class ChartWidget;

// One bar per partition, its use percent. Live only: samples are not shown.
class DiskPerformanceChartViewer : public DiskChartViewer {
public:
    explicit DiskPerformanceChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
