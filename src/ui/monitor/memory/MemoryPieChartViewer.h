#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/memory/MemoryChartViewer.h"

#include <QCoreApplication>

#include <cstdint>

namespace korva {

class ChartWidget;

// Used percentage of a total and its free part, 0 for no total, within 0..100.
int MemoryUsedPercent(int64_t total, int64_t free);

// The used/free pie of physical memory or of swap.
class MemoryPieChartViewer : public MemoryChartViewer {
    Q_DECLARE_TR_FUNCTIONS(MemoryPieChartViewer)

public:
    void ApplyChartOptions() override;
    void Refresh() override;

protected:
    MemoryPieChartViewer(ChartWidget* chart, bool swap);
    bool m_swap;
};

} // namespace korva
