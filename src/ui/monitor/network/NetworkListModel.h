#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

namespace korva {

// Counter i (0..9, in reply order: received bytes, packets, errors, drops, FIFO errors, then
// the same five sent) minus its value in the previous reply; 0 on an interface's first reply.
int64_t NetDevDelta(const TKNetDeviceStatItem& record, int i);

class NetworkListModel : public ListModel<TKNetDeviceStatItem> {
    Q_DECLARE_TR_FUNCTIONS(NetworkListModel)

public:
    NetworkListModel();

protected:
    ListKey Key(const TKNetDeviceStatItem& row) const override;
    QString Text(int stored, int column) const override;
    QVariant SortValue(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

} // namespace korva
