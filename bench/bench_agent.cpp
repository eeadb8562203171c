// The agent's cost for one full monitor batch (uptime sload cstatp minfo dinfo ndevstat plist),
// against a baseline that merely reads the same /proc files (per-process stat and status
// included) and calls statvfs on the same mounts. Also the sampler's step.

#include "Commands.h"
#include "History.h"
#include "Probes.h"
#include "Text.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

using namespace korva::agent;

namespace {

void readAll(int dirFd, const char* path, std::string& buffer)
{
    if (!readFileAt(dirFd, path, buffer))
        buffer.clear();
    benchmark::DoNotOptimize(buffer.data());
}

void BM_ReadProcFilesBaseline(benchmark::State& state)
{
    std::string buffer;
    char path[300];
    for (auto _ : state) {
        for (const char* f : {"/proc/uptime", "/proc/loadavg", "/proc/stat", "/proc/meminfo",
                              "/proc/self/mounts", "/proc/diskstats", "/proc/net/dev"})
            readAll(AT_FDCWD, f, buffer);
        readAll(AT_FDCWD, "/proc/self/mounts", buffer);
        for (std::string_view line : split(buffer, '\n')) {
            const auto parts = splitBlanks(line);
            struct statvfs vfs {};
            if (parts.size() > 1)
                benchmark::DoNotOptimize(::statvfs(std::string(parts[1]).c_str(), &vfs));
        }
        const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = ::fdopendir(::dup(proc));
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9')
                continue;
            std::snprintf(path, sizeof path, "%s/stat", e->d_name);
            readAll(proc, path, buffer);
            std::snprintf(path, sizeof path, "%s/status", e->d_name);
            readAll(proc, path, buffer);
        }
        ::closedir(dir);
        ::close(proc);
    }
}

void BM_MonitorBatch(benchmark::State& state)
{
    Config config;
    char folder[] = "/tmp/korva-bench-XXXXXX";
    config.historyDir = ::mkdtemp(folder);
    History history(config.historyDir, 60, 1);
    Commands commands(config, history);
    Session session;
    session.authenticated = true;
    std::string out;
    for (auto _ : state) {
        for (const char* command :
             {"uptime", "sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"}) {
            out.clear();
            commands.handle(session, command, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    std::filesystem::remove_all(folder);
}

void BM_SamplerStep(benchmark::State& state)
{
    char folder[] = "/tmp/korva-bench-XXXXXX";
    History history(::mkdtemp(folder), 60, 1);
    for (auto _ : state)
        history.sampleOnce();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_ReadProcFilesBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitorBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamplerStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
