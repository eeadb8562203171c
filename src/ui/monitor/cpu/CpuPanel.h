/*
 * One processor's pair of charts, with a viewer for each, driven as a unit by the owner of the
 * panel.
 */
#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/Form.h"
#include "ui/monitor/cpu/CpuHistoryChartViewer.h"
#include "ui/monitor/cpu/CpuPieChartViewer.h"

#include <memory>

class QWidget;

namespace korva {

class CpuChart;

// One processor's pie (320 pixels wide) beside its history.
class CpuPanel : public Form {
    Q_OBJECT
public:
    CpuPanel(QWidget* parent, int processor);
    ~CpuPanel() override;
    void ApplyOptions() override;
    void SetData(const TKCpuStatPItems* records);
    void SetSample(const TKPmd* sample);
    void ResetCharts();

    int Processor() const { return m_processor; }
    CpuChart* PieChart() const { return m_pieChart; }
    CpuChart* HistoryChart() const { return m_historyChart; }

private:
    int m_processor;
    // The charts are created with the panel as parent, so Qt deletes them in the base destructor.
    // That runs after the members are gone, so the viewers below never outlast their charts.
    CpuChart* m_pieChart;
    CpuChart* m_historyChart;
    std::unique_ptr<CpuHistoryChartViewer> m_history;
    std::unique_ptr<CpuPieChartViewer> m_pie;
};

} // namespace korva
