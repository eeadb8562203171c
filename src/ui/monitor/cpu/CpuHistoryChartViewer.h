#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

namespace korva {

class ChartWidget;

class CpuHistoryChartViewer : public CpuChartViewer {
public:
    CpuHistoryChartViewer(ChartWidget* chart, int processor);
    virtual void SetupAxes();
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
