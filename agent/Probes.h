#pragma once

// Readers of /proc, /sys and statvfs that produce the record lines of every reply, fields
// joined by TABs. Which source feeds which column is listed in agent/README.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korva::agent {

using Lines = std::vector<std::string>;

// Processor time counters of /proc/stat: the all-processors line first (number -1).
struct CpuTimes {
    int processor = -1;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
};
using CpuSnapshot = std::vector<CpuTimes>;

// One process as plist shows it.
struct ProcessRow {
    int pid = 0, ppid = 0;
    char state = '?';
    int priority = 0, nice = 0;
    uint64_t ticks = 0; // user and system
    int64_t sizePages = 0, residentPages = 0, sharedPages = 0;
    long long uid = -1; // -1: owner unknown
    std::string comm;   // already a record field
};

// Every process at one moment, in PID order.
struct ProcessReading {
    double seconds = 0; // monotonic clock, when the reading began
    int64_t memTotalKiB = 0;
    std::vector<ProcessRow> rows;
};

// A list reply written straight into the output: the heading, then each record as it comes.
// The last line's code is followed by a blank instead of '-' once finished.
class ListReply {
public:
    ListReply(std::string& out, int code, std::string_view heading);
    ~ListReply() { finish(); }
    ListReply(const ListReply&) = delete;
    ListReply& operator=(const ListReply&) = delete;

    // Starts a record line and returns the output to append its text to; end() closes it.
    std::string& begin();
    void end() { m_out += "\r\n"; }
    void add(std::string_view record)
    {
        begin() += record;
        end();
    }
    void finish();

private:
    std::string& m_out;
    char m_code[4];
    std::size_t m_last; // where the last line's '-' is
    bool m_finished = false;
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
// The mounted file systems dinfo lists, with their sizes in bytes.
struct FileSystemUsage {
    std::string device, mountPoint, type;
    uint64_t size = 0, free = 0, avail = 0;
};
std::vector<FileSystemUsage> probeFileSystems();
// Reads /proc: every process's ticks and, when full, also its memory, owner and name.
ProcessReading readProcesses(bool full);
// plist's records of now, %CPU over the interval since before (none when null).
void appendProcessRecords(ListReply& reply, const ProcessReading* before,
                          const ProcessReading& now);
// pcmdline's records: per process its PID and its command line (/proc/PID/cmdline, the
// arguments joined by blanks), "[name]" for one without (kernel threads, zombies). Every process
// when pids is empty, else those of pids that exist; in PID order. Lines stop before the reply's
// records would pass maxBytes; the processes left out are simply absent.
void appendCommandLines(ListReply& reply, std::vector<int> pids, std::size_t maxBytes);
// One command line as a record field of at most kMaxCommandLine bytes: NULs as blanks, control
// characters as \xNN, "..." where it was cut (also when truncated says the raw text was).
// Empty when raw holds nothing but separators.
constexpr std::size_t kMaxCommandLine = 4096;
std::string commandLineField(std::string_view raw, bool truncated);
std::string probeFloppy();
Lines probeInputDevices();
Lines probeIoports();
Lines probePciDevices();

double monotonicSeconds();

} // namespace korva::agent
