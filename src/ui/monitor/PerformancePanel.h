/*
 * Declares a form that owns four charts, a viewer for each and the notifiers that supply them, all
 * in step by position.
 */
#pragma once

#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuPerformanceChartViewer.h"
#include "ui/monitor/disk/DiskPerformanceChartViewer.h"
#include "ui/monitor/memory/MemoryPerformanceChartViewer.h"
#include "ui/monitor/network/NetworkPerformanceChartViewer.h"

#include <QString>

#include <memory>

class QResizeEvent;
class QWidget;

namespace korva {

class ChartWidget;

// "Performance Panel": processor, memory, partition and network charts side by side.
class PerformancePanel : public ViewerForm {
    Q_OBJECT
public:
    explicit PerformancePanel(QWidget* parent = nullptr);
    ~PerformancePanel() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void BindConnection() override;
    QString GetTitle() override { return tr("Performance Panel"); }
    // The index must be 0 to 3 and is not checked.
    ChartWidget* Chart(int i) const { return m_charts[i]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Child widgets of the panel, deleted by Qt after the viewers below that point to them.
    ChartWidget* m_charts[4];
    // The viewers are null until InitializeForm.
    std::unique_ptr<CpuPerformanceChartViewer> m_cpu;
    std::unique_ptr<MemoryPerformanceChartViewer> m_memory;
    std::unique_ptr<DiskPerformanceChartViewer> m_disk;
    std::unique_ptr<NetworkPerformanceChartViewer> m_network;
    struct Notifiers;
    // Declared last and so destroyed first: no notifier outlives the viewers its signals reach.
    std::unique_ptr<Notifiers> m_notifiers;
};

} // namespace korva
