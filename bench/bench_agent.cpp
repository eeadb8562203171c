// The agent's cost for one full monitor batch (uptime sload cstatp minfo dinfo ndevstat plist)
// against a baseline that merely reads the same files (every process's stat, statm and owner,
// the system files, statvfs of the mounts); the sampler's step; and the agent under load, each
// case against its calm figure in the same run:
//   - the latency of a logged-in client's sload while 100 addresses flood wrong logins;
//   - the wall time of a monitor batch while 50 clients poll at once.
// The host gets at least 2,000 processes: sleeping children of this program, killed at its end.
// And TLS against plain, alternating in one run: the processor time of a monitor batch and of an
// sload on the agent's side and on the console's (its TKClient), and of a connection's handshake.
// And the Prometheus endpoint: the processor time of one /metrics answer against Debian's
// node exporter answering its own scrape in the same run, and the real agent's idle memory with
// the endpoint on.

#include "Commands.h"
#include "History.h"
#include "Password.h"
#include "Probes.h"
#include "Server.h"
#include "Text.h"

#include "Tls.h"
#include "platform/TcpSocket.h"
#include "protocol/KClient.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korva::agent;

namespace {

// Fills the host with sleeping processes and then runs the registered benchmarks, which report
// their results as counters. Most of the load cases start a real server on a thread of this
// process, with its own temporary folder and a port picked by the system, and talk to it over
// loopback through a plain socket client or the console's client. Because server and client share
// the process, the agent's processor time is found by taking the calling thread's time from that
// of the whole process. Programs that run on their own, such as node exporter, are measured
// through /proc instead.
constexpr int kHostProcesses = 2000;
// Set once in main before a benchmark runs, and read by the longer cases to choose fewer rounds or
// seconds.
bool g_quick = false; // a smoke run: shorter loads

// The answers to these are what a batch costs; runBatch makes the same seven requests through the
// console's client, so keep the two in step.
const char* const kBatch[] = {"uptime", "sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"};

// Counts the calling thread alone, so work done by another thread does not show, and time spent
// sleeping or waiting does not count.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// --- a host with many processes --------------------------------------------------------------

int countProcesses()
{
    // Names in /proc that start with a digit from 1 to 9 are process IDs. The result stays 0 when
    // /proc cannot be opened.
    int n = 0;
    if (DIR* dir = ::opendir("/proc")) {
        while (dirent* e = ::readdir(dir))
            n += e->d_name[0] >= '1' && e->d_name[0] <= '9';
        ::closedir(dir);
    }
    return n;
}

// Owns the filler processes: fill forks them, and the destructor ends and collects them. It has to
// live as long as the benchmarks run, or the host shrinks under them.
struct Sleepers {
    std::vector<pid_t> pids;
    void fill(int target)
    {
        const pid_t parent = ::getpid();
        // The shortfall is worked out once: with 300 processes running and a target of 2000, 1700
        // children are forked; with 2000 or more there are none.
        for (int missing = target - countProcesses(); missing > 0; --missing) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Gone with the benchmark, whichever way it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // The death signal covers a parent that ends after the call above. If it ended
                // before, the child already has another parent and no signal would come, so the
                // child leaves by itself.
                if (::getppid() != parent)
                    ::_exit(0);
                // pause returns after a handled signal, hence the loop; a child must not fall back
                // into the parent's code.
                for (;;)
                    ::pause();
            }
            // A process limit can end the filling early. The run goes on with fewer, and the
            // "processes" counters show the real number.
            if (pid < 0)
                break;
            pids.push_back(pid);
        }
    }
    ~Sleepers()
    {
        // Two passes: the signals go out to all children first, so they end side by side, and then
        // each is collected so that no zombie stays behind.
        for (pid_t pid : pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
    }
};

// --- the baseline: reading what a batch reads ------------------------------------------------

void readAll(int dirFd, const char* path, char* buffer, std::size_t size)
{
    // With a directory descriptor the path is taken relative to it, as in "42/stat" below /proc;
    // an absolute path ignores it.
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC);
    // A process may end between the listing and this open; it is then left out without a word.
    if (fd < 0)
        return;
    // One read with the content dropped: the baseline pays for the system call and the kernel's
    // formatting, not for parsing.
    benchmark::DoNotOptimize(::read(fd, buffer, size));
    ::close(fd);
}

