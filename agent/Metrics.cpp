/*
 * Builds the text a Prometheus scrape receives and keeps the per-command counters that go into it.
 * renderMetrics creates one Exposition over an output string and hands it to a row of collectors,
 * which read /proc or probe the file systems and write one family after another; the agent's own
 * counters come last. The format wants the samples of a family together, so collectors parse their
 * source first and then loop over it once per family. The counters in AgentStats are relaxed
 * atomics, so commands can finish while a scrape reads them, and the totals of one scrape may lie
 * slightly apart.
 */
#include "Metrics.h"

#include "Probes.h"
#include "Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace korva::agent {

// A command's position here is also its index in AgentStats::commands, so names and counters stay
// matched only while both keep the same order and size. "other" has to remain the last entry:
// commandIndex and commandDone both use the last place for whatever they do not know.
const std::array<std::string_view, 30> AgentStats::kCommands{
    "syst",   "uptime",   "view",  "sload",    "vflist",  "vilist", "volist",    "vplist",
    "mlist",  "clist",    "cstat", "cstatp",   "minfo",   "dlist",  "dfree",     "dstat",
    "dinfo",  "ndevstat", "plist", "pcmdline", "psignal", "pnice",  "ppriority", "pfork",
    "report", "syslog",   "exist", "getconf",  "putconf", "other"};

// Maps a command word to its counter index. The word is compared exactly, and one not in the table
// yields 29, the index of "other".
std::size_t AgentStats::commandIndex(std::string_view word)
{
    // The search stops before "other", and std::find returns its end position when nothing
    // matches, so a miss lands on that entry without a separate test.
    const auto last = kCommands.end() - 1;
    return std::size_t(std::find(kCommands.begin(), last, word) - kCommands.begin());
}

// Counts one finished command. Each duration goes into a single bucket, the first whose bound is
// not below it; the cumulative counts that Prometheus expects are summed up in agent() at scrape
// time. A duration above the last bound enters no bucket and shows only in count.
void AgentStats::commandDone(std::size_t index, double seconds)
{
    // An index past the table is counted as "other" instead of reaching outside the array.
    Command& c = commands[std::min(index, kCommands.size() - 1)];
    c.count.fetch_add(1, std::memory_order_relaxed);
    // Kept as whole nanoseconds so that an integer atomic suffices: 0.25 s adds 250000000. A
    // negative duration adds nothing, as converting it to unsigned would be undefined.
    c.nanoseconds.fetch_add(uint64_t(std::max(0.0, seconds) * 1e9), std::memory_order_relaxed);
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) {
            c.buckets[i].fetch_add(1, std::memory_order_relaxed);
            break;
        }
}

// Escapes the three characters the text format reserves inside quoted label values: backslash,
// double quote and line feed. Other bytes pass unchanged, so UTF-8 names survive.
std::string escapeLabelValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

namespace {

enum class Kind { Gauge, Counter, Histogram };

// Writes families and samples in the Prometheus text format. family() sets the name and kind that
// the following sample() calls use, so it has to come first, and a new family begins only when the
// previous one has all its samples.
class Exposition {
public:
    Exposition(std::string& out, bool openMetrics) : m_out(out), m_openMetrics(openMetrics) {}

    // Starts a family. Counters are named without "_total" here; samples add it.
    void family(std::string_view name, Kind kind, std::string_view help)
    {
        // Only a view is kept, so the name's characters must outlive the family's samples; the
        // callers here pass string literals.
        m_name = name;
        m_kind = kind;
        const std::string_view typeName = kind == Kind::Gauge     ? "gauge"
                                          : kind == Kind::Counter ? "counter"
                                                                  : "histogram";
        // The classic format names a counter family by its samples; OpenMetrics without the
        // suffix.
        const char* suffix = kind == Kind::Counter && !m_openMetrics ? "_total" : "";
        m_out += "# HELP ";
        m_out += name;
        m_out += suffix;
        m_out += ' ';
        m_out += help;
        m_out += "\n# TYPE ";
        m_out += name;
        m_out += suffix;
        m_out += ' ';
        m_out += typeName;
        m_out += '\n';
    }

    // A sample of the current family; labels already formatted ("a=\"b\",c=\"d\"") or empty.
    void sample(std::string_view labels, double value, std::string_view suffix = {})
    {
        // For a counter, "korva_cpu_seconds" becomes "korva_cpu_seconds_total" in both formats;
        // only the HELP and TYPE lines differ between them. The suffix argument serves histograms,
        // whose samples end in _bucket, _sum or _count.
        m_out += m_name;
        if (m_kind == Kind::Counter)
            m_out += "_total";
        m_out += suffix;
        if (!labels.empty()) {
            m_out += '{';
            m_out += labels;
            m_out += '}';
        }
        m_out += ' ';
        appendNumber(value);
        m_out += '\n';
    }
    void sample(double value) { sample({}, value); }

