/*
 * Turns one text command line into a reply appended to the caller's buffer. handle cuts off the
 * first word and dispatch chooses by it among probes, history queries, file transfers and process
 * actions. What has to survive between the commands of a connection, such as earlier samples or an
 * open upload, lives in its Session, while the latest process reading is shared by the connections
 * under m_readingMutex. putconf only opens a temporary file and announces the size: the raw bytes
 * then go through upload, which renames the file into place after the last one.
 */
#include "Commands.h"

#include "Actions.h"
#include "Syslog.h"
#include "Text.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace korva::agent {

// The text is copied as it is, so it must hold no line break of its own: 200 and "exists" give
// "200 exists" and CR LF.
void replyLine(std::string& out, int code, std::string_view text)
{
    out += std::to_string(code);
    out += ' ';
    out += text;
    out += "\r\n";
}

// A dash after the code says that more lines follow, a blank marks the last one. Heading "Modules"
// with records a and b gives "200-Modules", "200-a", "200 b"; without records the heading itself
// closes the reply as "200 Modules".
void replyList(std::string& out, int code, std::string_view heading, const Lines& records)
{
    const std::string prefix = std::to_string(code);
    out += prefix;
    out += records.empty() ? ' ' : '-';
    out += heading;
    out += "\r\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        out += prefix;
        out += i + 1 == records.size() ? ' ' : '-';
        out += records[i];
        out += "\r\n";
    }
}

namespace {

// The name must be one component directly inside conf_dir. Refusing a slash and ".." keeps the
// path there, and a NUL would cut it short once it is passed on as a C string. Refusing a leading
// dot also keeps the ".upload-" temporary files of putConf out of reach.
bool validConfName(std::string_view name)
{
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           name.front() != '.';
}

} // namespace

// An empty result means the name was refused, so callers must test for it before they use the
// path.
std::string Commands::confPath(std::string_view name) const
{
    return validConfName(name) ? m_config.confDir + '/' + std::string(name) : std::string();
}

void Commands::handle(Session& session, std::string_view line, std::string& out)
{
    // Only the first blank separates: "pcmdline 1 2" gives the word "pcmdline" and the arguments
    // "1 2". Without a blank, find returns npos, so the word is the whole line and the arguments
    // are empty.
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    const std::string_view args =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    if (!m_stats) {
        dispatch(session, word, args, out);
        return;
    }
    const double start = monotonicSeconds();
    dispatch(session, word, args, out);
    // The time covers building the reply, not sending it. Words that dispatch does not know reach
    // commandIndex as well.
    m_stats->commandDone(AgentStats::commandIndex(word), monotonicSeconds() - start);
}

