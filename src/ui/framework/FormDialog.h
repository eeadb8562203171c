#pragma once

#include "ui/framework/FormInterface.h"

#include <QDialog>

class QWidget;

namespace korva {

class FormDialog : public QDialog, public FormInterface {
    Q_OBJECT
public:
    explicit FormDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    QWidget* FormWidget() override { return this; }
    // Enter closes with OK only when this allows it; Escape always closes with Cancel. The
    // dialog sees both before its controls do (a multi-line editor keeps its Enter).
    void InitializeForm() override;
    virtual bool CanAccept() { return true; }
};

} // namespace korva
