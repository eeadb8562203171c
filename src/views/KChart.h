#pragma once

// The chart every monitor window draws: a QPainter widget with a few named series, a fixed cap
// on points per series and a time axis that follows the newest sample.
//
// Cheap while many are open: a series keeps its points in a fixed ring, so an append writes one
// slot and only schedules a repaint; a hidden chart paints nothing; the parts that do not move
// with the data (background, walls, y grid and labels, title, series legend) are drawn once into
// a cached pixmap and redrawn only when the size, the options or the y range change.

#include "config/KOptions.h"

#include <QColor>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace korva {

// 0x00BBGGRR, as the options store colours.
QColor ColorFromRGB(uint32_t color);

enum TKSeriesKind { skLine = 0, skBar = 1, skPie = 2 };

class TKChartBase;

class TKChartSeries {
public:
    TKChartSeries(TKSeriesKind kind, const QString& name, int capacity);
    virtual ~TKChartSeries() = default;
    TKChartSeries(const TKChartSeries&) = delete;
    TKChartSeries& operator=(const TKChartSeries&) = delete;

    TKSeriesKind Kind() const { return m_kind; }
    const QString& Name() const { return m_name; }
    // The legend text: the title, or the name while no title is set.
    QString LegendTitle() const { return m_title.isEmpty() ? m_name : m_title; }
    const QString& Title() const { return m_title; }
    uint32_t Color() const { return m_color; }
    uint32_t PenColor() const { return m_penColor; }
    // The line or slice pen; the outline around bars, slices and line ribbons is always hidden.
    bool PenVisible() const { return m_penVisible; }
    bool OutlineVisible() const { return false; }

    // Slice marks of pies: the label beside each slice, joined to it by an arrow.
    bool MarksVisible() const { return m_marksVisible; }
    bool MarksTransparent() const { return m_marksTransparent; }
    bool MarksArrowVisible() const { return m_marksArrowVisible; }
    bool MarksFrameVisible() const { return m_marksFrameVisible; }
    uint32_t MarksFontColor() const { return m_marksFontColor; }
    uint32_t MarksArrowColor() const { return m_marksArrowColor; }

    // Points, oldest first.
    int Count() const { return m_count; }
    double X(int i) const { return at(i).x; }
    double Y(int i) const { return at(i).y; }
    const QString& Label(int i) const { return at(i).label; }
    uint32_t PointColor(int i) const { return at(i).color; }

private:
    friend class TKChartBase;
    struct Point {
        double x = 0;
        double y = 0;
        QString label;
        uint32_t color = 0;
    };
    const Point& at(int i) const { return m_ring[(m_first + i) % m_ring.size()]; }
    Point& at(int i) { return m_ring[(m_first + i) % m_ring.size()]; }
    // When full, a trimmed series drops its oldest point; an untrimmed one grows.
    void append(double x, double y, const QString& label, uint32_t color, bool trim);
    void clear();

    TKSeriesKind m_kind;
    QString m_name;
    QString m_title;
    uint32_t m_color = 0;
    uint32_t m_penColor = 0;
    bool m_penVisible = true;
    bool m_marksVisible = false;
    bool m_marksTransparent = false;
    bool m_marksArrowVisible = false;
    bool m_marksFrameVisible = true;
    uint32_t m_marksFontColor = kThemeGrayText;
    uint32_t m_marksArrowColor = kThemeGrayText;
    std::vector<Point> m_ring;
    size_t m_first = 0;
    int m_count = 0;
};

class TKLineSeries : public TKChartSeries {
public:
    TKLineSeries(const QString& name, int capacity) : TKChartSeries(skLine, name, capacity) {}
};
class TKBarSeries : public TKChartSeries {
public:
    TKBarSeries(const QString& name, int capacity) : TKChartSeries(skBar, name, capacity) {}
};
class TKPieSeries : public TKChartSeries {
public:
    TKPieSeries(const QString& name, int capacity) : TKChartSeries(skPie, name, capacity) {}
};

struct TKChartAxis {
    double Min = 0;
    double Max = 100;
    // An automatic axis follows the data; SetXRange and SetYRange make it manual.
    bool Automatic = true;
    bool Visible = true;
    // The least distance between grid lines; 0 leaves it to the chart.
    double Increment = 0;
    int LabelsAngle = 0;
    bool GridVisible = true;
    uint32_t GridColor = 0x808080;
    uint32_t LabelColor = kThemeGrayText;
};

