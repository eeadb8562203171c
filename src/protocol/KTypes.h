#pragma once

// The monitoring records an agent's replies turn into, their lists, parsers and writers.

#include "KFields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <string>
#include <string_view>

#include <algorithm>
#include <array>
#include <cstdint>

namespace korva {

// A list owns its records by value; copying a list is a deep copy (Qt's implicit sharing makes
// the copy cheap until one side changes).
template <typename T> class TKRecordList {
public:
    using Item = T;

    T& Add() { return m_items.emplace_back(); }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }
    const T& At(int i) const { return m_items.at(i); }
    void Clear() { m_items.clear(); }
    void Delete(int i) { m_items.removeAt(i); }
    void Assign(const TKRecordList& other) { m_items = other.m_items; }
    void Append(const T& item) { m_items.append(item); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    bool operator==(const TKRecordList& other) const { return m_items == other.m_items; }

protected:
    // The list parser: line 0 is never a record; a line whose field count T refuses or whose
    // fields do not convert is dropped. Nothing leaves it.
    void ParseRecords(const TKLines& lines)
    {
        m_items.clear();
        m_items.reserve(std::max<qsizetype>(lines.size() - 1, 0)); // line 0 is no record
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const TKFields fields(lines[i]);
            if (!T::AcceptsFieldCount(fields.count()))
                continue;
            if (!m_items.emplace_back().LoadFields(fields))
                m_items.removeLast();
        }
    }

    QList<T> m_items;
};

// How far a counter moved from previous to current: 0 when it went back (a reset, a wrap) or
// either figure is negative, so whatever an agent sends never becomes a negative rate or an
// overflow.
int64_t CounterDelta(int64_t previous, int64_t current);

// --- load averages ------------------------------------------------------------------------

struct TKLoadAvg {
    double Load1 = 0;
    double Load5 = 0;
    double Load15 = 0;

    // Raises "invalid sload format" unless the line has exactly three fields.
    void LoadFromLine(std::string_view line);
    TKText SaveToLine() const;
    bool operator==(const TKLoadAvg&) const = default;
};

class TKLoadAvgItems : public TKRecordList<TKLoadAvg> {
public:
    // History form: one record per line from line 1 on; bad lines are dropped.
    void LoadFromLines(const TKLines& lines);
    void SaveToLines(TKLines& out) const;
};

// --- processors -----------------------------------------------------------------------------

struct TKCpuInfoItem {
    int32_t Processor = 0;
    TKText VendorId, CpuFamily, Model, ModelName, Stepping, CpuMHz, CacheSize, FdivBug, HltBug,
        F00fBug, ComaBug, Fpu, FpuException, CpuidLevel, Wp, Flags, Bogomips;

    static bool AcceptsFieldCount(int n) { return n >= 18; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKCpuInfoItem&) const = default;
};

class TKCpuInfoItems : public TKRecordList<TKCpuInfoItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKCpuStatItem {
    int32_t Processor = 0;
    uint32_t Counter1 = 0, Counter2 = 0, Counter3 = 0, Counter4 = 0;

    static bool AcceptsFieldCount(int n) { return n >= 5; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKCpuStatItem&) const = default;
};

class TKCpuStatItems : public TKRecordList<TKCpuStatItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKCpuStatPItem {
    int32_t Processor = 0; // -1: all processors together
    double User = 0, Nice = 0, System = 0, Idle = 0;

    // User, nice, system and idle by their place, as lists and charts show them in turn.
    double Share(int i) const { return i == 0 ? User : i == 1 ? Nice : i == 2 ? System : Idle; }

    static bool AcceptsFieldCount(int n) { return n >= 5; }
    bool LoadFields(const TKFields& f);
    TKText SaveToLine() const;
    bool operator==(const TKCpuStatPItem&) const = default;
};

class TKCpuStatPItems : public TKRecordList<TKCpuStatPItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
    void LoadFromLines(const TKLines& lines) { ParseRecords(lines); }
    void SaveToLines(TKLines& out) const;
    int IndexOfProcessor(int32_t processor) const;
};

// --- memory ---------------------------------------------------------------------------------

struct TKMemoryStat {
    static constexpr int kValueCount = 22;
    std::array<int64_t, kValueCount> Values{};

    int64_t MemTotal() const { return Values[0]; }
    int64_t MemFree() const { return Values[1]; }
    int64_t Buffers() const { return Values[2]; }
    int64_t Cached() const { return Values[3]; }
    int64_t SwapTotal() const { return Values[11]; }
    int64_t SwapFree() const { return Values[12]; }
    int64_t VmTotal() const { return Values[19]; }
    int64_t VmUsed() const { return Values[20]; }

