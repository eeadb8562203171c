/*
 * Presents disk partitions as a list of 24 columns, from the file system to the raw counters. Each
 * record becomes a PartitionRow with its size texts prepared, and the model then answers for
 * display, sorting and identity by column number. Those numbers are positions in the constructor's
 * column list, so a moved or added column must be followed in counter, Text, SortValue and Compare
 * alike.
 */
#include "ui/monitor/disk/PartitionListModel.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

QString text(const TKText& t)
{
    return QString::fromStdString(t);
}

// The 64-bit columns from 9 on, in column order.
int64_t counter(const TKDiskPartitionItem& r, int column)
{
    // Serves the default branches of Text, SortValue and Compare, which keeps the three in step
    // for these columns.
    switch (column) {
    case 9:
        return r.BBlocks;
    case 10:
        return r.BSize;
    case 11:
        return r.BFree;
    case 12:
        return r.BAvail;
    case 13:
        return r.Rio;
    case 14:
        return r.Rmerge;
    case 15:
        return r.Rsect;
    case 16:
        return r.Ruse;
    case 17:
        return r.Wio;
    case 18:
        return r.Wmerge;
    case 19:
        return r.Wsect;
    case 20:
        return r.Wuse;
    case 21:
        return r.Running;
    case 22:
        // A separate field from UsePercent, which fills the "Use%" column 4.
        return r.Use;
    // Reached for column 23, the last one. A further column without a case of its own would show
    // this value too.
    default:
        return r.Aveq;
    }
}

} // namespace

// Formats the texts when the row is made, so that painting a cell only returns a stored string. A
// UsePercent of 42 becomes "42%".
PartitionRow::PartitionRow(const TKDiskPartitionItem& record)
    : Record(record), SizeText(FormatByteSize(record.Size)), UsedText(FormatByteSize(record.Used)),
      AvailText(FormatByteSize(record.Avail)), UseText(QStringLiteral("%1%").arg(record.UsePercent))
{
}

PartitionListModel::PartitionListModel()
    : ListModel({{tr("File System"), 100, true, false}, {tr("Size"), 70, true, true},
                 {tr("Used"), 70, true, true},          {tr("Avail"), 70, true, true},
                 {tr("Use%"), 70, true, true},          {tr("Mount"), 100, true, false},
                 {tr("Type"), 70, false, false},        {tr("Major"), 50, false, true},
                 {tr("Minor"), 50, false, true},        {tr("BBlocks"), 70, false, true},
                 {tr("BSize"), 70, false, true},        {tr("BFree"), 70, false, true},
                 {tr("BAvail"), 70, false, true},       {tr("Rio"), 70, true, true},
                 {tr("Rmerge"), 70, false, true},       {tr("Rsect"), 70, false, true},
                 {tr("Ruse"), 70, false, true},         {tr("Wio"), 70, true, true},
                 {tr("Wmerge"), 70, false, true},       {tr("Wsect"), 70, false, true},
                 {tr("Wuse"), 70, false, true},         {tr("Running"), 70, false, true},
                 {tr("Use"), 70, false, true},          {tr("Aveq"), 70, false, true}})
{
    // Starts out sorted by column 5, the mount.
    sort(5, Qt::AscendingOrder);
}

ListKey PartitionListModel::Key(const PartitionRow& row) const
{
    // The mount identifies a partition from one set of rows to the next, whatever its place.
    return text(row.Record.Mount);
}

QString PartitionListModel::Text(int stored, int column) const
{
    const PartitionRow& row = m_rows[stored];
    const TKDiskPartitionItem& r = row.Record;
    // Columns 1 to 4 use the prepared texts; columns 9 to 23 fall to the default as plain numbers.
    switch (column) {
    case 0:
        return text(r.FileSystem);
    case 1:
        return row.SizeText;
    case 2:
        return row.UsedText;
    case 3:
        return row.AvailText;
    case 4:
        return row.UseText;
    case 5:
        return text(r.Mount);
    case 6:
        return text(r.FileType);
    case 7:
        return QString::number(r.Major);
    case 8:
        return QString::number(r.Minor);
    default:
        return QString::number(counter(r, column));
    }
}

// Gives the value behind a cell rather than its text where the column is numeric, because
// formatted sizes and percentages would sort as characters: "9%" after "10%".
QVariant PartitionListModel::SortValue(int stored, int column) const
{
    const TKDiskPartitionItem& r = m_rows[stored].Record;
    switch (column) {
    case 0:
    case 5:
    case 6:
        return Text(stored, column);
    case 1:
        // The cast gives QVariant a type it has a constructor for: on 64-bit Linux int64_t is
        // long, while qint64 is long long.
        return qint64(r.Size);
    case 2:
        return qint64(r.Used);
    case 3:
        return qint64(r.Avail);
    case 4:
        return r.UsePercent;
    case 7:
        return r.Major;
    case 8:
        return r.Minor;
    default:
        return qint64(counter(r, column));
    }
}

// Orders two stored rows by their record fields, not by the texts shown. The result of a string
// comparison is compared with 0 in turn, since only its sign has a defined meaning.
int PartitionListModel::Compare(int a, int b, int column) const
{
    const TKDiskPartitionItem& x = m_rows[a].Record;
    const TKDiskPartitionItem& y = m_rows[b].Record;
    // Exact, case-sensitive: byte order of the UTF-8 texts is the order of their characters.
    auto texts = [](const TKText& s, const TKText& t) { return CompareValues(s.compare(t), 0); };
    switch (column) {
    case 0:
        return texts(x.FileSystem, y.FileSystem);
    case 1:
        // Compared as 64-bit values. A difference squeezed into a 32-bit int could lose its sign
        // or vanish: 4294967296 would become 0.
        return CompareValues(x.Size, y.Size);
    case 2:
        return CompareValues(x.Used, y.Used);
    case 3:
        return CompareValues(x.Avail, y.Avail);
    case 4:
        return CompareValues(x.UsePercent, y.UsePercent);
    case 5:
        return texts(x.Mount, y.Mount);
    case 6:
        return texts(x.FileType, y.FileType);
    case 7:
        return CompareValues(x.Major, y.Major);
    case 8:
        return CompareValues(x.Minor, y.Minor);
    default:
        // Both sides read the same column through counter, so columns 9 to 23 need no cases here.
        return CompareValues(counter(x, column), counter(y, column));
    }
}

} // namespace korva
