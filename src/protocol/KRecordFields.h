#pragma once

// Every record as a list of named values, the names being the record's field names. Used to
// print records (korva-cli tables and JSON) without knowing each record type.

#include "protocol/KTypes.h"
#include "sessions/KSysLogMsg.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace korva {

using TKNamedValues = QList<QPair<QString, QVariant>>;

TKNamedValues RecordFields(const TKLoadAvg& r);
TKNamedValues RecordFields(const TKCpuInfoItem& r);
TKNamedValues RecordFields(const TKCpuStatItem& r);
TKNamedValues RecordFields(const TKCpuStatPItem& r);
TKNamedValues RecordFields(const TKMemoryStat& r);
TKNamedValues RecordFields(const TKModuleItem& r);
TKNamedValues RecordFields(const TKDiskPartitionItem& r);
TKNamedValues RecordFields(const TKDiskPartitionInfoItem& r);
TKNamedValues RecordFields(const TKDiskPartitionUseItem& r);
TKNamedValues RecordFields(const TKDiskPartitionStatItem& r);
TKNamedValues RecordFields(const TKNetDeviceStatItem& r);
TKNamedValues RecordFields(const TKProcessStatItem& r);
TKNamedValues RecordFields(const TKFloppyDeviceInfo& r);
TKNamedValues RecordFields(const TKInputDeviceInfoItem& r);
TKNamedValues RecordFields(const TKIoportDeviceInfoItem& r);
TKNamedValues RecordFields(const TKPciDeviceInfoItem& r);
TKNamedValues RecordFields(const TKSysLogMessageItem& r);

template <typename List> QList<TKNamedValues> ListFields(const List& list)
{
    QList<TKNamedValues> rows;
    for (const auto& record : list)
        rows.append(RecordFields(record));
    return rows;
}

// Record texts are the agent's bytes; they are shown as UTF-8.
QString RecordText(const TKText& text);
QJsonObject RecordToJson(const TKNamedValues& fields);

} // namespace korva
