/*
 * Declares the process view that shows its records as a flat list, by giving ProcessListViewer to
 * the ProcessView template.
 */
#pragma once

#include "ui/monitor/processes/ProcessListViewer.h"
#include "ui/monitor/processes/ProcessView.h"

#include <QString>

class QWidget;

namespace korva {

// "Process List".
class ProcessListView : public ProcessView<ProcessListViewer> {
    Q_OBJECT
public:
    explicit ProcessListView(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

} // namespace korva
