#pragma once

#include "config/KOptions.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korva {

class ChartWidget;

enum SeriesKind { skLine = 0, skBar = 1, skPie = 2 };

class ChartSeries {
public:
    ChartSeries(SeriesKind kind, const QString& name, int capacity);
    virtual ~ChartSeries() = default;
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    SeriesKind Kind() const { return m_kind; }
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
    friend class ChartWidget;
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

    SeriesKind m_kind;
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

class LineSeries : public ChartSeries {
public:
    LineSeries(const QString& name, int capacity) : ChartSeries(skLine, name, capacity) {}
};

class BarSeries : public ChartSeries {
public:
    BarSeries(const QString& name, int capacity) : ChartSeries(skBar, name, capacity) {}
};

class PieSeries : public ChartSeries {
public:
    PieSeries(const QString& name, int capacity) : ChartSeries(skPie, name, capacity) {}
};

} // namespace korva
