/*
 * Turns interface records into rows of a sortable list whose numbers are changes since the
 * previous reply, not running totals. Column 0 is the name and column n shows counter n - 1;
 * display, sort value and compare all apply that same shift.
 */
#include "ui/monitor/network/NetworkListModel.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

namespace korva {

int64_t NetDevDelta(const TKNetDeviceStatItem& r, int i)
{
    return r.Delta(i);
}

// The order after the name must match the counter numbers of NetDevDelta: column 1 is counter 0,
// received bytes, and column 6 is counter 5, sent bytes. Moving a column here alone would put
// numbers under the wrong title.
NetworkListModel::NetworkListModel()
    : ListModel({{tr("Iface"), 120, true, false},
                 {tr("Rbytes"), 70, true, true},
                 {tr("Rpackets"), 70, true, true},
                 {tr("Rerrs"), 70, true, true},
                 {tr("Rdrop"), 70, true, true},
                 {tr("Rfifo"), 70, false, true},
                 {tr("Sbytes"), 70, true, true},
                 {tr("Spackets"), 70, true, true},
                 {tr("Serrs"), 70, true, true},
                 {tr("Sdrop"), 70, true, true},
                 {tr("Sfifo"), 70, false, true}})
{
}

ListKey NetworkListModel::Key(const TKNetDeviceStatItem& row) const
{
    // The name identifies a row, not its place in the reply.
    return RecordText(row.Name);
}

QString NetworkListModel::Text(int stored, int column) const
{
    const TKNetDeviceStatItem& r = m_rows[stored];
    if (column == 0)
        return RecordText(r.Name);
    return QString::number(NetDevDelta(r, column - 1));
}

QVariant NetworkListModel::SortValue(int stored, int column) const
{
    const TKNetDeviceStatItem& r = m_rows[stored];
    if (column == 0)
        return RecordText(r.Name);
    // A number instead of the cell text, since as text 10 would sort before 9.
    return qint64(NetDevDelta(r, column - 1));
}

int NetworkListModel::Compare(int a, int b, int column) const
{
    const TKNetDeviceStatItem& x = m_rows[a];
    const TKNetDeviceStatItem& y = m_rows[b];
    if (column == 0)
        return QString::localeAwareCompare(RecordText(x.Name), RecordText(y.Name));
    // Whole 64-bit deltas: a fast link moves more than 2 GiB between two polls.
    return CompareValues(NetDevDelta(x, column - 1), NetDevDelta(y, column - 1));
}

} // namespace korva
