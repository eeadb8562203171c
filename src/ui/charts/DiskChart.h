/*
 * A ChartWidget with its own meta-object class name, otherwise unchanged.
 */
#pragma once

#include "ui/charts/ChartWidget.h"

namespace korva {

class DiskChart : public ChartWidget {
    Q_OBJECT
public:
    using ChartWidget::ChartWidget;
};

} // namespace korva
