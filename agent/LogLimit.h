#pragma once

// Bounds the log lines of events a peer can repeat at will (refused connections, requests closed
// unfinished): the first event after a quiet interval is logged in full, the ones that follow
// within the interval are counted and written as one summary line per interval.

#include <cstdio>

namespace korva::agent {

class LogLimit {
public:
    // prefix goes before the summary ("metrics: " or ""); what names the events in it
    // ("connections refused"). Both must outlive the limit.
    LogLimit(const char* prefix, const char* what, int intervalSeconds)
        : m_prefix(prefix), m_what(what), m_interval(intervalSeconds)
    {
    }
    ~LogLimit() { summarize(); }
    LogLimit(const LogLimit&) = delete;
    LogLimit& operator=(const LogLimit&) = delete;

    // True when this event is to be logged in full now; false when it was counted instead.
    bool admit(double now)
    {
        tick(now);
        if (now < m_until) {
            ++m_held;
            return false;
        }
        m_until = now + m_interval;
        return true;
    }

    // Writes the summary when an interval with counted events is over; call on every round.
    void tick(double now)
    {
        if (m_until == 0 || now < m_until)
            return;
        if (m_held == 0) {
            m_until = 0;
            return;
        }
        summarize();
        // The flood may go on: the next interval counts as well.
        m_until = now + m_interval;
    }

    // When tick() has a summary to write; far away when nothing is counted.
    double deadline() const { return m_held > 0 ? m_until : 1e300; }

private:
    void summarize()
    {
        if (m_held == 0)
            return;
        std::fprintf(stderr, "korva-agent: %s%llu more %s in the last %d s\n", m_prefix, m_held,
                     m_what, m_interval);
        m_held = 0;
    }

    const char* const m_prefix;
    const char* const m_what;
    const int m_interval;
    double m_until = 0; // end of the current interval; 0 when none runs
    unsigned long long m_held = 0;
};

} // namespace korva::agent
