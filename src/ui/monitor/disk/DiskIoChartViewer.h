#pragma once

#include "protocol/KFields.h"
#include "ui/charts/ChartViewer.h"
#include "ui/monitor/disk/DiskChartViewer.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

class ChartWidget;

// The read and write I/Os one partition issued since the sample before (the records carry both
// counters). The agent reports counters since boot, which would only ever climb; the chart
// follows the size of the data.
class DiskIoChartViewer : public DiskChartViewer {
    Q_DECLARE_TR_FUNCTIONS(DiskIoChartViewer)

public:
    DiskIoChartViewer(ChartWidget* chart, const TKText& mount, const QString& title);
    void ApplyChartOptions() override;
    void Refresh() override;

    QString Mount() const { return QString::fromStdString(m_mount); }
    const QString& TitleText() const { return m_title; }

private:
    void SetupAxes();
    TKText m_mount;
    int m_at = -1; // where the mount was last found
    QString m_title;
};

} // namespace korva