// The lower bound a batch is held against. When a command starts or stops reading a file, this
// list has to follow, or the ratio compares different work.
void readSameFiles()
{
    // Static, so 64 KiB need not lie on the stack; calls from two threads at once would share it.
    static char buffer[65536];
    char path[300];
    for (const char* f : {"/proc/uptime", "/proc/loadavg", "/proc/stat", "/proc/meminfo",
                          "/proc/diskstats", "/proc/net/dev", "/proc/meminfo"})
        readAll(AT_FDCWD, f, buffer, sizeof buffer);
    std::string mounts;
    readFile("/proc/self/mounts", mounts);
    // The second word of a mount line is the mount point. Shorter lines, such as the empty one
    // after the last line feed, are passed over.
    for (std::string_view line : split(mounts, '\n')) {
        const auto parts = splitBlanks(line);
        struct statvfs vfs {};
        struct stat st {};
        if (parts.size() > 1) {
            const std::string point(parts[1]);
            benchmark::DoNotOptimize(::statvfs(point.c_str(), &vfs));
            benchmark::DoNotOptimize(::stat(point.c_str(), &st));
        }
    }
    // closedir also closes the descriptor it was given, so the listing gets a duplicate and this
    // one stays open for the reads relative to /proc.
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = ::fdopendir(::dup(proc));
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        std::snprintf(path, sizeof path, "%s/stat", e->d_name);
        readAll(proc, path, buffer, 4096);
        std::snprintf(path, sizeof path, "%s/statm", e->d_name);
        readAll(proc, path, buffer, 4096);
        struct stat owner {};
        benchmark::DoNotOptimize(::fstatat(proc, e->d_name, &owner, 0));
    }
    ::closedir(dir);
    ::close(proc);
}

