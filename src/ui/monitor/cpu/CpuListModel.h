#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QString>

namespace korva {

class CpuListModel : public ListModel<TKCpuStatPItem> {
public:
    CpuListModel();

protected:
    QString Key(const TKCpuStatPItem& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
