#pragma once

#include "reports/KReports.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

// What a row of the report list shows of a definition, and the pair that finds it again.
struct ReportRow {
    QString DisplayName;
    double StartDate = 0;
    double StopDate = 0;
    double Created = 0;
};

// "Name", "Begin Date", "End Date", "Modified": newest first until the user sorts otherwise.
class ReportListModel : public ListModel<ReportRow> {
    Q_DECLARE_TR_FUNCTIONS(ReportListModel)

public:
    ReportListModel();

    // One row per definition of the list (none: no rows).
    void SetReports(const TKReportList* list);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The definition a shown row stands for.
    ReportRow Row(int row) const;

protected:
    ListKey Key(const ReportRow& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
