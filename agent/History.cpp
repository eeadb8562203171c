/*
 * Appends a block of text per report kind to one file per local day, deletes files past the
 * retention period, and reads a range of days back as reply lines. start() samples once on the
 * caller's thread, then run() repeats sampling and expiry on m_thread until stop(). The newest
 * processor and process readings sit behind m_mutex, so other threads can fetch them while the
 * sampler runs. report() works from the files alone and takes no lock.
 */
#include "History.h"

#include "Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace korva::agent {

// report() refuses a kind that is not listed here, and sampleOnce() spells the same names in its
// block() calls, so a new kind has to go into both.
const char* const History::kKinds[6] = {"sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"};

namespace {

// Zero-padded to a fixed width, so names sort as text in date order; removeExpired() relies on
// that. 5 March 2024 gives 20240305.
std::string dayName(const std::tm& t)
{
    return format("%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// yyyymmdd into a local midnight; false when it is no date.
bool parseDay(const std::string& text, std::time_t& out)
{
    int64_t v;
    if (text.size() != 8 || !parseInt64(text, v))
        return false;
    std::tm t{};
    t.tm_year = int(v / 10000) - 1900;
    t.tm_mon = int(v / 100 % 100) - 1;
    t.tm_mday = int(v % 100);
    t.tm_hour = 12; // noon: safe from daylight-saving shifts when stepping days
    t.tm_isdst = -1;
    // mktime() normalises impossible dates instead of refusing them: 20240230 comes back as 1
    // March, so the month differs from the one saved here and the text is refused.
    const int year = t.tm_year, month = t.tm_mon, day = t.tm_mday;
    out = std::mktime(&t);
    return out != -1 && t.tm_year == year && t.tm_mon == month && t.tm_mday == day;
}

} // namespace

History::History(std::string folder, int intervalSeconds, int retentionDays)
    : m_folder(std::move(folder)), m_interval(intervalSeconds), m_days(retentionDays)
{
    // Read here so that lastProcesses() is not null, and the first sample has a processor reading
    // to compare with, even before start().
    m_cpu = readCpuTimes();
    m_processes = std::make_shared<const ProcessReading>(readProcesses(false));
}

History::~History()
{
    stop();
}

void History::start()
{
    ::mkdir(m_folder.c_str(), 0750);
    sampleOnce();
    removeExpired();
    m_thread = std::thread([this] { run(); });
}

// Waits for a sample in progress. A second call finds no thread to join and does nothing more.
// m_stop is not reset, so the object cannot resume sampling on a thread afterwards.
void History::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CpuSnapshot History::lastCpu() const
{
    std::lock_guard lock(m_mutex);
    return m_cpu;
}

std::shared_ptr<const ProcessReading> History::lastProcesses() const
{
    std::lock_guard lock(m_mutex);
    return m_processes;
}

void History::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The predicate is also checked before sleeping, so a stop() that came while the lock was
        // released is noticed although its notification was missed.
        m_wake.wait_for(lock, std::chrono::seconds(m_interval), [this] { return m_stop; });
        if (m_stop)
            return;
        // sampleOnce() locks m_mutex itself and would deadlock if it were still held here.
        lock.unlock();
        sampleOnce();
        removeExpired();
        lock.lock();
    }
}

void History::sampleOnce()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::string stamp = format("%04d%02d%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                                     t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);

    // The reading stored by the previous sample, or by the constructor: the percentages cover the
    // time since then. It must be fetched before m_cpu is replaced below.
    const CpuSnapshot cpuBefore = lastCpu();
    const CpuSnapshot cpuNow = readCpuTimes();
    auto processesNow = std::make_shared<const ProcessReading>(readProcesses(false));
    {
        std::lock_guard lock(m_mutex);
        m_cpu = cpuNow;
        m_processes = std::move(processesNow);
    }

    // Each sample: "@kind timestamp", its record lines, an empty line.
    std::string text;
    auto block = [&](const char* kind, const Lines& records) {
        text += '@';
        text += kind;
        text += ' ' + stamp + '\n';
        for (const std::string& r : records)
            text += r + '\n';
        text += '\n';
    };
    block("sload", {probeLoad()});
    block("cstatp", cpuPercentLines(cpuBefore, cpuNow));
    block("minfo", {probeMemory()});
    block("dinfo", probePartitions());
    block("ndevstat", probeNetwork());
    // No process records are stored, so a plist report returns timestamps followed by empty lines.
    block("plist", {});

    // Uses the same time as the stamp, so a sample begun just before midnight stays in the file of
    // its own day.
    const std::string path = m_folder + '/' + dayName(t) + ".hist";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) {
        std::fprintf(stderr, "korva-agent: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    // One write: O_APPEND keeps the sample whole even if two agents shared the folder.
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written != ssize_t(text.size()))
        std::fprintf(stderr, "korva-agent: short write to %s\n", path.c_str());
    ::close(fd);
}

void History::removeExpired()
{
    const std::time_t cutoff = std::time(nullptr) - std::time_t(m_days) * 86400;
    std::tm t{};
    localtime_r(&cutoff, &t);
    // The cutoff day itself is kept: with 31 days, on 31 May the oldest file left is that of 30
    // April.
    const std::string oldest = dayName(t);
    DIR* dir = ::opendir(m_folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == 13 && name.compare(8, 5, ".hist") == 0 && name.substr(0, 8) < oldest)
            ::unlink((m_folder + '/' + name).c_str());
    }
    ::closedir(dir);
}

Lines History::report(const std::string& kind, const std::string& from, const std::string& to,
                      std::size_t maxBytes) const
{
    bool known = false;
    for (const char* k : kKinds)
        known = known || kind == k;
    std::time_t first, last;
    if (!known)
        throw std::invalid_argument("unknown report kind " + kind);
    if (!parseDay(from, first) || !parseDay(to, last))
        throw std::invalid_argument("dates must be yyyymmdd");
    if (last < first)
        throw std::invalid_argument("the period ends before it starts");
    if (last - first > 400L * 86400)
        throw std::invalid_argument("the period is longer than the history kept");

    Lines lines{kind};
    std::size_t bytes = 0;
    // The trailing blank makes the kind match as a whole word and leaves the bare timestamp as the
    // rest of the line.
    const std::string marker = '@' + kind + ' ';
    std::string text;
    for (std::time_t day = first; day <= last; day += 86400) {
        std::tm t{};
        localtime_r(&day, &t);
        if (!readFile((m_folder + '/' + dayName(t) + ".hist").c_str(), text))
            continue;
        bool inKind = false;
        for (std::string_view line : split(text, '\n')) {
            if (!line.empty() && line.front() == '@') {
                // A sample cut short (the agent stopped mid-write) still ends its block.
                if (inKind)
                    lines.emplace_back();
                inKind = line.substr(0, marker.size()) == marker;
                if (inKind)
                    lines.emplace_back(line.substr(marker.size()));
                continue;
            }
            if (!inKind)
                continue;
            lines.emplace_back(line);
            bytes += line.size() + 6;
            // The empty line has already been copied as the sample's end, so the block is closed
            // here to keep a second one from being added.
            if (line.empty())
                inKind = false;
            if (bytes > maxBytes)
                throw std::length_error("the report is too large; ask for a shorter period");
        }
        if (inKind)
            lines.emplace_back();
    }
    if (lines.size() == 1)
        return {};
    lines.emplace_back("end");
    return lines;
}

} // namespace korva::agent
