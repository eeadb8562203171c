#pragma once

#include "config/KOptions.h"
#include "ui/charts/ChartSeries.h"
#include "ui/widgets/ShapedTexts.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QFont;
class QObject;
class QPaintEvent;
class QPainter;
class QRectF;
class QResizeEvent;
class QSize;

namespace korva {

// 0x00BBGGRR, as the options store colours.
QColor ColorFromRGB(uint32_t color);

struct ChartAxis {
    double Min = 0;
    double Max = 100;
    // An automatic axis follows the data; SetXRange and SetYRange make it manual.
    bool Automatic = true;
    // An automatic axis reaches at least this high, so that small values stay small.
    double AtLeast = 0;
    bool Visible = true;
    // The least distance between grid lines; 0 leaves it to the chart.
    double Increment = 0;
    int LabelsAngle = 0;
    bool GridVisible = true;
    uint32_t GridColor = 0x808080;
    uint32_t LabelColor = kThemeGrayText;
};

// Everything about the look that the chart options decide.
struct ChartLook {
    bool LegendVisible = true;
    bool Chart3D = false;
    uint32_t ChartColor = 0xFFFFFF;
    uint32_t BackWallColor = 0xFFFFFF;
    uint32_t BackWallPenColor = 0x808080;
    uint32_t LeftWallColor = 0x808080;
    uint32_t BottomWallColor = 0xC0C0C0;
    uint32_t TitleColor = kThemeGrayText;
    bool BorderVisible = true;
    int BorderWidth = 3;
    uint32_t BorderColor = 0xF7DFD6;
    int BorderRound = 3;
    uint32_t ShadowColor = 0x808080;
    int ShadowWidth = 3;
    int ShadowHeight = 3;
    bool GradientVisible = false;
    uint32_t GradientStart = 0xFFFFFF;
    uint32_t GradientEnd = 0xF7DFD6;
    bool LegendTextSeriesColor = false;
    bool operator==(const ChartLook&) const = default;
};

// One line of the legend: the series (or, for a pie, the slice), its colour and its text's colour.
struct LegendEntry {
    QString Text;
    uint32_t Color = 0;
    uint32_t TextColor = 0;
};

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int64_t XStep = 10;
    static constexpr int64_t MaxPoints = 360;

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Set on charts drawn for printing: their window never moves.
    bool Frozen = false;

    // Creates a series of the kind under the name; any other kind creates nothing.
    ChartSeries* AddSeries(const QString& name, int kind);
    ChartSeries* FindSeries(const QString& name) const;
    int SeriesCount() const { return int(m_series.size()); }
    ChartSeries* Series(int i) const { return m_series.at(i).get(); }

    // Unknown series names are ignored by every operation below.
    void AddLabeledPoint(const QString& name, const QString& label, uint32_t color, double y);
    void AddPoint(const QString& name, uint32_t color, double y);
    void AddBar(const QString& name, const QString& label, uint32_t color, double y);
    void AddPieSlice(const QString& name, const QString& label, uint32_t color, double value);
    void ClearSeries(const QString& name);
    void SetSeriesColor(const QString& name, uint32_t color);
    void SetSeriesTitle(const QString& name, const QString& title);
    void SetSeriesMarks(const QString& name, bool visible, bool transparent, bool arrowVisible,
                        bool frameVisible);
    // The colour of the mark texts and their arrows.
    void SetSeriesMarksColors(const QString& name, uint32_t color);

    // The x window restarts at 0 with its width kept; every series is emptied.
    void ResetChart();
    // Keeps the newest point in view at 90 % of the window once it reaches the right edge.
    void AutoScroll();
    void ScrollPercent(double percent);

    const ChartAxis& XAxis() const { return m_xAxis; }
    const ChartAxis& YAxis() const { return m_yAxis; }
    void SetXRange(double min, double max);
    // The x axis spans every point from then on: a chart of a whole period, which therefore
    // keeps every point it is given rather than the newest MaxPoints.
    void SetXAutomatic();
    // The x range drawn: the manual window, or the span of the points.
    std::pair<double, double> XRangeShown() const;
    void SetYRange(double min, double max);
    // The y axis follows the data, reaching at least atLeast.
    void SetYAutomatic(double atLeast = 0);
    void SetYIncrement(double increment);
    void SetXLabelsAngle(int angle);
    void SetXAxisVisible(bool visible);
    // The y range drawn: the manual range, or one that holds the data.
    std::pair<double, double> YRangeShown() const;

    const ChartLook& Look() const { return m_look; }
    void SetLook(const ChartLook& look);
    void SetGridColors(uint32_t gridColor, uint32_t labelColor);
    void SetLegendVisible(bool visible);
    // Series in order, or the slices of a pie chart.
    std::vector<LegendEntry> LegendEntries() const;
    const QString& Title() const { return m_title; }
    // Left-aligned and bold, as every chart viewer shows it.
    void SetTitle(const QString& title);

    // Draws the whole chart into a rectangle of any device: an image to export, a printed page.
    void Render(QPainter& painter, const QRectF& rect) const;
    QImage ToImage(const QSize& size) const;

    // Frees the picture of the static parts kept between paints (a panel scrolled out of view);
    // the next paint draws it again.
    void ReleaseCache();
    bool HoldsCache() const { return !m_static.isNull(); }

    // How often the chart painted itself and rebuilt its cached static parts.
    int PaintCount() const { return m_paintCount; }
    int StaticBuildCount() const { return m_staticBuilds; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout;
    Layout layout(const QRectF& rect, const QFont& font) const;
    void drawStatic(QPainter& p, const Layout& l) const;
    void drawDynamic(QPainter& p, const Layout& l) const;
    void drawLines(QPainter& p, const Layout& l) const;
    void drawBars(QPainter& p, const Layout& l) const;
    void drawPie(QPainter& p, const Layout& l) const;
    void drawXAxis(QPainter& p, const Layout& l) const;
    void drawLegend(QPainter& p, const Layout& l) const;
    bool pieChart() const;
    bool barChart() const;
    void invalidateStatic();
    void changed();
    const ShapedTexts::Text& text(const QString& s, const QFont& font) const
    {
        return m_texts.Of(s, font);
    }
    double textWidth(const QString& s, const QFont& font) const { return text(s, font).Width; }
    // One line of s in r as QPainter::drawText(r, align, s) places it, in the painter's font.
    void drawText(QPainter& p, const QRectF& r, int align, const QString& s) const;

    std::vector<std::unique_ptr<ChartSeries>> m_series;
    ChartAxis m_xAxis;
    ChartAxis m_yAxis;
    ChartLook m_look;
    QString m_title;
    QPixmap m_static;
    bool m_staticValid = false;
    std::pair<double, double> m_staticYRange;
    mutable QPolygonF m_scratch;
    // The point each corner of m_scratch stands for.
    mutable std::vector<int> m_scratchIndex;
    // Labels: the same times, values and names are drawn poll after poll.
    mutable ShapedTexts m_texts{512};
    int m_paintCount = 0;
    int m_staticBuilds = 0;
};

} // namespace korva
