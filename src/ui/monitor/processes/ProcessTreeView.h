/*
 * Declares the process form that shows its records as a tree, by fixing the viewer type of the
 * ProcessView template.
 */
#pragma once

#include "ui/monitor/processes/ProcessTreeViewer.h"
#include "ui/monitor/processes/ProcessView.h"

#include <QString>

class QWidget;

namespace korva {

// "Process Tree".
class ProcessTreeView : public ProcessView<ProcessTreeViewer> {
    Q_OBJECT
public:
    explicit ProcessTreeView(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
};

} // namespace korva
