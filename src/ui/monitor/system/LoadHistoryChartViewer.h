/*
 * Declares the viewer that draws three load averages over time, adding its series to the load
 * chart's axis setup and options.
 */
#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/system/LoadChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

class LoadHistoryChartViewer : public LoadChartViewer {
    Q_DECLARE_TR_FUNCTIONS(LoadHistoryChartViewer)

public:
    explicit LoadHistoryChartViewer(ChartWidget* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
