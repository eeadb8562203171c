#pragma once

#include "ui/framework/FormInterface.h"

#include <QWidget>

namespace korva {

// A plain form: viewer forms, the panels inside them, settings pages.
class Form : public QWidget, public FormInterface {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr) : QWidget(parent) {}
    QWidget* FormWidget() override { return this; }
};

} // namespace korva
