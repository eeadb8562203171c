#include "Actions.h"

#include "Text.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korva::agent {

namespace {

// The owner and thread group of a process, from /proc/PID/status.
struct ProcessOwner {
    long long uid = -1; // effective user, as the process list shows it
    long long tgid = -1;
};

bool readOwner(pid_t pid, ProcessOwner& owner)
{
    std::string text;
    if (!readFile(("/proc/" + std::to_string(pid) + "/status").c_str(), text))
        return false;
    for (std::string_view line : split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        const auto words = splitBlanks(line.substr(colon + 1));
        int64_t v;
        if (key == "Tgid" && !words.empty() && parseInt64(words[0], v))
            owner.tgid = v;
        else if (key == "Uid" && words.size() >= 2 && parseInt64(words[1], v))
            owner.uid = v;
    }
    return owner.uid >= 0 && owner.tgid > 0;
}

std::string userName(long long uid)
{
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(uid_t(uid), &pw, buf, sizeof buf, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

// A handle on the process itself, so that a number reused between the checks and the action
// never lets the action reach another process. -1 where the kernel has none (before 5.3): the
// checks then stand on the number alone.
int openProcess(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

int sendSignal(int pidfd, pid_t pid, int sig)
{
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0)
        return int(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
#endif
    (void)pidfd;
    return ::kill(pid, sig);
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

ActionReply refused(std::string text)
{
    return {550, std::move(text)};
}

ActionReply failed(int error, pid_t pid, const char* what)
{
    if (error == ESRCH)
        return refused(format("No such process: %d", int(pid)));
    return refused(format("%s: cannot %s process %d", std::strerror(error), what, int(pid)));
}

} // namespace

int signalNumber(std::string_view name)
{
    int64_t n;
    if (parseInt64(name, n))
        return n > 0 && n < 65 ? int(n) : -1;
    if (name.substr(0, 3) == "SIG")
        name.remove_prefix(3);
    static const std::pair<const char*, int> names[] = {
        {"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT},
        {"KILL", SIGKILL}, {"TERM", SIGTERM}, {"USR1", SIGUSR1},
        {"USR2", SIGUSR2}, {"STOP", SIGSTOP}, {"CONT", SIGCONT}};
    for (const auto& [n2, number] : names)
        if (name == n2)
            return number;
    return -1;
}

ActionReply actOnProcess(const Config& config, const std::string& login, std::string_view word,
                         std::string_view args)
{
    const auto parts = splitBlanks(args);
    int64_t number;
    if (parts.size() != 2 || !parseInt64(parts[0], number) || number <= 0 || number > INT32_MAX)
        return {501, "Usage: " + std::string(word) + " PID VALUE"};
    const pid_t pid = pid_t(number);
    const bool signal = word == "psignal";
    const auto rule = config.actions.find(login);
    if (rule == config.actions.end() || !(rule->second.grants & (signal ? kActSignal : kActNice)))
        return refused("Not allowed: " + field(login) +
                       (signal ? " may not send signals" : " may not change nice values"));

    int sig = 0;
    int64_t value = 0;
    if (signal) {
        sig = signalNumber(parts[1]);
        if (sig < 0)
            return {501, "Unknown signal " + field(parts[1])};
    } else {
        // ppriority sets the nice value, -20 to 19; pnice adds to it, so a change from one end
        // of that range to the other is the most it takes.
        const bool relative = word == "pnice";
        const int low = relative ? -39 : -20, high = relative ? 39 : 19;
        if (!parseInt64(parts[1], value) || value < low || value > high)
            return {501, format("Nice value out of range: %s (%d to %d)", field(parts[1]).c_str(),
                                low, high)};
    }

    if (pid == 1)
        return refused("Not allowed: PID 1 is the init process");
    Fd handle{openProcess(pid)};
    if (handle.fd < 0 && errno == ESRCH)
        return refused(format("No such process: %d", int(pid)));
    ProcessOwner owner;
    if (!readOwner(pid, owner))
        return refused(format("No such process: %d", int(pid)));
    // A thread's number reaches its whole process: it is acted on only by the process's own.
    if (owner.tgid != pid)
        return refused(format("Not allowed: %d is a thread of process %lld", int(pid), owner.tgid));
    if (pid == ::getpid())
        return refused(format("Not allowed: %d is korva-agent itself", int(pid)));
    const std::string user = userName(owner.uid);
    const ActionRule& grant = rule->second;
    const bool target =
        grant.anyone ||
        std::any_of(grant.targets.begin(), grant.targets.end(), [&](const std::string& t) {
            return t == user || t == std::to_string(owner.uid);
        });
    if (!target)
        return refused(format("Not allowed: process %d belongs to %s, not a target of %s", int(pid),
                              field(user).c_str(), field(login).c_str()));
    // The handle still names a live process: the owner read above is its own.
    if (handle.fd >= 0 && sendSignal(handle.fd, pid, 0) != 0 && errno == ESRCH)
        return refused(format("No such process: %d", int(pid)));

    if (signal) {
        if (sendSignal(handle.fd, pid, sig) != 0)
            return failed(errno, pid, "signal");
        return {200, "OK"};
    }
    if (word == "pnice") {
        errno = 0;
        const int current = ::getpriority(PRIO_PROCESS, id_t(pid));
        if (errno != 0)
            return failed(errno, pid, "renice");
        value += current;
    }
    if (::setpriority(PRIO_PROCESS, id_t(pid), int(std::clamp<int64_t>(value, -20, 19))) != 0)
        return failed(errno, pid, "renice");
    return {200, "OK"};
}

} // namespace korva::agent
