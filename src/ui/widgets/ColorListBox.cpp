/*
 * Keeps each row's colour in the item's own user-role data, which is the sole store. AddColor and
 * SetColor pass the caller's value through ColorToRGB before storing it, Color reads it back in
 * that form, and the delegate set in the constructor reads the same role to paint the swatch. The
 * colour therefore follows its item without a second list to keep in step.
 */
#include "ui/widgets/ColorListBox.h"

#include "alerts/KAlerts.h"
#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "shell/utFormPlacements.h"
#include "shell/utGlobals.h"
#include "ui/charts/ChartWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace korva {

namespace {

constexpr int kColorRole = Qt::UserRole;

// The swatch and the text of a colour list's row.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        p->save();
        if (selected)
            p->fillRect(row, option.palette.brush(group, QPalette::Highlight));
        // Worked through for a row at 0,0 that is 18 high: the 16 by 18 cell shrinks to a 12 by 14
        // swatch at 2,2 whose right() is 13. The text then starts at 13 + 1 + 7 = 21 and runs to
        // the row's right edge.
        QRect swatch(row.left(), row.top(), 16, row.height());
        swatch.adjust(2, 2, -2, -2);
        p->fillRect(swatch, ColorFromRGB(index.data(kColorRole).toUInt()));
        p->setPen(QPen(option.palette.color(group, QPalette::Text), 1));
        // A one-pixel pen draws a rectangle one pixel larger than its size, so the frame is shrunk
        // by one to stay on the swatch's edge.
        p->drawRect(swatch.adjusted(0, 0, -1, -1));
        p->setFont(option.font);
        p->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text(swatch.right() + 1 + 7, row.top(), row.right() - swatch.right() - 7,
                         row.height());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text =
            option.fontMetrics.size(Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        // Text 50 wide in a font 13 high asks for 77 by 18: 13 + 4 is 17, and the minimum height
        // wins.
        return {16 + 7 + text.width() + 4, std::max(18, option.fontMetrics.height() + 4)};
    }
};

} // namespace

ColorListBox::ColorListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ColorItemDelegate(this));
    // The view measures one row and reuses its size for the others, which fits rows whose height
    // depends only on the font.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ColorListBox::AddColor(const QString& text, uint32_t color)
{
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, this);
    item->setData(kColorRole, ColorToRGB(color));
}

uint32_t ColorListBox::Color(int i) const
{
    // The index must be an existing row, 0 to count() - 1, because item() gives null outside that
    // range.
    return item(i)->data(kColorRole).toUInt();
}

void ColorListBox::SetColor(int i, uint32_t color)
{
    // A changed item repaints its row.
    item(i)->setData(kColorRole, ColorToRGB(color));
}

} // namespace korva