// A temporary folder, removed with its content. mkdtemp writes the real name over the X's in
// place, so the text must be a writable array. Declare it before whatever writes into it, so that
// it is destroyed last.
struct Folder {
    char path[32] = "/tmp/korva-bench-XXXXXX";
    Folder() { ::mkdtemp(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Wall time of the bare reads, to be set beside BM_MonitorBatch.
void BM_ReadProcFilesBaseline(benchmark::State& state)
{
    for (auto _ : state)
        readSameFiles();
    state.counters["processes"] = countProcesses();
}

// Calls the command handler directly, without a socket or a server, so the time is that of
// building the seven answers.
void BM_MonitorBatch(benchmark::State& state)
{
    Config config;
    Folder folder;
    config.historyDir = folder.path;
    History history(config.historyDir, 60, 1);
    Commands commands(config, history);
    Session session;
    // Set by hand, as no auth command goes through this session.
    session.authenticated = true;
    std::string out;
    for (auto _ : state) {
        for (const char* command : kBatch) {
            // Clearing keeps the string's memory in practice, so after the first rounds growing
            // the answer no longer costs an allocation.
            out.clear();
            commands.handle(session, command, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["processes"] = countProcesses();
}

// Processor time of a batch against merely reading its files, alternating, in one run.
void BM_MonitorBatchCpuRatio(benchmark::State& state)
{
    Config config;
    Folder folder;
    config.historyDir = folder.path;
    History history(config.historyDir, 60, 1);
    Commands commands(config, history);
    Session session;
    session.authenticated = true;
    std::string out;
    double batchCpu = 0, readCpu = 0;
    for (auto _ : state) {
        // Both halves run in each iteration, so a change in the host's load reaches both. With 20
        // ms for the reads and 30 ms for the batch the ratio is 1.5.
        double t = threadCpuSeconds();
        readSameFiles();
        readCpu += threadCpuSeconds() - t;
        t = threadCpuSeconds();
        for (const char* command : kBatch) {
            out.clear();
            commands.handle(session, command, out);
            benchmark::DoNotOptimize(out.data());
        }
        batchCpu += threadCpuSeconds() - t;
    }
    // The sums cover the whole run, so they are divided by the iterations; the ratio needs no
    // division, as both sums have the same number of rounds.
    const double n = double(state.iterations());
    state.counters["batch_cpu_ms"] = batchCpu / n * 1e3;
    state.counters["read_cpu_ms"] = readCpu / n * 1e3;
    state.counters["ratio"] = readCpu > 0 ? batchCpu / readCpu : 0;
    state.counters["processes"] = countProcesses();
}

// The cost of one sampling step alone, driven from here rather than by a server.
void BM_SamplerStep(benchmark::State& state)
{
    Folder folder;
    History history(folder.path, 60, 1);
    for (auto _ : state)
        history.sampleOnce();
}

// --- the real server in this process, and clients over loopback ------------------------------

constexpr const char* kPassword = "bench password";

// A complete agent inside this process. The constructor returns once the ports are bound and the
// serving thread is started, so a client can connect at once; the destructor stops that thread.
// The folder is the first member and thus the last to go, after the objects that use it.
struct Agent {
    Folder folder;
    Config config;
    std::unique_ptr<History> history;
    std::unique_ptr<Commands> commands;
    std::unique_ptr<Server> server;
    std::thread thread;
    // Known only after listen, since the configuration asks for port 0 and the system picks a free
    // one. This lets several agents follow one another without a clash.
    int port = 0;

    TlsContext tls;
    std::string fingerprint;

    AgentStats stats;
    int metricsPort = 0;

    explicit Agent(int shareWindowMs = 0, int maxConnections = 64, bool withTls = false,
                   bool withMetrics = false)
    {
        if (withMetrics) {
            config.metricsListen = {{"127.0.0.1", 0}};
            config.metricsAllow.resize(1);
            parseAddressRange("127.0.0.0/8", config.metricsAllow[0]);
        }
        config.listen = {{"127.0.0.1", 0}};
        config.historyDir = folder.path;
        // The configuration holds a hash, while the clients send the plain text, as with a real
        // agent.
        config.users["admin"] = hashPassword(kPassword);
        config.shareWindowMs = shareWindowMs;
        config.maxConnections = maxConnections;
        history = std::make_unique<History>(config.historyDir, 60, 1);
        commands = std::make_unique<Commands>(config, *history);
        std::string error;
        if (withTls) {
            MadeCertificate made;
            if (!makeCertificate(std::string(folder.path) + "/tls", made, error) ||
                !tls.load(made.certificateFile, made.keyFile, error)) {
                // A constructor cannot report a skipped benchmark, and nothing useful can be
                // measured without the server, so the program ends here.
                std::fprintf(stderr, "bench: %s\n", error.c_str());
                std::abort();
            }
            fingerprint = made.fingerprint;
        }
        commands->setStats(&stats);
        server =
            std::make_unique<Server>(config, *commands, withTls ? tls.context() : nullptr, &stats);
        // Must come before the thread starts: from here on the kernel queues connections, even if
        // run has not reached its loop yet.
        if (!server->listen(error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::abort();
        }
        port = server->boundPorts()[0];
        if (withMetrics)
            metricsPort = server->metricsPorts()[0];
        // The last step, as run uses the members filled above.
        thread = std::thread([this] { server->run(); });
    }
    ~Agent()
    {
        // stop has to come first: run would otherwise not return and join would wait for ever.
        server->stop();
        thread.join();
    }
};

// A small blocking client on a bare socket, so that its own cost stays low and its source address
// can be chosen. Use it from one thread at a time: connect or login first, then ask. Copying is
// ruled out because two objects would close the same descriptor.
class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        // Bytes left from the old connection would otherwise be taken for the first reply on the
        // next one.
        m_buffer.clear();
    }
    // Connects from a loopback address; the first line (greeting or refusal) in first.
    bool connect(int port, const char* from, std::string& first)
    {
        // Lets one object be used for many connections in turn.
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        // Without this, a small command could be held back until earlier data is acknowledged,
        // which would show up as latency.
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
            return false;
        // True means that a line arrived, not that the agent accepted: a refusal is a line too,
        // and the caller has to look at its code.
        return readLine(first, 10000);
    }
    bool login(int port, const char* from = "127.0.0.1")
    {
        std::string line;
        // The greeting is read by connect first; otherwise ask would take it for the answer to
        // auth.
        return connect(port, from, line) && ask("auth admin " + std::string(kPassword)) == 200;
    }
    // Sends a command and reads its whole reply; the code, or -1.
    int ask(const std::string& command, int timeoutMs = 30000)
    {
        const std::string line = command + "\r\n";
        if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            return -1;
        std::string reply;
        for (;;) {
            if (!readLine(reply, timeoutMs) || reply.size() < 4)
                return -1;
            // A reply may span lines: the code is followed by a blank only on its last line. Of
            // "200-first" and "200 done" the first is passed over and the second returns 200.
            if (reply[3] == ' ')
                return std::atoi(reply.c_str());
        }
    }

private:
    // Takes lines from the buffer first and goes to the socket when it holds no complete one. The
    // line loses its line feed but keeps a carriage return before it.
    bool readLine(std::string& line, int timeoutMs)
    {
        for (;;) {
            const std::size_t lf = m_buffer.find('\n');
            if (lf != std::string::npos) {
                line.assign(m_buffer, 0, lf);
                // What follows the line stays for the next call, as one recv can bring several
                // lines.
                m_buffer.erase(0, lf + 1);
                return true;
            }
            // The time limit holds for each wait, so a line arriving in pieces can take longer in
            // total.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            char buf[65536];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            // 0 means that the other side closed the connection; a partial line is then given up.
            if (n <= 0)
                return false;
            m_buffer.append(buf, std::size_t(n));
        }
    }

    int m_fd = -1;
    std::string m_buffer;
};

double now()
{
    return monotonicSeconds();
}

// Sorts its own copy, so the caller's order is kept. The index is p times the count, cut to a
// whole number: of 10 values, p = 0.5 takes index 5, the sixth smallest, and p = 1.0 gives 10,
// held back to 9, the largest. An empty list gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// sload round trips of a logged-in client for a while, one every 10 ms.
std::vector<double> sloadLatencies(Client& client, double seconds)
{
    std::vector<double> ms;
    const double end = now() + seconds;
    while (now() < end) {
        const double t = now();
        // A failed command ends the series early, and the values gathered so far are returned.
        if (client.ask("sload") != 200)
            break;
        // Taken before the pause, so the 10 ms are not part of the latency.
        ms.push_back((now() - t) * 1e3);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ms;
}

// Measures one client twice on the same agent, first calm and then under the flood, so the ratio
// does not depend on the speed of the machine.
void BM_SloadDuringLoginFlood(benchmark::State& state)
{
    const double seconds = g_quick ? 1.0 : 6.0;
    for (auto _ : state) {
        Agent agent;
        Client client;
        if (!client.login(agent.port)) {
            state.SkipWithError("cannot log in");
            return;
        }
        const std::vector<double> calm = sloadLatencies(client, seconds / 2);

        // 100 addresses, each connecting and trying a wrong password again and again.
        std::atomic<bool> stop{false};
        // Atomic, since 100 threads count here while the measuring thread reads.
        std::atomic<long> wrong{0}, refused{0};
        std::vector<std::thread> flood;
        for (int i = 0; i < 100; ++i)
            flood.emplace_back([&, i] {
                const std::string from = "127.0.1." + std::to_string(i + 1);
                Client attacker;
                std::string first;
                while (!stop) {
                    if (!attacker.connect(agent.port, from.c_str(), first) ||
                        first.compare(0, 3, "421") == 0) {
                        // The agent takes 64 connections by default, fewer than the flood has
                        // threads, so 421 answers are expected. The pause keeps a refused thread
                        // from spinning.
                        ++refused;
                        attacker.close();
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        continue;
                    }
                    // 530 is the answer to a wrong password; anything else, a timeout or a closed
                    // connection included, goes to the other count.
                    const int code = attacker.ask("auth admin wrong" + std::to_string(i), 10000);
                    (code == 530 ? wrong : refused)++;
                    attacker.close();
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the flood builds up
        // Taken after the build-up, so the rate covers the measured stretch alone.
        const long wrongBefore = wrong;
        const double started = now();
        const std::vector<double> loaded = sloadLatencies(client, seconds);
        const double elapsed = now() - started;
        const long wrongDuring = wrong - wrongBefore;
        // Set only after the last measurement. A thread notices it at its next round, so a join
        // can last as long as that thread's pending reply.
        stop = true;
        for (std::thread& t : flood)
            t.join();
        // Only the stretch under load counts as the iteration's time; the start of the agent and
        // the calm phase are left out.
        state.SetIterationTime(elapsed);

        state.counters["calm_p95_ms"] = percentile(calm, 0.95);
        state.counters["flood_p50_ms"] = percentile(loaded, 0.5);
        state.counters["flood_p95_ms"] = percentile(loaded, 0.95);
        state.counters["flood_max_ms"] = percentile(loaded, 1.0);
        state.counters["p95_ratio"] = percentile(loaded, 0.95) / percentile(calm, 0.95);
        state.counters["wrong_logins_per_s"] = double(wrongDuring) / elapsed;
        state.counters["sloads"] = double(loaded.size());
    }
}

// Wall times of monitor batches: one client alone, then clients all polling at once.
void BM_MonitorBatchClients(benchmark::State& state)
{
    const int clients = int(state.range(0));
    const int shareWindowMs = int(state.range(1));
    const int rounds = g_quick ? 2 : 6;
    for (auto _ : state) {
        // Eight places more than the clients need, so the connection limit does not come into
        // play.
        Agent agent(shareWindowMs, clients + 8);
        // Made at full size and never grown, as a Client can be neither copied nor moved.
        std::vector<Client> polling(static_cast<std::size_t>(clients));
        for (std::size_t i = 0; i < polling.size(); ++i)
            if (!polling[i].login(agent.port, ("127.0.2." + std::to_string(i + 1)).c_str())) {
                state.SkipWithError("cannot log in");
                return;
            }
        auto batch = [](Client& c) {
            const double t = now();
            for (const char* command : kBatch)
                if (c.ask(command) != 200)
                    return -1.0;
            return (now() - t) * 1e3;
        };
        std::vector<double> alone;
        batch(polling[0]); // the first plist counts from the sampler's reading
        // Twice the rounds, 12 in a full run and 4 in a quick one, as one client gives a single
        // value per round.
        for (int r = 0; r < rounds * 2; ++r) {
            alone.push_back(batch(polling[0]));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }

        const long readingsBefore = agent.commands->processReadings();
        std::vector<std::vector<double>> walls(static_cast<std::size_t>(clients));
        // Each round begins when the last client has arrived, so the batches really meet. A thread
        // whose batch failed still goes on to the next round; leaving the loop would make the
        // others wait for ever.
        std::barrier start(clients);
        std::vector<std::thread> threads;
        const double started = now();
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                for (int r = 0; r < rounds; ++r) {
                    start.arrive_and_wait();
                    // Each thread appends to its own inner list, so no lock is needed; the lists
                    // are read after the joins.
                    walls[std::size_t(i)].push_back(batch(polling[std::size_t(i)]));
                }
            });
        for (std::thread& t : threads)
            t.join();
        state.SetIterationTime(now() - started);
        std::vector<double> together;
        for (const auto& w : walls)
            together.insert(together.end(), w.begin(), w.end());
        if (std::count(together.begin(), together.end(), -1.0) > 0)
            state.SkipWithError("a command failed");

        state.counters["alone_median_ms"] = percentile(alone, 0.5);
        state.counters["together_median_ms"] = percentile(together, 0.5);
        state.counters["together_max_ms"] = percentile(together, 1.0);
        state.counters["median_ratio"] = percentile(together, 0.5) / percentile(alone, 0.5);
        // With 50 clients there are 50 plist requests in a round. A figure well below that means
        // that several of them were answered from one reading.
        state.counters["proc_readings_per_round"] =
            double(agent.commands->processReadings() - readingsBefore) / rounds;
        state.counters["processes"] = countProcesses();
    }
}

// --- TLS against plain ------------------------------------------------------------------------

double processCpuSeconds()
{
    // Covers the threads of this process together, but not the sleeping children.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Processor time of the agent (every thread of this process but the caller's, which is the
// console's client) and of the console, for one call of f.
struct CpuSplit {
    double agent = 0, console = 0;
    template <typename F> void add(F&& f)
    {
        // The caller's share is taken from the whole: if the process spent 5 ms and this thread 2
        // ms, the agent is charged 3 ms. That holds as long as no thread besides the agent's and
        // the caller's is at work.
        const double process = processCpuSeconds(), thread = threadCpuSeconds();
        f();
        const double consoleSpent = threadCpuSeconds() - thread;
        console += consoleSpent;
        // What the agent still does after f has returned is not in this difference, so f should
        // end with a reply that closes its work.
        agent += processCpuSeconds() - process - consoleSpent;
    }
};

// Logs in before it returns, so the handshake and the login are not part of what callers measure.
// For a plain connection the fingerprint is set too, but TLS is switched off.
std::unique_ptr<korva::TKClient> consoleClient(const Agent& agent, bool tls)
{
    auto client = std::make_unique<korva::TKClient>();
    client->SetHost(QStringLiteral("127.0.0.1"));
    client->SetPort(agent.port);
    korva::TlsPolicy policy;
    policy.enabled = tls;
    policy.pinnedFingerprint = QString::fromStdString(agent.fingerprint);
    client->SetTls(policy);
    client->Login(QStringLiteral("admin"), QString::fromLatin1(kPassword));
    return client;
}

// Asks for the values of kBatch in the same order, with the console's parsing included.
void runBatch(korva::TKClient& c)
{
    c.GetUptime();
    c.GetLoadAvg();
    c.GetCpuStatP();
    c.GetMemory();
    c.GetPartitionInfo();
    c.GetNetDevStat();
    c.GetProcesses();
}

// The monitor batch (and, apart, sload alone) on a plain and an encrypted connection to one
// agent, alternating. The target: the batch inside TLS within 1.2 times the agent's processor
// time of the plain one.
void BM_TlsBatchCpu(benchmark::State& state)
{
    const int rounds = g_quick ? 3 : 40;
    for (auto _ : state) {
        // One agent with a certificate serves both kinds of connection on the same port, so the
        // two differ in nothing but the encryption.
        Agent agent(0, 64, true);
        const auto plain = consoleClient(agent, false);
        const auto tls = consoleClient(agent, true);
        // Without this check two connections of the same kind would give a ratio near 1 and look
        // like a good result.
        if (!tls->Encrypted() || plain->Encrypted()) {
            state.SkipWithError("the connections are not as asked");
            return;
        }
        runBatch(*plain); // the first cstatp and plist count from the sampler's reading
        runBatch(*tls);
        CpuSplit plainBatch, tlsBatch, plainSload, tlsSload;
        for (int r = 0; r < rounds; ++r) {
            plainBatch.add([&] { runBatch(*plain); });
            tlsBatch.add([&] { runBatch(*tls); });
            // A single sload is short, so 20 are taken per round: 800 of each kind in a full run
            // of 40 rounds.
            for (int i = 0; i < 20; ++i) {
                plainSload.add([&] { plain->GetLoadAvg(); });
                tlsSload.add([&] { tls->GetLoadAvg(); });
            }
        }
        // The batch sums are divided by the rounds and turned into microseconds. The ratios use
        // the bare sums, as both sides ran equally often.
        const double n = rounds;
        state.counters["agent_plain_batch_us"] = plainBatch.agent / n * 1e6;
        state.counters["agent_tls_batch_us"] = tlsBatch.agent / n * 1e6;
        state.counters["agent_batch_ratio"] = tlsBatch.agent / plainBatch.agent;
        state.counters["console_plain_batch_us"] = plainBatch.console / n * 1e6;
        state.counters["console_tls_batch_us"] = tlsBatch.console / n * 1e6;
        state.counters["console_batch_ratio"] = tlsBatch.console / plainBatch.console;
        state.counters["agent_sload_ratio"] = tlsSload.agent / plainSload.agent;
        state.counters["console_sload_ratio"] = tlsSload.console / plainSload.console;
        state.counters["processes"] = countProcesses();
    }
}

// A connection up to the point where the login would be sent: greeting, then for TLS starttls
// and the handshake with the pinned certificate checked; plain and TLS alternating.
void BM_TlsHandshakeCpu(benchmark::State& state)
{
    const int rounds = g_quick ? 3 : 100;
    for (auto _ : state) {
        Agent agent(0, 64, true);
        korva::TlsPolicy policy;
        policy.enabled = true;
        policy.pinnedFingerprint = QString::fromStdString(agent.fingerprint);
        // Greeting, for TLS starttls and the handshake, then quit.
        auto connection = [&](bool encrypted) {
            korva::TcpSocket socket;
            socket.connectTo(QStringLiteral("127.0.0.1"), agent.port);
            socket.readLine(4096, socket.replyDeadline());
            if (encrypted) {
                socket.write("starttls\r\n", socket.replyDeadline());
                socket.readLine(4096, socket.replyDeadline());
                socket.startTls(QStringLiteral("127.0.0.1"), policy);
            }
            // Waiting for the answer to quit keeps the agent's work on this connection inside the
            // measured call. The socket is closed there too, when the lambda ends.
            socket.write("quit\r\n", socket.replyDeadline());
            socket.readLine(4096, socket.replyDeadline());
        };
        CpuSplit plain, tls;
        double plainWall = 0, tlsWall = 0;
        for (int r = 0; r < rounds; ++r) {
            // Wall time is kept beside processor time, as a handshake also waits for the other
            // side.
            double t = now();
            plain.add([&] { connection(false); });
            plainWall += now() - t;
            t = now();
            tls.add([&] { connection(true); });
            tlsWall += now() - t;
        }
        const double n = rounds;
        state.counters["agent_plain_connection_us"] = plain.agent / n * 1e6;
        state.counters["agent_tls_connection_us"] = tls.agent / n * 1e6;
        state.counters["console_plain_connection_us"] = plain.console / n * 1e6;
        state.counters["console_tls_connection_us"] = tls.console / n * 1e6;
        state.counters["plain_wall_ms"] = plainWall / n * 1e3;
        state.counters["tls_wall_ms"] = tlsWall / n * 1e3;
    }
}

// --- the Prometheus endpoint against node exporter ---------------------------------------------

// One GET /metrics on 127.0.0.1:port; the status code, or -1. The answer's size in bytes.
int scrape(int port, std::size_t& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // The limit holds for each recv, so a silent server ends the loop after 10 seconds instead of
    // blocking it.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // "Connection: close" makes the server end the connection after its answer, and the loop below
    // relies on that to find the end.
    const char request[] = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 &&
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1)) {
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            reply.append(buf, std::size_t(n));
    }
    ::close(fd);
    // Headers are counted along with the body; 0 when nothing came.
    bytes = reply.size();
    // The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    return reply.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(reply.c_str() + 9) : -1;
}

// Processor seconds of every thread of a process, to the nanosecond (/proc/PID/task/*/schedstat).
double taskCpuSeconds(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            // Leaves out "." and "..", since the other entries are thread IDs.
            if (e->d_name[0] < '0' || e->d_name[0] > '9')
                continue;
            std::string text;
            // The first number in schedstat is the time on a processor in nanoseconds, and atof
            // stops after it. A thread that has ended is no longer listed, so its time drops out
            // of the sum.
            if (readFile((tasks + '/' + e->d_name + "/schedstat").c_str(), text))
                total += std::atof(text.c_str()) / 1e9;
        }
        ::closedir(dir);
    }
    return total;
}

// user + system of /proc/PID/stat, in seconds (whole ticks).
double statCpuSeconds(pid_t pid)
{
    std::string text;
    readFile(("/proc/" + std::to_string(pid) + "/stat").c_str(), text);
    // The program name stands in brackets and may itself hold blanks or brackets, so the fields
    // are counted from the last one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skipping the bracket and a blank makes the state, field 3 of the line, index 0. User time is
    // field 14 and system time field 15, hence 11 and 12. At 100 ticks a second, 250 ticks are 2.5
    // seconds.
    const auto fields = splitBlanks(std::string_view(text).substr(close + 2));
    int64_t user = 0, system = 0;
    if (fields.size() < 13 || !parseInt64(fields[11], user) || !parseInt64(fields[12], system))
        return 0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Binds to port 0, reads back the number the system chose and lets it go again, so that a program
// started next can be told to listen there.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t len = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A program started with arguments, its standard error in a file; killed at the end.
struct Child {
    pid_t pid = -1;
    Child(const std::string& program, std::vector<std::string> arguments, const std::string& log)
    {
        // Built before the fork, so the child has nothing to allocate. The pointers lead into
        // program and arguments, which outlive the execv; the null at the end is what execv needs
        // to find the end.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            // Standard output goes to the same log. The duplicates do not inherit the
            // close-on-exec flag, so they survive the execv while this descriptor is closed. If
            // the execv fails, _exit leaves without running the parent's destructors in the child.
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(fd, STDERR_FILENO);
            ::dup2(fd, STDOUT_FILENO);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~Child()
    {
        // Nothing was started when the fork failed; kill with -1 would signal every process this
        // user may reach.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// For an even count it gives the upper of the two middle values, as percentile does.
double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// Compares two processes through different clocks: the agent runs in this one and is split off
// with CpuSplit, while the exporter is read from /proc.
void BM_MetricsScrapeCpu(benchmark::State& state)
{
    const std::string exporter = "/usr/bin/prometheus-node-exporter";
    if (::access(exporter.c_str(), X_OK) != 0) {
        state.SkipWithError("prometheus-node-exporter is missing (scripts/deps.sh installs it)");
        return;
    }
    Folder folder;
    const int exporterPort = freePort();
    Child nodeExporter(exporter,
                       {"--web.listen-address=127.0.0.1:" + std::to_string(exporterPort),
                        "--collector.disable-defaults", "--collector.cpu", "--collector.loadavg",
                        "--collector.meminfo", "--collector.filesystem", "--collector.netdev",
                        "--collector.diskstats", "--collector.stat"},
                       std::string(folder.path) + "/exporter.log");
    std::size_t bytes = 0;
    // Waits until the exporter answers, up to 100 tries with 50 ms between them, about 5 seconds
    // if each fails at once. If it never does, its first measured scrape reports the error.
    for (int i = 0; i < 100 && scrape(exporterPort, bytes) != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Agent agent(0, 64, false, true);

    const int scrapes = g_quick ? 20 : 200;
    std::vector<double> korva, node;
    std::size_t korvaBytes = 0, nodeBytes = 0;
    const double nodeStatBefore = statCpuSeconds(nodeExporter.pid);
    for (auto _ : state) {
        // Alternating, so both see the same load of the machine.
        for (int i = 0; i < scrapes; ++i) {
            CpuSplit split;
            int status = 0;
            // The exporter is another process, so its work cannot enter this figure.
            split.add([&] { status = scrape(agent.metricsPort, korvaBytes); });
            if (status != 200) {
                state.SkipWithError("the agent's scrape failed");
                return;
            }
            korva.push_back(split.agent);
            const double before = taskCpuSeconds(nodeExporter.pid);
            if (scrape(exporterPort, nodeBytes) != 200) {
                state.SkipWithError("node exporter's scrape failed");
                return;
            }
            node.push_back(taskCpuSeconds(nodeExporter.pid) - before);
        }
    }
    // Divided by the scrapes of a single iteration, which matches the registration below.
    const double nodeStatMean = (statCpuSeconds(nodeExporter.pid) - nodeStatBefore) / scrapes;
    // What metrics_process_states would add to each scrape: a read per process (node exporter's
    // chosen collectors read no process either).
    std::vector<double> counting;
    for (int i = 0; i < scrapes; ++i) {
        const double before = threadCpuSeconds();
        benchmark::DoNotOptimize(countProcessStates());
        counting.push_back(threadCpuSeconds() - before);
    }
    state.counters["korva_process_states_us"] = median(counting) * 1e6;
    state.counters["processes"] = countProcesses();
    state.counters["korva_us"] = median(korva) * 1e6;
    state.counters["node_exporter_us"] = median(node) * 1e6;
    // The lower limit keeps the division defined when the exporter's median is 0.
    state.counters["ratio"] = median(korva) / std::max(1e-9, median(node));
    // A second view of the exporter's cost. It comes in whole ticks, too coarse for one scrape, so
    // only the mean over the run is given.
    state.counters["node_stat_mean_us"] = nodeStatMean * 1e6;
    state.counters["korva_bytes"] = double(korvaBytes);
    state.counters["node_bytes"] = double(nodeBytes);
}

// The real agent's resident memory, idle (after a scrape when the endpoint is on), against the
// same agent without the endpoint. Most of VmRSS is pages of shared libraries (RssFile), which
// depends on what else has them in memory; RssAnon is the agent's own.
void BM_AgentIdleRss(benchmark::State& state)
{
    const bool metrics = state.range(0) != 0;
    const bool tls = state.range(1) != 0;
    // readlink adds no terminating zero. The array starts as zeros and one byte is held back, so
    // the path ends properly.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    // The agent is looked for in the folder of this program, so both have to be built into the
    // same one.
    const std::string binary = std::filesystem::path(self).parent_path() / "korva-agent";
    if (::access(binary.c_str(), X_OK) != 0) {
        state.SkipWithError("korva-agent is not built beside this benchmark");
        return;
    }
    Folder folder;
    const std::string dir = folder.path;
    const int port = freePort();
    {
        FILE* f = std::fopen((dir + "/agent.conf").c_str(), "w");
        std::fprintf(f, "[agent]\nlisten = 127.0.0.1:0\nhistory_dir = %s\nconf_dir = %s\n",
                     dir.c_str(), dir.c_str());
        if (metrics)
            std::fprintf(f, "metrics_listen = 127.0.0.1:%d\n", port);
        // OpenSSL's pages come in once a certificate is loaded.
        if (tls &&
            std::system((binary + " --make-certificate " + dir + "/tls >/dev/null 2>&1").c_str()) ==
                0)
            std::fprintf(
                f, "tls_certificate = %s/tls/korva-agent.crt\ntls_key = %s/tls/korva-agent.key\n",
                dir.c_str(), dir.c_str());
        std::fprintf(f, "[users]\nadmin = %s\n", hashPassword(kPassword).c_str());
        // Closed before the agent starts, as the text may still sit in the buffer until then.
        std::fclose(f);
    }
    Child agent(binary, {"--config", dir + "/agent.conf"}, dir + "/agent.log");
    bool ready = false;
    // Up to 100 looks, 50 ms apart, about 5 seconds. With the endpoint on, a good scrape is
    // required too, so the memory is measured after one was served.
    for (int i = 0; i < 100 && !ready; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::string log;
        std::size_t bytes = 0;
        ready = readFile((dir + "/agent.log").c_str(), log) &&
                log.find("listening on") != std::string::npos &&
                (!metrics || scrape(port, bytes) == 200);
    }
    if (!ready) {
        state.SkipWithError("the agent did not start");
        return;
    }
    // Finds a line such as "VmRSS:    4321 kB" and reads the number after the key; atol skips the
    // blanks. A key that is not there gives 0.
    auto statusKiB = [&](const char* key) {
        std::string status;
        readFile(("/proc/" + std::to_string(agent.pid) + "/status").c_str(), status);
        const std::size_t at = status.find(key);
        return at == std::string::npos ? 0L : std::atol(status.c_str() + at + std::strlen(key));
    };
    long rssKiB = 0, anonKiB = 0;
    for (auto _ : state) {
        // A pause before each reading lets the agent come to rest after its start.
        std::this_thread::sleep_for(std::chrono::milliseconds(g_quick ? 100 : 1000));
        rssKiB = statusKiB("VmRSS:");
        anonKiB = statusKiB("RssAnon:");
    }
    state.counters["rss_kib"] = double(rssKiB);
    state.counters["anon_kib"] = double(anonKiB);
    // Reported beside the measured values for comparison; nothing here fails when it is exceeded.
    state.counters["target_kib"] = 5 * 1024;
}

} // namespace

BENCHMARK(BM_ReadProcFilesBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitorBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitorBatchCpuRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamplerStep)->Unit(benchmark::kMicrosecond);
// Runs once with its time set by hand: the body holds its own rounds, and the start of the agent
// should not count.
BENCHMARK(BM_SloadDuringLoginFlood)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TlsBatchCpu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TlsHandshakeCpu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MetricsScrapeCpu)->Unit(benchmark::kMillisecond)->Iterations(1);
// Three cases: no endpoint, the endpoint alone, and the endpoint with a certificate loaded.
BENCHMARK(BM_AgentIdleRss)
    ->ArgNames({"metrics", "tls"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The same 50 clients with the share window off and at 250 ms, so the two rows show what sharing a
// reading saves.
BENCHMARK(BM_MonitorBatchClients)
    ->ArgNames({"clients", "share_ms"})
    ->Args({50, 0})
    ->Args({50, 250})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    // Done before Initialize, which removes the options it knows from argv. The prefix has 21
    // characters; "0.01s" after it reads as 0.01, below 0.1, and selects the quick run.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0)
            g_quick = std::atof(argv[i] + 21) < 0.1;
    ::signal(SIGPIPE, SIG_IGN);
    // Before any thread: the children are plain forks that only sleep.
    Sleepers sleepers;
    // In place before the first benchmark, so that baseline and batch meet the same number of
    // processes.
    sleepers.fill(kHostProcesses);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
