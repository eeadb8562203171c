#pragma once

#include "alerts/KAlerts.h"
#include "ui/widgets/ListModel.h"

#include <QHash>

class QHeaderView;
#include <QString>

namespace korva {

// One alert, or one alert as it fired, as a list row shows it.
struct AlertRow {
    bool Enabled = true;
    int Level = 0;
    int Type = 0;
    QString Name;
    QString Description;
    double Created = 0;
    double Occurred = 0;

    AlertRow() = default;
    explicit AlertRow(const TKAlert& alert);
    explicit AlertRow(const TKAlertHistory& entry);
};

// The rows of a host's alerts, or of its alert history: level (with its picture), type, name,
// creation or occurrence date and description, newest first. Disabled alerts read grey and
// struck through; history rows lie on their level's colour from the options.
class AlertListModel : public ListModel<AlertRow> {
    Q_OBJECT
public:
    enum Kind { Alerts, History };
    enum Column { cLevel, cType, cName, cDate, cDescription };

    explicit AlertListModel(Kind kind, QObject* parent = nullptr);

    void SetAlerts(const TKAlertList& list);
    void SetHistory(const TKAlertHistoryList& list);
    Kind ListKind() const { return m_kind; }
    // The row shown at this place.
    const AlertRow& Row(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Widens the level and type columns to their longest texts in the header's font.
    void FitColumns(QHeaderView* header) const;

protected:
    ListKey Key(const AlertRow& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;

private:
    void setRows(QList<AlertRow> rows);

    Kind m_kind;
    // Row key -> stored row, as the rows were last set.
};

} // namespace korva
