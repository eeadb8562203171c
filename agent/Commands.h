#pragma once

// The agent's commands for a logged-in connection: each turns one command line into a reply.
// Safe to call from several threads at once, each with its own session.

#include "Config.h"
#include "History.h"
#include "Journal.h"
#include "Metrics.h"
#include "Probes.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace korva::agent {

// What one connection carries from command to command.
struct Session {
    std::string peer;
    bool authenticated = false;
    std::string user;
    bool quit = false;
    // The previous samples of this connection, for "cstatp" and "plist" percentages.
    bool haveCpu = false;
    CpuSnapshot cpu;
    std::shared_ptr<const ProcessReading> processes;
    // An upload in progress ("putconf"): raw bytes still to come and where they go.
    long long uploadRemaining = 0;
    int uploadFd = -1;
    std::string uploadTemp, uploadTarget;
    // Where this connection's last reply from the journal ended.
    JournalPlace journal;
};

// Reply framing: a one-line reply, and a list reply whose first line is a heading and whose
// every further line, the last one included, is a record.
void replyLine(std::string& out, int code, std::string_view text);
void replyList(std::string& out, int code, std::string_view heading, const Lines& records);

class Commands {
public:
    static constexpr long long kMaxTransfer = 16 << 20;
    static constexpr std::size_t kMaxReport = 128u << 20;
    static constexpr std::size_t kMaxLogLines = 1000;
    // The records of one pcmdline reply: 2,000 lines of the longest, tens of thousands of usual.
    static constexpr std::size_t kMaxCommandLines = 8u << 20;

    Commands(const Config& config, History& history) : m_config(config), m_history(history) {}

    // A command of a logged-in session; the reply is appended to out.
    void handle(Session& session, std::string_view line, std::string& out);
    // Counts and times every command handled from now on in stats.
    void setStats(AgentStats* stats) { m_stats = stats; }
    // Commands that cost one small kernel read at most and never block.
    static bool isQuick(std::string_view line);
    // The readings of /proc made for plist so far (for measurements).
    long long processReadings() const;
    // Raw upload bytes; returns how many it took. Finishing the upload replaces the file.
    std::size_t upload(Session& session, const char* data, std::size_t size);
    void abandonUpload(Session& session);

private:
    void dispatch(Session& session, std::string_view word, std::string_view args, std::string& out);
    // pfork, when process_control allows it.
    void runProgram(Session& session, std::string_view args, std::string& out);
    // psignal, pnice and ppriority, as [actions] allows them; each is logged.
    void actOn(Session& session, std::string_view word, std::string_view args, std::string& out);
    void commandLines(std::string_view args, std::string& out);
    void getConf(std::string_view args, std::string& out);
    void putConf(Session& session, std::string_view args, std::string& out);
    void sysLog(Session& session, std::string_view args, std::string& out);
    void report(std::string_view args, std::string& out);
    std::string confPath(std::string_view name) const;
    // A reading of every process newer than after: one made for another connection within
    // share_window_ms, or a fresh one.
    std::shared_ptr<const ProcessReading> processReading(const ProcessReading* after);

    const Config& m_config;
    History& m_history;
    mutable std::mutex m_readingMutex;
    std::condition_variable m_readingDone;
    std::shared_ptr<const ProcessReading> m_latestReading;
    bool m_reading = false;
    long long m_readings = 0;
    AgentStats* m_stats = nullptr;
};

} // namespace korva::agent
