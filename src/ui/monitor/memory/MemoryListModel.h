#pragma once

#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

namespace korva {

// One row of the table: its key ("Mem", "Swap" or "VM", the same in every language), the type as
// shown, then total, used, free, shared, buffers and cached in kilobytes.
struct MemoryRow {
    QString Key;
    QString Type;
    qint64 Values[6] = {};
};

class MemoryListModel : public ListModel<MemoryRow> {
    Q_DECLARE_TR_FUNCTIONS(MemoryListModel)

public:
    MemoryListModel();

protected:
    ListKey Key(const MemoryRow& row) const override { return row.Key; }
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
