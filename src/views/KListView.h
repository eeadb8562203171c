#pragma once

// The lists of the monitor windows: a keyed flat model per viewer and the view every list
// viewer binds. A refresh every poll replaces the rows but keeps what the user selected and
// where the list is scrolled: rows are matched by their key (processor number, mount point,
// interface name), vanished ones are removed, new ones inserted, and the list re-sorted with
// the viewer's own compare rule.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QTreeView>

#include <functional>
#include <vector>

class QMenu;

namespace korva {

struct TKColumn {
    QString Title;
    int Width = 70;
    bool Visible = true;
    // Numbers read best right-aligned.
    bool AlignRight = false;
};
using TKColumns = QList<TKColumn>;

// How a left click on a column header changes the sort.
enum class TKHeaderClickRule {
    // The clicked column becomes the sort column and the direction always reverses.
    ReverseAlways,
    // The current column reverses; another column becomes the sort column, direction kept.
    KeepDirectionOnNewColumn,
};

class TKListModelBase : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TKListModelBase(TKColumns columns, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Keeps the rows in this order from now on, through every refresh.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const TKColumns& Columns() const { return m_columns; }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    TKHeaderClickRule HeaderClickRule = TKHeaderClickRule::ReverseAlways;
    // Applies the header-click rule: the new sort column and direction.
    void HeaderClicked(int column);

    // The key of a shown row.
    QString RowKey(int row) const { return m_keys.value(row); }
    int RowOfKey(const QString& key) const { return m_rowOfKey.value(key, -1); }
    QString CellText(int row, int column) const;
    // Empties the list (ClearView); the sort stays.
    void ClearRows();

protected:
    virtual int StoredCount() const = 0;
    virtual QString Text(int stored, int column) const = 0;
    // Below 0 when a sorts before b in ascending order.
    virtual int Compare(int storedA, int storedB, int column) const = 0;
    virtual QVariant Foreground(int /*stored*/) const { return {}; }
    virtual void ClearStored() = 0;

    // After the stored rows were replaced by fresh ones with these keys (in stored order):
    // works out the removals, insertions and the new order, and tells the views.
    void RowsReplaced(const QStringList& keys, const std::function<void()>& store);

private:
    void applyOrder();
    std::vector<int> sortedOrder() const;

    TKColumns m_columns;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Shown row -> stored row, and the keys of the shown rows.
    std::vector<int> m_order;
    QStringList m_keys;
    QHash<QString, int> m_rowOfKey;
};

// Rows of one record type, keyed by the subclass.
template <typename Row> class TKListModel : public TKListModelBase {
public:
    using TKListModelBase::TKListModelBase;

    template <typename Records> void SetRows(const Records& records)
    {
        QList<Row> fresh;
        fresh.reserve(records.Count());
        for (const auto& r : records)
            fresh.append(Row(r));
        SetRowList(std::move(fresh));
    }
    void SetRowList(QList<Row> fresh)
    {
        // Rows that share a key (two partitions on one mount point) are told apart by their
        // place among their namesakes.
        QStringList keys;
        keys.reserve(fresh.size());
        QHash<QString, int> seen;
        for (const Row& r : fresh) {
            QString key = Key(r);
            if (const int n = seen[key]++; n > 0)
                key += QChar(0x1F) + QString::number(n);
            keys.append(key);
        }
        RowsReplaced(keys, [&] { m_rows = std::move(fresh); });
    }
    const Row& StoredRow(int stored) const { return m_rows.at(stored); }
    const QList<Row>& StoredRows() const { return m_rows; }

protected:
    virtual QString Key(const Row& row) const = 0;
    int StoredCount() const override { return int(m_rows.size()); }
    void ClearStored() override { m_rows.clear(); }

    QList<Row> m_rows;
};

// A sort key compare: -1, 0 or 1.
template <typename T> int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The view of every list viewer: whole rows selected, a right click selects, grid lines,
// resizable and movable columns, the sort mark, and a header menu that shows and hides columns.
class TKListView : public QTreeView {
    Q_OBJECT

public:
    explicit TKListView(QWidget* parent = nullptr);

    // Binds the model: columns from its table (title, width, initially visible), the sort mark
    // on its sort column; header clicks follow the model's rule.
    void SetListModel(TKListModelBase* model);
    TKListModelBase* Model() const { return m_model; }
    // The header's context menu: one checkable entry per column.
    QMenu* ColumnMenu();
    bool HorizontalGrid = true;
    bool VerticalGrid = true;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void headerClicked(int section);
    TKListModelBase* m_model = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace korva
