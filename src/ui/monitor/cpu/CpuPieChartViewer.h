/*
 * Declares the viewer for one processor's current shares as a pie, which redraws itself whenever
 * its options are applied.
 */
#pragma once

#include "ui/charts/ChartViewer.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

class CpuPieChartViewer : public CpuChartViewer {
    Q_DECLARE_TR_FUNCTIONS(CpuPieChartViewer)

public:
    CpuPieChartViewer(ChartWidget* chart, int processor);
    void ApplyChartOptions() override;
    void Refresh() override;
};

} // namespace korva
