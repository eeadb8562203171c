#pragma once

#include "config/KOptions.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartViewer.h"
#include "ui/framework/RecordViewer.h"

#include <QCoreApplication>

namespace korva {

class ChartWidget;

// A chart viewer of one processor (-1: all together), styled by the "Cpu chart" options.
class CpuChartViewer : public ChartViewer<CpuViewer, ckCpu> {
    Q_DECLARE_TR_FUNCTIONS(CpuChartViewer)

public:
    CpuChartViewer(ChartWidget* chart, int processor);
    int Processor() const { return m_processor; }

protected:
    // The processor's values, or all idle when its record is missing.
    TKCpuStatPItem Values() const;
    // The series of user, nice, system and idle, by their place.
    static const QString& LineName(int i);
    void SetSeriesTitles(bool history);
    void AddLines();
    int m_processor;
};

} // namespace korva
