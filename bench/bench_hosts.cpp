// The hosts store at 2,000 hosts (20 groups of 100, every host with a password): loading it,
// adding one host to it in the console (the store and a hosts tree showing it), and
// `korva-cli --add-host` on its file (a process of its own: start, load, save). Baseline in the
// same run: reading the file's bytes. Counter: each one's time as a multiple of the baseline's.

#include "TestHelpers.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "ui/hosts/HostsTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

constexpr int kGroups = 20;
constexpr int kHostsPerGroup = 100;

void fill(TKHostGroupItem& root)
{
    for (int g = 0; g < kGroups; ++g) {
        TKHostGroupItem* group = root.Groups.Add();
        group->Name = QStringLiteral("Group %1").arg(g);
        for (int h = 0; h < kHostsPerGroup; ++h) {
            TKHostItem* host = group->Hosts.Add();
            host->Name = QStringLiteral("host-%1-%2").arg(g).arg(h);
            host->Address = QStringLiteral("10.%1.%2.1").arg(g).arg(h);
            host->Port = 8888;
            host->Username = QStringLiteral("admin");
            host->Password = QStringLiteral("secret-%1-%2").arg(g).arg(h);
        }
    }
}

// A home with the store's file, for the whole run.
struct Store {
    TemporaryHome home;
    QString file = home.filePath(QStringLiteral("host.hst"));
    Store()
    {
        TKHostGroupItem root;
        fill(root);
        root.SaveToFile(file);
    }
};

Store& store()
{
    static Store s;
    return s;
}

double& baselineSeconds()
{
    static double seconds = 0;
    return seconds;
}

void ratio(benchmark::State& state, double total)
{
    if (baselineSeconds() > 0)
        state.counters["x_baseline"] = total / double(state.iterations()) / baselineSeconds();
}

void BM_HostsReadBytes(benchmark::State& state)
{
    const QString file = store().file;
    QElapsedTimer clock;
    double total = 0;
    for (auto _ : state) {
        clock.start();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("the hosts file cannot be read");
        benchmark::DoNotOptimize(f.readAll());
        const double spent = double(clock.nsecsElapsed()) / 1e9;
        total += spent;
        state.SetIterationTime(spent);
    }
    baselineSeconds() = total / double(state.iterations());
}

void BM_HostsLoad(benchmark::State& state)
{
    const QString file = store().file;
    QElapsedTimer clock;
    double total = 0;
    for (auto _ : state) {
        TKHostGroupItem root;
        clock.start();
        root.LoadFromFile(file);
        const double spent = double(clock.nsecsElapsed()) / 1e9;
        total += spent;
        state.SetIterationTime(spent);
        if (root.EntryCount() != kGroups)
            state.SkipWithError("the store did not load whole");
    }
    ratio(state, total);
}

// A host added to the console's store, which a hosts tree shows: the store's change and the
// tree's update (the file is written later, by the store's saver).
void BM_HostsAdd(benchmark::State& state)
{
    TKHostGroupItem* root = HostRoot();
    root->LoadFromFile(store().file);
    HostsTree tree;
    tree.Bind(root);
    TKHostGroupItem* group = root->Groups.Items(kGroups / 2);
    QElapsedTimer clock;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        clock.start();
        TKHostItem host;
        host.Name = QStringLiteral("added-%1").arg(n++);
        host.Address = QStringLiteral("10.99.0.1");
        host.Username = QStringLiteral("admin");
        host.Password = QStringLiteral("secret");
        group->Hosts.BeginUpdate();
        *group->Hosts.Add() = host;
        group->Hosts.EndUpdate();
        const double spent = double(clock.nsecsElapsed()) / 1e9;
        total += spent;
        state.SetIterationTime(spent);
        // Taken out again, untimed, so every add meets the same store.
        delete group->Hosts.Items(group->Hosts.Count() - 1);
    }
    if (tree.topLevelItem(kGroups / 2)->childCount() != kHostsPerGroup)
        state.SkipWithError("the tree did not follow the store");
    ratio(state, total);
    root->Groups.Clear();
}

void BM_CliAddHost(benchmark::State& state)
{
    const QString file = store().file;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVA_PASSWORD"), QStringLiteral("secret"));
    QElapsedTimer clock;
    double total = 0;
    for (auto _ : state) {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        clock.start();
        cli.start(QStringLiteral(KORVA_CLI_BINARY),
                  {QStringLiteral("--hosts-file"), file, QStringLiteral("--add-host"),
                   QStringLiteral("Group 10"), QStringLiteral("added"),
                   QStringLiteral("admin@10.99.0.2")});
        if (!cli.waitForFinished(60000) || cli.exitCode() != 0)
            state.SkipWithError("korva-cli --add-host failed");
        const double spent = double(clock.nsecsElapsed()) / 1e9;
        total += spent;
        state.SetIterationTime(spent);
    }
    ratio(state, total);
}

} // namespace

// The baseline runs first: the others' ratios are to it.
BENCHMARK(BM_HostsReadBytes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostsLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostsAdd)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliAddHost)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
