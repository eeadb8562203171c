/*
 * Binds the ProcessView template to ProcessStatisticsViewer as its viewer type and overrides only
 * the two texts that describe the view.
 */
#pragma once

#include "ui/monitor/processes/ProcessStatisticsViewer.h"
#include "ui/monitor/processes/ProcessView.h"

#include <QString>

class QWidget;

namespace korva {

// "Process Statistics".
class ProcessStatisticsView : public ProcessView<ProcessStatisticsViewer> {
    Q_OBJECT
public:
    explicit ProcessStatisticsView(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

} // namespace korva
