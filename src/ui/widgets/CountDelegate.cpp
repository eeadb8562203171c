/*
 * Paints a count behind an item's text and reserves room for it. The base delegate does the normal
 * drawing and measuring, then paint and sizeHint each read the count from the role given at
 * construction and add their part. Both use the same test for a positive count, so width is
 * reserved only where something is drawn.
 */
#include "ui/widgets/CountDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace korva {

namespace {

QString countText(int count)
{
    return QStringLiteral("(%1)").arg(count);
}

} // namespace

CountDelegate::CountDelegate(int countRole, QObject* parent)
    : QStyledItemDelegate(parent), m_countRole(countRole)
{
}

void CountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    // The base goes first because it fills the background, which would cover the count.
    QStyledItemDelegate::paint(painter, option, index);
    const int count = index.data(m_countRole).toInt();
    if (count <= 0)
        return;
    QStyleOptionViewItem item = option;
    // The option handed in has no text yet; this fills in the item's text and font, which the
    // position below is measured from.
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a text rect at 20, a focus margin of 2 and a name 50 wide, the count starts at 20 + 3 +
    // 50 + 4 = 77.
    const int left = text.left() + margin + item.fontMetrics.horizontalAdvance(item.text) + 4;
    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Link));
    painter->drawText(QRect(left, item.rect.top(), item.rect.right() - left, item.rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, countText(count));
    painter->restore();
}

QSize CountDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int count = index.data(m_countRole).toInt();
    // The 6 covers the gap of 4 that paint leaves before the count, and 2 to spare.
    if (count > 0)
        size.rwidth() += option.fontMetrics.horizontalAdvance(countText(count)) + 6;
    return size;
}

} // namespace korva
