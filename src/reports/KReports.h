#pragma once

// Report definitions: a period and the data kinds to fetch for one host, and the host's stored
// list of them.

#include "config/KHosts.h"
#include "reports/KPmd.h"

namespace korva {

// Bit n: TKPmdKind n (0 to 5).
using TKPmdKinds = uint8_t;
constexpr TKPmdKinds PmdKindBit(TKPmdKind kind)
{
    return TKPmdKinds(1u << uint8_t(kind));
}

// "Average System Load", "Average Cpu Usage", "Average Memory Usage", "Average Disk Usage",
// "Average Network Device Usage", "Process"; empty for other kinds.
QString ReportKindText(TKPmdKind kind);

class TKReport : public TKSerializeObjectBase {
public:
    TKReport();

    QString DisplayName;
    int32_t Delivery = 0;   // kept as stored
    int32_t FileFormat = 0; // kept as stored
    QString FileName;       // kept as stored
    // Days since 1899-12-30. Only the dates of the period are sent to the agent; Created
    // identifies the definition with its name and names its data file.
    double StartDate;
    double StopDate;
    double Created;
    TKPmdKinds Kinds = 0;

    bool HasKind(TKPmdKind kind) const { return Kinds & PmdKindBit(kind); }

    QString ClassName() const override { return QStringLiteral("TKReport"); }
    QString GetName() const override { return QStringLiteral("Report Item"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    // Streams of version 1 have no "sload" flag.
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKReportList : public TKHostSerializerList {
public:
    TKReportList();

    TKReport* Reports(int i) const { return static_cast<TKReport*>(Items(i)); }
    // The name compares case-sensitively; -1 when there is none.
    int IndexOfReport(const QString& name, double created) const;
};

} // namespace korva
