#pragma once

// The agent's figures in the Prometheus text exposition format (or OpenMetrics): the host's
// processors, memory, file systems, network, disks and processes read from /proc at the time of
// the scrape, and the agent's own connection, login and command counters.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace korva::agent {

// Counters the network thread and the workers update while scrapes read them.
class AgentStats {
public:
    // Upper bounds of the command duration histogram, in seconds.
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1,    5};
    // Label values: the known commands, then "other" for anything else.
    static const std::array<std::string_view, 30> kCommands;

    // Index into kCommands of a command word; unknown words are "other" (the last).
    static std::size_t commandIndex(std::string_view word);
    void commandDone(std::size_t index, double seconds);

    std::atomic<long long> clients{0};
    std::atomic<long long> loginsRefused{0};

    struct Command {
        std::atomic<uint64_t> count{0};
        std::atomic<uint64_t> nanoseconds{0};
        std::array<std::atomic<uint64_t>, kBuckets.size()> buckets{}; // not cumulative
    };
    std::array<Command, kCommands.size()> commands;
};

// Everything a scrape answers. openMetrics: the OpenMetrics text format, ending in "# EOF".
// processStates: korva_processes{state} as well (metrics_process_states).
std::string renderMetrics(const AgentStats& stats, bool openMetrics, bool processStates);

// Processes per state letter of /proc/PID/stat: one read per process, the costly part of a
// scrape on a host with many processes.
std::map<char, int> countProcessStates();

// A label value as the text format wants it: backslash, double quote and line feed escaped.
std::string escapeLabelValue(std::string_view value);

} // namespace korva::agent
