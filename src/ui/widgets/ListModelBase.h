#pragma once

#include "ui/widgets/ListKey.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QObject;

namespace korva {

struct ListColumn {
    QString Title;
    int Width = 70;
    bool Visible = true;
    // Numbers read best right-aligned.
    bool AlignRight = false;
};

using ListColumns = QList<ListColumn>;

// How a left click on a column header changes the sort.
enum class HeaderClickMode {
    // The clicked column becomes the sort column and the direction always reverses.
    ReverseAlways,
    // The current column reverses; another column becomes the sort column, direction kept.
    KeepDirectionOnNewColumn,
};

class ListModelBase : public QAbstractItemModel {
    Q_OBJECT

public:
    // A cell's value to sort by: a number for number columns, so a proxy or a view never sorts
    // by the shown text ("9" after "10").
    static constexpr int SortRole = Qt::UserRole + 64;

    explicit ListModelBase(ListColumns columns, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Keeps the rows in this order from now on, through every refresh.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const ListColumns& Columns() const { return m_columns; }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    HeaderClickMode HeaderClickRule = HeaderClickMode::ReverseAlways;
    // Applies the header-click rule: the new sort column and direction.
    void HeaderClicked(int column);

    // The key of a shown row.
    QString RowKey(int row) const
    {
        return row >= 0 && row < m_keys.size() ? m_keys[row].ToString() : QString();
    }
    int RowOfKey(const ListKey& key) const { return m_rowOfKey.value(key, -1); }
    QString CellText(int row, int column) const;
    // Empties the list (ClearView); the sort stays.
    void ClearRows();

protected:
    virtual int StoredCount() const = 0;
    virtual QString Text(int stored, int column) const = 0;
    // The value behind a cell, for SortRole; the shown text unless a model has a number.
    virtual QVariant SortValue(int stored, int column) const { return Text(stored, column); }
    // Below 0 when a sorts before b in ascending order; by the sort values unless a model has a
    // rule of its own.
    virtual int Compare(int storedA, int storedB, int column) const;
    virtual QVariant Foreground(int /*stored*/) const { return {}; }
    virtual void ClearStored() = 0;

    // After the stored rows were replaced by fresh ones with these keys (in stored order):
    // works out the removals, insertions and the new order, and tells the views.
    void RowsReplaced(const QList<ListKey>& keys, const std::function<void()>& store);
    // The stored row a shown row shows, or -1; true at every step of a refresh.
    int StoredOfRow(int row) const
    {
        return row >= 0 && row < int(m_order.size()) ? m_order[size_t(row)] : -1;
    }

private:
    void applyOrder();
    std::vector<int> sortedOrder() const;

    ListColumns m_columns;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Shown row -> stored row, and the keys of the shown rows.
    std::vector<int> m_order;
    QList<ListKey> m_keys;
    QHash<ListKey, int> m_rowOfKey;
};

// A sort key compare: -1, 0 or 1.
template <typename T> int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace korva
