#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/RecordViewer.h"

namespace korva {

class ChartWidget;

// A chart viewer styled by the "System load chart" options.
class LoadChartViewer : public ChartViewer<LoadViewer, ckLoad> {
public:
    explicit LoadChartViewer(ChartWidget* chart);
};

} // namespace korva
