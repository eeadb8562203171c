#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/RecordViewer.h"

namespace korva {

// A chart viewer styled by the "Network chart" options.
class NetworkChartViewer : public ChartViewer<NetworkViewer, ckNetwork> {
public:
    using ChartViewer::ChartViewer;

protected:
    void AddLines();
    void SetSeriesTitles();
    void SetSeriesColors();
};

} // namespace korva
