#include "Journal.h"

#include "Syslog.h"

#include <systemd/sd-journal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>

namespace korva::agent {

namespace {

// How many entries back a resume line is looked for when the connection's own place does not
// hold it (after a reconnect, or from another console): beyond, the reply starts afresh.
constexpr int kMaxSearch = 100000;

struct JournalCloser {
    void operator()(sd_journal* j) const { sd_journal_close(j); }
};
using JournalHandle = std::unique_ptr<sd_journal, JournalCloser>;

// Opened for one command and closed after it: a journal object belongs to the thread that made
// it, and an open one would keep rotated files on disk.
JournalHandle openJournal(const std::string& directory)
{
    sd_journal* j = nullptr;
    const int r = directory.empty() ? sd_journal_open(&j, SD_JOURNAL_LOCAL_ONLY)
                                    : sd_journal_open_directory(&j, directory.c_str(), 0);
    return JournalHandle(r < 0 ? nullptr : j);
}

// Control bytes as #ooo, so a message with line breaks stays one line.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += '#';
            out += char('0' + (c >> 6));
            out += char('0' + ((c >> 3) & 7));
            out += char('0' + (c & 7));
        } else {
            out += ch;
        }
    }
}

// Appends a field of the current entry; false when the entry has none or an empty one.
bool appendField(std::string& out, sd_journal* j, const char* name)
{
    const void* data = nullptr;
    std::size_t size = 0;
    if (sd_journal_get_data(j, name, &data, &size) < 0)
        return false;
    const std::size_t prefix = std::strlen(name) + 1; // "NAME="
    if (size <= prefix)
        return false;
    appendEscaped(out, std::string_view(static_cast<const char*>(data) + prefix, size - prefix));
    return true;
}

// The current entry as a classic syslog line.
std::string entryLine(sd_journal* j, const std::string& localHost)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    uint64_t usec = 0;
    sd_journal_get_realtime_usec(j, &usec);
    const time_t seconds = time_t(usec / 1000000);
    struct tm tm {};
    ::localtime_r(&seconds, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s %2d %02d:%02d:%02d ", months[(tm.tm_mon + 12) % 12],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string line = stamp;
    if (!appendField(line, j, "_HOSTNAME"))
        line += localHost;
    line += ' ';
    if (!appendField(line, j, "SYSLOG_IDENTIFIER") && !appendField(line, j, "_COMM"))
        line += "unknown";
    const std::size_t pidAt = line.size();
    line += '[';
    if (appendField(line, j, "SYSLOG_PID") || appendField(line, j, "_PID"))
        line += ']';
    else
        line.resize(pidAt);
    line += ": ";
    appendField(line, j, "MESSAGE");
    if (line.size() > kMaxLogLineBytes)
        line.resize(kMaxLogLineBytes);
    return line;
}

} // namespace

void tailJournal(const std::string& directory, const std::string& resume, std::size_t maxLines,
                 JournalPlace& place, Lines& out)
{
    out.clear();
    const JournalHandle journal = openJournal(directory);
    if (!journal)
        return;
    sd_journal* j = journal.get();
    // Entries without a host name are this host's.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        std::strcpy(host, "localhost");
    const std::string localHost = host;

    auto remember = [&](const std::string& line) {
        char* cursor = nullptr;
        if (sd_journal_get_cursor(j, &cursor) < 0) {
            place = {};
            return;
        }
        place = {cursor, line};
        std::free(cursor);
    };
    auto take = [&] {
        out.push_back(entryLine(j, localHost));
        remember(out.back());
    };

    // The connection's own place first: it tells apart entries whose lines are the same.
    bool found = !resume.empty() && resume == place.line && !place.cursor.empty() &&
                 sd_journal_seek_cursor(j, place.cursor.c_str()) >= 0 && sd_journal_next(j) > 0 &&
                 sd_journal_test_cursor(j, place.cursor.c_str()) > 0;
    if (!found && !resume.empty()) {
        // As in a file: after the newest entry with that line.
        sd_journal_seek_tail(j);
        for (int n = 0; n < kMaxSearch && sd_journal_previous(j) > 0; ++n) {
            if (entryLine(j, localHost) == resume) {
                found = true;
                remember(resume);
                break;
            }
        }
    }
    if (found) {
        while (out.size() < maxLines && sd_journal_next(j) > 0)
            take();
        return;
    }
    sd_journal_seek_tail(j);
    if (maxLines == 0 || sd_journal_previous_skip(j, kLogTailLines) <= 0)
        return;
    take();
    while (out.size() < maxLines && sd_journal_next(j) > 0)
        take();
}

} // namespace korva::agent
