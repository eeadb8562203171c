/*
 * Keeps a tree list's expansion and scroll position steady while its rows are rebuilt. SetupTree()
 * attaches the model and records the user's collapses by row key; Refresh() rebuilds the model,
 * then uses the keys to expand and scroll again. Keys serve here because model indexes are not
 * meant to outlive a rebuild.
 */
#include "ui/monitor/processes/ProcessTreeViewerBase.h"
#include "ui/widgets/ListView.h"

#include "config/utOptionPolicy.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QIcon>
#include <QModelIndex>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QScrollBar>
#include <QString>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

// The lambdas capture this but have the list as their context, and the list can outlive the
// viewer, so they are cut here.
ProcessTreeViewerBase::~ProcessTreeViewerBase()
{
    QObject::disconnect(m_onCollapsed);
    QObject::disconnect(m_onExpanded);
}

void ProcessTreeViewerBase::SetupTree(bool rootDecorated)
{
    m_list->SetListModel(&TreeModel());
    m_list->setRootIsDecorated(rootDecorated);
    m_list->setItemsExpandable(true);
    // What the user collapses stays collapsed through refreshes, by the row's key.
    m_onCollapsed =
        QObject::connect(m_list, &QTreeView::collapsed, m_list, [this](const QModelIndex& index) {
            m_collapsed.insert(TreeModel().KeyOf(index));
        });
    m_onExpanded =
        QObject::connect(m_list, &QTreeView::expanded, m_list, [this](const QModelIndex& index) {
            m_collapsed.remove(TreeModel().KeyOf(index));
        });
}

void ProcessTreeViewerBase::Refresh()
{
    ProcessTreeModelBase& model = TreeModel();
    // The row at the top of a scrolled list stays at the top.
    QString top;
    if (m_list && m_list->isVisible() && m_list->verticalScrollBar()->value() > 0)
        top = model.KeyOf(m_list->indexAt(QPoint(0, 0)));
    Rebuild();
    if (!m_list)
        return;
    // A key whose row is gone is dropped, so the set does not grow without end and a parent that
    // returns later under that key is expanded.
    for (auto it = m_collapsed.begin(); it != m_collapsed.end();)
        it = model.IndexOfKey(*it).isValid() ? std::next(it) : m_collapsed.erase(it);
    for (const QModelIndex& parent : model.ParentRows())
        if (!m_collapsed.contains(model.KeyOf(parent)))
            m_list->expand(parent);
    if (!top.isEmpty())
        if (const QModelIndex at = model.IndexOfKey(top); at.isValid())
            m_list->scrollTo(at, QAbstractItemView::PositionAtTop);
}

} // namespace korva