    // Memory in use as `free` counts it: what is neither free nor buffers and page cache, which
    // the kernel hands back on demand. The record carries no MemAvailable, so this is the rule,
    // within 0..MemTotal. Every "used memory" figure of the console is this one.
    int64_t MemUsed() const;
    // What programs can still have: MemTotal - MemUsed.
    int64_t MemAvailable() const;
    // Physical memory split into used, buffers and cache, and free; the three add up to
    // MemTotal (0 for a negative total), whatever the record holds.
    std::array<int64_t, 3> MemParts() const;
    // MemUsed as a percentage of MemTotal, 0 without a total.
    double MemUsedPercent() const;
    int64_t SwapUsed() const; // within 0..SwapTotal
    double SwapUsedPercent() const;

    // Raises "Invalid memory data format" unless the line has exactly 22 fields; values 0 to 12
    // of a line with more than 12 fields are taken before that check.
    void LoadFromLine(std::string_view line);
    TKText SaveToLine() const;
    bool operator==(const TKMemoryStat&) const = default;
};

class TKMemoryStatItems : public TKRecordList<TKMemoryStat> {
public:
    void LoadFromLines(const TKLines& lines);
    void SaveToLines(TKLines& out) const;
};

// --- modules --------------------------------------------------------------------------------

struct TKModuleItem {
    TKText Name;
    int32_t Size = 0;
    int32_t UsedBy = 0;
    TKText Description;

    static bool AcceptsFieldCount(int n) { return n == 4; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKModuleItem&) const = default;
};

class TKModuleItems : public TKRecordList<TKModuleItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

// --- partitions -----------------------------------------------------------------------------

struct TKDiskPartitionItem {
    TKText FileSystem, Mount, FileType;
    int32_t Major = 0, Minor = 0;
    int64_t BBlocks = 0, BSize = 0, BFree = 0, BAvail = 0;
    int64_t Rio = 0, Rmerge = 0, Rsect = 0, Ruse = 0;
    int64_t Wio = 0, Wmerge = 0, Wsect = 0, Wuse = 0;
    int64_t Running = 0, Use = 0, Aveq = 0;
    // Derived from the block counts after every parse.
    int64_t Size = -1, Used = -1, Avail = -1;
    int32_t UsePercent = 0;
    // The read and write counters of the same partition one sample earlier, when known.
    int64_t PrevRio = 0, PrevWio = 0;
    bool HasPrevious = false;

    static bool AcceptsFieldCount(int n) { return n == 20; }
    bool LoadFields(const TKFields& f);
    TKText SaveToLine() const;
    // Reads and writes issued since the previous sample: 0 without one, and 0 when a counter
    // went back (the host restarted), never a negative or wrapped count.
    int64_t ReadsIssued() const;
    int64_t WritesIssued() const;
    bool operator==(const TKDiskPartitionItem&) const = default;
};

class TKDiskPartitionItems : public TKRecordList<TKDiskPartitionItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
    void SaveToLines(TKLines& out) const;
    int IndexOfDevice(int32_t major, int32_t minor) const;
    // hint: where the mount was last found; lists keep their order from poll to poll.
    int IndexOfMount(std::string_view mount, int hint = -1) const;
    // Each record takes its previous I/O counters from the record of before with the same mount
    // point and device; a partition new since then has none.
    void TakePreviousFrom(const TKDiskPartitionItems& before);
};

struct TKDiskPartitionInfoItem {
    int32_t Major = 0, Minor = 0;
    TKText Field2, Field3, Field4, Field5;

    static bool AcceptsFieldCount(int n) { return n == 6; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKDiskPartitionInfoItem&) const = default;
};

class TKDiskPartitionInfoItems : public TKRecordList<TKDiskPartitionInfoItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKDiskPartitionUseItem {
    TKText Name;
    std::array<int64_t, 4> Values{};

    static bool AcceptsFieldCount(int n) { return n == 5; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKDiskPartitionUseItem&) const = default;
};

class TKDiskPartitionUseItems : public TKRecordList<TKDiskPartitionUseItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKDiskPartitionStatItem {
    int32_t Major = 0, Minor = 0;
    std::array<int64_t, 9> Values{};

    static bool AcceptsFieldCount(int n) { return n == 11; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKDiskPartitionStatItem&) const = default;
};

class TKDiskPartitionStatItems : public TKRecordList<TKDiskPartitionStatItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

// --- network --------------------------------------------------------------------------------

struct TKNetDeviceStatItem {
    TKText Name;
    int64_t RBytes = 0, RPackets = 0, RErrs = 0, RDrop = 0, RFifo = 0;
    int64_t SBytes = 0, SPackets = 0, SErrs = 0, SDrop = 0, SFifo = 0;
    int64_t PrevRBytes = 0, PrevRPackets = 0, PrevRErrs = 0, PrevRDrop = 0, PrevRFifo = 0;
    int64_t PrevSBytes = 0, PrevSPackets = 0, PrevSErrs = 0, PrevSDrop = 0, PrevSFifo = 0;
    bool HasPrevious = false;

