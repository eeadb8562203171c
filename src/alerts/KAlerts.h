#pragma once

// Alert definitions: the bounds (ranges), the five conditions an alert owns and their tests
// against the monitoring records, and the two stored lists of a host: its alerts and the
// history of the alerts that fired.

#include "config/KHosts.h"
#include "protocol/KTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korva {

enum TKAlertSign : int8_t {
    asIgnore = -3,
    asLess = -2,
    asLessEqual = -1,
    asEqual = 0,
    asGreaterEqual = 1,
    asGreater = 2,
};
// "Ignore", "<", "<=", "=", ">=", ">"; empty for any other code.
QString AlertSignText(int sign);

// A bound: Start StartSign value StopSign Stop, e.g. 10 < value <= 90. Stored as a 32-byte
// block whose layout is part of the files.
struct TKAlertRange {
    static constexpr int kSize = 32;

    bool Enabled = true;
    int64_t Start = 0;
    int8_t StartSign = asEqual;
    int8_t StopSign = asEqual;
    int64_t Stop = 0;

    // A disabled range gives whenDisabled; a side with Ignore or an unknown sign never holds;
    // with an Ignore side the range is one-sided (either side), otherwise both sides must hold.
    bool TestInt(int64_t value, bool whenDisabled) const;
    bool TestFloat(double value, bool whenDisabled) const;
    // Enabled and at least one side in use: the range counts when a condition combines ranges.
    bool TakesPart() const;

    void LoadFromStream(TKStream& stream);
    void SaveToStream(TKStream& stream) const;
    bool operator==(const TKAlertRange&) const = default;
};

// "left label right", e.g. "10 < Cpu Usage <= 90"; empty when the range is disabled or both
// sides are Ignore.
QString AlertRangeText(const TKAlertRange& range, const QString& label);

enum TKAlertType : uint8_t { atPerformance = 0, atProcess = 1, atDisk = 2 };
enum TKAlertLevel : uint8_t { lvInfo = 0, lvMinor = 1, lvMajor = 2, lvCritical = 3 };
// Bit numbers of the performance sources.
enum TKAlertSource : int { srcCpu = 0, srcMemory = 1, srcDiskIO = 2, srcNetwork = 3 };
using TKAlertSources = uint8_t;
constexpr TKAlertSources AlertSourceBit(TKAlertSource source)
{
    return TKAlertSources(1u << source);
}

// "Performance", "Process", "Disk"; empty for other values.
QString AlertTypeText(int type);
// "Info" … "Critical", and the long forms "Information alert" … "Critical alert".
QString AlertLevelText(int level);
QString AlertLevelLongText(int level);
// "Cpu Usage", "Memory Usage", "Disk Usage", "Network Usage".
QString AlertSourceText(int source);

struct TKCpuCondition {
    // Only Total is tested; the reserved ranges are carried through unchanged.
    TKAlertRange Total, Reserved1, Reserved2, Reserved3;

    // The user percentage of the first record; false with fewer than two records.
    bool Test(const TKCpuStatPItems& records) const;
    void Assign(const TKCpuCondition* source);
};

struct TKMemoryCondition {
    // Used percentages: physical memory without buffers and page cache, as the record's
    // MemUsedPercent and SwapUsedPercent count them.
    TKAlertRange Physical, Swap;

    bool Test(const TKMemoryStat& record) const;
    void Assign(const TKMemoryCondition* source);
};

struct TKDiskPartitionCondition {
    int32_t Major = 0, Minor = 0; // identify the partition record
    QString Mount;                // only shown
    TKAlertRange ReadRange, UsageRange, WriteRange;

    // Against the record with our device numbers; false when there is none.
    bool TestIO(const TKDiskPartitionItems& records) const;
    bool TestUsage(const TKDiskPartitionItems& records) const;
    void Assign(const TKDiskPartitionCondition* source);
    bool operator==(const TKDiskPartitionCondition&) const = default;
};

