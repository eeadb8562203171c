/*
 * A list model over processor records, whose overrides give the base model each row's identity,
 * its cell texts and its sort order. The int arguments called stored, a and b index m_rows
 * directly.
 */
#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

namespace korva {

class CpuListModel : public ListModel<TKCpuStatPItem> {
    Q_DECLARE_TR_FUNCTIONS(CpuListModel)

public:
    CpuListModel();

protected:
    ListKey Key(const TKCpuStatPItem& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
