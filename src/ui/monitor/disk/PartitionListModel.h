#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

// A list row: the record, and the sizes and use percent as shown, worked out once.
struct PartitionRow {
    explicit PartitionRow(const TKDiskPartitionItem& record);
    TKDiskPartitionItem Record;
    QString SizeText, UsedText, AvailText, UseText;
};

class PartitionListModel : public ListModel<PartitionRow> {
    Q_DECLARE_TR_FUNCTIONS(PartitionListModel)

public:
    PartitionListModel();

protected:
    ListKey Key(const PartitionRow& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
