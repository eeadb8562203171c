#pragma once

#include "ui/framework/FormInterface.h"

#include <QMainWindow>

class QEvent;
class QWidget;

namespace korva {

// A window of which several may be open (monitor, view and replay windows): listed in the
// multiple-form list for the Window menu.
class MultiInstanceWindow : public QMainWindow, public FormInterface {
    Q_OBJECT
public:
    explicit MultiInstanceWindow(QWidget* parent = nullptr) : QMainWindow(parent) {}
    ~MultiInstanceWindow() override;
    QWidget* FormWidget() override { return this; }
    void InitializeForm() override;

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace korva
