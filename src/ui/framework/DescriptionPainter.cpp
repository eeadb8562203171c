/*
 * Draws an information panel onto a widget it does not own: background, gradient band, title,
 * separator and word-wrapped description. An event filter on the attached widget catches its paint
 * events and hands them to Paint, so the widget's own paint handler does not run. Setters store
 * the new value and ask for an update, and the drawing follows when Qt delivers the paint event.
 * Paint itself reads only its arguments and this object's fields, so it works with any painter.
 * The public colour and size fields request no repaint when they are changed.
 */
#include "ui/framework/DescriptionPainter.h"

#include "ui/charts/ChartWidget.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

// Blends each 8-bit channel on its own, step/steps of the way from start to end. A channel going
// from 126 to 255 is 126 + 64 * 129 / 128 = 190.5 at step 64 of 128, which rounds to 190. Paint
// stops at steps - 1, so its last strip falls just short of the end colour.
QColor channelMix(uint32_t start, uint32_t end, int step, int steps)
{
    auto channel = [&](int shift) {
        const double a = (start >> shift) & 0xFF;
        const double b = (end >> shift) & 0xFF;
        return uint32_t(roundEven(a + step * (b - a) / steps)) & 0xFF;
    };
    return ColorFromRGB(channel(0) | (channel(8) << 8) | (channel(16) << 16));
}

// Word-wrapped text in rect, the last line that fits ending in an ellipsis when more follows.
void drawWrapped(QPainter& p, const QRect& rect, const QString& text)
{
    const QFontMetrics fm(p.font());
    QTextLayout layout(text, p.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(p.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y));
        y += fm.lineSpacing();
        lines.append(line);
    }
    layout.endLayout();
    // At least one line is drawn, even in a rectangle lower than a line or of negative height. A
    // height of 50 with a spacing of 14 gives 3 lines.
    const int fit = std::max(1, rect.height() / std::max(1, fm.lineSpacing()));
    for (int i = 0; i < lines.size() && i < fit; ++i) {
        const QTextLine& line = lines[i];
        const QPointF at(rect.left(), rect.top() + line.y());
        if (i == fit - 1 && i < lines.size() - 1) {
            // Elide all the text from this line on, not the line alone: the wrapped line already
            // fits the width and would get no ellipsis.
            const QString rest = text.mid(line.textStart());
            const QString elided = fm.elidedText(rest, Qt::ElideRight, rect.width());
            p.drawText(QRect(int(at.x()), int(at.y()), rect.width(), fm.lineSpacing()),
                       Qt::AlignLeft | Qt::TextSingleLine, elided);
        } else {
            // The line adds its own position to the point given, so only the rectangle's corner is
            // passed.
            line.draw(&p, QPointF(rect.left(), rect.top()));
        }
    }
}

} // namespace

DescriptionPainter::DescriptionPainter(QObject* parent) : QObject(parent)
{
    m_titleFont.setPointSize(10);
    m_titleFont.setBold(true);
    m_descriptionFont.setPointSize(8);
}

void DescriptionPainter::SetPaintBox(QWidget* box)
{
    // m_box is a QPointer and turns null when the widget is destroyed, so this never touches a
    // dead one.
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = box;
    if (!box)
        return;
    // Qt paints every widget double-buffered; an opaque box skips its parent's background.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    // Only the families are taken over; point sizes and the bold title stay as they were set.
    m_titleFont.setFamilies(box->font().families());
    m_descriptionFont.setFamilies(box->font().families());
    box->installEventFilter(this);
    box->update();
}

void DescriptionPainter::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    repaint();
}

void DescriptionPainter::SetDescription(const QString& description)
{
    if (description == m_description)
        return;
    m_description = description;
    repaint();
}

void DescriptionPainter::SetTitleFont(const QFont& font)
{
    m_titleFont = font;
    repaint();
}

void DescriptionPainter::SetDescriptionFont(const QFont& font)
{
    m_descriptionFont = font;
    repaint();
}

// update() only schedules a paint and Qt merges pending ones, so a title and a description set in
// a row may cost one paint while the counter rises by two.
void DescriptionPainter::repaint()
{
    ++m_repaints;
    if (m_box)
        m_box->update();
}

bool DescriptionPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::Paint) {
        QPainter p(m_box);
        Paint(p, m_box->size(), m_box->layoutDirection());
        // Returning true ends the event here; otherwise the widget's own painting would follow and
        // could cover the panel.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DescriptionPainter::Paint(QPainter& p, const QSize& size, Qt::LayoutDirection direction) const
{
    const int w = size.width();
    const QRect client(QPoint(0, 0), size);
    p.save();
    p.setLayoutDirection(direction);
    p.fillRect(client, ColorFromRGB(BackgroundColor));

    // At least one strip, so the divisions below never divide by zero.
    const int steps = std::max(1, GradientSteps);
    for (int i = 0; i < steps; ++i) {
        // Each strip ends exactly where the next begins, so rounding leaves no gaps or overlaps.
        // When the panel is narrower than the step count some strips are empty: at width 100 with
        // 128 steps, strip 2 runs from 2 to 2.
        const int x0 = roundEven(double(i) * w / steps);
        const int x1 = roundEven(double(i + 1) * w / steps);
        p.fillRect(QRect(x0, 0, x1 - x0, BandHeight),
                   channelMix(GradientStart, GradientEnd, i, steps));
    }
    p.setPen(ColorFromRGB(GradientEnd));
    p.drawLine(0, BandHeight - 2, w, BandHeight - 2);

    // Both texts keep 2 pixels and their indent from the edge text starts at.
    const bool rtl = direction == Qt::RightToLeft;
    auto inset = [&](QRect r, int indent) {
        if (rtl)
            r.setRight(r.right() - 2 - indent);
        else
            r.setLeft(r.left() + 2 + indent);
        return r;
    };
    const Qt::Alignment edge = rtl ? Qt::AlignRight : Qt::AlignLeft;

    p.setFont(m_titleFont);
    // The height of the drawn letter X, not of a text line; the vertical layout below is built on
    // it.
    const int titleX = QFontMetrics(m_titleFont).boundingRect(u'X').height();
    QRect title = client.adjusted(2, 2, -2, -2);
    // With the default sizes and an X 10 pixels high, the title box starts at 2 + 10 + 3 = 15 and
    // is 13 high, and the separator lies at 10 + 10 + 10 = 30.
    title.setTop(title.top() + BandHeight + 3);
    title.setHeight(titleX + 3);
    title = inset(title, TitleIndent);
    p.setPen(ColorFromRGB(TitleColor));
    // The box is as high as a capital letter: descenders ("g", "p") reach below it.
    p.drawText(title, edge | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
               QFontMetrics(m_titleFont).elidedText(m_title, Qt::ElideRight, title.width()));

    p.fillRect(QRect(0, titleX + BandHeight + 10, w, SeparatorHeight),
               ColorFromRGB(SeparatorColor));

    p.setFont(m_descriptionFont);
    const int descriptionX = QFontMetrics(m_descriptionFont).boundingRect(u'X').height();
    QRect description(0, descriptionX + BandHeight + SeparatorHeight + 20, w, 0);
    // The rectangle starts with no height and is stretched down to the panel's bottom edge, which
    // gives drawWrapped the room it has for lines.
    description.setBottom(client.bottom());
    description = inset(description, DescriptionIndent);
    p.setPen(ColorFromRGB(DescriptionColor));
    drawWrapped(p, description, m_description);
    p.restore();
}

} // namespace korva
