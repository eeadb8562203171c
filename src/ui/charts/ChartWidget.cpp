/*
 * Keeps named series of line, bar or pie data and paints them as one chart with QPainter. The
 * first series decides which of the three the chart is. Calls that add data find their series by
 * name, append to it and ask for a repaint; calls that alter the look, the y axis or the legend
 * also mark a cached picture as stale. A paint first computes a Layout from the widget's size,
 * font and data, redraws the cached picture of panel, title, walls and y grid if it is stale, and
 * then draws the x axis and the data over it. Render takes the same two drawing steps without the
 * cache, for images and other painters.
 */
#include "ui/charts/ChartWidget.h"

#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QResizeEvent>
#include <QSize>
#include <QSizeF>
#include <QSizePolicy>
#include <QString>
#include <QTime>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace korva {

namespace {

// 3D depth of walls, bars and line ribbons, and the thickness of a pie.
constexpr double kDepth = 10;

constexpr double kPieDepth = 14;

// Space in pixels between the panel's border and its content at the sides; layout() halves it at
// the top and bottom.
constexpr double kPad = 6;

// The factor is a percentage: 140 divides the colour's brightness by 1.4.
QColor darker(uint32_t color, int factor = 140)
{
    return ColorFromRGB(color).darker(factor);
}

// 1, 2 or 5 times a power of ten, at least raw.
double niceStep(double raw)
{
    // Written as a negation so that NaN lands here too, as do zero and negative values, which have
    // no logarithm to work with.
    if (!(raw > 0))
        return 1;
    // For raw = 23 the power is 10; 10 and 20 are too small, so the step is 50.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The tolerance lets a raw value that rounding left a hair above a round step keep that step
    // instead of jumping to the next one.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

int decimalsFor(double step)
{
    if (step >= 1)
        return 0;
    // The small subtraction keeps a step of 0.1 at one digit if its logarithm comes out slightly
    // beyond -1.
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

QString axisNumber(double v, int decimals)
{
    // Adding up steps can leave something like -1e-17 where 0 is meant, which would be printed
    // with a minus sign.
    if (std::abs(v) < 1e-12)
        v = 0;
    return QString::number(v, 'f', decimals);
}

} // namespace

// Red sits in the lowest byte and blue in the third: 0x0000FF is red and 0xFF0000 is blue, the
// reverse of Qt's own QRgb order. The top byte is ignored.
QColor ColorFromRGB(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The geometry of one paint, computed once by layout() and handed to both drawing steps, so that
// the data fits the grid it is drawn over. The x window is not part of it.
struct ChartWidget::Layout {
    QRectF panel;     // inside the shadow
    QRectF titleRect; // empty without a title
    QRectF legendRect;
    QRectF plot; // front of the plotting area
    // 0 in a flat chart; the drawing methods test it to decide whether to draw walls, ribbons and
    // side faces.
    double depth = 0;
    double yMin = 0;
    // layout() keeps this above yMin, because yToPixel divides by the difference.
    double yMax = 100;
    double yStep = 10;
    int yDecimals = 0;
    QFont font;
    QFont titleFont;
    double lineHeight = 0;
    // Set when upright labels are asked for and the chart is also tall enough for them.
    bool xLabelsUpright = false;

    // The window is passed in and must not be empty; the callers leave early when max <= min. With
    // a plot 600 wide starting at pixel 50 and a window of 0..300, x = 150 lands on pixel 350. An
    // x outside the window gives a pixel outside the plot.
    double xToPixel(double x, double min, double max) const
    {
        return plot.left() + (x - min) / (max - min) * plot.width();
    }
    // Pixels grow downwards and values upwards, so the offset is taken from the bottom: yMin lies
    // on the bottom edge and yMax on the top one.
    double yToPixel(double y) const
    {
        return plot.bottom() - (y - yMin) / (yMax - yMin) * plot.height();
    }
};

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    m_xAxis.Min = 0;
    m_xAxis.Max = 300;
    m_xAxis.Automatic = false;
    // drawLines refills this buffer for each line series on every paint; reserving it here avoids
    // growing it while painting.
    m_scratch.reserve(int(MaxPoints) + 2);
    // Tells Qt not to erase the background first, which avoids flicker. In return each paint has
    // to cover the whole widget, which the filled cached picture does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 90);
    // The chart fills its parent, unless a layout of the parent places it.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

ChartWidget::~ChartWidget() = default;

// Follows the parent's size. The event is passed on through the base class, so the parent still
// handles its own resize.
bool ChartWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A layout on the parent sets the geometry itself, and setting it here as well would work
    // against it. The test against the current parent also ignores a former parent that still
    // carries the filter.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !parentWidget()->layout())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// The chart owns the series; the returned pointer stays valid as more are added, since the vector
// holds pointers. An unknown kind gives nullptr and adds nothing. Names are not checked for
// duplicates, and later calls by name reach the first match.
ChartSeries* ChartWidget::AddSeries(const QString& name, int kind)
{
    std::unique_ptr<ChartSeries> series;
    switch (kind) {
    case skLine:
        series = std::make_unique<LineSeries>(name, int(MaxPoints));
        break;
    case skBar:
        series = std::make_unique<BarSeries>(name, int(MaxPoints));
        break;
    case skPie:
        series = std::make_unique<PieSeries>(name, 16);
        break;
    default:
        return nullptr;
    }
    // Matches the rule in SetLook, which applies it again to existing series when the look
    // changes.
    series->m_penVisible = !m_look.Chart3D && kind != skPie;
    m_series.push_back(std::move(series));
    // A new series changes the legend, and the first one changes the kind of chart, so the cached
    // picture is stale.
    invalidateStatic();
    // The local pointer is empty after the move, so the series is reached through the vector.
    return m_series.back().get();
}

// Linear search for an exact, case-sensitive match. The methods here that take a series name do
// nothing when this returns nullptr.
ChartSeries* ChartWidget::FindSeries(const QString& name) const
{
    for (const auto& s : m_series)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

// Appends a point one XStep to the right of the series' newest one, or at 0 when it is empty. A
// label that is not empty makes drawXAxis show labels in place of x values.
void ChartWidget::AddLabeledPoint(const QString& name, const QString& label, uint32_t color,
                                  double y)
{
    ChartSeries* s = FindSeries(name);
    if (!s)
        return;
    // Taking x from the newest point keeps it growing along the series. AutoScroll, XRangeShown
    // and the search for visible points in drawLines depend on that order.
    const double x = s->Count() == 0 ? 0 : s->X(s->Count() - 1) + double(XStep);
    s->append(x, y, label, ColorToRGB(color), !m_xAxis.Automatic);
    changed();
}

void ChartWidget::AddPoint(const QString& name, uint32_t color, double y)
{
    AddLabeledPoint(name, QString(), color, y);
}

// Here x advances by 1 rather than by XStep. drawBars and drawXAxis place bars by their index, not
// by this x.
void ChartWidget::AddBar(const QString& name, const QString& label, uint32_t color, double y)
{
    ChartSeries* s = FindSeries(name);
    if (!s)
        return;
    const double x = s->Count() == 0 ? 0 : s->X(s->Count() - 1) + 1;
    s->append(x, y, label, ColorToRGB(color), !m_xAxis.Automatic);
    changed();
}

// The x is just the slice's number. The value counts as a share of the sum of the slices, and
// drawPie treats a negative one as 0.
void ChartWidget::AddPieSlice(const QString& name, const QString& label, uint32_t color,
                              double value)
{
    ChartSeries* s = FindSeries(name);
    if (!s)
        return;
    s->append(s->Count(), value, label, ColorToRGB(color), false);
    // A pie's legend, which lists its slices, is drawn with them: its cached parts stay.
    changed();
}

void ChartWidget::ClearSeries(const QString& name)
{
    ChartSeries* s = FindSeries(name);
    if (!s)
        return;
    s->clear();
    changed();
}

// Recolours the points already there as well, so colours given to single points before this call
// are lost. Points added later bring their own colour again.
void ChartWidget::SetSeriesColor(const QString& name, uint32_t color)
{
    ChartSeries* s = FindSeries(name);
    if (!s)
        return;
    color = ColorToRGB(color);
    s->m_color = color;
    s->m_penColor = color;
    for (int i = 0; i < s->Count(); ++i)
        s->at(i).color = color;
    // The legend of a line or bar chart shows this colour and is part of the cached picture.
    invalidateStatic();
}

void ChartWidget::SetSeriesTitle(const QString& name, const QString& title)
{
    if (ChartSeries* s = FindSeries(name)) {
        s->m_title = title;
        invalidateStatic();
    }
}

// Marks are drawn by drawPie, outside the cached picture, so a plain repaint is enough.
void ChartWidget::SetSeriesMarks(const QString& name, bool visible, bool transparent,
                                 bool arrowVisible, bool frameVisible)
{
    if (ChartSeries* s = FindSeries(name)) {
        s->m_marksVisible = visible;
        s->m_marksTransparent = transparent;
        s->m_marksArrowVisible = arrowVisible;
        s->m_marksFrameVisible = frameVisible;
        changed();
    }
}

void ChartWidget::SetSeriesMarksColors(const QString& name, uint32_t color)
{
    if (ChartSeries* s = FindSeries(name)) {
        s->m_marksFontColor = ColorToRGB(color);
        s->m_marksArrowColor = ColorToRGB(color);
        changed();
    }
}

// Empties the series and moves the x window back to 0 with its width kept, because an emptied
// series starts again at x = 0.
void ChartWidget::ResetChart()
{
    // Has to come before Min is cleared: a window of 120..420 becomes 0..300, whereas in the other
    // order Max would stay at 420.
    m_xAxis.Max -= m_xAxis.Min;
    m_xAxis.Min = 0;
    for (const auto& s : m_series)
        s->clear();
    invalidateStatic();
}

// Moves the window once the newest point reaches its right edge, leaving a tenth of its width
// free. With 0..300 and a newest x of 300 the shift is 10 percent, giving 30..330. The free part
// means the window moves in jumps, not with each point. A frozen chart stays put, and an automatic
// axis needs no scrolling.
void ChartWidget::AutoScroll()
{
    if (Frozen || m_xAxis.Automatic)
        return;
    bool any = false;
    double maxX = 0;
    for (const auto& s : m_series) {
        // The x of a pie slice is its number, which says nothing about a window.
        if (s->Kind() == skPie || s->Count() == 0)
            continue;
        // x only grows along a series, so its newest point is its largest.
        const double x = s->X(s->Count() - 1);
        maxX = any ? std::max(maxX, x) : x;
        any = true;
    }
    const double range = m_xAxis.Max - m_xAxis.Min;
    if (any && maxX >= m_xAxis.Max && range > 0 && maxX + 0.1 * range > m_xAxis.Max)
        ScrollPercent((maxX + 0.1 * range - m_xAxis.Max) / range * 100);
}

// The percentage refers to the window's width, and a negative one moves back. Both ends get the
// same shift, so the width stays. The x axis is drawn outside the cached picture, which therefore
// remains valid.
void ChartWidget::ScrollPercent(double percent)
{
    const double shift = (m_xAxis.Max - m_xAxis.Min) * percent / 100;
    m_xAxis.Min += shift;
    m_xAxis.Max += shift;
    changed();
}

// Fixes the window and ends automatic mode. The order of the ends is not checked: with max <= min,
// drawLines and the x axis of a line chart draw nothing.
void ChartWidget::SetXRange(double min, double max)
{
    m_xAxis.Min = min;
    m_xAxis.Max = max;
    m_xAxis.Automatic = false;
    changed();
}

// The window then spans the line series' points. The fixed ends are kept and are still shown while
// no line has a point.
void ChartWidget::SetXAutomatic()
{
    m_xAxis.Automatic = true;
    changed();
}

// The x window as drawn. In automatic mode it runs from the smallest first x to the largest last x
// of the line series that have points.
std::pair<double, double> ChartWidget::XRangeShown() const
{
    if (!m_xAxis.Automatic)
        return {m_xAxis.Min, m_xAxis.Max};
    bool any = false;
    double lo = 0, hi = 0;
    for (const auto& s : m_series) {
        if (s->Kind() != skLine || s->Count() == 0)
            continue;
        // x only grows along a series.
        lo = any ? std::min(lo, s->X(0)) : s->X(0);
        hi = any ? std::max(hi, s->X(s->Count() - 1)) : s->X(s->Count() - 1);
        any = true;
    }
    if (!any)
        return {m_xAxis.Min, m_xAxis.Max};
    // A single point would give a window of no width and a division by zero in xToPixel, so it
    // gets a width of one XStep.
    return {lo, hi > lo ? hi : lo + double(XStep)};
}

// Unlike the x window, the y range needs the cached picture redrawn, since the y grid and its
// labels are in it. A max that is not above min is shown as min + 1 by layout().
void ChartWidget::SetYRange(double min, double max)
{
    m_yAxis.Min = min;
    m_yAxis.Max = max;
    m_yAxis.Automatic = false;
    invalidateStatic();
}

// atLeast is the lowest value the top of the axis may take: with 100 and data up to 7 the axis
// still runs from 0 to 100.
void ChartWidget::SetYAutomatic(double atLeast)
{
    m_yAxis.Automatic = true;
    m_yAxis.AtLeast = atLeast;
    invalidateStatic();
}

// A lower limit for the grid step, not the step itself: a wide range or a low plot still gets a
// larger one.
void ChartWidget::SetYIncrement(double increment)
{
    m_yAxis.Increment = increment;
    invalidateStatic();
}

// Just 90 and 270 ask for upright labels, and both are drawn reading from bottom to top. With
// other angles the labels lie flat.
void ChartWidget::SetXLabelsAngle(int angle)
{
    m_xAxis.LabelsAngle = angle;
    invalidateStatic();
}

// Hiding the axis also removes its vertical grid and base line, and layout() gives the label space
// to the plot.
void ChartWidget::SetXAxisVisible(bool visible)
{
    m_xAxis.Visible = visible;
    invalidateStatic();
}

// Sets both axes alike. The label colour also serves as the legend's text colour unless the legend
// takes the series' colours.
void ChartWidget::SetGridColors(uint32_t gridColor, uint32_t labelColor)
{
    for (ChartAxis* a : {&m_xAxis, &m_yAxis}) {
        a->GridColor = ColorToRGB(gridColor);
        a->LabelColor = ColorToRGB(labelColor);
    }
    invalidateStatic();
}

void ChartWidget::SetLegendVisible(bool visible)
{
    m_look.LegendVisible = visible;
    invalidateStatic();
}

// Replaces the whole look, including the legend visibility set by SetLegendVisible, so that call
// has to come after this one to last.
void ChartWidget::SetLook(const ChartLook& look)
{
    m_look = look;
    for (const auto& s : m_series)
        s->m_penVisible = s->Kind() != skPie && !m_look.Chart3D;
    invalidateStatic();
}

void ChartWidget::SetTitle(const QString& title)
{
    m_title = title;
    invalidateStatic();
}

// The y range before layout() has its say. In automatic mode it visits each point of the line and
// bar series, and it runs on every paint of such a chart.
std::pair<double, double> ChartWidget::YRangeShown() const
{
    if (!m_yAxis.Automatic)
        return {m_yAxis.Min, m_yAxis.Max};
    bool any = false;
    double lo = 0, hi = 0;
    for (const auto& s : m_series) {
        if (s->Kind() == skPie)
            continue;
        for (int i = 0; i < s->Count(); ++i) {
            const double y = s->Y(i);
            lo = any ? std::min(lo, y) : y;
            hi = any ? std::max(hi, y) : y;
            any = true;
        }
    }
    // Without points the axis still needs a range to draw its grid: up to AtLeast if that is set,
    // else 0..100.
    if (!any)
        return {0, m_yAxis.AtLeast > 0 ? m_yAxis.AtLeast : 100};
    // Counters and sizes are never negative: such charts start at 0.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, m_yAxis.AtLeast);
    // Data of nothing but zeros would leave an empty range.
    if (hi <= lo)
        hi = lo + 1;
    // Rounded out to the grid step, so even a quiet series reaches its first labelled line.
    const double step = std::max(niceStep((hi - lo) / 5), m_yAxis.Increment);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

// A pie has one entry per slice, other charts one per series. layout() and drawLegend both use
// this list, so the space reserved fits what is drawn.
std::vector<LegendEntry> ChartWidget::LegendEntries() const
{
    std::vector<LegendEntry> entries;
    auto add = [&](const QString& text, uint32_t color) {
        entries.push_back({text, color, m_look.LegendTextSeriesColor ? color : m_xAxis.LabelColor});
    };
    if (pieChart()) {
        const ChartSeries* pie = m_series.front().get();
        for (int i = 0; i < pie->Count(); ++i)
            add(pie->Label(i), pie->PointColor(i));
    } else {
        for (const auto& s : m_series)
            add(s->LegendTitle(), s->Color());
    }
    return entries;
}

// The first series speaks for the whole chart. Without any series the chart is neither pie nor bar
// and is drawn as an empty line chart with its axes.
bool ChartWidget::pieChart() const
{
    return !m_series.empty() && m_series.front()->Kind() == skPie;
}

bool ChartWidget::barChart() const
{
    return !m_series.empty() && m_series.front()->Kind() == skBar;
}

// For changes to what drawStatic paints: panel, title, walls, y grid, and the legend of line and
// bar charts. Without it the widget would go on showing the old picture.
void ChartWidget::invalidateStatic()
{
    m_staticValid = false;
    update();
}

// For changes to data and the x window, which are drawn afresh on each paint. New data that moves
// the automatic y range is noticed in paintEvent.
void ChartWidget::changed()
{
    // A hidden widget ignores this: the ring is all a hidden chart keeps up to date.
    update();
}

void ChartWidget::resizeEvent(QResizeEvent* event)
{
    m_staticValid = false;
    QWidget::resizeEvent(event);
}

// drawStaticText takes just a top left point, so the alignment is worked out here from the
// measured width. Right, centred and vertically centred are handled; other flags start at the left
// or top. Text wider than the rectangle is not cut.
void ChartWidget::drawText(QPainter& p, const QRectF& r, int align, const QString& s) const
{
    const ShapedTexts::Text& t = text(s, p.font());
    double x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() - t.Width;
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - t.Width) / 2;
    double y = r.top();
    if (align & Qt::AlignVCenter)
        y = r.top() + (r.height() - QFontMetricsF(p.font()).height()) / 2;
    p.drawStaticText(QPointF(x, y), t.Shaped);
}

// Cuts the rectangle up from the outside in: shadow, border and padding, title at the top, legend
// at the bottom, and then the axis labels around the plot. Each step works on what the one before
// left over, so their order matters. Nothing is painted here.
ChartWidget::Layout ChartWidget::layout(const QRectF& rect, const QFont& font) const
{
    Layout l;
    l.font = font;
    l.titleFont = font;
    l.titleFont.setBold(true);
    const QFontMetricsF fm(font);
    l.lineHeight = fm.height();

    // A negative shadow would otherwise push the panel beyond the rectangle.
    const double shadowW = std::max(0, m_look.ShadowWidth);
    const double shadowH = std::max(0, m_look.ShadowHeight);
    l.panel = rect.adjusted(0, 0, -shadowW, -shadowH);
    const double border = m_look.BorderVisible ? m_look.BorderWidth : 0;
    QRectF inner =
        l.panel.adjusted(border + kPad, border + kPad / 2, -border - kPad, -border - kPad / 2);

    if (!m_title.isEmpty()) {
        l.titleRect = QRectF(inner.left(), inner.top(), inner.width(),
                             QFontMetricsF(l.titleFont).height() + 2);
        inner.setTop(l.titleRect.bottom() + 2);
    }
    if (m_look.LegendVisible && !m_series.empty()) {
        // Entries flow left to right and wrap; the legend sits below the chart.
        const double box = l.lineHeight * 0.8;
        double x = 0, rows = 1;
        auto place = [&](const QString& text) {
            // The same sum as in drawLegend: box, gap of 4, text, gap of 14 to the next entry. If
            // the two differed, the rows drawn would not match the height reserved here.
            const double w = box + 4 + textWidth(text, font) + 14;
            // At an inner width of 200, three entries of 90 take two rows. Testing x > 0 keeps an
            // entry wider than a row from leaving an empty row before it.
            if (x > 0 && x + w > inner.width()) {
                ++rows;
                x = 0;
            }
            x += w;
        };
        for (const LegendEntry& e : LegendEntries())
            place(e.Text);
        const double h = rows * l.lineHeight + 4;
        l.legendRect = QRectF(inner.left(), inner.bottom() - h, inner.width(), h);
        inner.setBottom(l.legendRect.top() - 2);
    }

    l.depth = m_look.Chart3D ? (pieChart() ? kPieDepth : kDepth) : 0;
    // A pie has no axes, so it takes the remaining space and the y members keep their defaults.
    if (pieChart()) {
        l.plot = inner;
        return l;
    }

    const auto [yMin, yMax] = YRangeShown();
    l.yMin = yMin;
    l.yMax = yMax > yMin ? yMax : yMin + 1;
    double xLabels = 0;
    if (m_xAxis.Visible) {
        xLabels = l.lineHeight + 4;
        if (m_xAxis.LabelsAngle == 90 || m_xAxis.LabelsAngle == 270) {
            // A fixed sample time is measured instead of the labels in view, so the plot keeps its
            // height while points scroll by. Being static, it is formatted once.
            static const QString widest =
                FormatSampleTime(QDateTime(QDate(2000, 1, 30), QTime(23, 59, 59)));
            const double upright = textWidth(widest, font) + 6;
            // A small chart keeps its plot: its labels lie flat, fewer of them.
            if (inner.height() - upright - l.depth >= std::max(60.0, inner.height() / 2)) {
                xLabels = upright;
                l.xLabelsUpright = true;
            }
        }
    }
    const double plotHeight = std::max(10.0, inner.height() - xLabels - l.depth);
    // Aims at one grid line per 28 pixels, with at least two intervals. A range of 100 on 280
    // pixels gives a step of 10, on 140 pixels a step of 20.
    l.yStep = niceStep((l.yMax - l.yMin) / std::max(2.0, std::floor(plotHeight / 28)));
    l.yStep = std::max(l.yStep, m_yAxis.Increment);
    l.yDecimals = decimalsFor(l.yStep);
    // The wider of the two end labels sets the column's width; the 8 pixels include the gap of 4
    // that drawStatic leaves before the plot.
    const double yLabels = std::max(textWidth(axisNumber(l.yMin, l.yDecimals), font),
                                    textWidth(axisNumber(l.yMax, l.yDecimals), font)) +
                           8;
    // The top leaves room for the back wall, which rises by the depth, and for half of the topmost
    // label. The right side leaves the depth and one digit for an x label that reaches past the
    // edge. The minimum of 10 keeps the plot from vanishing or turning inside out in a tiny
    // widget.
    l.plot = QRectF(inner.left() + yLabels, inner.top() + l.depth + fm.height() / 2,
                    std::max(10.0, inner.width() - yLabels - l.depth - fm.horizontalAdvance('0')),
                    std::max(10.0, plotHeight - fm.height() / 2));
    return l;
}

// Draws the chart into any painter, using that painter's font. Render hints are up to the caller,
// as ToImage shows. The cached picture is neither used nor changed.
void ChartWidget::Render(QPainter& painter, const QRectF& rect) const
{
    const Layout l = layout(rect, painter.font());
    drawStatic(painter, l);
    drawDynamic(painter, l);
}

// Frees the picture's memory; the next paint builds it again.
void ChartWidget::ReleaseCache()
{
    m_static = QPixmap();
    m_staticValid = false;
}

// The size is in image pixels, regardless of the screen's scale. Corners and the strip beside the
// shadow stay transparent here, while the widget fills them with its background colour.
QImage ChartWidget::ToImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    Render(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    QPainter p(this);
    p.setFont(font());
    const QRectF area(rect());
    // Computed on each paint, because new points can alter the automatic y range and with it the
    // width of the y labels.
    const Layout l = layout(area, font());
    const auto yRange = std::make_pair(l.yMin, l.yMax);
    // The picture's size is compared in device pixels, so moving to a screen with another scale
    // also rebuilds it. The y range is compared because appending data does not mark the picture
    // stale, yet its grid labels would no longer fit the line.
    if (!m_staticValid || m_static.size() != size() * devicePixelRatioF() ||
        yRange != m_staticYRange) {
        ++m_staticBuilds;
        m_static = QPixmap(size() * devicePixelRatioF());
        // Lets drawStatic go on using widget coordinates while the picture has the screen's full
        // resolution.
        m_static.setDevicePixelRatio(devicePixelRatioF());
        // What lies under the chart shows through beside the rounded corners and the shadow.
        m_static.fill(palette().color(backgroundRole()));
        QPainter sp(&m_static);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setFont(font());
        drawStatic(sp, l);
        m_staticValid = true;
        m_staticYRange = yRange;
    }
    p.drawPixmap(0, 0, m_static);
    p.setRenderHint(QPainter::Antialiasing);
    drawDynamic(p, l);
}

// Paints what rarely changes. Anything added here needs a call to invalidateStatic when it
// changes. The painter's state is restored on both ways out.
void ChartWidget::drawStatic(QPainter& p, const Layout& l) const
{
    p.save();
    const double radius = m_look.BorderRound;
    // Shadow, then the panel with its gradient and rounded border.
    if (m_look.ShadowWidth > 0 || m_look.ShadowHeight > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ColorFromRGB(m_look.ShadowColor));
        p.drawRoundedRect(l.panel.translated(m_look.ShadowWidth, m_look.ShadowHeight), radius,
                          radius);
    }
    if (m_look.GradientVisible) {
        QLinearGradient g(l.panel.topLeft(), l.panel.bottomLeft());
        g.setColorAt(0, ColorFromRGB(m_look.GradientStart));
        g.setColorAt(1, ColorFromRGB(m_look.GradientEnd));
        p.setBrush(g);
    } else {
        p.setBrush(ColorFromRGB(m_look.ChartColor));
    }
    if (m_look.BorderVisible && m_look.BorderWidth > 0) {
        QPen pen(ColorFromRGB(m_look.BorderColor), m_look.BorderWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // A pen is centred on its path, so the rectangle is drawn in by half the border's width to
        // keep the border inside the panel.
        const double half = m_look.BorderWidth / 2.0;
        p.drawRoundedRect(l.panel.adjusted(half, half, -half, -half), radius, radius);
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(l.panel, radius, radius);
    }

    if (!l.titleRect.isEmpty()) {
        p.setFont(l.titleFont);
        p.setPen(ColorFromRGB(m_look.TitleColor));
        // A long title (a deep mount point) is shortened in its middle, not cut at the border.
        p.drawText(
            l.titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(l.titleFont).elidedText(m_title, Qt::ElideMiddle, l.titleRect.width()));
        p.setFont(l.font);
    }
    // A pie's entries change with its slices, so drawDynamic draws that legend instead.
    if (!pieChart())
        drawLegend(p, l);
    if (pieChart()) {
        p.restore();
        return;
    }

    // Walls: the back wall behind the plot, and in 3D the left and bottom walls joining it.
    const QPointF back(l.depth, -l.depth);
    const QRectF wall = l.plot.translated(back);
    if (l.depth > 0) {
        p.setPen(QPen(ColorFromRGB(m_look.BackWallPenColor), 1));
        p.setBrush(ColorFromRGB(m_look.LeftWallColor));
        p.drawPolygon(
            QPolygonF({l.plot.topLeft(), wall.topLeft(), wall.bottomLeft(), l.plot.bottomLeft()}));
        p.setBrush(ColorFromRGB(m_look.BottomWallColor));
        p.drawPolygon(QPolygonF(
            {l.plot.bottomLeft(), wall.bottomLeft(), wall.bottomRight(), l.plot.bottomRight()}));
    }
    p.setPen(QPen(ColorFromRGB(m_look.BackWallPenColor), 1));
    p.setBrush(ColorFromRGB(m_look.BackWallColor));
    p.drawRect(wall);

    // The y grid on the back wall (and along the left wall in 3D), with its labels.
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    // Rounding can leave the quotient just below a whole number: 0.3 / 0.1 comes out under 3, and
    // without the small addition the top line would be missing.
    const int steps = int(std::floor((l.yMax - l.yMin) / l.yStep + 1e-9));
    for (int i = 0; i <= steps; ++i) {
        // Multiplying instead of adding step by step keeps rounding errors from piling up towards
        // the top.
        const double v = l.yMin + i * l.yStep;
        const double y = l.yToPixel(v);
        if (m_yAxis.GridVisible) {
            p.setPen(QPen(ColorFromRGB(m_yAxis.GridColor), 1));
            // The line lies on the back wall, higher by the depth. In 3D a slanted piece along the
            // left wall joins it to the front edge, where the label stands.
            p.drawLine(QPointF(wall.left(), y - l.depth), QPointF(wall.right(), y - l.depth));
            if (l.depth > 0)
                p.drawLine(QPointF(l.plot.left(), y), QPointF(wall.left(), y - l.depth));
        }
        if (m_yAxis.Visible) {
            p.setPen(ColorFromRGB(m_yAxis.LabelColor));
            const QString text = axisNumber(v, l.yDecimals);
            p.drawText(QRectF(l.panel.left(), y - fm.height() / 2,
                              l.plot.left() - 4 - l.panel.left(), fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    // Axis lines.
    p.setPen(QPen(ColorFromRGB(m_yAxis.GridColor), 1));
    p.drawLine(l.plot.topLeft(), l.plot.bottomLeft());
    if (m_xAxis.Visible)
        p.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    p.restore();
}

// Called from drawStatic for line and bar charts and from drawDynamic for pies. Wraps the entries
// by the same rule as layout().
void ChartWidget::drawLegend(QPainter& p, const Layout& l) const
{
    if (l.legendRect.isEmpty())
        return;
    const QFontMetricsF fm(l.font);
    const double box = l.lineHeight * 0.8;
    // Measure rows first so every row is centred.
    struct Entry {
        LegendEntry entry;
        double width;
    };
    std::vector<Entry> entries;
    for (const LegendEntry& e : LegendEntries())
        entries.push_back({e, box + 4 + textWidth(e.Text, l.font) + 14});
    p.save();
    p.setFont(l.font);
    size_t i = 0;
    double y = l.legendRect.top() + 2;
    while (i < entries.size()) {
        size_t end = i;
        double w = 0;
        // The first entry of a row is taken even if it is too wide; otherwise the outer loop would
        // never move on.
        while (end < entries.size() && (end == i || w + entries[end].width <= l.legendRect.width()))
            w += entries[end++].width;
        // The last entry's trailing gap of 14 is not visible and is taken out of the centring: a
        // row summing to 114 in a width of 200 starts at 50 and shows 100 pixels.
        double x = l.legendRect.left() + (l.legendRect.width() - w + 14) / 2;
        for (; i < end; ++i) {
            const LegendEntry& e = entries[i].entry;
            const QRectF mark(x, y + (l.lineHeight - box) / 2, box, box);
            p.setPen(QPen(ColorFromRGB(e.Color).darker(130), 1));
            p.setBrush(ColorFromRGB(e.Color));
            p.drawRect(mark);
            // A light series colour (cyan, yellow) stays the text's hue but is darkened
            // enough to be read on the light chart background.
            QColor text = ColorFromRGB(e.TextColor);
            const double luminance =
                0.2126 * text.redF() + 0.7152 * text.greenF() + 0.0722 * text.blueF();
            // Pure yellow comes to about 0.93, which gives a factor of 206 and brings it down to
            // about 0.45. Darker colours are left as they are.
            if (luminance > 0.6)
                text = text.darker(int(100 * luminance / 0.45));
            p.setPen(text);
            drawText(p, QRectF(mark.right() + 4, y, entries[i].width, l.lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, e.Text);
            x += entries[i].width;
        }
        y += l.lineHeight;
    }
    p.restore();
}

// Runs on every paint. The x axis comes before the data, so its grid lines lie behind the bars and
// lines.
void ChartWidget::drawDynamic(QPainter& p, const Layout& l) const
{
    if (pieChart()) {
        drawLegend(p, l);
        drawPie(p, l);
        return;
    }
    drawXAxis(p, l);
    if (barChart())
        drawBars(p, l);
    else
        drawLines(p, l);
}

void ChartWidget::drawXAxis(QPainter& p, const Layout& l) const
{
    if (!m_xAxis.Visible)
        return;
    p.save();
    p.setFont(l.font);
    const QFontMetricsF fm(l.font);
    const bool vertical = l.xLabelsUpright;
    const QRectF wall = l.plot.translated(l.depth, -l.depth);
    // Draws one grid line and its label at a pixel of the front edge. The line itself stands on
    // the back wall, so it is shifted by the depth and joined to the front edge in 3D.
    auto tick = [&](double px, const QString& text) {
        if (m_xAxis.GridVisible) {
            p.setPen(QPen(ColorFromRGB(m_xAxis.GridColor), 1));
            p.drawLine(QPointF(px + l.depth, wall.top()), QPointF(px + l.depth, wall.bottom()));
            if (l.depth > 0)
                p.drawLine(QPointF(px, l.plot.bottom()),
                           QPointF(px + l.depth, l.plot.bottom() - l.depth));
        }
        p.setPen(ColorFromRGB(m_xAxis.LabelColor));
        if (vertical) {
            // Read from bottom to top, ending just under the axis.
            p.save();
            p.translate(px, l.plot.bottom() + 4);
            // After the turn the text runs upwards, and the local x = 0 is the point just under
            // the axis. A box ending there with its text aligned right makes each label finish at
            // the axis, whatever its length.
            p.rotate(-90);
            const double w = textWidth(text, l.font);
            drawText(p, QRectF(-w - 1, -fm.height() / 2, w + 2, fm.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
            p.restore();
        } else {
            const double w = textWidth(text, l.font);
            drawText(p, QRectF(px - w / 2 - 1, l.plot.bottom() + 2, w + 2, fm.height()),
                     Qt::AlignCenter, text);
        }
    };

    if (barChart()) {
        const ChartSeries* s = m_series.front().get();
        const int n = s->Count();
        // One label under the middle of each bar group: four bars on 400 pixels get theirs at 50,
        // 150, 250 and 350. Without bars the loop never runs, so there is no division by zero.
        for (int i = 0; i < n; ++i)
            tick(l.plot.left() + (i + 0.5) * l.plot.width() / n, s->Label(i));
        p.restore();
        return;
    }

    const auto [min, max] = XRangeShown();
    if (max <= min) {
        p.restore();
        return;
    }
    // Labelled points put their labels on the axis; otherwise the axis shows x values.
    const ChartSeries* labelled = nullptr;
    // The newest point of a series tells whether it is labelled, and the first such series
    // supplies the labels for the axis.
    for (const auto& s : m_series)
        if (s->Count() > 0 && !s->Label(s->Count() - 1).isEmpty()) {
            labelled = s.get();
            break;
        }
    if (labelled) {
        // The least distance between two labels: a little over a line's height when upright, or
        // the newest label's width plus a gap when flat.
        const double room = vertical
                                ? fm.height() * 1.6
                                : textWidth(labelled->Label(labelled->Count() - 1), l.font) + 12;
        // Far to the left, so that the first point in the window gets its label.
        double last = -1e9;
        for (int i = 0; i < labelled->Count(); ++i) {
            const double x = labelled->X(i);
            if (x < min || x > max)
                continue;
            const double px = l.xToPixel(x, min, max);
            // A label that would crowd the previous one is skipped, together with its grid line.
            if (px - last < room)
                continue;
            tick(px, labelled->Label(i));
            last = px;
        }
    } else {
        // The number of labels follows from how many four-digit numbers with a gap of 16 fit
        // across the plot, but at least two intervals are used.
        const double step =
            niceStep((max - min) /
                     std::max(2.0, std::floor(l.plot.width() /
                                              (textWidth(QStringLiteral("0000"), l.font) + 16))));
        const int decimals = decimalsFor(step);
        // Starts at the first multiple of the step inside the window: 30..330 with a step of 50
        // shows 50, 100 up to 300. Labels thus stay with their x values as the window scrolls. The
        // small tolerance keeps a last value that rounding pushed past max.
        for (double v = std::ceil(min / step) * step; v <= max + step * 1e-9; v += step)
            tick(l.xToPixel(v, min, max), axisNumber(v, decimals));
    }
    p.restore();
}

void ChartWidget::drawLines(QPainter& p, const Layout& l) const
{
    const auto [min, max] = XRangeShown();
    if (max <= min)
        return;
    p.save();
    // Cuts off the segments that lead to the neighbours outside the window. The extra space at the
    // top and right is for the raised ribbon, the single pixel for the line's width.
    p.setClipRect(l.plot.adjusted(-1, -l.depth - 1, l.depth + 1, 1));
    const double d = l.depth / 2;
    for (const auto& s : m_series) {
        if (s->Kind() != skLine || s->Count() == 0)
            continue;
        // Only the points in the window, and one either side so the line reaches the edges.
        int first = 0, last = s->Count() - 1;
        // Stops at the last point left of the window: with points at 0, 10, 20 and 30 and min = 15
        // it stops at 10. This relies on x growing along the series.
        while (first < last && s->X(first + 1) < min)
            ++first;
        while (last > first && s->X(last - 1) > max)
            --last;
        m_scratch.clear();
        m_scratchIndex.clear();
        // Keeps each point's index in the series beside its pixel position, because after thinning
        // the two no longer match and the colour is looked up by index.
        auto add = [&](int i) {
            m_scratch.append(QPointF(l.xToPixel(s->X(i), min, max), l.yToPixel(s->Y(i))));
            m_scratchIndex.push_back(i);
        };
        if (last - first + 1 <= 2 * int(std::ceil(l.plot.width()))) {
            for (int i = first; i <= last; ++i)
                add(i);
        } else {
            // More points than the plot has pixel columns (a whole period): per column its
            // first, lowest, highest and last point, in order. The line then covers the same
            // pixels as through every point, spikes included.
            long column = 0;
            int from = first, low = first, high = first, to = first;
            auto flush = [&] {
                // Sorting puts the four back into the order of the series, and repeated indexes
                // are skipped: 10, 14, 12 and 17 are added as 10, 12, 14 and 17, and a lone point
                // is added once.
                int keep[] = {from, low, high, to};
                std::sort(std::begin(keep), std::end(keep));
                for (int k = 0; k < 4; ++k)
                    if (k == 0 || keep[k] != keep[k - 1])
                        add(keep[k]);
            };
            for (int i = first; i <= last; ++i) {
                const long c = std::lround(std::floor(l.xToPixel(s->X(i), min, max)));
                // Since x grows, the points of a column follow one another, and a new column
                // number means the previous column is complete.
                if (i == first || c != column) {
                    if (i != first)
                        flush();
                    column = c;
                    from = low = high = to = i;
                    continue;
                }
                if (s->Y(i) < s->Y(low))
                    low = i;
                if (s->Y(i) > s->Y(high))
                    high = i;
                to = i;
            }
            // The loop writes a column when the next one begins, so the last one is still waiting
            // here.
            flush();
        }
        const QColor color = ColorFromRGB(s->Color());
        if (l.depth > 0) {
            // A ribbon of half the wall depth, its top face lighter than the line: one polygon
            // along the line and back along its raised copy. Where the line turns between
            // rising steeper than the ribbon and not, the faces of its segments turn the other
            // way and would cancel under the winding rule: there the polygon ends and the next
            // one begins.
            const QPointF o(d, -d);
            p.setPen(Qt::NoPen);
            p.setBrush(color.lighter(135));
            // The sign of the cross product of a segment and the ribbon's offset. With an offset
            // of (5, -5) a level segment (10, 0) gives -50, a steep rise (2, -10) gives +40. A
            // segment parallel to the offset gives 0 and never ends a polygon.
            auto turn = [&](int i) {
                const QPointF a = m_scratch.at(i), b = m_scratch.at(i + 1);
                const double t = (b.x() - a.x()) * o.y() - (b.y() - a.y()) * o.x();
                return t > 0 ? 1 : t < 0 ? -1 : 0;
            };
            QPolygonF face;
            // Both ends are included. The next polygon begins at the point where this one ended,
            // so the ribbon has no gap.
            auto drawFace = [&](int begin, int end) {
                face.clear();
                for (int k = begin; k <= end; ++k)
                    face.append(m_scratch.at(k));
                for (int k = end; k >= begin; --k)
                    face.append(m_scratch.at(k) + o);
                p.drawPolygon(face, Qt::WindingFill);
            };
            const int segments = int(m_scratch.size()) - 1;
            int from = 0, runTurn = 0;
            for (int i = 0; i < segments; ++i) {
                const int t = turn(i);
                if (t != 0 && runTurn != 0 && t != runTurn) {
                    drawFace(from, i);
                    from = i;
                }
                if (t != 0)
                    runTurn = t;
            }
            // Closes the last stretch. A single point has no segment and gets no ribbon.
            if (segments > 0)
                drawFace(from, segments);
        }
        // Points keep their own colours: runs of one colour are drawn as one polyline. Mitred
        // joins and flat ends look the same at this width and cost a third less to stroke than
        // round ones (no arc at every point).
        int run = 0;
        auto colorAt = [&](int k) { return s->PointColor(m_scratchIndex[size_t(k)]); };
        // Runs one past the last point so that the final run is drawn too.
        for (int i = 1; i <= m_scratch.size(); ++i) {
            if (i < m_scratch.size() && colorAt(i) == colorAt(run))
                continue;
            p.setPen(QPen(ColorFromRGB(colorAt(run)), l.depth > 0 ? 1.5 : 2, Qt::SolidLine,
                          Qt::FlatCap, Qt::MiterJoin));
            // Includes the first point of the next run, or a gap would show where the colour
            // changes. With points 0 to 2 red and 3 to 4 blue, the red line covers 0 to 3 and the
            // blue one 3 to 4.
            p.drawPolyline(m_scratch.constData() + run,
                           std::min(i + 1, int(m_scratch.size())) - run);
            run = i;
        }
    }
    p.restore();
}

// Bars with the same index from different series stand side by side in one group; the longest
// series sets the number of groups.
void ChartWidget::drawBars(QPainter& p, const Layout& l) const
{
    std::vector<const ChartSeries*> bars;
    int n = 0;
    for (const auto& s : m_series)
        if (s->Kind() == skBar) {
            bars.push_back(s.get());
            n = std::max(n, s->Count());
        }
    if (n == 0)
        return;
    p.save();
    const double group = l.plot.width() / n;
    // Bars share 70 percent of the group, with 15 percent free on each side. Four groups on 400
    // pixels with two series give bars 35 wide, at 15 and 50 within each group.
    const double width = group * 0.7 / double(bars.size());
    const double d = l.depth * 0.8;
    // Bars grow from the zero line, or from the nearest edge of the range when 0 lies outside it.
    const double base = l.yToPixel(std::clamp(0.0, l.yMin, l.yMax));
    p.setPen(Qt::NoPen);
    for (size_t k = 0; k < bars.size(); ++k) {
        const ChartSeries* s = bars[k];
        for (int i = 0; i < s->Count(); ++i) {
            const double left = l.plot.left() + i * group + group * 0.15 + double(k) * width;
            const double top = l.yToPixel(std::clamp(s->Y(i), l.yMin, l.yMax));
            // A negative value puts its top below the base; ordering the two keeps the rectangle's
            // height positive.
            const QRectF front(QPointF(left, std::min(top, base)),
                               QPointF(left + width, std::max(top, base)));
            // The lit top face and the shaded right face are drawn before the front.
            if (d > 0) {
                p.setBrush(ColorFromRGB(s->PointColor(i)).lighter(130));
                p.drawPolygon(QPolygonF({front.topLeft(), front.topLeft() + QPointF(d, -d),
                                         front.topRight() + QPointF(d, -d), front.topRight()}));
                p.setBrush(darker(s->PointColor(i)));
                p.drawPolygon(
                    QPolygonF({front.topRight(), front.topRight() + QPointF(d, -d),
                               front.bottomRight() + QPointF(d, -d), front.bottomRight()}));
            }
            p.setBrush(ColorFromRGB(s->PointColor(i)));
            p.drawRect(front);
        }
    }
    p.restore();
}

// Draws the first series alone, whatever others there are. Slices start at twelve o'clock and run
// counterclockwise in the order they were added.
void ChartWidget::drawPie(QPainter& p, const Layout& l) const
{
    const ChartSeries* s = m_series.front().get();
    double total = 0;
    for (int i = 0; i < s->Count(); ++i)
        total += std::max(0.0, s->Y(i));
    // Negative values count as 0, so with nothing positive there are no shares to compute and the
    // division below is avoided.
    if (total <= 0)
        return;
    p.save();
    const QFontMetricsF fm(l.font);
    // Room for the marks on both sides: the widest label and its arrow.
    double markWidth = 0;
    if (s->MarksVisible())
        for (int i = 0; i < s->Count(); ++i)
            markWidth = std::max(markWidth, textWidth(s->Label(i), l.font));
    const double arrow = s->MarksVisible() ? 14 : 0;
    // Flattens the circle to an ellipse in 3D, as if seen from the front and above.
    const double squash = l.depth > 0 ? 0.65 : 1.0;
    const double availW = l.plot.width() - 2 * (markWidth + arrow + 4);
    // Divided by the flattening because the diameter is measured across: a free height of 130
    // allows a diameter of 200 in 3D.
    const double availH = (l.plot.height() - l.depth - 2 * (fm.height() + arrow)) / squash;
    const double diameter = std::max(10.0, std::min(availW, availH));
    // Raised by half the depth, so that the pie and its thickness together are centred.
    const QRectF top(l.plot.center().x() - diameter / 2,
                     l.plot.center().y() - l.depth / 2 - diameter * squash / 2, diameter,
                     diameter * squash);

    // The slices' angles in 1/16 degree, as drawPie takes them.
    std::vector<std::pair<int, int>> angles;
    double sliceStart = 90 * 16;
    for (int i = 0; i < s->Count(); ++i) {
        const double span = std::max(0.0, s->Y(i)) / total * 360 * 16;
        // The running start is kept unrounded. Seven equal slices span 822.857 each; adding up the
        // rounded 823 would end at 5761 instead of the full circle's 5760.
        angles.emplace_back(int(std::lround(sliceStart)), int(std::lround(span)));
        sliceStart += span;
    }
    const QPen pen = s->PenVisible() ? QPen(ColorFromRGB(s->PenColor()), 1) : QPen(Qt::NoPen);
    if (l.depth > 0) {
        // The thickness of a 3D pie: below the top, the part of each slice's rim on the front
        // half (180 to 360 degrees) drawn darker, down to the rim of the pie's bottom. The slice
        // itself, darker and a pixel lower, lies under the top as well: the smoothed edges
        // between the top's slices show the pie's body, not what is behind the pie.
        const QRectF bottom = top.translated(0, l.depth);
        const QRectF under = top.translated(0, 1);
        for (int i = 0; i < s->Count(); ++i) {
            const double from = angles[size_t(i)].first / 16.0;
            const double to = from + angles[size_t(i)].second / 16.0;
            // A slice of no width has no side to draw.
            if (to <= from)
                continue;
            QPainterPath side;
            // Every part turns the same way, so the winding rule fills where they overlap.
            side.setFillRule(Qt::WindingFill);
            side.moveTo(under.center());
            side.arcTo(under, to, from - to);
            side.closeSubpath();
            // Angles run from 90 up to 450, and each turn has its own front half. A slice from 90
            // to 270 shows its rim from 180 to 270.
            for (double front = 180; front < to; front += 360) {
                const double a = std::max(from, front), b = std::min(to, front + 180);
                if (b <= a)
                    continue;
                side.arcMoveTo(top, a);
                // Along the top's rim one way and back along the bottom's rim the other way, which
                // encloses the visible side.
                side.arcTo(top, a, b - a);
                side.arcTo(bottom, b, a - b);
                side.closeSubpath();
            }
            p.setBrush(ColorFromRGB(s->PointColor(i)).darker(150));
            p.setPen(pen);
            p.drawPath(side);
        }
    }
    // Drawn after the sides of all slices, so that the tops cover what reaches under them.
    for (int i = 0; i < s->Count(); ++i) {
        p.setBrush(ColorFromRGB(s->PointColor(i)));
        p.setPen(pen);
        p.drawPie(top, angles[size_t(i)].first, angles[size_t(i)].second);
    }

    if (s->MarksVisible()) {
        p.setFont(l.font);
        double start = 90;
        const QPointF c = top.center();
        for (int i = 0; i < s->Count(); ++i) {
            const double span = std::max(0.0, s->Y(i)) / total * 360;
            // The middle of the slice in radians, following the same start and order as the angles
            // above so that each mark meets its own slice.
            const double mid = (start + span / 2) * std::numbers::pi / 180;
            start += span;
            // Pixels grow downwards, hence the negated sine.
            const QPointF dir(std::cos(mid), -std::sin(mid));
            // The point on the ellipse's rim. In the lower half it moves down by the depth, so the
            // arrow starts at the pie's bottom edge and not on its side.
            const QPointF edge(c.x() + dir.x() * top.width() / 2,
                               c.y() + dir.y() * top.height() / 2 + (dir.y() > 0 ? l.depth : 0));
            const QPointF tip = edge + dir * arrow;
            if (s->MarksArrowVisible()) {
                p.setPen(QPen(ColorFromRGB(s->MarksArrowColor()), 1));
                p.drawLine(edge, tip);
            }
            const QString& text = s->Label(i);
            const double w = textWidth(text, l.font) + 4;
            // The label lies beyond the arrow's tip, to the right of it on the right half and to
            // the left on the left half, so it does not run back over the pie.
            const QRectF box(dir.x() >= 0 ? tip.x() + 2 : tip.x() - w - 2,
                             tip.y() - fm.height() / 2, w, fm.height());
            if (!s->MarksTransparent()) {
                p.setBrush(QColor(255, 255, 225));
                p.setPen(s->MarksFrameVisible() ? QPen(Qt::black, 1) : QPen(Qt::NoPen));
                p.drawRect(box);
            }
            p.setPen(ColorFromRGB(s->MarksFontColor()));
            drawText(p, box, Qt::AlignCenter, text);
        }
    }
    p.restore();
}

} // namespace korva
