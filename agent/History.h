#pragma once

// The performance history: a sampler thread that records the report kinds every interval into
// one file per day, and the reader that answers "report".

#include "Probes.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korva::agent {

class History {
public:
    History(std::string folder, int intervalSeconds, int retentionDays);
    ~History();

    // Takes the first sample and clears out expired days before it returns, so nothing written
    // after start() is deleted until a full interval has passed; then samples on a thread.
    void start();
    void stop();

    // The latest processor and process samples, the reference of a connection's first
    // "cstatp" or "plist".
    CpuSnapshot lastCpu() const;
    std::shared_ptr<const ProcessReading> lastProcesses() const;

    // Reply lines of "report KIND FROM TO" (dates yyyymmdd, both included): the keyword, each
    // sample's timestamp, records and empty line, then a closing line. Empty when there are no
    // samples. Raises std::invalid_argument for a bad kind or date.
    Lines report(const std::string& kind, const std::string& from, const std::string& to,
                 std::size_t maxBytes) const;

    // One sample of every kind, appended to today's file (the sampler's step; public for tests).
    void sampleOnce();

    static const char* const kKinds[6];

private:
    void run();
    void removeExpired();

    std::string m_folder;
    int m_interval;
    int m_days;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    CpuSnapshot m_cpu;
    std::shared_ptr<const ProcessReading> m_processes;
};

} // namespace korva::agent
