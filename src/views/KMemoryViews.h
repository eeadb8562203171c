#pragma once

// Memory use of one host: a three-row table in the manner of "free", a history of used physical
// memory and swap, two pies of the current used/free split, and the percentage history of the
// performance panel.

#include "sessions/KDataNotifiers.h"
#include "views/KChart.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <memory>

namespace korva {

// Used percentage of a total and its free part, 0 for no total, within 0..100.
int MemoryUsedPercent(int64_t total, int64_t free);

// A chart viewer styled by the "Memory chart" options.
class TKMemoryViewerCBBase : public TKChartViewer<TKMemoryViewerBase, ckMemory> {
public:
    explicit TKMemoryViewerCBBase(TKChartBase* chart);
};

// Used physical memory and swap in KB. The y axis follows the data: any server today uses far
// more than the 1 GB a fixed range would hold.
class TKMemoryViewerHistoryChart : public TKMemoryViewerCBBase {
public:
    explicit TKMemoryViewerHistoryChart(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

// The used/free pie of physical memory or of swap.
class TKMemoryViewerPieChart : public TKMemoryViewerCBBase {
public:
    void ApplyChartOptions() override;
    void Refresh() override;

protected:
    TKMemoryViewerPieChart(TKChartBase* chart, bool swap);
    bool m_swap;
};

class TKMemoryViewerPhysicalChart : public TKMemoryViewerPieChart {
public:
    explicit TKMemoryViewerPhysicalChart(TKChartBase* chart) : TKMemoryViewerPieChart(chart, false)
    {
    }
};

class TKMemoryViewerSwapChart : public TKMemoryViewerPieChart {
public:
    explicit TKMemoryViewerSwapChart(TKChartBase* chart) : TKMemoryViewerPieChart(chart, true) {}
};

// Live only: samples are not shown.
class TKMemoryPerformanceViewerHistoryChart : public TKMemoryViewerCBBase {
public:
    explicit TKMemoryPerformanceViewerHistoryChart(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

// One row of the table: type, total, used, free, shared, buffers, cached.
struct TMemoryItem {
    QString Texts[7];
};

class TKMemoryListModel : public TKListModel<TMemoryItem> {
public:
    TKMemoryListModel();

protected:
    QString Key(const TMemoryItem& row) const override { return row.Texts[0]; }
    QString Text(int stored, int column) const override { return m_rows[stored].Texts[column]; }
    int Compare(int a, int b, int column) const override;
};

class TKMemoryViewerList : public TKMemoryViewerBase {
public:
    void Bind(TKListView* list);
    void Refresh() override;
    TKMemoryListModel& Model() { return m_model; }

private:
    TKMemoryListModel m_model;
};

// "Memory Stats": the table above the two pies (320 pixels wide) and the history.
class TKF_Monitor_Memory : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Memory(QWidget* parent = nullptr);
    ~TKF_Monitor_Memory() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    TKListView* List() const { return m_list; }
    TKMemoryViewerList& ListViewer() { return m_listViewer; }
    TKChartMemory* HistoryChart() const { return m_historyChart; }
    TKChartMemory* PhysicalChart() const { return m_physicalChart; }
    TKChartMemory* SwapChart() const { return m_swapChart; }
    TKMemoryStatDataNotifier& Notifier() { return m_notifier; }

private:
    TKListView* m_list;
    TKChartMemory* m_historyChart;
    TKChartMemory* m_physicalChart;
    TKChartMemory* m_swapChart;
    TKMemoryViewerList m_listViewer;
    std::unique_ptr<TKMemoryViewerHistoryChart> m_history;
    std::unique_ptr<TKMemoryViewerPhysicalChart> m_physical;
    std::unique_ptr<TKMemoryViewerSwapChart> m_swap;
    TKMemoryStatDataNotifier m_notifier;
};

} // namespace korva
