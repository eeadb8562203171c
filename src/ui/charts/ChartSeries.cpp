/*
 * Stores the points of a chart series in a ring buffer, which append fills and at() reads oldest
 * first.
 */
#include "ui/charts/ChartSeries.h"

#include "config/utOptionPolicy.h"
#include "platform/utFormats.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korva {

// Makes at least one slot, because at() takes the index modulo the ring size and doubling an empty
// ring would leave it empty.
ChartSeries::ChartSeries(SeriesKind kind, const QString& name, int capacity)
    : m_kind(kind), m_name(name), m_ring(size_t(std::max(capacity, 1)))
{
}

void ChartSeries::append(double x, double y, const QString& label, uint32_t color, bool trim)
{
    if (size_t(m_count) == m_ring.size()) {
        if (trim) {
            // The oldest slot becomes the newest: one point removed per append.
            Point& slot = m_ring[m_first];
            slot = Point{x, y, label, color};
            // With three slots holding a, b and c, adding d overwrites a and moves the start to b,
            // so at(0) is b and at(2) is d.
            m_first = (m_first + 1) % m_ring.size();
            return;
        }
        std::vector<Point> grown(m_ring.size() * 2);
        // Copying through at() puts the oldest point in slot 0, which is why m_first can then
        // return to 0.
        for (int i = 0; i < m_count; ++i)
            grown[size_t(i)] = at(i);
        m_ring.swap(grown);
        m_first = 0;
    }
    at(m_count) = Point{x, y, label, color};
    ++m_count;
}

void ChartSeries::clear()
{
    // Has to run before m_first is reset, as at() counts from it. The slots stay allocated for
    // reuse.
    for (int i = 0; i < m_count; ++i)
        at(i).label.clear();
    m_first = 0;
    m_count = 0;
}

} // namespace korva
