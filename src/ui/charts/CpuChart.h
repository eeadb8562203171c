#pragma once

#include "ui/charts/ChartWidget.h"

namespace korva {

// One class per viewer kind, so each can be told apart.
class CpuChart : public ChartWidget {
    Q_OBJECT
public:
    using ChartWidget::ChartWidget;
};

} // namespace korva
