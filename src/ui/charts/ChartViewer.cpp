/*
 * Carries the stored chart options into chart widgets. CurrentChartOption fetches the options for
 * a kind of chart, ApplyChartOptions writes them to a widget's look and series marks, and
 * FollowChartOptions has a given function called when the options change.
 */
#include "ui/charts/ChartViewer.h"

#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartWidget.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace korva {

void ApplyChartOptions(ChartWidget& chart, const TChartOption& option)
{
    // Starting from the current look keeps the fields that are not set here.
    ChartLook look = chart.Look();
    look.LegendVisible = option.LegendVisible;
    chart.SetGridColors(option.GridColor, option.TextColor);
    look.BottomWallColor = ColorToRGB(option.BottomWallColor);
    look.LeftWallColor = ColorToRGB(option.LeftWallColor);
    look.BackWallPenColor = ColorToRGB(option.GridColor);
    look.TitleColor = ColorToRGB(option.TextColor);
    look.ChartColor = ColorToRGB(option.BackgroundColor);
    // The first series decides, so a pie has to be in the chart before this call to get its forced
    // 3D look.
    const bool pie = chart.SeriesCount() > 0 && chart.Series(0)->Kind() == skPie;
    look.Chart3D = pie || option.Chart3D;
    look.BackWallColor = ColorToRGB(option.BackgroundColor);
    look.BorderVisible = option.BorderVisible;
    look.BorderWidth = option.BorderWidth;
    look.BorderColor = ColorToRGB(option.BorderColor);
    look.ShadowColor = ColorToRGB(option.ShadowColor);
    // A hidden shadow is expressed as size 0, and the height follows the width.
    look.ShadowWidth = option.ShadowVisible ? option.ShadowSize : 0;
    look.ShadowHeight = look.ShadowWidth;
    look.LegendTextSeriesColor = true;
    look.GradientVisible = true;
    // Reads colours assigned above, so the gradient has to stay below them.
    look.GradientStart = look.ChartColor;
    look.GradientEnd = look.BorderColor;
    // SetLook also shows the series pens only in 2D and never on pies.
    chart.SetLook(look);
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        ChartSeries* s = chart.Series(i);
        chart.SetSeriesMarksColors(s->Name(), option.TextColor);
    }
}

// Returns a copy, and falls back to the defaults when there are no options or the list is too
// short for this kind.
TChartOption CurrentChartOption(TKChartKind kind)
{
    const TKOptionChart* options = ChartOptions();
    if (options && kind < options->Charts.size())
        return options->Charts[kind];
    return TKOptionChart::DefaultChart(kind);
}

// The chart is the connection's context object, so the connection ends when the chart is
// destroyed. Connecting does not run apply, so the current options have to be applied separately.
QMetaObject::Connection FollowChartOptions(ChartWidget* chart, std::function<void()> apply)
{
    return QObject::connect(OptionsNotifier(), &StoreNotifier::listChanged, chart,
                            std::move(apply));
}

// An index outside the stored colours gives 0.
uint32_t ValueColor(const TChartOption& option, int i)
{
    return i >= 0 && i < option.ValueColors.Count() ? option.ValueColors.Get(i) : 0;
}

} // namespace korva
