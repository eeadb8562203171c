/*
 * Makes the shared pie viewer draw physical memory by passing false for its swap flag.
 */
#pragma once

#include "ui/monitor/memory/MemoryPieChartViewer.h"

namespace korva {

class ChartWidget;

class PhysicalMemoryPieViewer : public MemoryPieChartViewer {
public:
    explicit PhysicalMemoryPieViewer(ChartWidget* chart) : MemoryPieChartViewer(chart, false) {}
};

} // namespace korva
