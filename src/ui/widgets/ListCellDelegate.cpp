/*
 * Paints a cell by one of two routes, chosen before anything is drawn so that no cell is painted
 * twice. The short route lets the style draw the panel and focus frame and puts kept, already
 * shaped text between them; the other hands the whole cell to the base delegate. The kept texts
 * are shared by the cells this delegate paints and are looked up inside a const paint, which is
 * why they are mutable.
 */
#include "ui/widgets/ListCellDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace korva {

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Empty text is not plain either, so the base draws blank cells.
    const bool plain =
        !opt.text.isEmpty() &&
        !(opt.features & (QStyleOptionViewItem::HasCheckIndicator |
                          QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText)) &&
        !(opt.state & QStyle::State_Editing) && !opt.text.contains(QLatin1Char('\n')) &&
        // A cell of its own font (struck out, bold) is rare: Qt's way, and the kept texts stay.
        (!widget || opt.font == widget->font());
    QRect textRect;
    const ShapedTexts::Text* t = nullptr;
    if (plain) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // The style's text rect still includes the inset on both sides: 100 wide with a focus
        // margin of 2 leaves 94 for the text.
        textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                       .adjusted(margin, 0, -margin, 0);
        // The lookup comes before the fit test because the width is known only from the shaped
        // text.
        t = &m_texts.Of(opt.text, opt.font);
        if (t->Width > textRect.width())
            t = nullptr; // elided: Qt's way
    }
    if (!t) {
        // The untouched option is passed on, since the base fills in its own copy.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    painter->save();
    painter->setClipRect(opt.rect);
    // The panel carries the selection background, so it must be drawn before the text.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup cg =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // Disabled wins over inactive: only an enabled cell in a window without activation takes the
    // inactive colours.
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    // Where Qt's text layout puts one line: across the rect's width by the alignment, centred
    // in its height, at fractions of a pixel.
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    // For a rect at 10 that is 94 wide and text 40 wide, x is 10 when left-aligned, 37 when
    // centred and 64 when right-aligned.
    double x = textRect.left();
    if (align & Qt::AlignRight)
        x += textRect.width() - t->Width;
    else if (align & Qt::AlignHCenter)
        x += (textRect.width() - t->Width) / 2;
    // Static text is placed by its top left corner, not its baseline, so no ascent is added.
    const double y = textRect.top() + (textRect.height() - QFontMetricsF(opt.font).height()) / 2;
    painter->drawStaticText(QPointF(x, y), t->Shaped);
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the common base fields, such as state and palette, are copied, because the two
        // options are different subclasses; the rect and state are then adjusted for the frame.
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        // Some styles draw the focus frame only when the keyboard-focus flag is set.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup fg =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = opt.palette.color(
            fg, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

} // namespace korva