void Commands::dispatch(Session& session, std::string_view word, std::string_view args,
                        std::string& out)
{
    if (word == "syst")
        replyLine(out, 200, probeSystem());
    else if (word == "uptime")
        replyLine(out, 200, probeUptime());
    else if (word == "view")
        replyLine(out, 200, "korva-agent view");
    else if (word == "sload")
        replyLine(out, 200, probeLoad());
    else if (word == "vflist")
        replyList(out, 200, "Floppy devices", {probeFloppy()});
    else if (word == "vilist")
        replyList(out, 200, "Input devices", probeInputDevices());
    else if (word == "volist")
        replyList(out, 200, "I/O ports", probeIoports());
    else if (word == "vplist")
        replyList(out, 200, "PCI devices", probePciDevices());
    else if (word == "mlist")
        replyList(out, 200, "Modules", probeModules());
    else if (word == "clist")
        replyList(out, 200, "Processors", probeCpuInfo());
    else if (word == "cstat")
        replyList(out, 200, "Processor counters", cpuCounterLines(readCpuTimes()));
    else if (word == "cstatp") {
        // A percentage needs two readings of the counters. The first cstatp of a connection
        // compares with the last sample of the history, later ones with the connection's own
        // previous call, so each then covers the time between two calls. The old sample is copied
        // out before the new one overwrites it.
        const CpuSnapshot now = readCpuTimes();
        const CpuSnapshot before = session.haveCpu ? session.cpu : m_history.lastCpu();
        replyList(out, 200, "Processor usage", cpuPercentLines(before, now));
        session.cpu = now;
        session.haveCpu = true;
    } else if (word == "minfo")
        replyList(out, 200, "Memory", {probeMemory()});
    else if (word == "dlist")
        replyList(out, 200, "Partitions", probePartitionList());
    else if (word == "dfree")
        replyList(out, 200, "Partition usage", probePartitionUsage());
    else if (word == "dstat")
        replyList(out, 200, "Disk statistics", probePartitionStat());
    else if (word == "dinfo")
        replyList(out, 200, "Mounted partitions", probePartitions());
    else if (word == "ndevstat")
        replyList(out, 200, "Network interfaces", probeNetwork());
    else if (word == "plist") {
        // The same scheme as cstatp, but readings are shared pointers: this one stays alive for
        // the comparison even if another thread replaces the latest reading meanwhile. It may be
        // null when there is no earlier reading at all.
        const std::shared_ptr<const ProcessReading> before =
            session.processes ? session.processes : m_history.lastProcesses();
        // Passing the earlier reading demands a strictly newer one, since comparing a reading with
        // itself would leave no time between the two.
        std::shared_ptr<const ProcessReading> now = processReading(before.get());
        ListReply reply(out, 200, "Processes");
        appendProcessRecords(reply, before.get(), *now);
        reply.finish();
        session.processes = std::move(now);
    } else if (word == "pcmdline")
        commandLines(args, out);
    else if (word == "psignal" || word == "pnice" || word == "ppriority")
        actOn(session, word, args, out);
    else if (word == "pfork")
        runProgram(session, args, out);
    else if (word == "report")
        report(args, out);
    else if (word == "syslog")
        sysLog(session, args, out);
    else if (word == "exist") {
        // The whole rest of the line is the path, blanks included. Anything stat reaches counts,
        // directories too, and every failure of stat gives the same "not found", whether the file
        // is absent or its directory cannot be searched.
        struct stat st {};
        if (!args.empty() && ::stat(std::string(args).c_str(), &st) == 0)
            replyLine(out, 200, "exists");
        else
            replyLine(out, 550, "not found");
    } else if (word == "getconf")
        getConf(args, out);
    else if (word == "putconf")
        putConf(session, args, out);
    else
        replyLine(out, 500, "Unknown command: " + field(word));
}

bool Commands::isQuick(std::string_view line)
{
    // The words are compared here separately from dispatch, so a command renamed there has to be
    // renamed here too. Arguments do not matter.
    const std::string_view word = line.substr(0, line.find(' '));
    return word == "sload" || word == "uptime" || word == "syst" || word == "view";
}

long long Commands::processReadings() const
{
    // Other threads raise the counter in processReading under the same mutex.
    std::lock_guard lock(m_readingMutex);
    return m_readings;
}

