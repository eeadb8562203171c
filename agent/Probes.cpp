/*
 * Reads the host's state from /proc, /sys, statvfs and uname and turns it into tab-separated
 * records. A typical probe loads a text with readFile, cuts it with split and splitBlanks and
 * joins the wanted columns; a source that cannot be read gives defaults or no lines, not an error.
 * Rates need two readings that the caller takes and keeps: readCpuTimes feeds cpuPercentLines,
 * readProcesses feeds appendProcessRecords. Process records and command lines go straight into the
 * reply string through ListReply, which needs finish after the last record. The cache of user
 * names is shared by all callers under a mutex.
 */
#include "Probes.h"

#include "Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace korva::agent {

// Appends the shortest of the 15, 16 and 17 digit forms that reads back as the same double. The
// bound is 2^53, and it is tested first because converting a larger value or a NaN to int64_t
// could be undefined.
void appendDouble(std::string& out, double value)
{
    // Whole numbers (most values: bytes, counts) without printf's cost.
    if (std::abs(value) < 9007199254740992.0 && value == double(int64_t(value))) {
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, int64_t(value)).ptr);
        return;
    }
    char buf[40];
    int n = 0;
    // 0.1 survives with 15 digits and prints as 0.1, while the sum of 0.1 and 0.2 needs 17 and
    // prints as 0.30000000000000004. Seventeen digits suffice for a finite double; a NaN never
    // compares equal and leaves the loop as printed last.
    for (int digits = 15; digits <= 17; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    out.append(buf, std::size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
}

void appendTenths(std::string& out, double value)
{
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "%.1f", value);
    // snprintf returns the length it would have needed, which for a huge value exceeds the buffer,
    // so the length is held to what was really written.
    out.append(buf, std::size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
}

// Files in /proc report a size of 0, so the text is read until end of file instead of being sized
// beforehand. When the open fails, out keeps its old content; after a successful open it holds
// whatever was read, and the result is true.
bool readFileAt(int dirFd, const char* path, std::string& out)
{
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return true;
}

bool readFile(const char* path, std::string& out)
{
    return readFileAt(AT_FDCWD, path, out);
}

// Returns a descriptor the caller must close, or -1 with error set; size is set only on success.
int openRegular(const char* path, long long& size, std::string& error)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. O_NOFOLLOW makes a link as the last path
    // component fail with ELOOP.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ELOOP ? "a symbolic link" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // The type is taken from the open descriptor, not from the path, so the answer holds for the
    // very file that will be read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return -1;
    }
    size = (long long)st.st_size;
    return fd;
}

bool onlyOwnerMayRead(int fd, const std::string& path, std::string& error)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Any permission bit for group or others refuses the file, not just the read bits: 0640 leaves
    // 0040 and fails, 0600 and 0400 leave nothing and pass.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        error = path + ": group or others may read it; chmod 600 it";
        return false;
    }
    return true;
}

// Good only for differences between two calls: the clock has no fixed starting date, but setting
// the system time does not make it jump.
double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

namespace {

std::string joinFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& f : fields) {
        if (!line.empty())
            line += '\t';
        line += f;
    }
    return line;
}

std::string num(int64_t v)
{
    return std::to_string(v);
}

