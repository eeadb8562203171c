#pragma once

// The partitions of one host: a list with one row per mounted partition, and per partition a
// pie of used and free space beside a history of the I/Os it issued; plus the use bars of all
// partitions for the performance panel. A partition is found by its mount point; when two share
// one, the first counts.

#include "sessions/KDataNotifiers.h"
#include "views/KChart.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <memory>

namespace korva {

class TKPanelBox;

// A chart viewer styled by the "Disk chart" options.
class TKPartitionViewerCBBase : public TKChartViewer<TKDiskPartitionViewerBase, ckDisk> {
public:
    explicit TKPartitionViewerCBBase(TKChartBase* chart);
};

// The read and write I/Os one partition issued since the sample before (the records carry both
// counters). The agent reports counters since boot, which would only ever climb; the chart
// follows the size of the data.
class TKPartitionViewerStatChart : public TKPartitionViewerCBBase {
public:
    TKPartitionViewerStatChart(TKChartBase* chart, const TKText& mount, const QString& title);
    void ApplyChartOptions() override;
    void Refresh() override;

    QString Mount() const { return QString::fromStdString(m_mount); }
    const QString& TitleText() const { return m_title; }

private:
    void SetupAxes();
    TKText m_mount;
    QString m_title;
};

class TKPartitionViewerUsePieChart : public TKPartitionViewerCBBase {
public:
    TKPartitionViewerUsePieChart(TKChartBase* chart, const TKText& mount, const QString& title);
    void ApplyChartOptions() override;
    void Refresh() override;

    QString Mount() const { return QString::fromStdString(m_mount); }

private:
    TKText m_mount;
    QString m_title;
};

// One bar per partition, its use percent. Live only: samples are not shown.
class TKPartitionPerformanceViewerUseChart : public TKPartitionViewerCBBase {
public:
    explicit TKPartitionPerformanceViewerUseChart(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

// A list row: the record, and the sizes and use percent as shown, worked out once.
struct TKPartitionRow {
    explicit TKPartitionRow(const TKDiskPartitionItem& record);
    TKDiskPartitionItem Record;
    QString SizeText, UsedText, AvailText, UseText;
};

class TKPartitionListModel : public TKListModel<TKPartitionRow> {
public:
    TKPartitionListModel();

protected:
    QString Key(const TKPartitionRow& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

class TKPartitionViewerList : public TKDiskPartitionViewerBase {
public:
    TKPartitionViewerList();
    void Bind(TKListView* list);
    void Refresh() override;
    TKPartitionListModel& Model() { return m_model; }

private:
    TKPartitionListModel m_model;
};

// One partition's pie (320 pixels wide) beside its I/O history.
class TKF_Monitor_Disk_Stat : public TKFormBase {
    Q_OBJECT
public:
    TKF_Monitor_Disk_Stat(QWidget* parent, const TKText& mount, const QString& title);
    ~TKF_Monitor_Disk_Stat() override;
    void ApplyOptions() override;
    void SetData(const TKDiskPartitionItems* records);
    void SetSample(const TKPmd* sample);
    // Empties the I/O history and starts its differences anew; the pie keeps its slices.
    void ResetStatChart();

    QString Mount() const { return QString::fromStdString(m_mount); }
    TKChartDiskPartitionStat* PieChart() const { return m_pieChart; }
    TKChartDiskPartitionStat* StatChart() const { return m_statChart; }
    TKPartitionViewerStatChart& StatViewer() { return *m_stat; }

private:
    TKText m_mount;
    TKChartDiskPartitionStat* m_pieChart;
    TKChartDiskPartitionStat* m_statChart;
    std::unique_ptr<TKPartitionViewerStatChart> m_stat;
    std::unique_ptr<TKPartitionViewerUsePieChart> m_pie;
};

// "Disk Partition Stats": the list above one panel per partition.
class TKF_Monitor_Disk_Info : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Disk_Info(QWidget* parent = nullptr);
    ~TKF_Monitor_Disk_Info() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    TKListView* List() const { return m_list; }
    TKPartitionViewerList& ListViewer() { return m_listViewer; }
    QList<TKF_Monitor_Disk_Stat*> Panels() const;
    TKPanelBox* Box() const { return m_box; }
    TKDiskPartitionDataNotifier& Notifier() { return m_notifier; }

    // "/home (/dev/sda3) (8, 3)": the panel's title.
    static QString PanelTitle(const TKDiskPartitionItem& record);

private:
    void dataChanged();
    // Once, from the first records: one panel per partition, none if there is none.
    void buildPanels(const TKDiskPartitionItems& records);

    TKListView* m_list;
    TKPanelBox* m_box;
    TKPartitionViewerList m_listViewer;
    TKDiskPartitionDataNotifier m_notifier;
    bool m_panelsBuilt = false;
};

} // namespace korva
