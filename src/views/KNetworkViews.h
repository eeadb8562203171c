#pragma once

// The network interfaces of one host: a list with one row per interface, and per interface a
// history of the bytes sent and received; plus the all-interfaces history of the performance
// panel. The agent reports running totals; everything shown here is the difference to the
// previous reply, so the unit is bytes per refresh interval.

#include "sessions/KDataNotifiers.h"
#include "views/KChart.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <memory>

namespace korva {

class TKPanelBox;

// Counter i (0..9, in reply order: received bytes, packets, errors, drops, FIFO errors, then
// the same five sent) minus its value in the previous reply; 0 on an interface's first reply.
int64_t NetDevDelta(const TKNetDeviceStatItem& record, int i);

// A chart viewer styled by the "Network chart" options.
class TKNetDevStatViewerCBBase : public TKChartViewer<TKNetDevStatViewerBase, ckNetwork> {
public:
    using TKChartViewer::TKChartViewer;

protected:
    void AddLines();
    void SetSeriesTitles();
    void SetSeriesColors();
};

// One interface's send and receive bytes per refresh.
class TKNetDevStatViewerHistoryChart : public TKNetDevStatViewerCBBase {
public:
    explicit TKNetDevStatViewerHistoryChart(TKChartBase* chart);
    // Starts the history over for another interface.
    void SetInterface(const TKText& name);
    const TKText& Interface() const { return m_interface; }
    void ApplyChartOptions() override;
    void Refresh() override;

private:
    void Setup();
    TKText m_interface;
};

// All interfaces together. Live only: samples are not shown.
class TKNetDevStatPerformanceViewerHistoryChart : public TKNetDevStatViewerCBBase {
public:
    explicit TKNetDevStatPerformanceViewerHistoryChart(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

class TKNetDevStatListModel : public TKListModel<TKNetDeviceStatItem> {
public:
    TKNetDevStatListModel();

protected:
    QString Key(const TKNetDeviceStatItem& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

// A viewer bound to a list control; subclasses give the columns.
class TKNetDevViewerVSTBase : public TKNetDevStatViewerBase {
public:
    void Bind(TKListView* list);
    TKListView* List() const { return m_list; }

protected:
    virtual void SetupColumns() = 0;
    TKListView* m_list = nullptr;
};

class TKNetDevStatViewerList : public TKNetDevViewerVSTBase {
public:
    void Refresh() override;
    TKNetDevStatListModel& Model() { return m_model; }

protected:
    void SetupColumns() override;

private:
    TKNetDevStatListModel m_model;
};

// One interface's history.
class TKF_Monitor_Network_Stat : public TKFormBase {
    Q_OBJECT
public:
    TKF_Monitor_Network_Stat(QWidget* parent, const TKText& name);
    ~TKF_Monitor_Network_Stat() override;
    void ApplyOptions() override;
    // Another name restarts the history; the same name keeps it.
    void SetInterfaceName(const TKText& name);
    void SetData(const TKNetDeviceStatItems* records);
    void SetSample(const TKPmd* sample);
    void ResetChart();

    const TKText& InterfaceName() const { return m_name; }
    TKChartNetDevStat* HistoryChart() const { return m_chart; }

private:
    TKText m_name;
    TKChartNetDevStat* m_chart;
    std::unique_ptr<TKNetDevStatViewerHistoryChart> m_history;
};

// "Network Stats": the list above one panel per interface.
class TKF_Monitor_Network_Info : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Network_Info(QWidget* parent = nullptr);
    ~TKF_Monitor_Network_Info() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    TKListView* List() const { return m_list; }
    TKNetDevStatViewerList& ListViewer() { return m_listViewer; }
    QList<TKF_Monitor_Network_Stat*> Panels() const;
    TKPanelBox* Box() const { return m_box; }
    TKNetDevStatDataNotifier& Notifier() { return m_notifier; }

private:
    void dataChanged();
    // Once, from the first records: an interface that shows up later gets no panel.
    void buildPanels(const TKNetDeviceStatItems& records);

    TKListView* m_list;
    TKPanelBox* m_box;
    TKNetDevStatViewerList m_listViewer;
    TKNetDevStatDataNotifier m_notifier;
    bool m_panelsBuilt = false;
};

} // namespace korva
