#pragma once

#include "ui/widgets/ListModelBase.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace korva {

// Rows of one record type, keyed by the subclass.
template <typename Row> class ListModel : public ListModelBase {
public:
    using ListModelBase::ListModelBase;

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
        QList<ListKey> keys;
        keys.reserve(fresh.size());
        QHash<ListKey, int> seen;
        seen.reserve(fresh.size());
        for (const Row& r : fresh) {
            ListKey key = Key(r);
            if (const int n = seen[key]++; n > 0)
                key = key.Namesake(n);
            keys.append(std::move(key));
        }
        RowsReplaced(keys, [&] { m_rows = std::move(fresh); });
    }
    const Row& StoredRow(int stored) const { return m_rows.at(stored); }
    const QList<Row>& StoredRows() const { return m_rows; }

protected:
    virtual ListKey Key(const Row& row) const = 0;
    int StoredCount() const override { return int(m_rows.size()); }
    void ClearStored() override { m_rows.clear(); }

    QList<Row> m_rows;
};

} // namespace korva
