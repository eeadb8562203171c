#pragma once

#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

// One row of the table: its key ("Mem", "Swap" or "VM", the same in every language), then the
// texts of type, total, used, free, shared, buffers, cached.
struct MemoryRow {
    QString Key;
    QString Texts[7];
};

class MemoryListModel : public ListModel<MemoryRow> {
    Q_DECLARE_TR_FUNCTIONS(MemoryListModel)

public:
    MemoryListModel();

protected:
    QString Key(const MemoryRow& row) const override { return row.Key; }
    QString Text(int stored, int column) const override { return m_rows[stored].Texts[column]; }
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
