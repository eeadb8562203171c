/*
 * Declares the viewer that draws one processor's shares against sample times. SetupAxes runs from
 * the constructor, so a further subclass's override would not be reached there.
 */
#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

class CpuHistoryChartViewer : public CpuChartViewer {
    Q_DECLARE_TR_FUNCTIONS(CpuHistoryChartViewer)

public:
    CpuHistoryChartViewer(ChartWidget* chart, int processor);
    virtual void SetupAxes();
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
