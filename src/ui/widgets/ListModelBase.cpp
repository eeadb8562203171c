/*
 * Maps a subclass's stored records to shown rows and keeps that map sorted through refreshes.
 * m_order holds the stored index of each shown row, m_keys the key at the same position, and
 * m_rowOfKey the way back from key to row. RowsReplaced drops vanished keys, swaps the records in,
 * appends new keys and ends in applyOrder, which moves rows to the places sortedOrder gives them.
 * The first two lists must change together, between the matching begin and end signals, or views
 * would see rows that do not match their keys.
 */
#include "ui/widgets/ListModelBase.h"

#include "ui/widgets/StableSort.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QModelIndexList>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace korva {

ListModelBase::ListModelBase(ListColumns columns, QObject* parent)
    : QAbstractItemModel(parent), m_columns(std::move(columns))
{
}

QModelIndex ListModelBase::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= int(m_order.size()) ||
        column >= m_columns.size())
        return {};
    return createIndex(row, column);
}

int ListModelBase::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int ListModelBase::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModelBase::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_order.size()))
        return {};
    // The view counts in shown rows and the subclass in stored rows; this is where one becomes the
    // other.
    const int stored = m_order[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return Text(stored, index.column());
    case Qt::TextAlignmentRole:
        return m_columns[index.column()].AlignRight
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        return Foreground(stored);
    case SortRole:
        return SortValue(stored, index.column());
    default:
        return {};
    }
}

QVariant ListModelBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].Title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

int ListModelBase::Compare(int storedA, int storedB, int column) const
{
    const QPartialOrdering order =
        QVariant::compare(SortValue(storedA, column), SortValue(storedB, column));
    // Values that QVariant cannot order, such as those of unrelated types, count as a tie.
    return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
}

void ListModelBase::sort(int column, Qt::SortOrder order)
{
    // An invalid column, including the -1 Qt uses for no sorting, leaves the current sort in
    // place.
    if (column < 0 || column >= m_columns.size())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    applyOrder();
}

void ListModelBase::HeaderClicked(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Sorted ascending by column 0, a click on column 2 gives column 2 descending under
    // ReverseAlways, and column 2 ascending under the other rule.
    const Qt::SortOrder reversed =
        m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (HeaderClickRule == HeaderClickMode::ReverseAlways || column == m_sortColumn)
        sort(column, reversed);
    else
        sort(column, m_sortOrder);
}

QString ListModelBase::CellText(int row, int column) const
{
    if (row < 0 || row >= int(m_order.size()) || column < 0 || column >= m_columns.size())
        return {};
    return Text(m_order[size_t(row)], column);
}

void ListModelBase::ClearRows()
{
    // An empty list has no valid range to announce, since the last row would be -1.
    if (m_order.empty())
        return;
    beginRemoveRows({}, 0, int(m_order.size()) - 1);
    m_order.clear();
    m_keys.clear();
    m_rowOfKey.clear();
    ClearStored();
    endRemoveRows();
}

// The keys must be unique, and the key at position i must belong to the record that store puts at
// i. Say A, B, C, D are shown and D, A, E arrive: B and C leave as one run, A and D then point to
// stored rows 1 and 0, and E is appended, giving the order 1, 0, 2 before sorting.
void ListModelBase::RowsReplaced(const QList<ListKey>& keys, const std::function<void()>& store)
{
    QHash<ListKey, int> fresh;
    fresh.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        fresh.insert(keys[i], i);

    // Rows whose key is gone leave in runs, from the bottom up, while the old rows still back
    // the model.
    for (int row = int(m_keys.size()) - 1; row >= 0;) {
        if (fresh.contains(m_keys[row])) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !fresh.contains(m_keys[first - 1]))
            --first;
        // Working upwards keeps the row numbers still to be visited valid, as a removal shifts
        // only the rows below it.
        beginRemoveRows({}, first, row);
        m_order.erase(m_order.begin() + first, m_order.begin() + row + 1);
        m_keys.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // The rows that stay now show their fresh records.
    store();
    std::vector<bool> shown(size_t(keys.size()), false);
    // Until this loop is done m_order still holds positions in the old records, so it must follow
    // store directly. The lookup finds each key, because rows without one were removed above.
    for (size_t row = 0; row < m_order.size(); ++row) {
        const int stored = fresh.value(m_keys[int(row)]);
        m_order[row] = stored;
        shown[size_t(stored)] = true;
    }
    // The whole range is reported, as old and new records are not compared.
    if (!m_order.empty())
        emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_columns.size()) - 1));

    // New keys join at the bottom; the sort below puts them in place.
    std::vector<int> added;
    for (int i = 0; i < keys.size(); ++i)
        if (!shown[size_t(i)])
            added.push_back(i);
    if (!added.empty()) {
        const int first = int(m_order.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        for (int stored : added) {
            m_order.push_back(stored);
            m_keys.append(keys[stored]);
        }
        endInsertRows();
    }
    // This runs even when no key came or went: sort values may have changed, and m_rowOfKey is
    // brought up to date only there.
    applyOrder();
}

std::vector<int> ListModelBase::sortedOrder() const
{
    // Sorting starts from stored order, not from the order now shown, so the result does not
    // depend on earlier sorts.
    std::vector<int> order(static_cast<size_t>(StoredCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const int column = m_sortColumn;
    StableSortBy(order, m_sortOrder, [&](int a, int b) { return Compare(a, b, column); });
    return order;
}

void ListModelBase::applyOrder()
{
    std::vector<int> order = sortedOrder();
    if (order.size() != m_order.size())
        return; // only between the steps of a refresh
    // Nothing moves, so views are spared a layout change, but the lookup is still rebuilt because
    // rows may have been added or removed since it was last filled.
    if (order == m_order) {
        m_rowOfKey.clear();
        for (int row = 0; row < m_keys.size(); ++row)
            m_rowOfKey.insert(m_keys[row], row);
        return;
    }
    // Stored row -> its key, to follow each key to its new place.
    QList<ListKey> keyOfStored(qsizetype(order.size()));
    for (size_t row = 0; row < m_order.size(); ++row)
        keyOfStored[m_order[row]] = m_keys[int(row)];

    // Views must hear this before the order changes, so that they can save what they hold as
    // persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes still carry old row numbers, and these keys tell which row each one
    // meant. If A, B, C becomes C, A, B, an index on row 0 finds A here and moves to row 1.
    const QList<ListKey> oldKeys = m_keys;
    QList<ListKey> keys;
    keys.reserve(qsizetype(order.size()));
    for (int stored : order)
        keys.append(keyOfStored[stored]);
    m_order = std::move(order);
    m_keys = std::move(keys);
    m_rowOfKey.clear();
    for (int row = 0; row < m_keys.size(); ++row)
        m_rowOfKey.insert(m_keys[row], row);
    // Selections and current rows follow their key to its new place.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        // An index whose key cannot be found becomes invalid rather than pointing at another row.
        const int row = i.row() < oldKeys.size() ? m_rowOfKey.value(oldKeys[i.row()], -1) : -1;
        after.append(row < 0 ? QModelIndex() : index(row, i.column()));
    }
    // The two lists must match position by position, which is why an invalid index is appended
    // instead of skipped.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace korva
