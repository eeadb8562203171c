/*
 * Declares a view that ties one memory notifier to a table, two pies and a history. The chart
 * widgets exist from construction, but their viewers only from InitializeForm on, which sets the
 * order in which the methods may be called.
 */
#pragma once

#include "reports/KPmd.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/memory/MemoryHistoryChartViewer.h"
#include "ui/monitor/memory/MemoryListViewer.h"
#include "ui/monitor/memory/PhysicalMemoryPieViewer.h"
#include "ui/monitor/memory/SwapPieViewer.h"

#include <QString>

#include <memory>

class QWidget;

namespace korva {

class ListView;
class MemoryChart;

// "Memory Stats": the table above the two pies (320 pixels wide) and the history.
class MemoryStatsView : public ViewerForm {
    Q_OBJECT
public:
    explicit MemoryStatsView(QWidget* parent = nullptr);
    ~MemoryStatsView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    // Needs the viewers, so call it only after InitializeForm.
    void SetSample(const TKPmd* sample) override;

    ListView* List() const { return m_list; }
    MemoryListViewer& ListViewer() { return m_listViewer; }
    MemoryChart* HistoryChart() const { return m_historyChart; }
    MemoryChart* PhysicalChart() const { return m_physicalChart; }
    MemoryChart* SwapChart() const { return m_swapChart; }
    TKMemoryStatDataNotifier& Notifier() { return m_notifier; }

private:
    ListView* m_list;
    MemoryChart* m_historyChart;
    MemoryChart* m_physicalChart;
    MemoryChart* m_swapChart;
    MemoryListViewer m_listViewer;
    // These three are null until InitializeForm creates them, each on the chart of the same name
    // above.
    std::unique_ptr<MemoryHistoryChartViewer> m_history;
    std::unique_ptr<PhysicalMemoryPieViewer> m_physical;
    std::unique_ptr<SwapPieViewer> m_swap;
    // Declared last and therefore destroyed first, ahead of the viewers its callbacks reach.
    TKMemoryStatDataNotifier m_notifier;
};

} // namespace korva