    static bool AcceptsFieldCount(int n) { return n == 11; }
    bool LoadFields(const TKFields& f);
    // The previous-sample counters take the current counters of other.
    void TakePreviousFrom(const TKNetDeviceStatItem& other);
    // The change of counter i since the previous sample (the whole counter without one), in
    // the order RBytes, RPackets, RErrs, RDrop, RFifo, SBytes, SPackets, SErrs, SDrop, SFifo.
    int64_t Delta(int i) const;
    TKText SaveToLine() const;
    bool operator==(const TKNetDeviceStatItem&) const = default;
};

class TKNetDeviceStatItems : public TKRecordList<TKNetDeviceStatItem> {
public:
    // The list's own earlier content is the previous sample: counters of an interface found
    // there become the new record's previous counters, others take their own (difference 0).
    void LoadFromReply(const TKLines& lines);
    void SaveToLines(TKLines& out) const;
    // hint: where the interface was last found; lists keep their order from poll to poll.
    int IndexOfName(std::string_view name, int hint = -1) const;
};

// --- processes ------------------------------------------------------------------------------

struct TKProcessStatItem {
    int32_t Pid = 0, PPid = 0;
    TKText UserName;
    int32_t Priority = 0, NiceLevel = 0;
    int64_t Virt = 0, Res = 0, Shr = 0;
    char State = 0;
    float CpuPercent = 0, MemPercent = 0;
    TKText Time;
    TKText Command; // shown, and the process name the look-ups and process alerts use

    const TKText& ProcessName() const { return Command; }

    static bool AcceptsFieldCount(int n) { return n == 13; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKProcessStatItem&) const = default;
};

class TKProcessStatItems : public TKRecordList<TKProcessStatItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
    int IndexOfName(std::string_view name) const;
    int CountByName(std::string_view name) const;
};

// --- devices --------------------------------------------------------------------------------

struct TKFloppyDeviceInfo {
    int32_t Count = 0;
    TKText Type0, Type1;

    // Not cleared first: every line of exactly three fields overwrites, the last one wins.
    void LoadFromReply(const TKLines& lines);
    bool operator==(const TKFloppyDeviceInfo&) const = default;
};

struct TKInputDeviceInfoItem {
    TKText Bus, Field1, Field2, Field3, Name, Phys, Handlers;
    int32_t EV = 0;
    TKText Key;
    int32_t MSC = 0, LED = 0, Field11 = 0;

    static bool AcceptsFieldCount(int n) { return n == 12; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKInputDeviceInfoItem&) const = default;
};

class TKInputDeviceInfoItems : public TKRecordList<TKInputDeviceInfoItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKIoportDeviceInfoItem {
    TKText Range, Name;

    static bool AcceptsFieldCount(int n) { return n == 2; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKIoportDeviceInfoItem&) const = default;
};

class TKIoportDeviceInfoItems : public TKRecordList<TKIoportDeviceInfoItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

struct TKPciDeviceInfoItem {
    int64_t Bus = 0, Device = 0, Function = 0;
    TKText Description;

    static bool AcceptsFieldCount(int n) { return n == 4; }
    bool LoadFields(const TKFields& f);
    bool operator==(const TKPciDeviceInfoItem&) const = default;
};

class TKPciDeviceInfoItems : public TKRecordList<TKPciDeviceInfoItem> {
public:
    void LoadFromReply(const TKLines& lines) { ParseRecords(lines); }
};

// --- full command lines -----------------------------------------------------------------

// What pcmdline answered: the full command line of each process it listed, by PID. An agent
// that predates the command refuses it as unknown; then Known is false and a caller shows the
// command name of the process list instead.
struct TKCommandLines {
    bool Known = false;
    QHash<int32_t, QString> Lines;

    // A reply of code and text lines (the heading first). 200 with "PID<TAB>line" records; 500
    // or 502 (an unknown command) leaves it unknown. Records that do not parse are dropped, and
    // a control character left in a line is shown as U+FFFD: nothing from an agent reaches a
    // terminal as a control sequence.
    void LoadFromReply(int code, const TKLines& lines);
    // Whether the code is an agent's refusal of a command it does not know.
    static bool IsUnknownCommand(int code) { return code == 500 || code == 502; }
    // The full command line of pid, else shortName.
    QString Of(int32_t pid, const QString& shortName) const
    {
        const auto it = Lines.constFind(pid);
        return it == Lines.constEnd() ? shortName : *it;
    }
    bool operator==(const TKCommandLines&) const = default;
};

} // namespace korva

// Records of plain values may be moved as raw memory.
Q_DECLARE_TYPEINFO(korva::TKLoadAvg, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(korva::TKCpuStatItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(korva::TKCpuStatPItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(korva::TKMemoryStat, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(korva::TKDiskPartitionStatItem, Q_RELOCATABLE_TYPE);
