#pragma once

// Performance history: samples of one data kind, each a timestamp and the records of that kind
// at that moment, as the agent's "report" reply and the .pmd files carry them.

#include "protocol/KTypes.h"

#include <QDateTime>

#include <cstdint>
#include <variant>

namespace korva {

enum class TKPmdKind : uint8_t {
    pkLoad = 0,
    pkCpu = 1,
    pkMemory = 2,
    pkDisk = 3,
    pkNetwork = 4,
    pkProcess = 5,
    pkNone = 255,
};

// "sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"; empty for any other kind.
QByteArray PmdKindKeyword(TKPmdKind kind);
// Exact and case-sensitive; any other word gives pkNone.
TKPmdKind PmdKindOfKeyword(std::string_view keyword);

// "yyyymmdd hh:mm:ss"; the parse raises "Invalid pmd timestamp format".
QByteArray FormatPmdTimestamp(const QDateTime& time);
QDateTime ParsePmdTimestamp(std::string_view line);

using TKPmdRecords = std::variant<std::monostate, TKLoadAvgItems, TKCpuStatPItems,
                                  TKMemoryStatItems, TKDiskPartitionItems, TKNetDeviceStatItems>;

class TKPmd {
public:
    TKPmd();
    explicit TKPmd(TKPmdKind kind);
    TKPmd(TKPmdKind kind, const QDateTime& timestamp);

    TKPmdKind Kind() const { return m_kind; }
    // Drops the old records and starts an empty collection of the new kind.
    void SetKind(TKPmdKind kind);
    bool IsEmpty() const;

    QDateTime Timestamp;
    TKPmdRecords Records;

    // Line 0 of the block is the timestamp; the kind's record parser reads the lines after it.
    void LoadFromBlock(const TKLines& block);
    // Timestamp line, record lines, one empty line.
    void SaveToLines(TKLines& out) const;

private:
    TKPmdKind m_kind = TKPmdKind::pkNone;
};

class TKPmdList {
public:
    TKPmdKind Kind() const { return m_kind; }
    // A different kind drops the samples.
    void SetKind(TKPmdKind kind);
    bool IsEmpty() const { return m_kind == TKPmdKind::pkNone && m_samples.isEmpty(); }
    int Count() const { return int(m_samples.size()); }
    const TKPmd& operator[](int i) const { return m_samples[i]; }
    void Clear();
    void Assign(const TKPmdList& other) { *this = other; }
    void Append(const TKPmd& sample);
    void Append(TKPmd&& sample) { m_samples.append(std::move(sample)); }

    // The keyword line, then blocks separated by empty lines; the text's last line is never
    // read. Raises "Invalid report response format" when line 0 is no keyword.
    void LoadFromLines(const TKLines& lines);
    void SaveToLines(TKLines& out) const;

private:
    TKPmdKind m_kind = TKPmdKind::pkNone;
    QList<TKPmd> m_samples;
};

// The per-kind lists of one report run, and the .pmd file that stores them: the list texts one
// after the other, CR LF line ends.
class TKPmdLists {
public:
    int Count() const { return int(m_lists.size()); }
    const TKPmdList& operator[](int i) const { return m_lists[i]; }
    TKPmdList& operator[](int i) { return m_lists[i]; }
    void Add(const TKPmdList& list) { m_lists.append(list); }
    TKPmdList& NewList() { return m_lists.emplace_back(); }
    void Clear() { m_lists.clear(); }
    void RemoveLast() { m_lists.removeLast(); }

    void SaveToLines(TKLines& out) const;
    // A section ends at two empty lines (the first belongs to it), at the end of the file, or
    // where a keyword line follows an empty line: that is how a list without samples, written
    // as its keyword and one empty line, is kept apart from the next. Such a section reads as
    // an empty list of its kind. A section that does not parse is dropped.
    void LoadFromLines(const TKLines& lines);
    // Raises the file's errors.
    void LoadFromFile(const QString& fileName);
    // Replaces the file atomically.
    void SaveToFile(const QString& fileName) const;

private:
    QList<TKPmdList> m_lists;
};

} // namespace korva
