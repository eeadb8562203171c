/*
 * Adds only a distinct class to ChartWidget; constructors are inherited.
 */
#pragma once

#include "ui/charts/ChartWidget.h"

namespace korva {

class LoadChart : public ChartWidget {
    Q_OBJECT
public:
    using ChartWidget::ChartWidget;
};

} // namespace korva
