#pragma once

#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/Form.h"
#include "ui/monitor/disk/DiskIoChartViewer.h"
#include "ui/monitor/disk/DiskUsePieViewer.h"

#include <QString>

#include <memory>

class QWidget;

namespace korva {

class DiskChart;

// One partition's pie (320 pixels wide) beside its I/O history.
class PartitionPanel : public Form {
    Q_OBJECT
public:
    PartitionPanel(QWidget* parent, const TKText& mount, const QString& title);
    ~PartitionPanel() override;
    void ApplyOptions() override;
    void SetData(const TKDiskPartitionItems* records);
    void SetSample(const TKPmd* sample);
    // Empties the I/O history and starts its differences anew; the pie keeps its slices.
    void ResetStatChart();

    QString Mount() const { return QString::fromStdString(m_mount); }
    DiskChart* PieChart() const { return m_pieChart; }
    DiskChart* StatChart() const { return m_statChart; }
    DiskIoChartViewer& StatViewer() { return *m_stat; }
    DiskUsePieViewer& PieViewer() { return *m_pie; }

private:
    TKText m_mount;
    DiskChart* m_pieChart;
    DiskChart* m_statChart;
    std::unique_ptr<DiskIoChartViewer> m_stat;
    std::unique_ptr<DiskUsePieViewer> m_pie;
};

} // namespace korva
