// One console polling 200 connections, each running the monitor window's full batch (uptime,
// sload, cstatp, minfo, dinfo, ndevstat, plist) against an agent with 8 processors, 300
// processes, 10 partitions and 4 interfaces. The agent is a child process serving canned
// replies, so the figures are the console's own: main-thread CPU per host poll, the whole
// process's CPU per host poll, and resident memory per open connection.

#include "sessions/dmSessions.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace korva;
using korva::bench::residentKiB;

namespace {

// Forks a small TCP server that answers from a fixed table, then drives 200 client connections to
// it from one Qt event loop. cannedReplies builds the table, and serve loops over the sockets
// until it is killed. The parent sends a batch on every connection and processes events until each
// notifier has reported, first for the login, then for an unmeasured batch, then for the measured
// ones. CPU clocks read around each measured round give the totals that are divided by the number
// of polls at the end.
constexpr int kConnections = 200;

std::string listReply(const std::string& heading, const std::vector<std::string>& records)
{
    // A hyphen after the code marks a line with more to follow, a space the last one. One record
    // under Memory gives "200-Memory" and then "200 " with the record; without records the heading
    // itself is the last line.
    std::string out = "200" + std::string(records.empty() ? " " : "-") + heading + "\r\n";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += std::string(i + 1 == records.size() ? "200 " : "200-") + records[i] + "\r\n";
    return out;
}

std::map<std::string, std::string> cannedReplies()
{
    std::map<std::string, std::string> r;
    r["auth"] = "200 Login OK\r\n";
    r["syst"] = "200 Linux bench 6.1.0 x86_64\r\n";
    r["view"] = "200 view\r\n";
    r["uptime"] = "200 123456.78\r\n";
    r["sload"] = "200 0.52\t0.61\t0.70\r\n";
    std::vector<std::string> cpus{"-1\t12.50\t0.00\t4.25\t83.25"};
    for (int i = 0; i < 8; ++i)
        cpus.push_back(std::to_string(i) + "\t12.50\t0.00\t4.25\t83.25");
    r["cstatp"] = listReply("Processor usage", cpus);
    std::string memory;
    for (int i = 0; i < 22; ++i)
        memory += (i ? "\t" : "") + std::to_string(16000000 - i * 1000);
    r["minfo"] = listReply("Memory", {memory});
    std::vector<std::string> parts;
    for (int i = 0; i < 10; ++i)
        parts.push_back(
            "/dev/sda" + std::to_string(i) + "\t/srv/data" + std::to_string(i) + "\text4\t8\t" +
            std::to_string(i) +
            "\t262144000\t4096\t131072000\t120000000\t1234567\t2345\t98765432\t345678\t7654321"
            "\t4567\t87654321\t456789\t0\t567890\t901234");
    r["dinfo"] = listReply("Mounted partitions", parts);
    std::vector<std::string> nets;
    for (const char* n : {"lo", "eth0", "eth1", "docker0"})
        nets.push_back(std::string(n) + "\t123456789\t234567\t0\t0\t0\t98765432\t123456\t0\t0\t0");
    r["ndevstat"] = listReply("Network interfaces", nets);
    static const char* const names[] = {"nginx",           "php-fpm8.2", "postgres", "kworker/3:1H",
                                        "systemd-journal", "sshd",       "bash",     "cron",
                                        "rsyslogd",        "java"};
    std::vector<std::string> procs;
    for (int i = 0; i < 300; ++i)
        procs.push_back(std::to_string(i + 1) + "\t1\twww-data\t20\t0\t" +
                        std::to_string(123456 + i) + "\t45678\t12345\tS\t0.3\t0.1\t12:34.56\t" +
                        names[i % 10]);
    r["plist"] = listReply("Processes", procs);
    r["quit"] = "221 Goodbye\r\n";
    return r;
}

// The canned agent: one thread, non-blocking sockets, every command answered from the table.
[[noreturn]] void serve(int listenFd)
{
    const auto replies = cannedReplies();
    ::fcntl(listenFd, F_SETFL, ::fcntl(listenFd, F_GETFL) | O_NONBLOCK);
    std::vector<pollfd> fds{{listenFd, POLLIN, 0}};
    std::map<int, std::string> input, output;
    for (;;) {
        // POLLOUT is asked for only while a reply is waiting, because a socket with room to send
        // would otherwise wake poll at once and spin the loop.
        for (pollfd& p : fds)
            p.events = short(POLLIN | (output[p.fd].empty() ? 0 : POLLOUT));
        ::poll(fds.data(), fds.size(), -1);
        std::vector<pollfd> next{fds[0]};
        if (fds[0].revents & POLLIN) {
            // Accepts until none is queued, which ends because the listening socket is
            // non-blocking. New sockets go into next and so are first polled in the following
            // pass.
            for (int fd; (fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                output[fd] = "korva-agent bench\r\n";
                next.push_back({fd, POLLIN, 0});
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            const int fd = fds[i].fd;
            bool open = true;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    open = false;
                } else {
                    input[fd].append(buf, std::size_t(n));
                    // TCP may split or join commands: each complete line is answered in order, and
                    // bytes after the last newline stay in input for the next read.
                    for (std::size_t lf; (lf = input[fd].find('\n')) != std::string::npos;) {
                        std::string line = input[fd].substr(0, lf);
                        input[fd].erase(0, lf + 1);
                        // Cutting at a space or carriage return makes "sload\r" find the key
                        // "sload".
                        const std::string word = line.substr(0, line.find_first_of(" \r"));
                        const auto it = replies.find(word);
                        output[fd] += it != replies.end() ? it->second : "500 unknown\r\n";
                    }
                }
            }
            if (open && !output[fd].empty()) {
                // send may take only part of the reply; just the bytes taken are removed, and the
                // rest waits for POLLOUT.
                const ssize_t n = ::send(fd, output[fd].data(), output[fd].size(), MSG_NOSIGNAL);
                if (n > 0)
                    output[fd].erase(0, std::size_t(n));
            }
            if (open)
                next.push_back(fds[i]);
            else {
                ::close(fd);
                // The kernel reuses descriptor numbers, so input left under this key would be
                // handed to a later connection.
                input.erase(fd);
                output.erase(fd);
            }
        }
        fds = std::move(next);
    }
}

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_Poll200Hosts(benchmark::State& state)
{
    // The agent runs in a child process, so its work is not counted as ours.
    const int listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one; getsockname reads it back for host.Port
    // below. The socket listens before the fork, so clients can connect even before the child
    // reaches accept.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd, 512);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    const pid_t child = ::fork();
    if (child == 0)
        serve(listenFd);
    ::close(listenFd);

    TKHostItem host;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = ntohs(addr.sin_port);
    host.Username = QStringLiteral("bench");
    host.Password = QStringLiteral("bench");

    const long before = residentKiB();
    std::vector<std::unique_ptr<TKConnectionNotifier>> notifiers;
    int pending = 0;
    for (int i = 0; i < kConnections; ++i) {
        auto n = std::make_unique<TKConnectionNotifier>();
        // The handler refers to pending, which is declared after notifiers and would be destroyed
        // before them; the explicit clear at the end removes the notifiers while pending still
        // exists.
        QObject::connect(n.get(), &TKConnectionNotifier::commandsDone, [&] { --pending; });
        n->SetProvider(Sessions().OpenConnection(host, true, false));
        notifiers.push_back(std::move(n));
    }
    auto runRound = [&](const TKClientCommandItems& batch) {
        // Set before the commands go out, so that a completion during the sending loop is counted
        // too.
        pending = kConnections;
        for (auto& n : notifiers)
            n->Provider()->ExecuteCommands(batch);
        // Each connection has to report once per batch for this to end. Waiting for events sleeps
        // instead of using CPU time that would be charged to the polls.
        while (pending > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    runRound({{TKClientCommand::Login, false, {}}});
    const TKClientCommandItems batch = {
        {TKClientCommand::Uptime, false, {}},        {TKClientCommand::LoadAvg, false, {}},
        {TKClientCommand::CpuStatP, false, {}},      {TKClientCommand::Memory, false, {}},
        {TKClientCommand::PartitionInfo, false, {}}, {TKClientCommand::NetDevStat, false, {}},
        {TKClientCommand::Processes, false, {}}};
    runRound(batch); // warm: every record list allocated once
    const long perConnection = (residentKiB() - before) / kConnections;

    double mainCpu = 0, processCpu = 0;
    for (auto _ : state) {
        // The thread clock covers this thread alone, the process clock all threads of the console;
        // neither includes the child.
        const double m0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID),
                     p0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        runRound(batch);
        mainCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m0;
        processCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
    }
    for (auto& n : notifiers)
        if (n->Provider()->LastCommandFailed())
            state.SkipWithError("a poll failed");
    // Ten iterations make 2,000 polls; 0.5 s of CPU over them would be 0.25 ms per poll.
    const double polls = double(state.iterations()) * kConnections;
    state.counters["main_ms_per_poll"] = mainCpu / polls * 1e3;
    state.counters["process_ms_per_poll"] = processCpu / polls * 1e3;
    state.counters["rss_KiB_per_connection"] = double(perConnection);

    notifiers.clear();
    // serve never returns, so the child has to be killed, and waitpid then reaps it. The library
    // may call this function several times while it settles on an iteration count, each time with
    // a new child and new connections.
    FinalizeSessions();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

BENCHMARK(BM_Poll200Hosts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, because the rounds process Qt events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
