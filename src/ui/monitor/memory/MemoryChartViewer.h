#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/MemoryViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// A chart viewer styled by the "Memory chart" options.
class MemoryChartViewer : public ChartViewer<MemoryViewer, ckMemory> {
    Q_DECLARE_TR_FUNCTIONS(MemoryChartViewer)

public:
    explicit MemoryChartViewer(ChartWidget* chart);
};

} // namespace korva
