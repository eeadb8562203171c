/*
 * Presents processor records as list rows: the processor number, then four shares in percent.
 * Columns 1 to 4 read Share(0) to Share(3), so the titles in the constructor must stay in the
 * order of the shares.
 */
#include "ui/monitor/cpu/CpuListModel.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <cmath>

namespace korva {

CpuListModel::CpuListModel()
    : ListModel({{tr("Processor"), 100, true, true},
                 {tr("User%"), 70, true, true},
                 {tr("Nice%"), 70, true, true},
                 {tr("Sys%"), 70, true, true},
                 {tr("Idle%"), 70, true, true}})
{
}

ListKey CpuListModel::Key(const TKCpuStatPItem& row) const
{
    // Rows are identified by processor number, not by their place in the records.
    return row.Processor;
}

QString CpuListModel::Text(int stored, int column) const
{
    const TKCpuStatPItem& r = m_rows[stored];
    if (column == 0)
        return QString::number(r.Processor);
    // Two decimals for display only: a share of 7.5 in column 1 reads "7.50", while SortValue
    // hands out the unrounded number.
    return QString::number(r.Share(column - 1), 'f', 2);
}

QVariant CpuListModel::SortValue(int stored, int column) const
{
    const TKCpuStatPItem& r = m_rows[stored];
    return column == 0 ? QVariant(r.Processor) : QVariant(r.Share(column - 1));
}

int CpuListModel::Compare(int a, int b, int column) const
{
    const TKCpuStatPItem& x = m_rows[a];
    const TKCpuStatPItem& y = m_rows[b];
    if (column == 0)
        return CompareValues(x.Processor, y.Processor);
    // The rounded difference: values less than half a percent apart sort as equal.
    return int(std::nearbyint(x.Share(column - 1) - y.Share(column - 1)));
}

} // namespace korva
