/*
 * Declares the list model for module records, whose overrides give the ListModel base each row's
 * key, cell text, sort value and ordering.
 */
#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>

namespace korva {

class ModuleListModel : public ListModel<TKModuleItem> {
    Q_DECLARE_TR_FUNCTIONS(ModuleListModel)

public:
    ModuleListModel();

protected:
    ListKey Key(const TKModuleItem& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