// Everything about the look that the chart options decide.
struct TKChartLook {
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
    bool operator==(const TKChartLook&) const = default;
};

// One line of the legend: the series (or, for a pie, the slice), its colour and its text's colour.
struct TKLegendEntry {
    QString Text;
    uint32_t Color = 0;
    uint32_t TextColor = 0;
};

class TKChartBase : public QWidget {
    Q_OBJECT

public:
    static constexpr int64_t XStep = 10;
    static constexpr int64_t MaxPoints = 360;

    explicit TKChartBase(QWidget* parent = nullptr);
    ~TKChartBase() override;

    // Set on charts drawn for printing: their window never moves.
    bool Frozen = false;

    // Creates a series of the kind under the name; any other kind creates nothing.
    TKChartSeries* AddSeries(const QString& name, int kind);
    TKChartSeries* FindSeries(const QString& name) const;
    int SeriesCount() const { return int(m_series.size()); }
    TKChartSeries* Series(int i) const { return m_series.at(i).get(); }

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

    const TKChartAxis& XAxis() const { return m_xAxis; }
    const TKChartAxis& YAxis() const { return m_yAxis; }
    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    void SetYAutomatic();
    void SetYIncrement(double increment);
    void SetXLabelsAngle(int angle);
    void SetXAxisVisible(bool visible);
    // The y range drawn: the manual range, or one that holds the data.
    std::pair<double, double> YRangeShown() const;

    const TKChartLook& Look() const { return m_look; }
    void SetLook(const TKChartLook& look);
    void SetGridColors(uint32_t gridColor, uint32_t labelColor);
    void SetLegendVisible(bool visible);
    // Series in order, or the slices of a pie chart.
    std::vector<TKLegendEntry> LegendEntries() const;
    const QString& Title() const { return m_title; }
    // Left-aligned and bold, as every chart viewer shows it.
    void SetTitle(const QString& title);

    // Draws the whole chart into a rectangle of any device: an image to export, a printed page.
    void Render(QPainter& painter, const QRectF& rect) const;
    QImage ToImage(const QSize& size) const;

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

    std::vector<std::unique_ptr<TKChartSeries>> m_series;
    TKChartAxis m_xAxis;
    TKChartAxis m_yAxis;
    TKChartLook m_look;
    QString m_title;
    QPixmap m_static;
    bool m_staticValid = false;
    std::pair<double, double> m_staticYRange;
    mutable QPolygonF m_scratch;
    int m_paintCount = 0;
    int m_staticBuilds = 0;
};

// Restyles a chart from a chart option record; every chart viewer calls it first.
void ApplyChartOptions(TKChartBase& chart, const TChartOption& option);
// The option record of a chart kind as the options hold it now (the defaults without options).
TChartOption CurrentChartOption(TKChartKind kind);
// The record's value colour i, black when the record has fewer.
uint32_t ValueColor(const TChartOption& option, int i);

// What every chart viewer holds: its chart, with the x window 0..300, and the option record of
// its chart kind, read again by each ApplyChartOptions. Base is the viewer base of its records.
template <typename Base, TKChartKind Kind> class TKChartViewer : public Base {
public:
    explicit TKChartViewer(TKChartBase* chart) : m_chart(chart), m_option(CurrentChartOption(Kind))
    {
        m_chart->SetXRange(0, 300);
    }
    virtual void ApplyChartOptions()
    {
        m_option = CurrentChartOption(Kind);
        korva::ApplyChartOptions(*m_chart, m_option);
    }
    TKChartBase* Chart() const { return m_chart; }

protected:
    TKChartBase* m_chart;
    TChartOption m_option;
};

// One class per viewer kind, so each can be told apart.
class TKChartCpuStat : public TKChartBase {
    Q_OBJECT
public:
    using TKChartBase::TKChartBase;
};
class TKChartMemory : public TKChartBase {
    Q_OBJECT
public:
    using TKChartBase::TKChartBase;
};
class TKChartDiskPartitionStat : public TKChartBase {
    Q_OBJECT
public:
    using TKChartBase::TKChartBase;
};
class TKChartNetDevStat : public TKChartBase {
    Q_OBJECT
public:
    using TKChartBase::TKChartBase;
};
class TKChartLoadAvg : public TKChartBase {
    Q_OBJECT
public:
    using TKChartBase::TKChartBase;
};

} // namespace korva
