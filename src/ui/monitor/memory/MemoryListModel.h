#pragma once

#include "ui/widgets/ListModel.h"

#include <QString>

namespace korva {

// One row of the table: type, total, used, free, shared, buffers, cached.
struct MemoryRow {
    QString Texts[7];
};

class MemoryListModel : public ListModel<MemoryRow> {
public:
    MemoryListModel();

protected:
    QString Key(const MemoryRow& row) const override { return row.Texts[0]; }
    QString Text(int stored, int column) const override { return m_rows[stored].Texts[column]; }
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
