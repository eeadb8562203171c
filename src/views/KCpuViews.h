#pragma once

// Processor usage of one host: a list with one row per processor, and per processor a history
// chart and a pie of the current split; plus the all-processors history of the performance
// panel. The agent computes the percentages; they are shown as they arrive.

#include "sessions/KDataNotifiers.h"
#include "views/KChart.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <memory>

namespace korva {

class TKPanelBox;

// A chart viewer of one processor (-1: all together), styled by the "Cpu chart" options.
class TKCpuStatViewerCBBase : public TKChartViewer<TKCpuStatPViewerBase, ckCpu> {
public:
    TKCpuStatViewerCBBase(TKChartBase* chart, int processor);
    int Processor() const { return m_processor; }

protected:
    // The processor's values, or all idle when its record is missing.
    TKCpuStatPItem Values() const;
    void SetSeriesTitles(bool history);
    void AddLines();
    int m_processor;
};

class TKCpuStatViewerHistoryGraph : public TKCpuStatViewerCBBase {
public:
    TKCpuStatViewerHistoryGraph(TKChartBase* chart, int processor);
    virtual void SetupAxes();
    void ApplyChartOptions() override;
    void Refresh() override;
};

class TKCpuStatViewerCurrentPieGraph : public TKCpuStatViewerCBBase {
public:
    TKCpuStatViewerCurrentPieGraph(TKChartBase* chart, int processor);
    void ApplyChartOptions() override;
    void Refresh() override;
};

// Live only: samples are not shown.
class TKCpuStatPerformanceViewerHistoryGraph : public TKCpuStatViewerCBBase {
public:
    explicit TKCpuStatPerformanceViewerHistoryGraph(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

class TKCpuStatListModel : public TKListModel<TKCpuStatPItem> {
public:
    TKCpuStatListModel();

protected:
    QString Key(const TKCpuStatPItem& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

class TKCpuStatViewerList : public TKCpuStatPViewerBase {
public:
    TKCpuStatViewerList();
    void Bind(TKListView* list);
    void Refresh() override;
    TKCpuStatListModel& Model() { return m_model; }

private:
    TKCpuStatListModel m_model;
};

// One processor's pie (320 pixels wide) beside its history.
class TKF_Monitor_Cpu_Stat : public TKFormBase {
    Q_OBJECT
public:
    TKF_Monitor_Cpu_Stat(QWidget* parent, int processor);
    ~TKF_Monitor_Cpu_Stat() override;
    void ApplyOptions() override;
    void SetData(const TKCpuStatPItems* records);
    void SetSample(const TKPmd* sample);
    void ResetCharts();

    int Processor() const { return m_processor; }
    TKChartCpuStat* PieChart() const { return m_pieChart; }
    TKChartCpuStat* HistoryChart() const { return m_historyChart; }

private:
    int m_processor;
    TKChartCpuStat* m_pieChart;
    TKChartCpuStat* m_historyChart;
    std::unique_ptr<TKCpuStatViewerHistoryGraph> m_history;
    std::unique_ptr<TKCpuStatViewerCurrentPieGraph> m_pie;
};

// "CPU Stats": the list above one panel per processor.
class TKF_Monitor_Cpus_Stat : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Cpus_Stat(QWidget* parent = nullptr);
    ~TKF_Monitor_Cpus_Stat() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    TKListView* List() const { return m_list; }
    TKCpuStatViewerList& ListViewer() { return m_listViewer; }
    QList<TKF_Monitor_Cpu_Stat*> Panels() const;
    TKPanelBox* Box() const { return m_box; }
    TKCpuStatPDataNotifier& Notifier() { return m_notifier; }

private:
    void dataChanged();
    // Once, from the first records: every processor but the all-processors record.
    void buildPanels(const TKCpuStatPItems& records);

    TKListView* m_list;
    TKPanelBox* m_box;
    TKCpuStatViewerList m_listViewer;
    TKCpuStatPDataNotifier m_notifier;
    bool m_panelsBuilt = false;
};

} // namespace korva