// /proc/mounts escapes blanks and backslashes as octal.
std::string unescapeMount(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto octal = [&](std::size_t k) { return s[k] >= '0' && s[k] <= '7'; };
        if (s[i] == '\\' && i + 3 < s.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // For the escape \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without
            // three octal digits after it is copied as it stands.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Matches the whole type name, so fuse.sshfs is skipped but other fuse types are not. Types with
// storage figures that are not listed, such as tmpfs, pass.
bool isPseudoFileSystem(std::string_view type)
{
    // Kernel interfaces without storage, and network file systems whose statvfs may hang.
    static const char* const skipped[] = {
        "proc",    "sysfs",       "cgroup",     "cgroup2", "devpts",   "securityfs", "pstore",
        "debugfs", "tracefs",     "configfs",   "fusectl", "mqueue",   "hugetlbfs",  "bpf",
        "autofs",  "binfmt_misc", "rpc_pipefs", "nsfs",    "efivarfs", "selinuxfs",  "nfs",
        "nfs4",    "cifs",        "smb3",       "9p",      "ceph",     "glusterfs",  "fuse.sshfs"};
    return std::find(std::begin(skipped), std::end(skipped), type) != std::end(skipped);
}

struct Mount {
    std::string device, mountPoint, type;
    struct statvfs vfs {};
    unsigned major = 0, minor = 0;
};

// Gives the mounts that have a size, with their statvfs figures and device numbers. The partition
// probes and probeFileSystems all build on this list, so a mount dropped here is missing from each
// of them.
std::vector<Mount> readMounts()
{
    std::string text;
    std::vector<Mount> mounts;
    if (!readFile("/proc/self/mounts", text))
        return mounts;
    for (std::string_view line : split(text, '\n')) {
        const auto parts = splitBlanks(line);
        // The type is tested before statvfs and stat touch the mount point, since either call
        // could block on a network server that does not answer.
        if (parts.size() < 3 || isPseudoFileSystem(parts[2]))
            continue;
        Mount m;
        m.device = unescapeMount(parts[0]);
        m.mountPoint = unescapeMount(parts[1]);
        m.type = std::string(parts[2]);
        // A mount that reports no blocks has no usage to show. It is skipped before the step that
        // removes earlier mounts, so it does not hide one on the same point.
        if (::statvfs(m.mountPoint.c_str(), &m.vfs) != 0 || m.vfs.f_blocks == 0)
            continue;
        struct stat st {};
        if (::stat(m.mountPoint.c_str(), &st) == 0) {
            // These numbers link a mount to its row in /proc/diskstats and /proc/partitions. They
            // stay 0 when stat fails.
            m.major = ::major(st.st_dev);
            m.minor = ::minor(st.st_dev);
        }
        // A later mount on the same point hides the earlier one.
        mounts.erase(std::remove_if(mounts.begin(), mounts.end(),
                                    [&](const Mount& o) { return o.mountPoint == m.mountPoint; }),
                     mounts.end());
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// One row of /proc/diskstats: the device numbers, the name and the eleven counters after it, in
// the file's order.
struct DiskStat {
    unsigned major = 0, minor = 0;
    std::string name;
    int64_t values[11] = {};
};

std::vector<DiskStat> readDiskStats()
{
    std::string text;
    std::vector<DiskStat> stats;
    if (!readFile("/proc/diskstats", text))
        return stats;
    for (std::string_view line : split(text, '\n')) {
        const auto parts = splitBlanks(line);
        // Three leading columns and eleven counters make 14. Newer kernels add further columns,
        // which are ignored.
        if (parts.size() < 14)
            continue;
        DiskStat d;
        int64_t v;
        if (!parseInt64(parts[0], v))
            continue;
        d.major = unsigned(v);
        if (!parseInt64(parts[1], v))
            continue;
        d.minor = unsigned(v);
        d.name = std::string(parts[2]);
        for (int i = 0; i < 11; ++i)
            if (!parseInt64(parts[3 + std::size_t(i)], d.values[i]))
                d.values[i] = 0;
        stats.push_back(std::move(d));
    }
    return stats;
}

// Maps each name before the colon to the first number after it, without the unit. An unreadable
// file gives an empty map, so callers look keys up with find and choose their own default.
std::map<std::string, int64_t> readMeminfo()
{
    std::string text;
    std::map<std::string, int64_t> values;
    readFile("/proc/meminfo", text);
    for (std::string_view line : split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const auto parts = splitBlanks(line.substr(colon + 1));
        int64_t v;
        if (!parts.empty() && parseInt64(parts[0], v))
            values[std::string(line.substr(0, colon))] = v;
    }
    return values;
}

// Looks a user up once and keeps the answer for the life of the process, so an account renamed
// later still shows its old name. The lock is held during the lookup as well, which keeps the
// shared map consistent but makes other callers wait for a slow one.
std::string userName(uid_t uid)
{
    static std::mutex mutex;
    static std::unordered_map<uid_t, std::string> names;
    std::lock_guard lock(mutex);
    auto it = names.find(uid);
    if (it != names.end())
        return it->second;
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    // Without an entry, on an error or when the record does not fit the buffer, the number stands
    // in for the name, and that answer is cached too.
    std::string name = getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found
                           ? field(found->pw_name)
                           : std::to_string(uid);
    names.emplace(uid, name);
    return name;
}

} // namespace

std::string probeSystem()
{
    utsname u{};
    if (::uname(&u) != 0)
        return "Linux";
    // The columns are separated by blanks and passed through field as one text, so the reply is a
    // single field.
    return field(format("%s %s %s %s %s", u.sysname, u.nodename, u.release, u.version, u.machine));
}

std::string probeUptime()
{
    std::string text;
    readFile("/proc/uptime", text);
    const auto parts = splitBlanks(text);
    return parts.empty() ? "0.00" : std::string(parts[0]);
}

std::string probeLoad()
{
    std::string text;
    readFile("/proc/loadavg", text);
    const auto parts = splitBlanks(text);
    if (parts.size() < 3)
        return "0.00\t0.00\t0.00";
    // The words are views into text without a terminating NUL, so each needs its length in the
    // format. They are passed on as text, which keeps the kernel's two decimals.
    return format("%.*s\t%.*s\t%.*s", int(parts[0].size()), parts[0].data(), int(parts[1].size()),
                  parts[1].data(), int(parts[2].size()), parts[2].data());
}

// Collects the name and value pairs of one processor until a blank line, then writes them in the
// order of keys. That order is the column order of the record, so a key absent on this
// architecture still takes its place with an empty value.
Lines probeCpuInfo()
{
    static const char* const keys[] = {
        "processor", "vendor_id",     "cpu family",  "model",   "model name", "stepping",
        "cpu MHz",   "cache size",    "fdiv_bug",    "hlt_bug", "f00f_bug",   "coma_bug",
        "fpu",       "fpu_exception", "cpuid level", "wp",      "flags",      "bogomips"};
    std::string text;
    readFile("/proc/cpuinfo", text);
    Lines lines;
    std::map<std::string, std::string> block;
    auto flush = [&] {
        // Some architectures add a block about the board without a processor number; it gives no
        // line. The same test makes repeated blank lines harmless.
        if (block.count("processor")) {
            std::vector<std::string> fields;
            for (const char* key : keys) {
                auto it = block.find(key);
                fields.push_back(
                    field(it == block.end() ? std::string_view() : std::string_view(it->second)));
            }
            lines.push_back(joinFields(fields));
        }
        block.clear();
    };
    for (std::string_view line : split(text, '\n')) {
        if (trim(line).empty()) {
            flush();
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            block[std::string(trim(line.substr(0, colon)))] =
                std::string(trim(line.substr(colon + 1)));
    }
    // The last block need not be followed by a blank line.
    flush();
    return lines;
}

// Takes one reading of the cumulative tick counters, with the line for the whole host as processor
// -1 and cpu0, cpu1 and so on as 0, 1 and upwards.
CpuSnapshot readCpuTimes()
{
    std::string text;
    CpuSnapshot snapshot;
    readFile("/proc/stat", text);
    for (std::string_view line : split(text, '\n')) {
        if (line.substr(0, 3) != "cpu")
            continue;
        const auto parts = splitBlanks(line);
        if (parts.size() < 5)
            continue;
        CpuTimes t;
        int64_t n = -1;
        // For the plain word cpu the parse is skipped and n stays -1; for cpu3 the text after the
        // third letter gives 3.
        if (parts[0] != "cpu" && !parseInt64(parts[0].substr(3), n))
            continue;
        t.processor = int(n);
        uint64_t* fields[] = {&t.user,   &t.nice, &t.system,  &t.idle,
                              &t.iowait, &t.irq,  &t.softirq, &t.steal};
        // The label and four counters are required, the later ones are taken as far as the line
        // has them. The guest columns beyond the eighth are left out because the kernel already
        // counts them in user and nice.
        for (std::size_t i = 0; i < 8 && i + 1 < parts.size(); ++i) {
            int64_t v;
            *fields[i] = parseInt64(parts[i + 1], v) && v > 0 ? uint64_t(v) : 0;
        }
        snapshot.push_back(t);
    }
    return snapshot;
}

// Cumulative ticks per processor without the line for the whole host. Interrupt time counts as
// system and waiting for disks as idle; steal is not part of any column here, while
// cpuPercentLines adds it to system.
Lines cpuCounterLines(const CpuSnapshot& now)
{
    Lines lines;
    for (const CpuTimes& t : now)
        if (t.processor >= 0)
            lines.push_back(format("%d\t%llu\t%llu\t%llu\t%llu", t.processor,
                                   (unsigned long long)t.user, (unsigned long long)t.nice,
                                   (unsigned long long)(t.system + t.irq + t.softirq),
                                   (unsigned long long)(t.idle + t.iowait)));
    return lines;
}

// Shares of the time between two readings, including the line for the whole host.
Lines cpuPercentLines(const CpuSnapshot& before, const CpuSnapshot& now)
{
    Lines lines;
    for (const CpuTimes& t : now) {
        const CpuTimes* b = nullptr;
        // Processors are matched by number, not by position, because one may go offline or come
        // back between the readings. One without an earlier reading is compared with zeros, which
        // gives its average since the counters began.
        for (const CpuTimes& o : before)
            if (o.processor == t.processor)
                b = &o;
        // Counters such as iowait can go down, and the unsigned difference would then wrap to a
        // huge number, so a decrease counts as 0.
        auto delta = [](uint64_t a, uint64_t z) { return a > z ? double(a - z) : 0.0; };
        const CpuTimes zero{};
        const CpuTimes& p = b ? *b : zero;
        const double user = delta(t.user, p.user);
        const double nice = delta(t.nice, p.nice);
        const double system =
            delta(t.system + t.irq + t.softirq + t.steal, p.system + p.irq + p.softirq + p.steal);
        const double idle = delta(t.idle + t.iowait, p.idle + p.iowait);
        const double total = user + nice + system + idle;
        // Differences of 50 user, 0 nice, 25 system and 125 idle add up to 200, so the scale is
        // 0.5 and the line shows 25.00, 0.00, 12.50 and 62.50. Without any elapsed ticks the
        // processor is shown as 100 percent idle.
        const double scale = total > 0 ? 100.0 / total : 0.0;
        lines.push_back(format("%d\t%.2f\t%.2f\t%.2f\t%.2f", t.processor, user * scale,
                               nice * scale, system * scale, total > 0 ? idle * scale : 100.0));
    }
    return lines;
}

std::string probeMemory()
{
    // Column order the console carries; the eight it shows are 0-3, 11, 12, 19 and 20.
    static const char* const keys[22] = {
        "MemTotal",   "MemFree",      "Buffers",     "Cached",      "SwapCached", "Active",
        "Inactive",   "HighTotal",    "HighFree",    "LowTotal",    "LowFree",    "SwapTotal",
        "SwapFree",   "Dirty",        "Writeback",   "Mapped",      "Slab",       "Committed_AS",
        "PageTables", "VmallocTotal", "VmallocUsed", "VmallocChunk"};
    const auto values = readMeminfo();
    std::string line;
    for (int i = 0; i < 22; ++i) {
        if (i)
            line += '\t';
        // A key the kernel does not report still gets a column, normally 0, so the positions of
        // the others do not shift.
        auto it = values.find(keys[i]);
        int64_t v = it == values.end() ? 0 : it->second;
        // Without high memory all memory is low memory.
        if (it == values.end() && (i == 9 || i == 10)) {
            auto total = values.find(i == 9 ? "MemTotal" : "MemFree");
            v = total == values.end() ? 0 : total->second;
        }
        line += num(v);
    }
    return line;
}

// One line per loaded module: name, size, use count and the modules that use it.
Lines probeModules()
{
    std::string text;
    Lines lines;
    readFile("/proc/modules", text);
    for (std::string_view line : split(text, '\n')) {
        const auto parts = splitBlanks(line);
        if (parts.size() < 4)
            continue;
        int64_t size = 0, used = 0;
        // A size outside the 32-bit range drops the module, but a use count that is too large or
        // not a number only becomes 0.
        if (!parseInt64(parts[1], size) || size > INT32_MAX)
            continue;
        if (!parseInt64(parts[2], used) || used > INT32_MAX)
            used = 0;
        std::string_view deps = parts[3];
        // The kernel ends the list with a comma, as in "a,b,", and writes a lone dash for an empty
        // list; both are normalised here.
        while (!deps.empty() && deps.back() == ',')
            deps.remove_suffix(1);
        lines.push_back(field(parts[0]) + '\t' + num(size) + '\t' + num(used) + '\t' +
                        field(deps == "-" ? std::string_view() : deps));
    }
    return lines;
}

// Joins each mount with the disk counters of its device. The block figures are in units of the
// fragment size written before them, not in bytes.
Lines probePartitions()
{
    const auto disks = readDiskStats();
    Lines lines;
    for (const Mount& m : readMounts()) {
        // Points into disks, which must outlive the loop. It stays null for a file system without
        // a matching row, such as tmpfs, and the eleven counters are then written as 0.
        const int64_t* io = nullptr;
        for (const DiskStat& d : disks)
            if (d.major == m.major && d.minor == m.minor)
                io = d.values;
        std::string line = field(m.device) + '\t' + field(m.mountPoint) + '\t' + field(m.type) +
                           '\t' + num(m.major) + '\t' + num(m.minor) + '\t' +
                           num(int64_t(m.vfs.f_blocks)) + '\t' + num(int64_t(m.vfs.f_frsize)) +
                           '\t' + num(int64_t(m.vfs.f_bfree)) + '\t' + num(int64_t(m.vfs.f_bavail));
        // Reads, merged, sectors, time; writes, merged, sectors, time; in progress, time, weighted.
        for (int i = 0; i < 11; ++i)
            line += '\t' + num(io ? io[i] : 0);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<FileSystemUsage> probeFileSystems()
{
    std::vector<FileSystemUsage> out;
    for (Mount& m : readMounts()) {
        // statvfs counts blocks in fragments, so f_frsize and not f_bsize turns the three counts
        // into bytes.
        const uint64_t unit = m.vfs.f_frsize;
        out.push_back({std::move(m.device), std::move(m.mountPoint), std::move(m.type),
                       uint64_t(m.vfs.f_blocks) * unit, uint64_t(m.vfs.f_bfree) * unit,
                       uint64_t(m.vfs.f_bavail) * unit});
    }
    return out;
}

Lines probePartitionList()
{
    std::string text;
    readFile("/proc/partitions", text);
    const auto mounts = readMounts();
    Lines lines;
    for (std::string_view line : split(text, '\n')) {
        const auto parts = splitBlanks(line);
        int64_t major, minor;
        // The heading line of /proc/partitions fails the number test and drops out here, as does
        // the blank line below it.
        if (parts.size() < 4 || !parseInt64(parts[0], major) || !parseInt64(parts[1], minor))
            continue;
        std::string mountPoint = "-", type = "-";
        // The loop runs to the end, so a device mounted in several places shows the last of them.
        // One that is not mounted keeps the dashes.
        for (const Mount& m : mounts)
            if (int64_t(m.major) == major && int64_t(m.minor) == minor) {
                mountPoint = field(m.mountPoint);
                type = field(m.type);
            }
        lines.push_back(num(major) + '\t' + num(minor) + '\t' + field(parts[3]) + '\t' +
                        field(parts[2]) + '\t' + mountPoint + '\t' + type);
    }
    return lines;
}

// Sizes in KiB and the used share, reckoned in the manner of df.
Lines probePartitionUsage()
{
    Lines lines;
    for (const Mount& m : readMounts()) {
        const int64_t unit = int64_t(m.vfs.f_frsize);
        const int64_t total = int64_t(m.vfs.f_blocks) * unit / 1024;
        // Used space counts from all free blocks, available space only from those open to ordinary
        // users, so used and available together can be less than the total when blocks are
        // reserved for root.
        const int64_t used = int64_t(m.vfs.f_blocks - m.vfs.f_bfree) * unit / 1024;
        const int64_t avail = int64_t(m.vfs.f_bavail) * unit / 1024;
        const int64_t percent =
            used + avail > 0 ? (used * 100 + used + avail - 1) / (used + avail) : 0;
        lines.push_back(field(m.mountPoint) + '\t' + num(total) + '\t' + num(used) + '\t' +
                        num(avail) + '\t' + num(percent));
    }
    return lines;
}

Lines probePartitionStat()
{
    Lines lines;
    for (const DiskStat& d : readDiskStats()) {
        std::string line = num(d.major) + '\t' + num(d.minor);
        // Stops after the requests in progress, leaving out the last two counters, the busy time
        // and the weighted time.
        for (int i = 0; i < 9; ++i)
            line += '\t' + num(d.values[i]);
        lines.push_back(std::move(line));
    }
    return lines;
}

Lines probeNetwork()
{
    std::string text;
    readFile("/proc/net/dev", text);
    Lines lines;
    for (std::string_view line : split(text, '\n')) {
        // The name ends at the colon, and older kernels put the first number right behind it, so
        // splitting the line at blanks alone would not do. The two heading lines have no colon.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const auto values = splitBlanks(line.substr(colon + 1));
        if (values.size() < 16)
            continue;
        std::string out = field(line.substr(0, colon));
        // Received: bytes, packets, errs, drop, fifo; sent: the same five.
        for (std::size_t i : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12}) {
            int64_t v;
            out += '\t' + num(parseInt64(values[i], v) ? v : 0);
        }
        lines.push_back(std::move(out));
    }
    return lines;
}

// Starts a multi-line reply whose lines carry the code and a dash. Which line is the last is not
// known until the end, so the place of the latest dash is remembered and finish turns it into a
// blank: 200-text becomes 200 text. out must outlive this object.
ListReply::ListReply(std::string& out, int code, std::string_view heading) : m_out(out)
{
    std::snprintf(m_code, sizeof m_code, "%03d", code);
    m_out.append(m_code, 3);
    // An offset rather than a pointer, because appending may move the string's buffer.
    m_last = m_out.size();
    m_out += '-';
    m_out += heading;
    m_out += "\r\n";
}

// Opens a record and hands out the reply string itself, so a caller can append the fields without
// a temporary. The caller closes the record with end.
std::string& ListReply::begin()
{
    m_out.append(m_code, 3);
    m_last = m_out.size();
    m_out += '-';
    return m_out;
}

void ListReply::finish()
{
    // If no record followed, the heading is the line that changes. Later calls do nothing, so the
    // string may be altered once the reply is finished.
    if (!m_finished)
        m_out[m_last] = ' ';
    m_finished = true;
}

namespace {

// One read: the small /proc files come whole from a single read.
ssize_t readSmall(int dirFd, const char* path, char* buf, std::size_t size)
{
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buf, size);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    // The length is the only mark of where the text ends, as no NUL is added; it is 0 for an empty
    // file and -1 on failure.
    return n;
}

// The next blank-separated word of [p, end).
std::string_view nextWord(const char*& p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\n'))
        ++p;
    const char* start = p;
    while (p < end && *p != ' ' && *p != '\n')
        ++p;
    // An empty view means the text is used up; p is left behind the word for the next call.
    return {start, std::size_t(p - start)};
}

// The whole word must be a number in range, so 12a fails. out may already have been changed when
// the result is false, so callers must not use it then.
template <typename T> bool number(std::string_view word, T& out)
{
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// /proc/PID/stat: the name between the first '(' and the last ')' (it may hold either), then
// state (field 3), ppid (4), utime and stime (14, 15), priority and nice (18, 19).
bool parseProcStat(std::string_view text, ProcessRow& row, bool withName)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    const char* p = text.data() + close + 1;
    const char* end = text.data() + text.size();
    // Index 0 is field 3, so a field's index is its number less 3: utime, field 14, is words[11]
    // and nice, field 19, is words[16]. Nothing beyond nice is read.
    std::string_view words[17];
    for (std::string_view& w : words)
        if ((w = nextWord(p, end)).empty())
            return false;
    uint64_t utime, stime;
    if (!number(words[1], row.ppid) || !number(words[11], utime) || !number(words[12], stime) ||
        !number(words[15], row.priority) || !number(words[16], row.nice))
        return false;
    row.state = words[0][0];
    row.ticks = utime + stime;
    if (withName)
        row.comm = field(text.substr(open + 1, close - open - 1));
    return true;
}

// Calls visit with the descriptor of /proc, the number and the entry's name for each process. The
// name belongs to readdir and is valid only during that call.
template <typename Visit> void forEachProcess(Visit&& visit)
{
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return;
    // closedir also closes the descriptor it was given, so it gets a duplicate and procFd stays
    // usable for opening files relative to /proc.
    DIR* dir = ::fdopendir(::dup(procFd));
    if (dir) {
        while (dirent* entry = ::readdir(dir)) {
            int pid;
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9' ||
                !number(std::string_view(entry->d_name), pid))
                continue;
            visit(procFd, pid, entry->d_name);
        }
        ::closedir(dir);
    }
    ::close(procFd);
}

void appendNumber(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Pads with a zero, so 7 gives 07; only the last two digits of a larger number are kept.
void appendTwoDigits(std::string& out, unsigned v)
{
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

} // namespace

// Takes one reading of all processes, sorted by number. Without full it reads just the stat files,
// which is enough to serve as the earlier reading for appendProcessRecords; with full it adds
// names, memory, owners and the host's memory size.
ProcessReading readProcesses(bool full)
{
    ProcessReading reading;
    reading.seconds = monotonicSeconds();
    if (full) {
        const auto memory = readMeminfo();
        const auto total = memory.find("MemTotal");
        reading.memTotalKiB = total == memory.end() ? 0 : total->second;
    }
    reading.rows.reserve(512);
    char path[300];
    char text[4096];
    forEachProcess([&](int procFd, int pid, const char* name) {
        const std::size_t nameLength = std::strlen(name);
        if (nameLength > 200)
            return;
        std::memcpy(path, name, nameLength);
        // The counts 6 here and 7 for statm include the terminating NUL. The paths are relative to
        // /proc, and the length test above leaves room for the suffix.
        std::memcpy(path + nameLength, "/stat", 6);
        ProcessRow row;
        row.pid = pid;
        const ssize_t n = readSmall(procFd, path, text, sizeof text);
        // A process may end between the listing and this read. It is then left out and the walk
        // goes on.
        if (n <= 0 || !parseProcStat(std::string_view(text, std::size_t(n)), row, full))
            return;
        if (full) {
            std::memcpy(path + nameLength, "/statm", 7);
            // This overwrites the stat text, whose values are already in row.
            const ssize_t m = readSmall(procFd, path, text, sizeof text);
            if (m > 0) {
                const char* p = text;
                const char* end = text + m;
                if (!number(nextWord(p, end), row.sizePages) ||
                    !number(nextWord(p, end), row.residentPages) ||
                    !number(nextWord(p, end), row.sharedPages))
                    row.sizePages = row.residentPages = row.sharedPages = 0;
            }
            // The owner of the directory /proc/PID gives the user without parsing the longer
            // status file.
            struct stat owner {};
            if (::fstatat(procFd, name, &owner, 0) == 0)
                row.uid = (long long)owner.st_uid;
        }
        reading.rows.push_back(std::move(row));
    });
    const auto byPid = [](const ProcessRow& a, const ProcessRow& b) { return a.pid < b.pid; };
    // The merge in appendProcessRecords relies on ascending numbers. The kernel normally lists
    // them that way, so the check usually saves the sort.
    if (!std::is_sorted(reading.rows.begin(), reading.rows.end(), byPid))
        std::sort(reading.rows.begin(), reading.rows.end(), byPid);
    return reading;
}

// Writes one record per process of now. Both readings must be sorted by number; with before null,
// processor use is shown as 0.0.
void appendProcessRecords(ListReply& reply, const ProcessReading* before, const ProcessReading& now)
{
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
    static const int64_t pageKiB = sysconf(_SC_PAGESIZE) / 1024;
    const double interval = before ? now.seconds - before->seconds : 0.0;
    // Percent per tick: at 100 ticks a second and an interval of 2 seconds it is 0.5, so 50 ticks
    // give 25.0. A process busy on several processors can exceed 100.
    const double cpuScale = interval > 0 ? 100.0 / double(ticksPerSecond) / interval : 0.0;
    const double memScale = now.memTotalKiB > 0 ? 100.0 / double(now.memTotalKiB) : 0.0;
    std::size_t previous = 0;
    // Differs from every real user and from the negative value of an unknown one that is tested
    // below, so the first row sets user. After that the cache behind userName, and its lock, are
    // needed only when the owner changes from one row to the next.
    long long lastUid = -2;
    std::string user;
    for (const ProcessRow& row : now.rows) {
        double cpu = 0;
        if (before) {
            const auto& old = before->rows;
            // previous only moves forward, so both lists are walked once in total instead of
            // searching the old one for each process.
            while (previous < old.size() && old[previous].pid < row.pid)
                ++previous;
            if (previous < old.size() && old[previous].pid == row.pid &&
                row.ticks >= old[previous].ticks)
                cpu = double(row.ticks - old[previous].ticks) * cpuScale;
        }
        if (row.uid != lastUid) {
            user = row.uid < 0 ? std::string("?") : userName(uid_t(row.uid));
            lastUid = row.uid;
        }
        const int64_t resKiB = row.residentPages * pageKiB;
        // Processor time in hundredths of a second, written as minutes:seconds.hundredths. With
        // 12345 of them the minutes are 12345 / 6000 = 2, the seconds 123 % 60 = 3 and the rest
        // 45, giving 2:03.45.
        const uint64_t centis = row.ticks * 100 / uint64_t(ticksPerSecond);

        std::string& out = reply.begin();
        appendNumber(out, row.pid);
        out += '\t';
        appendNumber(out, row.ppid);
        out += '\t';
        out += user;
        out += '\t';
        appendNumber(out, row.priority);
        out += '\t';
        appendNumber(out, row.nice);
        out += '\t';
        appendNumber(out, row.sizePages * pageKiB);
        out += '\t';
        appendNumber(out, resKiB);
        out += '\t';
        appendNumber(out, row.sharedPages * pageKiB);
        out += '\t';
        out += row.state;
        out += '\t';
        appendTenths(out, cpu);
        out += '\t';
        appendTenths(out, double(resKiB) * memScale);
        out += '\t';
        appendNumber(out, (long long)(centis / 6000));
        out += ':';
        appendTwoDigits(out, unsigned(centis / 100 % 60));
        out += '.';
        appendTwoDigits(out, unsigned(centis % 100));
        out += '\t';
        out += row.comm.empty() ? std::string_view("-") : std::string_view(row.comm);
        reply.end();
    }
}

// Turns the raw arguments into one printable line of at most kMaxCommandLine bytes: the NULs
// between arguments become blanks and control characters become visible escapes. truncated says
// that raw is itself only the beginning, so the dots are added even if everything given here fits.
std::string commandLineField(std::string_view raw, bool truncated)
{
    static const char digits[] = "0123456789abcdef";
    // The arguments end in a NUL each; trailing ones are no blank at the end of the line.
    while (!raw.empty() && (raw.back() == '\0' || raw.back() == ' '))
        raw.remove_suffix(1);
    while (!raw.empty() && (raw.front() == '\0' || raw.front() == ' '))
        raw.remove_prefix(1);
    std::string out;
    out.reserve(std::min(raw.size(), kMaxCommandLine));
    constexpr std::size_t room = kMaxCommandLine - 3; // "..." must still fit
    std::size_t fits = 0;                             // the end of the last whole piece within room
    bool cut = truncated;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const auto next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0u;
        char piece[8];
        std::size_t length = 1;
        // C0 controls, DEL and the C1 controls in UTF-8 would move a terminal's cursor or
        // recolour it; a TAB or a line break would split the record.
        const bool c1 = c == 0xc2 && next >= 0x80 && next <= 0x9f;
        if (c == 0) {
            piece[0] = ' ';
        } else if (c < 0x20 || c == 0x7f) {
            std::memcpy(piece, "\\x", 2);
            // A TAB, byte 9, becomes the four characters \x09.
            piece[2] = digits[c >> 4];
            piece[3] = digits[c & 15];
            length = 4;
        } else if (c1) {
            std::memcpy(piece, "\\xc2\\x", 6);
            piece[6] = digits[next >> 4];
            piece[7] = digits[next & 15];
            length = 8;
            // The second byte is already in the escape and must not be handled again.
            ++i;
        } else {
            piece[0] = char(c);
        }
        // The limit here is the full length, not room, so a text that fits exactly is kept whole;
        // only when something is left over does the end go back to fits to make space for the
        // dots.
        if (out.size() + length > kMaxCommandLine) {
            cut = true;
            break;
        }
        out.append(piece, length);
        if (out.size() <= room)
            fits = out.size();
    }
    if (cut) {
        // Never half an escape or half a UTF-8 character before the dots.
        while (fits > 0 && fits < out.size() &&
               (static_cast<unsigned char>(out[fits]) & 0xc0) == 0x80)
            --fits;
        out.resize(std::min(fits, out.size()));
        out += "...";
    }
    return out;
}

// Writes number and command line for the given processes, or for all when pids is empty. Numbers
// are sorted and duplicates answered once; those that do not exist or cannot be read are passed
// over silently.
void appendCommandLines(ListReply& reply, std::vector<int> pids, std::size_t maxBytes)
{
    if (pids.empty())
        forEachProcess([&](int, int pid, const char*) { pids.push_back(pid); });
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return;
    std::size_t total = 0;
    char path[64];
    // The one byte beyond the limit is there to tell a longer command line from one that fills the
    // limit exactly.
    std::string raw(kMaxCommandLine + 1, '\0');
    std::string line;
    for (const int pid : pids) {
        if (pid <= 0)
            continue;
        std::snprintf(path, sizeof path, "%d/cmdline", pid);
        // The kernel hands out the arguments a page at a time: read until the line is full.
        const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // gone, or hidden from the agent
        std::size_t got = 0;
        bool readable = true;
        while (got < raw.size()) {
            const ssize_t n = ::read(fd, raw.data() + got, raw.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readable = false;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        ::close(fd);
        if (!readable)
            continue;
        std::string text = commandLineField(
            std::string_view(raw.data(), std::min(got, kMaxCommandLine)), got > kMaxCommandLine);
        if (text.empty()) {
            // Kernel threads and zombies have no arguments: their name, as ps shows it.
            std::snprintf(path, sizeof path, "%d/comm", pid);
            char name[64];
            const ssize_t n = readSmall(procFd, path, name, sizeof name);
            if (n <= 0)
                continue; // it ended meanwhile
            std::string_view comm(name, std::size_t(n));
            // n is above 0 here, so back() has a character to look at.
            if (comm.back() == '\n')
                comm.remove_suffix(1);
            // The name goes through the same escaping, since a process can choose its own.
            text = '[' + commandLineField(comm, false) + ']';
        }
        line.clear();
        appendNumber(line, pid);
        line += '\t';
        line += text;
        // Each record costs its code, its dash and its CR LF besides.
        if (total + line.size() + 6 > maxBytes)
            break;
        total += line.size() + 6;
        reply.add(line);
    }
    ::close(procFd);
}

std::string probeFloppy()
{
    int count = 0;
    struct stat st {};
    for (const char* dev : {"/sys/block/fd0", "/sys/block/fd1"})
        count += ::stat(dev, &st) == 0 ? 1 : 0;
    // The two words follow from the count: one drive gives 1, present, none.
    return format("%d\t%s\t%s", count, count > 0 ? "present" : "none",
                  count > 1 ? "present" : "none");
}

Lines probeInputDevices()
{
    std::string text;
    readFile("/proc/bus/input/devices", text);
    Lines lines;
    std::map<std::string, std::string> d;
    auto bitmask = [&](const char* key) {
        // The lowest word of a bitmap written in hexadecimal words, most significant first.
        auto it = d.find(key);
        if (it == d.end())
            return std::string("0");
        const auto words = splitBlanks(it->second);
        int64_t v = 0;
        if (words.empty() || !parseInt64(words.back(), v, 16))
            return std::string("0");
        // The line B: EV=120013 has the single word 0x120013 and gives 1179667. Larger values are
        // held to the 32-bit maximum, and a missing or unreadable bitmap gives 0.
        return num(std::min<int64_t>(v, INT32_MAX));
    };
    auto flush = [&] {
        // KEY is passed on as text because its bitmap spans several words and the lowest alone
        // would lose keys. Reading an absent name through d inserts an empty value, which the
        // clear afterwards removes.
        if (!d.empty() && d.count("Bus"))
            lines.push_back(field(d["Bus"]) + '\t' + field(d["Vendor"]) + '\t' +
                            field(d["Product"]) + '\t' + field(d["Version"]) + '\t' +
                            field(d["Name"]) + '\t' + field(d["Phys"]) + '\t' +
                            field(d["Handlers"]) + '\t' + bitmask("EV") + '\t' + field(d["KEY"]) +
                            '\t' + bitmask("MSC") + '\t' + bitmask("LED") + '\t' + bitmask("PROP"));
        d.clear();
    };
    for (std::string_view line : split(text, '\n')) {
        if (trim(line).empty()) {
            flush();
            continue;
        }
        if (line.size() < 3 || line[1] != ':')
            continue;
        std::string_view rest = trim(line.substr(2));
        if (line[0] == 'I') {
            for (std::string_view kv : splitBlanks(rest)) {
                const std::size_t eq = kv.find('=');
                if (eq != std::string_view::npos)
                    d[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
            }
        } else {
            const std::size_t eq = rest.find('=');
            if (eq == std::string_view::npos)
                continue;
            std::string value(trim(rest.substr(eq + 1)));
            // Names are quoted in the file; the size test keeps a lone quotation mark from being
            // taken for a pair.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            d[std::string(rest.substr(0, eq))] = value;
        }
    }
    flush();
    return lines;
}

Lines probeIoports()
{
    std::string text;
    readFile("/proc/ioports", text);
    Lines lines;
    for (std::string_view line : split(text, '\n')) {
        // The blanks belong to the separator: an owner such as 0000:00:1f.3 contains colons of its
        // own.
        const std::size_t colon = line.find(" : ");
        if (colon == std::string_view::npos)
            continue;
        lines.push_back(field(line.substr(0, colon)) + '\t' + field(line.substr(colon + 3)));
    }
    return lines;
}

Lines probePciDevices()
{
    Lines lines;
    DIR* dir = ::opendir("/sys/bus/pci/devices");
    if (!dir)
        return lines;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir has no fixed order. The names are hexadecimal with leading zeros, so sorting them as
    // text normally puts the devices in bus order.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        // domain:bus:device.function, hexadecimal
        const auto parts = split(name, ':');
        if (parts.size() != 3)
            continue;
        // 0000:00:1f.3 gives bus 0, device 31 and function 3. The domain in front is not part of
        // the record.
        const std::size_t dot = parts[2].find('.');
        int64_t bus, device, function;
        if (dot == std::string_view::npos || !parseInt64(parts[1], bus, 16) ||
            !parseInt64(parts[2].substr(0, dot), device, 16) ||
            !parseInt64(parts[2].substr(dot + 1), function, 16))
            continue;
        // text is reused as the buffer for each attribute, which works because the result is a
        // copy. A file that cannot be read gives a question mark.
        auto attribute = [&](const char* what) {
            const std::string path = "/sys/bus/pci/devices/" + name + "/" + what;
            return readFile(path.c_str(), text) ? std::string(trim(text)) : std::string("?");
        };
        const std::string cls = attribute("class");
        const std::string description =
            format("class %s: vendor %s device %s", cls.substr(0, 6).c_str(),
                   attribute("vendor").c_str(), attribute("device").c_str());
        lines.push_back(num(bus) + '\t' + num(device) + '\t' + num(function) + '\t' +
                        field(description));
    }
    return lines;
}

} // namespace korva::agent
