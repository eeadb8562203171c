#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/RecordViewer.h"

#include <QCoreApplication>

namespace korva {

// A chart viewer styled by the "Network chart" options.
class NetworkChartViewer : public ChartViewer<NetworkViewer, ckNetwork> {
    Q_DECLARE_TR_FUNCTIONS(NetworkChartViewer)

public:
    using ChartViewer::ChartViewer;

protected:
    void AddLines();
    void SetSeriesTitles();
    void SetSeriesColors();
};

} // namespace korva
