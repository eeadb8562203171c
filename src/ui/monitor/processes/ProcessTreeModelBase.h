#pragma once

#include "ui/widgets/ListModelBase.h"

#include <QColor>
#include <QModelIndex>
#include <QModelIndexList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace korva {

// A tree over the list base, which keeps the column table, the sort column and direction and the
// header-click rule (so the list view binds it like any list); the base's flat rows stay empty.
// A refresh is one layout change in which every persistent index (selection, current row,
// expanded rows) follows its row's key to the row's new place, or becomes invalid when the row is
// gone; before it, one gone row a view holds leaves as a removed row (see RemoveGoneRow).
class ProcessTreeModelBase : public ListModelBase {
public:
    using ListModelBase::ListModelBase;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The key of a shown row, and the row of a key (column 0) or none.
    virtual QString KeyOf(const QModelIndex& index) const = 0;
    virtual QModelIndex IndexOfKey(const QString& key) const = 0;
    // Every row that has children, parents before their children.
    QModelIndexList ParentRows() const;

protected:
    // A row is an opaque node: the subclass says what it shows and where it sits.
    virtual int NodeRowCount(const void* node) const = 0; // node null: top level
    virtual const void* NodeChild(const void* node, int row) const = 0;
    virtual const void* NodeParent(const void* node) const = 0; // null: top level
    virtual int NodeRow(const void* node) const = 0;
    virtual QString NodeText(const void* node, int column) const = 0;
    virtual std::optional<QColor> NodeColor(const void* node) const = 0;
    virtual void SortNodes() = 0;
    // Takes the shown rows first to last below node (null: top level) out of the shown tree.
    virtual void EraseRows(const void* node, int first, int last) = 0;

    // Before a layout change: removes, as a removed row, one row that will not survive and that
    // a view holds (selected, current, expanded), if there is one.
    void RemoveGoneRow(const std::function<bool(const void*)>& survives);
    // Runs change between layoutAboutToBeChanged and layoutChanged; every persistent index
    // follows its row's key.
    void ChangeLayout(const std::function<void()>& change);
    // Relearns which nodes the shown tree holds; after any change made outside ChangeLayout and
    // RemoveGoneRow.
    void NoteShownNodes();
    // False for an index kept from before a refresh (a view's row list between a refresh and its
    // next layout, which a screen reader reads at any time): its node may have been freed.
    bool IsLive(const QModelIndex& index) const;

    // Nothing is stored in the base's flat rows.
    int StoredCount() const override { return 0; }
    QString Text(int, int) const override { return {}; }
    int Compare(int, int, int) const override { return 0; }
    void ClearStored() override {}

private:
    const void* nodeOf(const QModelIndex& index) const;

    QSet<const void*> m_shownNodes;
};

} // namespace korva
