/*
 * Makes the shared pie viewer draw swap by passing true for its swap flag.
 */
#pragma once

#include "ui/monitor/memory/MemoryPieChartViewer.h"

namespace korva {

class ChartWidget;

class SwapPieViewer : public MemoryPieChartViewer {
public:
    explicit SwapPieViewer(ChartWidget* chart) : MemoryPieChartViewer(chart, true) {}
};

} // namespace korva
