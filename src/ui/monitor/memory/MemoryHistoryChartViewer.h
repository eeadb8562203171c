#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/memory/MemoryChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// Used physical memory and swap in KB. The y axis follows the data: any server today uses far
// more than the 1 GB a fixed range would hold.
class MemoryHistoryChartViewer : public MemoryChartViewer {
    Q_DECLARE_TR_FUNCTIONS(MemoryHistoryChartViewer)

public:
    explicit MemoryHistoryChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