// Returns a shared reading if it is recent enough and newer than after, otherwise makes one. With
// a window of 500 ms and a latest reading from second 10.0, a call at 10.3 shares it when after is
// from 9.0, but makes a new one when after is that very reading. A window of 0 turns off both
// sharing and waiting.
std::shared_ptr<const ProcessReading> Commands::processReading(const ProcessReading* after)
{
    const double window = m_config.shareWindowMs / 1000.0;
    std::unique_lock lock(m_readingMutex);
    // A reading in progress is waited for rather than repeated: several connections polling at
    // once then cost one pass over /proc.
    while (window > 0) {
        // A reference is enough because the mutex is held: the returned pointer is copied before
        // the lock is released.
        const auto& latest = m_latestReading;
        if (latest && monotonicSeconds() - latest->seconds <= window &&
            (!after || latest->seconds > after->seconds))
            return latest;
        if (!m_reading)
            break;
        // wait gives up the mutex while it sleeps. After waking, the loop tests everything again,
        // because the wake-up may be spurious or the finished reading may still not suit this
        // caller.
        m_readingDone.wait(lock);
    }
    // Set under the same lock as the test above, so of several waiters only one goes on to read
    // and the rest see the flag and wait.
    m_reading = true;
    ++m_readings;
    // The pass over the processes runs without the mutex, so that other threads can get in to wait
    // on the condition or ask for the count.
    lock.unlock();
    auto fresh = std::make_shared<const ProcessReading>(readProcesses(true));
    lock.lock();
    m_reading = false;
    // With a window of 0 several readings can run at once and end out of order; an older one must
    // not replace a newer one.
    if (!m_latestReading || fresh->seconds > m_latestReading->seconds)
        m_latestReading = fresh;
    lock.unlock();
    // Everyone is woken, not just one, since each waiter has its own after to compare with.
    m_readingDone.notify_all();
    return fresh;
}

