#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QString>
#include <QVariant>

class QModelIndex;

namespace korva {

struct ProcessRow {
    explicit ProcessRow(const TKProcessStatItem& r);
    TKProcessStatItem Process;
    // The values the "%CPU" and "%MEM" cells show, read once per refresh for the sort.
    double Cpu;
    double Mem;
};

class ProcessListModel : public ListModel<ProcessRow> {
public:
    ProcessListModel();
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    ListKey Key(const ProcessRow& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
    QVariant Foreground(int stored) const override;
};

} // namespace korva
