#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

namespace korva {

class ChartWidget;

class CpuPieChartViewer : public CpuChartViewer {
public:
    CpuPieChartViewer(ChartWidget* chart, int processor);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
