/*
 * Decides which log files may be read and returns the new lines at a file's end. allowedLogPath
 * turns a requested name into a real path, allowedLogMissing tells an allowed but absent file from
 * a refused one, and tailLog reads a path and picks the lines after a resume line. They share no
 * state; tailLog does no pattern check itself.
 */
#include "Syslog.h"

#include "Text.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace korva::agent {

namespace {

// Reached in five passes of tailLog: 256 KiB, 1, 4, 16, then 64 MiB.
constexpr off_t kMaxWindow = 64 << 20;

} // namespace

std::string allowedLogPath(const std::string& file, const std::vector<std::string>& patterns)
{
    if (file.empty() || file.front() != '/')
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(file.c_str(), resolved))
        return {};
    // Both the name asked for and where it really leads must be allowed, so neither ".." nor a
    // symbolic link can reach a file outside the list.
    bool requested = false, real = false;
    for (const std::string& pattern : patterns) {
        requested =
            requested || ::fnmatch(pattern.c_str(), file.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0;
        real = real || ::fnmatch(pattern.c_str(), resolved, FNM_PATHNAME | FNM_PERIOD) == 0;
    }
    return requested && real ? std::string(resolved) : std::string();
}

bool allowedLogMissing(const std::string& file, const std::vector<std::string>& patterns)
{
    const std::size_t slash = file.rfind('/');
    if (file.empty() || file.front() != '/')
        return false;
    const std::string name = file.substr(slash + 1);
    // The name is appended to the resolved folder as it stands, so "." and ".." would undo that
    // resolution.
    if (name.empty() || name == "." || name == "..")
        return false;
    char folder[PATH_MAX];
    if (!::realpath(slash == 0 ? "/" : file.substr(0, slash).c_str(), folder))
        return false;
    const std::string real =
        std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + name;
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as existing. Errors other than
    // ENOENT, such as a denied search, give false too.
    if (::lstat(real.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    bool requested = false, resolved = false;
    for (const std::string& pattern : patterns) {
        requested =
            requested || ::fnmatch(pattern.c_str(), file.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0;
        resolved =
            resolved || ::fnmatch(pattern.c_str(), real.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0;
    }
    return requested && resolved;
}

bool tailLog(const std::string& path, const std::string& resume, std::size_t maxLines, Lines& out,
             std::string& error)
{
    out.clear();
    long long fileSize = 0;
    const int fd = openRegular(path.c_str(), fileSize, error);
    if (fd < 0)
        return false;
    const off_t size = off_t(fileSize);

    // Read a window at the end of the file, growing it until it holds the resume line.
    off_t window = 256 << 10;
    std::string text;
    for (;;) {
        const off_t start = size > window ? size - window : 0;
        text.resize(std::size_t(size - start));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, start + off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        text.resize(got);

        std::vector<std::string_view> lines = split(text, '\n');
        // split returns at least one part even for empty text, so there is always one to remove.
        lines.pop_back(); // the part after the last LF is no complete line yet
        if (start > 0 && !lines.empty())
            lines.erase(lines.begin()); // the window's first line may be cut
        for (auto& line : lines)
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);

        std::size_t from = lines.size() > kLogTailLines ? lines.size() - kLogTailLines : 0;
        bool found = false;
        if (!resume.empty()) {
            // Searches backwards, so of several equal lines the newest one counts and older
            // entries are not sent again.
            for (std::size_t i = lines.size(); i-- > 0;) {
                if (lines[i] == resume) {
                    from = i + 1;
                    found = true;
                    break;
                }
            }
        }
        // Stops without a match once the whole file or the largest window was read; from then
        // still points at the last 100 lines.
        if (found || resume.empty() || start == 0 || window >= kMaxWindow) {
            // Takes the oldest lines first when there are more than maxLines.
            for (std::size_t i = from; i < lines.size() && out.size() < maxLines; ++i)
                out.emplace_back(lines[i].substr(0, kMaxLogLineBytes));
            break;
        }
        window *= 4;
    }
    ::close(fd);
    return true;
}

} // namespace korva::agent
