#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/system/LoadChartViewer.h"

namespace korva {

class ChartWidget;

class LoadHistoryChartViewer : public LoadChartViewer {
public:
    explicit LoadHistoryChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