class TKDiskCondition {
public:
    int Count() const { return int(m_partitions.size()); }
    TKDiskPartitionCondition* Partitions(int i) const { return m_partitions.at(i).get(); }
    TKDiskPartitionCondition* AddPartition();
    void ClearPartitions() { m_partitions.clear(); }
    // Rebuilds the list from source's; raises for no source or this one.
    void Assign(const TKDiskCondition* source);
    bool operator==(const TKDiskCondition& other) const;

private:
    std::vector<std::unique_ptr<TKDiskPartitionCondition>> m_partitions;
};

struct TKNetworkCondition {
    QString InterfaceName;
    TKAlertRange Received, Sent; // bytes since the previous sample

    bool Test(const TKNetDeviceStatItems& records) const;
    void Assign(const TKNetworkCondition* source);
};

struct TKProcessCondition {
    QString ProcessName;
    bool NotifyZombie = false;
    // Only whether each sign is Ignore counts: a used start side is a minimum, a used stop
    // side a maximum of running processes.
    TKAlertRange RunningCount;

    bool Test(const TKProcessStatItems& records) const;
    void Assign(const TKProcessCondition* source);
};

class TKAlert : public TKSerializeObjectBase {
public:
    TKAlert();

    bool Enabled() const { return m_enabled; }
    const QString& DisplayName() const { return m_displayName; }
    const QString& Description() const { return m_description; }
    TKAlertType AlertType() const { return m_alertType; }
    TKAlertLevel Level() const { return m_level; }
    TKAlertSources Sources() const { return m_sources; }
    bool HasSource(TKAlertSource source) const { return m_sources & AlertSourceBit(source); }
    // Days since 1899-12-30; with the name it identifies the definition.
    double Created() const { return m_created; }

    // Each tells the owning list only about a real change.
    void SetEnabled(bool value);
    void SetDisplayName(const QString& value);
    void SetDescription(const QString& value);
    void SetAlertType(TKAlertType value);
    void SetLevel(TKAlertLevel value);
    void SetSources(TKAlertSources value);
    void SetCreated(double value);

    TKCpuCondition CpuCondition;
    TKMemoryCondition MemoryCondition;
    TKDiskCondition DiskCondition;
    TKNetworkCondition NetworkCondition;
    TKProcessCondition ProcessCondition;

    QString ClassName() const override { return QStringLiteral("TKAlert"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;

private:
    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

    bool m_enabled = true;
    QString m_displayName;
    QString m_description;
    TKAlertType m_alertType = atPerformance;
    TKAlertLevel m_level = lvInfo;
    TKAlertSources m_sources = 0;
    double m_created;
};

class TKAlertHistory : public TKAlert {
public:
    TKAlertHistory();

    double OccurredTime; // days since 1899-12-30; now when made
    bool Seen = false;

    QString ClassName() const override { return QStringLiteral("TKAlertHistory"); }
    void AssignTo(TKSerializeObjectBase* dest) const override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;
};

class TKAlertList : public TKHostSerializerList {
public:
    TKAlertList();

    TKAlert* Alerts(int i) const { return static_cast<TKAlert*>(Items(i)); }
    int IndexOfCreated(double created) const;
    // The name compares case-sensitively.
    int IndexOfAlert(const QString& name, double created) const;
};

class TKAlertHistoryList : public TKHostSerializerList {
public:
    TKAlertHistoryList();

    double FirstStamp;  // now when made; kept and stored, otherwise unused
    double SecondStamp; // likewise

    TKAlertHistory* Histories(int i) const { return static_cast<TKAlertHistory*>(Items(i)); }
    int IndexOfHistory(const QString& name, double created, double occurred) const;

    void Assign(const TKSerializerList* source) override;

protected:
    void ReadExtra(TKStream& stream) override;
    void WriteExtra(TKStream& stream) const override;
};

} // namespace korva
