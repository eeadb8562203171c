#pragma once

// One line of a remote log file, parsed into time stamp, host, program, process and message,
// and the list one "syslog" reply fills.

#include "protocol/KFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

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
    void Clear() { m_items.clear(); }
    void Assign(const TKSysLogMessageItems& other) { *this = other; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<TKSysLogMessageItem> m_items;
};

// The time value a stamp that cannot be read gets: day 0 of the stored date format.
QDateTime ZeroDateTime();

} // namespace korva
