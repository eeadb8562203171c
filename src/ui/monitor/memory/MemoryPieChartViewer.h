#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/memory/MemoryChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// The pie of physical memory (used, buffers and page cache, free) or of swap (used, free).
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