void Commands::runProgram(Session& session, std::string_view args, std::string& out)
{
    if (!m_config.processControl) {
        replyLine(out, 550, "Not allowed: running programs is disabled on this agent");
        return;
    }
    // Arguments are cut at blanks and quotes have no meaning: a quoted pair of words still becomes
    // two arguments.
    std::vector<std::string> argv;
    for (std::string_view part : splitBlanks(args))
        argv.emplace_back(part);
    if (argv.empty()) {
        replyLine(out, 501, "Usage: pfork PROGRAM [ARGUMENTS]");
        return;
    }
    // The pointers lead into the strings of argv, so they are collected only once argv is
    // complete. Growing it later could move short strings and leave the pointers dangling. The
    // closing null is how the new program finds the end of its arguments.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The program gets a session of its own, so signals meant for the agent's process group or
    // terminal do not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // Never through a shell: the words are the program and its arguments.
    const int rc = posix_spawnp(&pid, pointers[0], nullptr, &attr, pointers.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number instead of setting errno. Success means that the
    // program was started and says nothing of how it ends.
    if (rc != 0)
        replyLine(out, 550, std::string("Cannot run ") + argv[0] + ": " + std::strerror(rc));
    else
        replyLine(out, 200, format("Started %d", int(pid)));
    // Only the program's name goes to the log, not its arguments.
    std::fprintf(stderr, "korva-agent: %s@%s: pfork %s -> %s\n", escapeForLog(session.user).c_str(),
                 session.peer.c_str(), escapeForLog(argv[0]).c_str(),
                 rc == 0 ? "started" : "failed");
}

void Commands::actOn(Session& session, std::string_view word, std::string_view args,
                     std::string& out)
{
    // All checks, the grants among them, are made in actOnProcess; the same result feeds both the
    // reply and the log line.
    const ActionReply reply = actOnProcess(m_config, session.user, word, args);
    replyLine(out, reply.code, reply.text);
    // Every action, allowed or not: who, from where, on what, and how it ended.
    std::fprintf(stderr, "korva-agent: %s@%s: %s %s -> %d %s\n", escapeForLog(session.user).c_str(),
                 session.peer.c_str(), std::string(word).c_str(), escapeForLog(args).c_str(),
                 reply.code, reply.text.c_str());
}

void Commands::commandLines(std::string_view args, std::string& out)
{
    std::vector<int> pids;
    for (std::string_view word : splitBlanks(args)) {
        int64_t pid;
        // Every word is checked before the list begins, so one bad number gives a plain 501 and no
        // half-written list. The upper bound keeps the cast to int exact: 2147483648 is refused.
        if (!parseInt64(word, pid) || pid <= 0 || pid > INT32_MAX) {
            replyLine(out, 501, "Usage: pcmdline [PID ...]");
            return;
        }
        pids.push_back(int(pid));
    }
    ListReply reply(out, 200, "Command lines");
    appendCommandLines(reply, std::move(pids), kMaxCommandLines);
    reply.finish();
}

void Commands::report(std::string_view args, std::string& out)
{
    const auto parts = splitBlanks(args);
    if (parts.size() != 3) {
        replyLine(out, 501, "Usage: report KIND FROM TO");
        return;
    }
    // The history reports failure by exception: a bad argument becomes 501 and a report over the
    // size limit 552. Other exceptions pass through to the caller.
    try {
        const Lines lines = m_history.report(std::string(parts[0]), std::string(parts[1]),
                                             std::string(parts[2]), kMaxReport);
        // This test has to come first, as front and begin() + 1 below need at least one line.
        if (lines.empty()) {
            replyLine(out, 400, "No samples in this period");
            return;
        }
        // The keyword is the first text line; every further line is part of the list text.
        replyList(out, 200, lines.front(), Lines(lines.begin() + 1, lines.end()));
    } catch (const std::invalid_argument& e) {
        replyLine(out, 501, e.what());
    } catch (const std::length_error& e) {
        replyLine(out, 552, e.what());
    }
}

void Commands::sysLog(Session& session, std::string_view args, std::string& out)
{
    // The file name is the first word; everything after it and one blank is the resume text.
    const std::size_t blank = args.find(' ');
    const std::string file(args.substr(0, blank));
    // The resume text keeps its inner blanks and is empty when only a file is named.
    const std::string resume(blank == std::string_view::npos ? std::string_view()
                                                             : args.substr(blank + 1));
    const std::string path = allowedLogPath(file, m_config.syslogAllow);
    Lines lines;
    if (path.empty()) {
        // An empty path covers two cases, and this call tells them apart. The journal steps in
        // only if the log is missing and is also the one named by journalLog; a log that is not
        // allowed gets 550 either way.
        const bool missing = allowedLogMissing(file, m_config.syslogAllow);
        // Hosts that log only to the journal have no /var/log/messages, the console's default
        // log: the journal answers in its place, and nowhere else.
        if (!missing || file != m_config.journalLog) {
            replyLine(out, 550,
                      (missing ? "No such log file: " : "Not an allowed log file: ") + field(file));
            return;
        }
        tailJournal(m_config.journalDir, resume, kMaxLogLines, session.journal, lines);
    } else {
        std::string error;
        if (!tailLog(path, resume, kMaxLogLines, lines, error)) {
            replyLine(out, 550, file + ": " + error);
            return;
        }
    }
    // Heading, one line per message, and a closing line that is no message.
    lines.emplace_back("end");
    // The heading is the name as it was asked for, not the resolved path. Because of the closing
    // line the list is never empty: with no messages the reply is "200-NAME" and "200 end".
    replyList(out, 200, file, lines);
}

// The reply is a line with the byte count, then exactly that many raw bytes with no line end after
// them. Words after the file name are ignored.
void Commands::getConf(std::string_view args, std::string& out)
{
    const auto parts = splitBlanks(args);
    const std::string path = parts.empty() ? std::string() : confPath(parts[0]);
    if (path.empty()) {
        replyLine(out, 553, "Bad file name");
        return;
    }
    std::string error;
    long long size = 0;
    const int fd = openRegular(path.c_str(), size, error);
    if (fd < 0) {
        replyLine(out, 550, "Cannot read " + std::string(parts[0]) + ": " + error);
        return;
    }
    // Tested before the buffer is allocated, so a huge file costs no memory. Exactly 16 MiB
    // (16777216 bytes) still passes.
    if (size > kMaxTransfer) {
        ::close(fd);
        replyLine(out, 550, "Cannot read " + std::string(parts[0]) + ": too large");
        return;
    }
    std::string data(std::size_t(size), '\0');
    std::size_t got = 0;
    // pread may deliver less than asked, so the loop goes on from got until the buffer is full or
    // the file ends; a call interrupted by a signal is repeated. A file that grows meanwhile is
    // cut at the size it had when opened.
    while (got < data.size()) {
        const ssize_t n = ::pread(fd, data.data() + got, data.size() - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    data.resize(got); // a file that shrank meanwhile: what is there
    // Announced after the resize, so that the count matches the bytes that follow.
    replyLine(out, 200, std::to_string(data.size()));
    out += data;
}

void Commands::putConf(Session& session, std::string_view args, std::string& out)
{
    // The second argument is the byte count that follows the reply.
    const auto parts = splitBlanks(args);
    int64_t size;
    if (parts.size() != 2 || !parseInt64(parts[1], size) || size < 0) {
        replyLine(out, 501, "Usage: putconf NAME SIZE");
        return;
    }
    const std::string path = confPath(parts[0]);
    if (path.empty()) {
        replyLine(out, 553, "Bad file name");
        return;
    }
    if (size > kMaxTransfer) {
        replyLine(out, 552, "File too large");
        return;
    }
    // The temporary file lies in the target's own directory because rename is atomic only within
    // one file system. mkostemp writes the final name over the X's, so temp may be copied to the
    // session only after the call.
    std::string temp = m_config.confDir + "/.upload-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        replyLine(out, 550, std::string("Cannot store the file: ") + std::strerror(errno));
        return;
    }
    // From here the session owns the descriptor and the temporary file, until upload finishes or
    // abandonUpload drops them.
    session.uploadFd = fd;
    session.uploadTemp = temp;
    session.uploadTarget = path;
    session.uploadRemaining = size;
    replyLine(out, 200, "Send " + std::to_string(size) + " bytes");
    // With nothing to send, no data would arrive to complete the upload, so it is completed here.
    // The null pointer is not read, as the size is 0.
    if (size == 0)
        upload(session, nullptr, 0);
}

std::size_t Commands::upload(Session& session, const char* data, std::size_t size)
{
    // Bytes beyond the announced size are left to the caller: with 10 remaining and 25 given, 10
    // are taken and the other 15 belong to whatever comes next.
    const std::size_t take = std::min<std::size_t>(size, std::size_t(session.uploadRemaining));
    if (take > 0 && session.uploadFd >= 0 &&
        ::write(session.uploadFd, data, take) != ssize_t(take)) {
        ::close(session.uploadFd);
        session.uploadFd = -1; // keep reading the announced bytes, but store nothing
    }
    // Counted down even when the write failed, or the rest of the file would be taken for
    // commands.
    session.uploadRemaining -= (long long)take;
    if (session.uploadRemaining == 0) {
        // The data is forced to disk before the rename, so that the name does not come to point at
        // contents not yet written. After a failed write the descriptor is -1 and the other branch
        // removes the temporary file, leaving the old target as it was.
        if (session.uploadFd >= 0 && ::fsync(session.uploadFd) == 0 &&
            ::close(session.uploadFd) == 0) {
            session.uploadFd = -1;
            // Replace atomically: readers see the old file or the new one, never a part.
            if (::rename(session.uploadTemp.c_str(), session.uploadTarget.c_str()) != 0)
                ::unlink(session.uploadTemp.c_str());
        } else {
            abandonUpload(session);
        }
        session.uploadTemp.clear();
    }
    return take;
}

// May be called with no upload open: the descriptor is then -1 and the name empty, so nothing is
// closed or removed. The target file is not touched.
void Commands::abandonUpload(Session& session)
{
    if (session.uploadFd >= 0)
        ::close(session.uploadFd);
    session.uploadFd = -1;
    if (!session.uploadTemp.empty())
        ::unlink(session.uploadTemp.c_str());
    session.uploadTemp.clear();
    session.uploadRemaining = 0;
}

} // namespace korva::agent
