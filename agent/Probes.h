#pragma once

// Readers of /proc, /sys and statvfs that produce the record lines of every reply, fields
// joined by TABs. Which source feeds which column is listed in agent/README.md.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace korva::agent {

using Lines = std::vector<std::string>;

// Processor time counters of /proc/stat: the all-processors line first (number -1).
struct CpuTimes {
    int processor = -1;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
};
using CpuSnapshot = std::vector<CpuTimes>;

// Per-process processor ticks at one moment, for %CPU over an interval.
struct ProcessSnapshot {
    double seconds = 0; // monotonic clock
    std::unordered_map<int, uint64_t> ticks;
};

std::string probeSystem();
std::string probeUptime();
std::string probeLoad();
Lines probeCpuInfo();
CpuSnapshot readCpuTimes();
Lines cpuCounterLines(const CpuSnapshot& now);
// Percentages over the interval between two snapshots, like top.
Lines cpuPercentLines(const CpuSnapshot& before, const CpuSnapshot& now);
std::string probeMemory();
Lines probeModules();
Lines probePartitions();     // dinfo
Lines probePartitionList();  // dlist
Lines probePartitionUsage(); // dfree
Lines probePartitionStat();  // dstat
Lines probeNetwork();        // ndevstat
// plist: %CPU over the interval since before; fills now with this sample's ticks.
Lines probeProcesses(const ProcessSnapshot& before, ProcessSnapshot& now);
ProcessSnapshot readProcessTicks();
std::string probeFloppy();
Lines probeInputDevices();
Lines probeIoports();
Lines probePciDevices();

double monotonicSeconds();

} // namespace korva::agent
