#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/disk/DiskChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// One bar per partition, its use percent. Live only: samples are not shown.
class DiskPerformanceChartViewer : public DiskChartViewer {
    Q_DECLARE_TR_FUNCTIONS(DiskPerformanceChartViewer)

public:
    explicit DiskPerformanceChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
