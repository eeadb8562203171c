/*
 * Paints a process cell in two colours, which the standard delegate cannot do with one text. The
 * style first draws the cell without its text, then the program name and the pid are drawn side by
 * side in the text area. Cells without a pid go through the standard painting.
 */
#include "ui/monitor/syslog/SysLogProcessDelegate.h"

#include "protocol/KFields.h"
#include "shell/utFormPlacements.h"
#include "ui/monitor/syslog/SysLogListModel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QColor>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

void SysLogProcessDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const QString pid = index.data(SysLogListModel::PidTextRole).toString();
    if (pid.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The model's text ends with the pid: "sshd[812]" less the 5 characters of "[812]" leaves
    // "sshd".
    const QString program = opt.text.left(opt.text.size() - pid.size());
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // With the text cleared, this draws just the background, selection and other decoration.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The same inset Qt's common style gives item text, so these cells line up with their
    // neighbours.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    r.adjust(margin, 0, -margin, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor normal =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QFontMetrics fm(opt.font);

    painter->save();
    painter->setFont(opt.font);
    painter->setPen(normal);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(program, Qt::ElideRight, r.width()));
    const int used = fm.horizontalAdvance(program);
    // In a 100 pixel area a 40 pixel name leaves 60 for the pid. A name that fills the area is
    // elided and the pid is left out.
    if (used < r.width()) {
        r.setLeft(r.left() + used);
        // On the selection colour a link colour would not read; there the whole cell takes its
        // text colour.
        painter->setPen(selected ? normal : opt.palette.color(group, QPalette::Link));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(pid, Qt::ElideRight, r.width()));
    }
    // The view uses one painter for many cells, so font and pen must not leak into the next.
    painter->restore();
}

} // namespace korva
