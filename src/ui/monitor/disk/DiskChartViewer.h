#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/RecordViewer.h"

namespace korva {

class ChartWidget;

// A chart viewer styled by the "Disk chart" options.
class DiskChartViewer : public ChartViewer<DiskViewer, ckDisk> {
public:
    explicit DiskChartViewer(ChartWidget* chart);
};

} // namespace korva
