/*
 * Declares the pie of one partition's used and free bytes.
 */
#pragma once

#include "protocol/KFields.h"
#include "ui/charts/ChartViewer.h"
#include "ui/monitor/disk/DiskChartViewer.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

class ChartWidget;

class DiskUsePieViewer : public DiskChartViewer {
    Q_DECLARE_TR_FUNCTIONS(DiskUsePieViewer)

public:
    DiskUsePieViewer(ChartWidget* chart, const TKText& mount, const QString& title);
    void ApplyChartOptions() override;
    void Refresh() override;

    QString Mount() const { return QString::fromStdString(m_mount); }

private:
    // Identifies the partition across refreshes, since its place among the records may change.
    TKText m_mount;
    int m_at = -1; // where the mount was last found
    QString m_title;
};

} // namespace korva