    void appendNumber(double value)
    {
        // Infinities are spelled the way the exposition format asks for, whatever the number
        // formatter would write.
        if (std::isinf(value)) {
            m_out += value > 0 ? "+Inf" : "-Inf";
            return;
        }
        korva::agent::appendDouble(m_out, value);
    }

private:
    std::string& m_out;
    bool m_openMetrics;
    std::string_view m_name;
    Kind m_kind = Kind::Gauge;
};

// Formats one name="value" pair with the value escaped. Callers join several with commas, and the
// name is written as given.
std::string label(std::string_view name, std::string_view value)
{
    std::string out(name);
    out += "=\"";
    out += escapeLabelValue(value);
    out += '"';
    return out;
}

// strtod rather than from_chars, for the reason Text.h gives at appendDouble.
double number(std::string_view text)
{
    char buf[64];
    // strtod needs a terminated string and a view has no terminator, hence the copy. Text beyond
    // 63 characters is cut off.
    const std::size_t n = std::min(text.size(), sizeof buf - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    // Text that does not start with a number gives 0, so a malformed column shows up as 0 instead
    // of stopping the scrape.
    return std::strtod(buf, nullptr);
}

// Goes through /proc/stat once: the processor samples are written while parsing, directly under
// their family, and the three single values are kept until that family is complete.
void procStat(Exposition& e)
{
    std::string text;
    readFile("/proc/stat", text);
    // The kernel reports processor time in clock ticks; with 100 ticks a second, 250 ticks become
    // 2.5 s. The fallback of 100 also keeps the divisor from being zero or negative.
    const double tick = double(sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100);
    static const char* const modes[] = {"user",   "nice", "system",  "idle",
                                        "iowait", "irq",  "softirq", "steal"};
    double boot = 0, running = 0, blocked = 0;
    e.family("korva_cpu_seconds", Kind::Counter,
             "Seconds the processors spent in each mode (/proc/stat).");
    for (std::string_view line : split(text, '\n')) {
        const auto parts = splitBlanks(line);
        if (parts.size() >= 2 && parts[0] == "btime")
            boot = number(parts[1]);
        else if (parts.size() >= 2 && parts[0] == "procs_running")
            running = number(parts[1]);
        else if (parts.size() >= 2 && parts[0] == "procs_blocked")
            blocked = number(parts[1]);
        // Each processor; the sum over all of them ("cpu") is left to queries.
        if (parts.size() < 9 || parts[0].size() <= 3 || parts[0].substr(0, 3) != "cpu")
            continue;
        // "cpu3" gives the label cpu="3". The size test above guarantees the name and eight mode
        // columns, which the loop below reads at 1 to 8.
        const std::string cpu = label("cpu", parts[0].substr(3));
        for (std::size_t m = 0; m < 8; ++m)
            e.sample(cpu + ',' + label("mode", modes[m]), number(parts[1 + m]) / tick);
    }
    e.family("korva_boot_time_seconds", Kind::Gauge,
             "When the system booted, in seconds since the epoch (/proc/stat btime).");
    e.sample(boot);
    // What the kernel counts anyway; counting every state needs a read per process.
    e.family("korva_procs_running", Kind::Gauge,
             "Threads runnable or running (/proc/stat procs_running).");
    e.sample(running);
    e.family("korva_procs_blocked", Kind::Gauge,
             "Threads waiting for I/O to complete (/proc/stat procs_blocked).");
    e.sample(blocked);
}

// Writes the three load averages from the first three columns; one that is missing is reported as
// 0, so the families are present in every scrape.
void load(Exposition& e)
{
    std::string text;
    readFile("/proc/loadavg", text);
    const auto parts = splitBlanks(text);
    static const char* const names[][2] = {{"korva_load1", "1-minute load average."},
                                           {"korva_load5", "5-minute load average."},
                                           {"korva_load15", "15-minute load average."}};
    for (std::size_t i = 0; i < 3; ++i) {
        e.family(names[i][0], Kind::Gauge, names[i][1]);
        e.sample(i < parts.size() ? number(parts[i]) : 0);
    }
}

void memory(Exposition& e)
{
    std::string text;
    readFile("/proc/meminfo", text);
    // The keys are views into text, which therefore has to stay alive and unchanged for as long as
    // the map is used.
    std::map<std::string_view, double> kib;
    for (std::string_view line : split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        // Only the number after the colon is used; the unit that follows is dropped. The fields
        // picked below are in KiB, so a MemTotal of 16384 is reported as 16777216 bytes.
        const auto parts = splitBlanks(line.substr(colon + 1));
        if (!parts.empty())
            kib[line.substr(0, colon)] = number(parts[0]);
    }
    static const char* const fields[][3] = {
        {"korva_memory_total_bytes", "MemTotal", "Usable memory (/proc/meminfo MemTotal)."},
        {"korva_memory_available_bytes", "MemAvailable",
         "Memory available for new work without swapping (/proc/meminfo MemAvailable)."},
        {"korva_memory_free_bytes", "MemFree", "Unused memory (/proc/meminfo MemFree)."},
        {"korva_memory_buffers_bytes", "Buffers", "Block device buffers (/proc/meminfo Buffers)."},
        {"korva_memory_cached_bytes", "Cached", "Page cache (/proc/meminfo Cached)."},
        {"korva_swap_total_bytes", "SwapTotal", "Swap space (/proc/meminfo SwapTotal)."},
        {"korva_swap_free_bytes", "SwapFree", "Unused swap space (/proc/meminfo SwapFree)."}};
    for (const auto& f : fields) {
        e.family(f[0], Kind::Gauge, f[2]);
        const auto it = kib.find(f[1]);
        e.sample(it == kib.end() ? 0 : it->second * 1024);
    }
}

void fileSystems(Exposition& e)
{
    const auto mounts = probeFileSystems();
    // Built once and matched to mounts by index, because the same label set is needed in all three
    // families.
    std::vector<std::string> labels;
    for (const FileSystemUsage& m : mounts)
        labels.push_back(label("device", m.device) + ',' + label("mountpoint", m.mountPoint) + ',' +
                         label("fstype", m.type));
    e.family("korva_filesystem_size_bytes", Kind::Gauge, "File system size.");
    for (std::size_t i = 0; i < mounts.size(); ++i)
        e.sample(labels[i], double(mounts[i].size));
    e.family("korva_filesystem_free_bytes", Kind::Gauge, "Free space, the part for root included.");
    for (std::size_t i = 0; i < mounts.size(); ++i)
        e.sample(labels[i], double(mounts[i].free));
    e.family("korva_filesystem_avail_bytes", Kind::Gauge, "Free space for unprivileged users.");
    for (std::size_t i = 0; i < mounts.size(); ++i)
        e.sample(labels[i], double(mounts[i].avail));
}

void network(Exposition& e)
{
    std::string text;
    readFile("/proc/net/dev", text);
    std::vector<std::pair<std::string, std::vector<std::string_view>>> devices;
    for (std::string_view line : split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        // The two heading lines have no colon and are skipped above. A device line holds 8 receive
        // columns and then 8 transmit columns, so index 8 is the first transmit value, and asking
        // for 16 keeps the indexes in the table below in range.
        auto values = splitBlanks(line.substr(colon + 1));
        if (values.size() >= 16)
            devices.emplace_back(label("device", trim(line.substr(0, colon))), std::move(values));
    }
    struct Column {
        const char* name;
        std::size_t index; // after the colon
        const char* help;
    };
    static const Column columns[] = {
        {"korva_network_receive_bytes", 0, "Bytes received (/proc/net/dev)."},
        {"korva_network_receive_packets", 1, "Packets received (/proc/net/dev)."},
        {"korva_network_receive_errs", 2, "Receive errors (/proc/net/dev)."},
        {"korva_network_receive_drop", 3, "Received packets dropped (/proc/net/dev)."},
        {"korva_network_transmit_bytes", 8, "Bytes sent (/proc/net/dev)."},
        {"korva_network_transmit_packets", 9, "Packets sent (/proc/net/dev)."},
        {"korva_network_transmit_errs", 10, "Transmit errors (/proc/net/dev)."},
        {"korva_network_transmit_drop", 11, "Packets dropped on sending (/proc/net/dev)."}};
    for (const Column& c : columns) {
        e.family(c.name, Kind::Counter, c.help);
        for (const auto& [labels, values] : devices)
            e.sample(labels, number(values[c.index]));
    }
}

// Whole disks only: RAM disks, loop devices, floppies and partitions are left out, as node
// exporter does by default, so that nothing is counted twice.
bool isWholeDisk(std::string_view name)
{
    // RAM disks, compressed RAM disks, loop devices and floppies by their names.
    for (const std::string_view prefix : {"ram", "zram", "loop", "fd"})
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
            std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    // Sysfs has this file only for partitions, so its presence settles the question. Its absence
    // does not, since /sys may not be mounted; the name is judged then.
    const std::string partition = "/sys/class/block/" + std::string(name) + "/partition";
    if (::access(partition.c_str(), F_OK) == 0)
        return false;
    // Without /sys: the usual partition names (sda1, vdb2, xvda1, hda3, nvme0n1p1).
    std::size_t letters = 0;
    for (const char* prefix : {"xvd", "sd", "vd", "hd"})
        if (name.substr(0, std::strlen(prefix)) == prefix) {
            letters = std::strlen(prefix);
            break;
        }
    // True when the name has at least one character from i on and all of them are digits. A name
    // that ends at i gives false, which is what keeps "sda" a whole disk.
    auto digitsFrom = [&](std::size_t i) {
        return i < name.size() && std::all_of(name.begin() + std::ptrdiff_t(i), name.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
    };
    if (letters) {
        // Skips the drive letters after the prefix. For "sda1" the prefix ends at 2 and the
        // letters at 3, and the "1" left over marks a partition; "sdaa" has nothing left and is a
        // disk.
        std::size_t i = letters;
        while (i < name.size() && name[i] >= 'a' && name[i] <= 'z')
            ++i;
        return !(i > letters && digitsFrom(i));
    }
    if (name.substr(0, 4) == "nvme") {
        // In "nvme0n1p1" the last 'p' is at 7 with digits after it, so it is a partition;
        // "nvme0n1" has no 'p' and is a disk.
        const std::size_t p = name.rfind('p');
        return !(p != std::string_view::npos && p > 4 && digitsFrom(p + 1));
    }
    // A name that fits none of the patterns counts as a whole disk.
    return true;
}

void disks(Exposition& e)
{
    std::string text;
    readFile("/proc/diskstats", text);
    std::vector<std::pair<std::string, std::vector<std::string_view>>> devices;
    for (std::string_view line : split(text, '\n')) {
        auto parts = splitBlanks(line);
        // Fourteen columns are the major and minor numbers, the name and eleven statistics, which
        // covers the highest index used below. std::move is only a cast here: the label is built
        // from parts[2] before the vector is actually moved into the new element.
        if (parts.size() >= 14 && isWholeDisk(parts[2]))
            devices.emplace_back(label("device", parts[2]), std::move(parts));
    }
    struct Column {
        const char* name;
        std::size_t index;
        double scale;
        const char* help;
    };
    // Indexes count from the start of the line, so the first statistic is at 3. The scale turns
    // the kernel's unit into the exported one: 2048 sectors x 512 are 1048576 bytes, and 2500 ms x
    // 0.001 are 2.5 s.
    static const Column columns[] = {
        {"korva_disk_reads_completed", 3, 1, "Reads completed (/proc/diskstats)."},
        {"korva_disk_writes_completed", 7, 1, "Writes completed (/proc/diskstats)."},
        {"korva_disk_read_bytes", 5, 512, "Bytes read (/proc/diskstats sectors x 512)."},
        {"korva_disk_written_bytes", 9, 512, "Bytes written (/proc/diskstats sectors x 512)."},
        {"korva_disk_io_time_seconds", 12, 0.001, "Seconds spent doing I/O (/proc/diskstats)."}};
    for (const Column& c : columns) {
        e.family(c.name, Kind::Counter, c.help);
        for (const auto& [labels, parts] : devices)
            e.sample(labels, number(parts[c.index]) * c.scale);
    }
}

} // namespace

// Counts processes by the state letter in /proc/PID/stat. The cost grows with the number of
// processes, as each one takes an open and a read. The map is empty when /proc cannot be opened.
std::map<char, int> countProcessStates()
{
    std::map<char, int> states;
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd >= 0) {
        // closedir() closes the descriptor it was given, so the listing works on a duplicate and
        // procFd stays usable for the openat() calls.
        if (DIR* dir = ::fdopendir(::dup(procFd))) {
            while (dirent* entry = ::readdir(dir)) {
                // Only process directories begin with a digit from 1 to 9; entries such as "self"
                // or "meminfo" are passed over.
                if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
                    continue;
                char path[300];
                std::snprintf(path, sizeof path, "%s/stat", entry->d_name);
                const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
                // A process may end between the listing and this open; it is then left out of the
                // count.
                if (fd < 0)
                    continue;
                char buf[512];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                ::close(fd);
                // The state follows the name's closing parenthesis; the name may hold any.
                const std::string_view stat(buf, n > 0 ? std::size_t(n) : 0);
                // Searching from the end matters because a name can contain parentheses: in "12
                // (a) b) S 1" the last ')' is followed by a blank and then the state, hence close
                // + 2. A failed read leaves an empty view, which finds nothing.
                const std::size_t close = stat.rfind(')');
                if (close != std::string_view::npos && close + 2 < stat.size())
                    ++states[stat[close + 2]];
            }
            ::closedir(dir);
        }
        ::close(procFd);
    }
    return states;
}

namespace {

// Writes one sample for each state found; a state without processes has no sample rather than a 0.
void processes(Exposition& e)
{
    e.family("korva_processes", Kind::Gauge, "Processes in each state (/proc/PID/stat).");
    for (const auto& [state, count] : countProcessStates())
        e.sample(label("state", std::string_view(&state, 1)), count);
}

void agent(Exposition& e, const AgentStats& stats)
{
    e.family("korva_agent_build_info", Kind::Gauge, "The agent's version.");
    // The value is a constant 1; the information is in the label, which queries can join to other
    // series.
    e.sample(label("version", KORVA_VERSION), 1);
    e.family("korva_agent_clients", Kind::Gauge, "Open protocol connections.");
    e.sample(double(stats.clients.load(std::memory_order_relaxed)));
    e.family("korva_agent_logins_refused", Kind::Counter, "Failed or refused logins.");
    e.sample(double(stats.loginsRefused.load(std::memory_order_relaxed)));

    // Only commands that have run, so an idle agent answers few lines.
    std::vector<std::size_t> used;
    // The list is taken once and used for both families below, so they name the same commands even
    // if another one runs for the first time meanwhile.
    for (std::size_t i = 0; i < stats.commands.size(); ++i)
        if (stats.commands[i].count.load(std::memory_order_relaxed) > 0)
            used.push_back(i);
    e.family("korva_agent_commands", Kind::Counter, "Commands answered, by command.");
    for (std::size_t i : used)
        e.sample(label("command", AgentStats::kCommands[i]),
                 double(stats.commands[i].count.load(std::memory_order_relaxed)));
    e.family("korva_agent_command_duration_seconds", Kind::Histogram,
             "Time taken to answer a command, by command.");
    for (std::size_t i : used) {
        const AgentStats::Command& c = stats.commands[i];
        const std::string command = label("command", AgentStats::kCommands[i]);
        // Buckets first, the count from them, so that the count never falls behind +Inf
        // while a command finishes during the scrape.
        uint64_t cumulative = 0;
        for (std::size_t b = 0; b < AgentStats::kBuckets.size(); ++b) {
            // The stored buckets are separate counts, while the format wants each to include the
            // smaller ones: stored 3, 2 and 1 are written as 3, 5 and 6.
            cumulative += c.buckets[b].load(std::memory_order_relaxed);
            std::string le;
            appendDouble(le, AgentStats::kBuckets[b]);
            e.sample(command + ",le=\"" + le + '"', double(cumulative), "_bucket");
        }
        // The total also holds commands slower than the last bound: with 6 in the buckets and a
        // count of 7, +Inf is 7. Taking the larger value keeps +Inf from dropping below the last
        // bucket, and _count repeats the same number because the two have to agree.
        const uint64_t count = std::max(cumulative, c.count.load(std::memory_order_relaxed));
        e.sample(command + ",le=\"+Inf\"", double(count), "_bucket");
        e.sample(command, double(c.nanoseconds.load(std::memory_order_relaxed)) / 1e9, "_sum");
        e.sample(command, double(count), "_count");
    }
}

} // namespace

// Returns the complete answer body. processStates decides whether the per-process scan runs at
// all, since it is the part whose cost rises with the number of processes.
std::string renderMetrics(const AgentStats& stats, bool openMetrics, bool processStates)
{
    std::string out;
    // Reserves 32 KiB up front to avoid repeated growth; a longer answer still fits, as the string
    // grows on demand.
    out.reserve(32 << 10);
    Exposition e(out, openMetrics);
    procStat(e);
    load(e);
    memory(e);
    fileSystems(e);
    network(e);
    disks(e);
    if (processStates)
        processes(e);
    // OpenMetrics requires the EOF marker as the very last line, so any further collector has to
    // be called before it is appended.
    agent(e, stats);
    if (openMetrics)
        out += "# EOF\n";
    return out;
}

} // namespace korva::agent
