#pragma once

// What korva-cli --watch shows, apart from drawing it: one poll's records, the picture made of
// two successive polls (rates from differenced counters, percentages, the busiest processes),
// human units, a JSON line per poll and the lines of a screen of any size.

#include "protocol/KTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace korva {

// The records of one poll, as the channel left them.
struct TKWatchSample {
    qint64 AtMs = 0;       // a monotonic clock, for rates
    qint64 WallMs = 0;     // the local time of the poll, milliseconds since the epoch
    QByteArray SystemText; // uname: system, node, release, version, machine
    double UptimeSeconds = -1;
    TKLoadAvg Load;
    TKCpuStatPItems Cpu;
    TKMemoryStat Memory;
    TKDiskPartitionItems Partitions;
    TKNetDeviceStatItems Interfaces;
    TKProcessStatItems Processes;
    TKCommandLines CommandLines; // not Known: the agent has no full command lines
    QStringList Errors;          // commands of this poll that failed while the connection stayed
};

struct TKUsage {
    qint64 Total = 0; // bytes
    qint64 Used = 0;  // bytes
    double Percent = 0;
};

struct TKCpuUse {
    int Processor = -1; // -1: all processors together
    double User = 0, Nice = 0, System = 0, Idle = 0;
    double Busy() const { return std::max(0.0, 100.0 - Idle); }
};

struct TKPartitionUse {
    QString Mount, Device, Type;
    qint64 Size = 0, Used = 0, Avail = 0;
    double Percent = 0;
};

struct TKInterfaceRate {
    QString Name;
    qint64 Received = 0, Sent = 0; // bytes since the interface came up
    // Bytes per second since the previous poll; none on the first poll, for an interface new
    // since then, or when a counter went back (the interface or the host restarted).
    std::optional<double> ReceivePerSecond, SendPerSecond;
};

struct TKProcessLine {
    int Pid = 0;
    QString User;
    char State = '?';
    double CpuPercent = 0, MemPercent = 0;
    qint64 ResBytes = 0;
    QString Time, Command;
    QString CommandLine; // the full one; empty when the agent did not say
    // What the command column shows: the full command line where there is one.
    const QString& Shown() const { return CommandLine.isEmpty() ? Command : CommandLine; }
};

struct TKWatchView {
    qint64 WallMs = 0;
    QString Node, System, Release, Machine;
    double UptimeSeconds = -1;
    TKLoadAvg Load;
    std::optional<TKCpuUse> Cpu; // all processors together
    QList<TKCpuUse> Processors;  // one per processor, in their order
    TKUsage Memory;              // used: neither free nor buffers nor page cache
    qint64 BuffersCache = 0;     // bytes
    qint64 MemoryFree = 0;       // bytes
    TKUsage Swap;
    QList<TKPartitionUse> Partitions;
    QList<TKInterfaceRate> Interfaces;
    std::optional<double> SecondsSincePrevious;
    int ProcessCount = 0, Running = 0, Sleeping = 0, Stopped = 0, Zombie = 0;
    QList<TKProcessLine> Processes; // all, busiest first
    QStringList Errors;
};

// The picture of current, with rates against previous when there is one.
TKWatchView BuildWatchView(const TKWatchSample& current, const TKWatchSample* previous);

// Processes by processor use, highest first; equal use by resident memory, then by number. With
// commandLines, each has its full command line where it lists one.
QList<TKProcessLine> BusiestProcesses(const TKProcessStatItems& processes,
                                      const TKCommandLines* commandLines = nullptr);

// "0 B", "512 B", "1.5 KiB", "23.4 MiB", "117 GiB": three significant digits at most.
QString HumanBytes(double bytes);
QString HumanRate(double bytesPerSecond); // HumanBytes + "/s"
// "12 min", "4:05", "3 days, 4:05", as top says it.
QString HumanUptime(double seconds);

// The view as JSON, with the topProcesses busiest processes. Rates are null when there are none.
QJsonObject WatchViewToJson(const TKWatchView& view, int topProcesses);

// What the keys of an interactive watch chose: the order and filter of the processes, the
// selected one and the line being typed (a filter, a signal, a nice value).
enum class TKWatchSort : uint8_t { Pid, User, State, Cpu, Mem, Res, Time, Command };
enum class TKWatchPrompt : uint8_t { None, Filter, Signal, Nice };

struct TKWatchControls {
    TKWatchSort Sort = TKWatchSort::Cpu;
    QString Filter;      // part of the name or user, or the start of the PID; empty: all
    int SelectedPid = 0; // 0: the first process shown
    int Top = 0;         // the first process row shown, for scrolling
    TKWatchPrompt Asking = TKWatchPrompt::None;
    QString Typed;     // the answer typed so far
    int ActingPid = 0; // the process a signal or nice value is asked for
    QString ActingCommand;
    QString Message; // the outcome of the last action, shown in the last line
    bool MessageIsProblem = false;
};

// Keys besides characters (which are their Unicode values).
enum TKWatchKey : int {
    kWatchKeyUp = 0x110000,
    kWatchKeyDown,
    kWatchKeyPageUp,
    kWatchKeyPageDown,
    kWatchKeyHome,
    kWatchKeyEnd,
    kWatchKeyEnter,
    kWatchKeyEscape,
    kWatchKeyBackspace,
};

// The view's processes as the controls show them: filtered, then sorted (numbers highest first,
// texts in alphabetical order; equal ones by PID).
QList<TKProcessLine> ShownProcesses(const TKWatchView& view, const TKWatchControls& controls);

// Applies a key: moves the selection (pageRows rows for a page), sorts (P M T < >), starts or
// edits a typed line (/ k r). Returns the command that a finished line asks the host to run
// ("psignal 4242 TERM", "ppriority 4242 5"), else nothing.
QString WatchKey(TKWatchControls& controls, const TKWatchView* view, int key, int pageRows);

// A screen of the view: lines of spans, each span with a style the drawing maps to attributes.
enum class TKWatchStyle : uint8_t { Normal, Title, Heading, Dim, Good, Warn, Bad, Selected };
struct TKWatchSpan {
    QString Text;
    TKWatchStyle Style = TKWatchStyle::Normal;
};
using TKWatchLine = QList<TKWatchSpan>;

struct TKWatchStatus {
    QString Target; // "user@host:port"
    double IntervalSeconds = 2;
    QString Message; // connection news, shown in the last line
    bool Problem = false;
    bool Interactive = false; // a terminal whose keys are read: the last line says how to quit
};

// At most height lines (no limit when height <= 0), none wider than width. The processes fill
// the rows that are left, at least topProcesses of them when height is not limited.
// With controls, the processes are those it shows, the selected one marked and in sight (the
// controls' scroll follows it), the sort column marked and the typed line in the last line.
QList<TKWatchLine> LayoutWatch(const TKWatchView* view, const TKWatchStatus& status, int width,
                               int height, int topProcesses = 10,
                               TKWatchControls* controls = nullptr);
QString LineText(const TKWatchLine& line);

} // namespace korva
