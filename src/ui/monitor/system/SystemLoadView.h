#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "sessions/KDataCenters.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/system/LoadHistoryChartViewer.h"

#include <QString>

#include <memory>

class QWidget;

namespace korva {

class LoadChart;

// "System Load": the load history filling the form; also placed alone by the replay window.
class SystemLoadView : public ViewerForm {
    Q_OBJECT
public:
    explicit SystemLoadView(QWidget* parent = nullptr);
    ~SystemLoadView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    LoadChart* Chart() const { return m_chart; }
    // Binds to a data store directly (what BindConnection does with the session's).
    void BindData(TKResourceDataCenter* center);

private:
    void dataChanged();
    LoadChart* m_chart;
    std::unique_ptr<LoadHistoryChartViewer> m_viewer;
    TKResourceDataNotifier m_notifier;
    TKLoadAvgItems m_records;
};

} // namespace korva
