/*
 * Feeds list views with alert definitions or with fired alerts, depending on the kind given at
 * construction. SetAlerts and SetHistory copy the store's entries into plain rows, so painting
 * does not touch the store. The base class keeps the stored rows and their sorted order; Key
 * identifies a row, while Text and SortValue supply what is shown and what is compared. Methods
 * that take "stored" index the unsorted rows, whereas Row and data start from the displayed
 * position.
 */
#include "ui/alerts/AlertListModel.h"

#include "config/utOptionPolicy.h"
#include "config/utSerializer.h"
#include "platform/utFormats.h"
#include "ui/alerts/AlertIcons.h"
#include "ui/charts/ChartWidget.h"
#include "ui/framework/Palette.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>

namespace korva {

namespace {

// The order of these entries must match the column constants cLevel to cDescription, by which the
// other methods choose a field.
ListColumns columns(AlertListModel::Kind kind)
{
    const bool history = kind == AlertListModel::History;
    return {
        {AlertListModel::tr("Level"), history ? 70 : 80},
        {AlertListModel::tr("Type"), 80},
        {AlertListModel::tr("Name"), 150},
        {history ? AlertListModel::tr("Occurred Date") : AlertListModel::tr("Create Date"), 150},
        {AlertListModel::tr("Description"), history ? 200 : 250}};
}

// 17 significant digits tell any two different doubles apart. With 6, the times 45292.50001 and
// 45292.50002 would both read 45292.5 and give the same key.
QString exact(double days)
{
    return QString::number(days, 'g', 17);
}

} // namespace

AlertRow::AlertRow(const TKAlert& alert)
    : Enabled(alert.Enabled()), Level(alert.Level()), Type(alert.AlertType()),
      Name(alert.DisplayName()), Description(alert.Description()), Created(alert.Created())
{
}

// The cast selects the TKAlert constructor; without it this constructor would delegate to itself.
// Occurred is then the one field left to fill.
AlertRow::AlertRow(const TKAlertHistory& entry) : AlertRow(static_cast<const TKAlert&>(entry))
{
    Occurred = entry.OccurredTime;
}

AlertListModel::AlertListModel(Kind kind, QObject* parent)
    : ListModel<AlertRow>(columns(kind), parent), m_kind(kind)
{
    // Sets newest first as the starting order, before there are rows.
    sort(cDate, Qt::DescendingOrder);
}

void AlertListModel::SetAlerts(const TKAlertList& list)
{
    QList<AlertRow> rows;
    rows.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        rows.append(AlertRow(*list.Alerts(i)));
    setRows(std::move(rows));
}

void AlertListModel::SetHistory(const TKAlertHistoryList& list)
{
    QList<AlertRow> rows;
    rows.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        rows.append(AlertRow(*list.Histories(i)));
    setRows(std::move(rows));
}

void AlertListModel::setRows(QList<AlertRow> rows)
{
    SetRowList(std::move(rows));
}

void AlertListModel::FitColumns(QHeaderView* header) const
{
    const QFontMetrics metrics(header->font());
    // Widens a column to its longest possible text and does not narrow it. With 40 extra pixels, a
    // 60 pixel text turns a 70 pixel column into 100, while a 25 pixel text leaves it at 70.
    const auto fit = [&](int column, int first, int last, QString (*text)(int), int extra) {
        int width = header->sectionSize(column);
        for (int i = first; i <= last; ++i)
            width = std::max(width, metrics.horizontalAdvance(text(i)) + extra);
        header->resizeSection(column, width);
    };
    // The level's picture and text; the type's text, with the cell's margins.
    fit(cLevel, lvInfo, lvCritical, &AlertLevelText, 16 + 24);
    // Measures every type name from the first to the last constant, not just those in the rows, so
    // the width holds when the rows change.
    fit(cType, atPerformance, atDisk, &AlertTypeText, 20);
}

const AlertRow& AlertListModel::Row(int row) const
{
    // Between the steps of a refresh a view may ask about a row the old records still back.
    static const AlertRow none;
    // Translates the displayed position into a stored one. A result outside the stored rows gives
    // the shared empty record, so the returned reference is valid in either case.
    const int stored = StoredOfRow(row);
    return stored >= 0 && stored < StoredRows().size() ? StoredRow(stored) : none;
}

ListKey AlertListModel::Key(const AlertRow& row) const
{
    // A definition is its name and creation time; an occurrence adds when it fired.
    QString key = row.Name + QChar(0x1F) + exact(row.Created);
    // An alert that fired twice has the same name and creation time in both rows; the occurrence
    // time keeps their keys apart.
    if (m_kind == History)
        key += QChar(0x1F) + exact(row.Occurred);
    return key;
}

QString AlertListModel::Text(int stored, int column) const
{
    const AlertRow& r = StoredRow(stored);
    switch (column) {
    case cLevel:
        return AlertLevelText(r.Level);
    case cType:
        return AlertTypeText(r.Type);
    case cName:
        return r.Name;
    case cDate:
        return FormatDateTime(DaysToDateTime(m_kind == History ? r.Occurred : r.Created));
    case cDescription:
        return r.Description;
    default:
        return {};
    }
}

// Level, type and date are compared as numbers. By text, Critical would come before Info, and
// dates would follow their display format instead of time.
QVariant AlertListModel::SortValue(int stored, int column) const
{
    const AlertRow& r = StoredRow(stored);
    switch (column) {
    case cLevel:
        return r.Level;
    case cType:
        return r.Type;
    case cDate:
        return m_kind == History ? r.Occurred : r.Created;
    // Name and description sort by the text they show.
    default:
        return Text(stored, column);
    }
}

QVariant AlertListModel::data(const QModelIndex& index, int role) const
{
    // The row is tested against the present count, because a view may still hold an index from
    // before the list shrank.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AlertRow& r = Row(index.row());
    switch (role) {
    case Qt::DecorationRole:
        return index.column() == cLevel ? QVariant(AlertLevelIcon(r.Level)) : QVariant();
    case Qt::FontRole:
        // Disabled definitions are struck out here and greyed under ForegroundRole. History rows
        // skip both, as they describe something that has already happened.
        if (m_kind == Alerts && !r.Enabled) {
            QFont struck = QApplication::font();
            struck.setStrikeOut(true);
            return struck;
        }
        return {};
    case Qt::ForegroundRole:
        if (m_kind == Alerts && !r.Enabled)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        // Derives the text colour from the same level colour that BackgroundRole paints. The two
        // branches need the same range test, or text chosen for one background could land on
        // another.
        if (m_kind == History) {
            const TKColorList& colors = DisplayOptions()->Alerts.LevelColors;
            if (r.Level >= 0 && r.Level < colors.Count())
                return ReadableTextOn(ColorFromRGB(colors.Get(r.Level)));
        }
        return {};
    case Qt::BackgroundRole:
        if (m_kind == History) {
            const TKColorList& colors = DisplayOptions()->Alerts.LevelColors;
            // A level outside the colour list gets no colour of its own, and the view's default
            // background applies.
            if (r.Level >= 0 && r.Level < colors.Count())
                return ColorFromRGB(colors.Get(r.Level));
        }
        return {};
    default:
        return ListModel<AlertRow>::data(index, role);
    }
}

} // namespace korva
