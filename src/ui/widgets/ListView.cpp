/*
 * Shows a ListModelBase as a flat table and leaves sorting to that model. SetListModel binds the
 * model and copies its column table and sort mark into the header. From then on a header click
 * goes through headerClicked to the model, and a right click on the header opens the menu that
 * ColumnMenu fills. Column widths, order and visibility live in the header afterwards, not in the
 * model. drawRow adds the grid lines over each painted row.
 */
#include "ui/widgets/ListView.h"

#include "ui/widgets/ListCellDelegate.h"
#include "ui/widgets/ListModelBase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace korva {

ListView::ListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    // Qt takes the height of one row for all of them, so the model must not give rows of different
    // heights.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    setItemDelegate(new ListCellDelegate(this));
    // With sorting enabled the view itself would ask the model to sort on a click. This call also
    // hides the sort mark, so the header's mark is switched on after it.
    setSortingEnabled(false);
    QHeaderView* h = header();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    connect(h, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { ColumnMenu()->popup(header()->mapToGlobal(pos)); });
}

void ListView::SetListModel(ListModelBase* model)
{
    m_model = model;
    setModel(model);
    if (!model)
        return;
    const ListColumns& columns = model->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Binding a model again puts widths and visibility back to the table's values, whatever
        // the user had set.
        header()->resizeSection(i, columns[i].Width);
        header()->setSectionHidden(i, !columns[i].Visible);
    }
    header()->setSortIndicator(model->SortColumn(), model->SortOrder());
}

QMenu* ListView::ColumnMenu()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    // The menu object is reused, while its entries are built anew from the current columns at each
    // call. Without a model it comes back empty.
    m_menu->clear();
    if (!m_model)
        return m_menu;
    const ListColumns& columns = m_model->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        QAction* a = m_menu->addAction(columns[i].Title);
        a->setCheckable(true);
        // Set before toggled is connected, so filling the menu does not run the handler below.
        a->setChecked(!header()->isSectionHidden(i));
        connect(a, &QAction::toggled, this, [this, i](bool on) {
            // The last shown column stays: a list without columns cannot get them back.
            if (!on && header()->count() - header()->hiddenSectionCount() <= 1)
                return;
            header()->setSectionHidden(i, !on);
            // A column without a width would stay invisible though shown, so it gets the width of
            // the model's table.
            if (on && header()->sectionSize(i) == 0)
                header()->resizeSection(i, m_model->Columns()[i].Width);
        });
    }
    return m_menu;
}

void ListView::headerClicked(int section)
{
    if (!m_model)
        return;
    m_model->HeaderClicked(section);
    // The model decides column and direction, so both are read back after the click, replacing the
    // mark the header set by itself.
    header()->setSortIndicator(m_model->SortColumn(), m_model->SortOrder());
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const
{
    // The cells come first, or their backgrounds would cover the lines.
    QTreeView::drawRow(painter, option, index);
    if (!HorizontalGrid && !VerticalGrid)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect r = option.rect;
    if (HorizontalGrid)
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (VerticalGrid) {
        const QHeaderView* h = header();
        for (int visual = 0; visual < h->count(); ++visual) {
            // Moved columns keep their logical index, by which the header gives position, size and
            // hidden state.
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical))
                continue;
            // The line takes the column's last pixel: a column at 120 with width 80 gets it at x =
            // 199. The position already includes horizontal scrolling.
            const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
            painter->drawLine(x, r.top(), x, r.bottom());
        }
    }
    painter->restore();
}

} // namespace korva
