/*
 * Feeds a table of reports with name, begin date, end date and creation time. SetReports copies
 * the needed fields of each report into rows, so the table doesn't keep pointers into the list.
 * Text gives what a cell shows, while SortValue and Compare work on the raw values. Two kinds of
 * index occur: view rows, and stored positions in m_rows.
 */
#include "ui/reports/ReportListModel.h"

#include "config/utSerializer.h"
#include "ui/framework/Icons.h"

#include <QDateTime>
#include <QIcon>
#include <QLocale>

namespace korva {

ReportListModel::ReportListModel()
    : ListModel({{tr("Name"), 200},
                 {tr("Begin Date"), 100},
                 {tr("End Date"), 100},
                 {tr("Modified"), 180}})
{
    HeaderClickRule = HeaderClickMode::KeepDirectionOnNewColumn;
    // Column 3 is the creation time, so the newest reports come first at the start.
    sort(3, Qt::DescendingOrder);
}

void ReportListModel::SetReports(const TKReportList* list)
{
    QList<ReportRow> rows;
    // A null list gives an empty table.
    if (list) {
        rows.reserve(list->Count());
        for (int i = 0; i < list->Count(); ++i) {
            const TKReport* r = list->Reports(i);
            rows.append({r->DisplayName, r->StartDate, r->StopDate, r->Created});
        }
    }
    SetRowList(std::move(rows));
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DecorationRole && index.isValid() && index.column() == 0 &&
        index.row() < rowCount())
        return ThemedIcon("x-office-document");
    return ListModel::data(index, role);
}

ReportRow ReportListModel::Row(int row) const
{
    // Sorting makes the view row differ from the stored position, so it is translated first. A row
    // out of range gives a default ReportRow.
    const int stored = StoredOfRow(row);
    return stored >= 0 && stored < m_rows.size() ? m_rows[stored] : ReportRow();
}

// The separator keeps the parts apart: without it, "A1" with "2" and "A" with "12" would both give
// "A12". Seventeen significant digits are enough to tell any two doubles apart.
ListKey ReportListModel::Key(const ReportRow& row) const
{
    // The name and the creation time identify a definition; the time to the last bit.
    return row.DisplayName + QChar(0x1F) + QString::number(row.Created, 'g', 17);
}

QString ReportListModel::Text(int stored, int column) const
{
    const ReportRow& r = m_rows[stored];
    const QLocale locale;
    switch (column) {
    case 0:
        return r.DisplayName;
    case 1:
        // Only the date is shown, though sorting uses the full value, so rows that look equal here
        // can still have a definite order.
        return locale.toString(DaysToDateTime(r.StartDate).date(), QLocale::ShortFormat);
    case 2:
        return locale.toString(DaysToDateTime(r.StopDate).date(), QLocale::ShortFormat);
    case 3:
        return locale.toString(DaysToDateTime(r.Created), QLocale::ShortFormat);
    default:
        return {};
    }
}

// Returns numbers for the dates, because their localised text would not sort by time.
QVariant ReportListModel::SortValue(int stored, int column) const
{
    const ReportRow& r = m_rows[stored];
    switch (column) {
    case 1:
        return r.StartDate;
    case 2:
        return r.StopDate;
    case 3:
        return r.Created;
    default:
        return r.DisplayName;
    }
}

int ReportListModel::Compare(int a, int b, int column) const
{
    const ReportRow& x = m_rows[a];
    const ReportRow& y = m_rows[b];
    switch (column) {
    case 1:
        return CompareValues(x.StartDate, y.StartDate);
    case 2:
        return CompareValues(x.StopDate, y.StopDate);
    case 3:
        return CompareValues(x.Created, y.Created);
    default: {
        const int c = QString::compare(x.DisplayName, y.DisplayName, Qt::CaseSensitive);
        // QString::compare promises just the sign of its result, so it is brought down to -1, 0 or
        // 1.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

} // namespace korva
