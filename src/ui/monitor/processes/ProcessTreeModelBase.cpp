/*
 * Turns the opaque nodes a subclass supplies into a Qt item model. An index carries its node's
 * address as internal pointer, and a set of the addresses now shown decides whether that pointer
 * may still be followed, so the set is refilled whenever the shown tree changes. Sorting runs
 * through ChangeLayout, which carries persistent indexes over by key; a refresh first calls
 * RemoveGoneRow, while the old nodes still exist.
 */
#include "ui/monitor/processes/ProcessTreeModelBase.h"

#include "config/utOptionPolicy.h"
#include "ui/framework/Palette.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/widgets/ListModelBase.h"

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QModelIndex>
#include <QModelIndexList>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace korva {

namespace {

QVariant alignment(const ListColumn& column)
{
    return column.AlignRight ? int(Qt::AlignRight | Qt::AlignVCenter)
                             : int(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

const void* ProcessTreeModelBase::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? index.internalPointer() : nullptr;
}

bool ProcessTreeModelBase::IsLive(const QModelIndex& index) const
{
    // Looks the address up without following it, so the test can be run on an index whose node has
    // been freed.
    return index.isValid() && index.model() == this &&
           m_shownNodes.contains(index.internalPointer());
}

// Walks the shown tree from the null node, which stands for the top level, with a stack of its own
// instead of recursion, so the depth of the tree does not burden the call stack. Clearing first
// drops the addresses of nodes no longer shown.
void ProcessTreeModelBase::NoteShownNodes()
{
    m_shownNodes.clear();
    std::vector<const void*> stack{nullptr};
    while (!stack.empty()) {
        const void* node = stack.back();
        stack.pop_back();
        const int rows = NodeRowCount(node);
        for (int row = 0; row < rows; ++row) {
            const void* child = NodeChild(node, row);
            m_shownNodes.insert(child);
            stack.push_back(child);
        }
    }
}

QModelIndex ProcessTreeModelBase::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, as is usual in Qt trees. Liveness is tested before the parent's
    // node reaches NodeRowCount, which may read it.
    if (column < 0 || column >= Columns().size() || row < 0 ||
        (parent.isValid() && (parent.column() != 0 || !IsLive(parent))))
        return {};
    const void* node = nodeOf(parent);
    if (row >= NodeRowCount(node))
        return {};
    return createIndex(row, column, const_cast<void*>(NodeChild(node, row)));
}

QModelIndex ProcessTreeModelBase::parent(const QModelIndex& child) const
{
    // An invalid child passes this test and ends as a null node without a parent; a stale one must
    // stop here, because NodeParent reads the node.
    if (child.isValid() && !IsLive(child))
        return {};
    const void* node = nodeOf(child);
    const void* parent = node ? NodeParent(node) : nullptr;
    if (!parent)
        return {};
    return createIndex(NodeRow(parent), 0, const_cast<void*>(parent));
}

int ProcessTreeModelBase::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && (parent.column() != 0 || !IsLive(parent)))
        return 0;
    return NodeRowCount(nodeOf(parent));
}

int ProcessTreeModelBase::columnCount(const QModelIndex&) const
{
    return int(Columns().size());
}

QVariant ProcessTreeModelBase::data(const QModelIndex& index, int role) const
{
    if (!IsLive(index))
        return {};
    const void* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return NodeText(node, index.column());
    case Qt::TextAlignmentRole:
        return alignment(Columns()[index.column()]);
    case Qt::BackgroundRole:
        if (const auto color = NodeColor(node))
            return *color;
        return {};
    case Qt::ForegroundRole:
        if (const auto color = NodeColor(node))
            return ReadableTextOn(*color);
        return {};
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(ProcessIcon()) : QVariant();
    default:
        return {};
    }
}

void ProcessTreeModelBase::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= Columns().size())
        return;
    // The base records the column and the direction; its flat rows are empty.
    ListModelBase::sort(column, order);
    ChangeLayout([this] { SortNodes(); });
}

QModelIndexList ProcessTreeModelBase::ParentRows() const
{
    QModelIndexList parents;
    std::vector<QModelIndex> stack{QModelIndex()};
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        const void* node = nodeOf(at);
        const int rows = NodeRowCount(node);
        if (rows == 0)
            continue;
        if (at.isValid())
            parents.append(at);
        // Pushed last to first, so the stack gives back row 0 first: if rows 0 and 1 both have
        // children, the list holds row 0, the parents below it, then row 1.
        for (int row = rows - 1; row >= 0; --row) {
            const void* child = NodeChild(node, row);
            stack.push_back(createIndex(row, 0, const_cast<void*>(child)));
        }
    }
    return parents;
}

void ProcessTreeModelBase::RemoveGoneRow(const std::function<bool(const void*)>& survives)
{
    // A view keeps what it holds of a row that just vanishes in a layout change (a tree view its
    // expanded rows) until some row is removed; then it lets go of every such row at once. A
    // removal walks every persistent index up to the top, so one is enough.
    for (const QModelIndex& i : persistentIndexList()) {
        // One made from a stale index (a screen reader's cell) holds no row to remove.
        if (!IsLive(i))
            continue;
        const void* node = i.internalPointer();
        if (survives(node))
            continue;
        const void* parent = NodeParent(node);
        const int row = NodeRow(node);
        // Qt wants the row still present at beginRemoveRows and gone by endRemoveRows. The shown
        // set is refilled in between, so a view reacting to the removal finds the erased node no
        // longer live.
        beginRemoveRows(parent ? createIndex(NodeRow(parent), 0, const_cast<void*>(parent))
                               : QModelIndex(),
                        row, row);
        EraseRows(parent, row, row);
        NoteShownNodes();
        endRemoveRows();
        return;
    }
}

void ProcessTreeModelBase::ChangeLayout(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged();
    // Taken after the signal, since views may create persistent indexes in answer to it, and
    // turned into keys before change(), which may free the nodes KeyOf reads.
    const QModelIndexList before = persistentIndexList();
    QStringList keys;
    keys.reserve(before.size());
    // A stale one has no key and becomes invalid.
    for (const QModelIndex& i : before)
        keys.append(KeyOf(i));
    change();
    NoteShownNodes();
    // A selected row holds one persistent index per column: look each key up once.
    QHash<QString, QModelIndex> found;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        auto at = found.find(keys[i]);
        if (at == found.end())
            at = found.insert(keys[i], IndexOfKey(keys[i]));
        const QModelIndex row = *at;
        // The key yields the row alone, so the old column is put back: an index at row 2, column 3
        // whose row moves to 5 becomes row 5, column 3.
        after.append(row.isValid()
                         ? createIndex(row.row(), before[i].column(), row.internalPointer())
                         : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

} // namespace korva
