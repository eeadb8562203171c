#pragma once

// One line of a remote log file, parsed into time stamp, host, program, process and message,
// and the list one "syslog" reply fills.

#include "protocol/KFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>

namespace korva {

struct TKSysLogMsgPart {
    QByteArray Text;    // everything after the host name
    QByteArray Program; // the tag without "[pid]" and without a leading path
    bool Bracketed = false;
    int32_t Pid = 0; // -1 when the bracketed text is no number
    bool PidValid = false;
    QByteArray Message; // after the first colon, the blank after it included

    bool operator==(const TKSysLogMsgPart&) const = default;
};

class TKSysLogMessageItem {
public:
    TKSysLogMessageItem();

    void SetRawLine(const QByteArray& line);

    QByteArray RawLine;
    QByteArray TimestampText;
    QDateTime Time; // year 1900: the stamp carries none
    QByteArray Host;
    TKSysLogMsgPart Parts;

    bool operator==(const TKSysLogMessageItem&) const = default;
};

class TKSysLogMessageItems {
public:
    QByteArray FileName;

    // Lines 1 to the second last are messages: line 0 is a heading, the end line is none.
    void LoadFromReply(const TKLines& lines);
    void AppendFrom(const TKSysLogMessageItems& other);

    int Count() const { return int(m_items.size()); }
    const TKSysLogMessageItem& operator[](int i) const { return m_items[i]; }
    TKSysLogMessageItem& Add() { return m_items.emplace_back(); }
    void Append(const TKSysLogMessageItem& item) { m_items.append(item); }
    // Drops the oldest count messages; the rest are neither copied nor made again.
    void RemoveFirst(int count)
    {
        m_items.remove(0, std::clamp<qsizetype>(count, 0, m_items.size()));
    }
    void Clear() { m_items.clear(); }
    void Assign(const TKSysLogMessageItems& other) { *this = other; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<TKSysLogMessageItem> m_items;
};

// FilterFlags bits of a page's filter.
enum : int {
    sfWholeWord = 1,
    sfCaseSensitive = 2,
};

// FilterColumn values: the part of a message a filter reads.
enum : int {
    scProcess = 0,
    scHost = 1,
    scUnused = 2, // never matches
    scMessage = 3,
};

// Which messages a page of a followed log takes. An empty text takes every message. A detailed
// page (lines split into columns) tests the chosen column; any other tests the whole line.
struct TKSysLogFilter {
    QString Text;
    int Column = scProcess;
    int Flags = 0;
    bool Detailed = true;

    bool Passes(const TKSysLogMessageItem& message) const;
};

// A page's window on one log's stream: the newest MaxMessages messages its filter took, oldest
// first, each with its place in the stream, so two identical lines stay two and a message keeps
// its place (and a list its selection) while newer lines arrive.
class TKSysLogPage {
public:
    static constexpr int MaxMessages = 100;

    explicit TKSysLogPage(TKSysLogFilter filter = {});

    // Takes the messages that pass the filter and drops the oldest beyond MaxMessages; true when
    // it took any.
    bool Append(const TKSysLogMessageItems& messages);
    void Clear();

    const TKSysLogFilter& Filter() const { return m_filter; }
    const TKSysLogMessageItems& Messages() const { return m_messages; }
    // The stream place of each held message, in the same order.
    const QList<quint64>& Seqs() const { return m_seqs; }
    // The raw line of the newest message: where the next poll of the log resumes. Empty when the
    // page holds none.
    QByteArray NewestRawLine() const;

private:
    TKSysLogFilter m_filter;
    TKSysLogMessageItems m_messages;
    QList<quint64> m_seqs;
    quint64 m_nextSeq = 0;
};

// The time value a stamp that cannot be read gets: day 0 of the stored date format.
QDateTime ZeroDateTime();

} // namespace korva
