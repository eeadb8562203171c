/*
 * Describes the memory table: a type column and six numeric columns, sorted at first by total with
 * the largest on top. Display and sorting use the same mapping, in which column n reads Values[n -
 * 1], so K-free in column 3 is Values[2].
 */
#include "ui/monitor/memory/MemoryListModel.h"

#include "platform/utFormats.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

MemoryListModel::MemoryListModel()
    : ListModel({{tr("type"), 70, true, false},
                 {tr("K-total"), 70, true, true},
                 {tr("K-used"), 70, true, true},
                 {tr("K-free"), 70, true, true},
                 {tr("K-shared"), 70, true, true},
                 {tr("K-buffers"), 70, true, true},
                 {tr("K-cached"), 70, true, true}})
{
    sort(1, Qt::DescendingOrder);
}

QString MemoryListModel::Text(int stored, int column) const
{
    const MemoryRow& row = m_rows[stored];
    return column == 0 ? row.Type : QString::number(row.Values[column - 1]);
}

QVariant MemoryListModel::SortValue(int stored, int column) const
{
    const MemoryRow& row = m_rows[stored];
    // Numbers stay numbers here, since as text "900" would sort after "1000".
    return column == 0 ? QVariant(row.Type) : QVariant(row.Values[column - 1]);
}

int MemoryListModel::Compare(int a, int b, int column) const
{
    // "Mem" against "Swap" compares negative and so returns a positive result.
    if (column == 0) // reversed: a type that sorts later compares as smaller
        return -m_rows[a].Type.compare(m_rows[b].Type, Qt::CaseSensitive);
    return ListModelBase::Compare(a, b, column);
}

} // namespace korva
