// The alerts' cost on the main thread: evaluating one host's 20 alerts after its poll (50 hosts
// watched), and showing a pop-up while 30 are open, each against a baseline in the same run
// (the condition tests alone; a bare frameless window of the same size).

#include "alerts/utAlertPolicy.h"
#include "ui/alerts/AlertPopup.h"
#include "ui/alerts/AlertPopupManager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace korva;

namespace {

// Builds one set of host records and alert lists on first use, then times alert evaluation and
// pop-up windows against it with Google Benchmark. Evaluation walks the hosts in turn over the
// same records, so the work of a pass does not depend on which host is up. The pop-up benchmarks
// borrow only the first host and its first alert from that set, and open their windows through a
// manager of their own. Each measurement is registered next to its baseline, and the difference
// between the two is the figure of interest. main must have the Qt application running before any
// of them starts, since they create widgets.
constexpr int kHosts = 50;
constexpr int kAlerts = 20;

// The sign reads from the bound to the value, Start < value, and the upper bound is ignored:
// above(10) holds for 40 but not for 5.
TKAlertRange above(int64_t start)
{
    TKAlertRange r;
    r.Start = start;
    r.StartSign = asLess;
    r.StopSign = asIgnore;
    return r;
}

// A busy host's latest records: 8 processors, 10 partitions, 4 interfaces, 200 processes.
struct Records {
    TKResourceDataCenter data;
    Records()
    {
        TKCpuStatPItems cpu;
        // User runs from 40 to 48, so whichever row is tested lies over the bound of 10 and under
        // the bound of 90 used in makeAlert.
        for (int i = 0; i < 9; ++i)
            cpu.Add().User = 40 + i;
        data.CpuStatP.SetData(cpu);
        TKMemoryStat m;
        m.Values[0] = 16 << 20;
        m.Values[1] = 4 << 20;
        data.Memory.SetData(m);
        TKDiskPartitionItems disks;
        for (int i = 0; i < 10; ++i) {
            TKDiskPartitionItem& d = disks.Add();
            d.Major = 8;
            d.Minor = i;
            // Widened before the shift, because 2 << 30 already overflows a 32-bit int. Partition
            // 3 gets 3 << 30, partition 8 gets 8 << 30.
            d.Used = int64_t(i) << 30;
            d.Rio = 1000 * i;
        }
        data.Partitions.SetData(disks);
        TKNetDeviceStatItems net;
        for (const char* name : {"lo", "eth0", "eth1", "docker0"})
            net.Add().Name = name;
        data.Network.SetData(net);
        TKProcessStatItems procs;
        for (int i = 0; i < 200; ++i) {
            TKProcessStatItem& p = procs.Add();
            // 200 processes share 60 names, so worker0 to worker19 occur four times and the rest
            // three times. The names the alerts ask for, worker4, worker9, worker14 and worker19,
            // are all among the former.
            p.Command = "worker" + std::to_string(i % 60);
            p.State = 'S';
            p.CpuPercent = float(i % 7);
            p.MemPercent = 0.5f;
        }
        data.Processes.SetData(procs);
    }
};

// Twenty alerts of every kind; two of them hold on the records above.
TKAlert* makeAlert(int i)
{
    // The caller takes over the new alert; the fixture hands it straight to a host's list.
    auto* a = new TKAlert;
    a->SetDisplayName(QStringLiteral("alert %1").arg(i));
    switch (i % 5) {
    case 0:
        a->SetSources(AlertSourceBit(srcCpu));
        // Alert 0 is one of the two that hold; 5, 10 and 15 ask for more than 90 and stay quiet.
        a->CpuCondition.Total = above(i == 0 ? 10 : 90);
        break;
    case 1:
        a->SetSources(AlertSourceBit(srcMemory));
        a->MemoryCondition.Physical = above(95);
        a->MemoryCondition.Swap.Enabled = false;
        break;
    case 2:
        a->SetSources(AlertSourceBit(srcNetwork));
        a->NetworkCondition.InterfaceName = QStringLiteral("eth1");
        a->NetworkCondition.Received = above(1 << 30);
        a->NetworkCondition.Sent.Enabled = false;
        break;
    case 3: {
        a->SetAlertType(atDisk);
        TKDiskPartitionCondition* p = a->DiskCondition.AddPartition();
        p->Major = 8;
        p->Minor = i % 10;
        // Alert 3 is the other one that holds: partition 3 has 3 << 30 used, over a bound of 1.
        // Alerts 8, 13 and 18 look at partitions 8, 3 and 8, all far below 100 << 30.
        p->UsageRange = above(i == 3 ? 1 : int64_t(100) << 30);
        break;
    }
    default:
        a->SetAlertType(atProcess);
        a->ProcessCondition.ProcessName = QStringLiteral("worker%1").arg(i);
        // With both signs ignored the number of running processes decides nothing, leaving the
        // processor and memory bounds of 50, which the records' 0 to 6 and 0.5 never reach.
        a->ProcessCondition.RunningCount.StartSign = asIgnore;
        a->ProcessCondition.RunningCount.StopSign = asIgnore;
        a->CpuCondition.Total = above(50);
        a->MemoryCondition.Physical = above(50);
        break;
    }
    return a;
}

struct AlertHosts {
    // Declared first so that it is destroyed last: the directory still exists while the destructor
    // body finalizes the policy.
    QTemporaryDir home;
    std::vector<TKHostItem> hosts;
    Records records;

    AlertHosts()
    {
        // Must come before the first GetAlertList, so that the alert code finds the temporary
        // directory and not the user's own.
        qputenv("KORVA_HOME", home.path().toUtf8());
        for (int h = 0; h < kHosts; ++h) {
            TKHostItem host;
            host.Address = QStringLiteral("10.0.0.%1").arg(h + 1);
            host.Username = QStringLiteral("root");
            host.Options.Categories = TKHostOption::kAllCategories;
            TKAlertList* list = GetAlertList(host);
            for (int i = 0; i < kAlerts; ++i)
                list->Add(makeAlert(i));
            hosts.push_back(host);
        }
        // An empty hook keeps windows out of the evaluation figures; only the call itself is
        // counted.
        SetAlertPopupHook([](const TKHostItem&, const TKAlertHistory&) {});
    }
    ~AlertHosts() { FinalizeAlertPolicy(); }
};

AlertHosts& alertHosts()
{
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; a static is built once, ahead of the timed loops, and lives until the program exits.
    static AlertHosts hosts;
    return hosts;
}

// One host's evaluation after its poll: tests, history entries, pop-up hook.
void BM_EvaluateHost(benchmark::State& state)
{
    AlertHosts& all = alertHosts();
    int h = 0, polls = 0;
    for (auto _ : state) {
        Evaluate(all.hosts[size_t(h)], all.records.data);
        h = (h + 1) % kHosts;
        // 2000 polls over 50 hosts are 40 evaluations per host between two clearings.
        if (++polls % 2000 == 0) {
            // The histories would grow without end: emptied outside the measurement.
            state.PauseTiming();
            for (const TKHostItem& host : all.hosts)
                GetAlertHistoryList(host)->Clear();
            state.ResumeTiming();
        }
    }
    // A constant, not a count: change it together with the bounds in makeAlert or the values in
    // Records.
    state.counters["fired"] = 2;
}

// Baseline: the condition tests of the same twenty alerts alone.
void BM_EvaluateHostBaseline(benchmark::State& state)
{
    AlertHosts& all = alertHosts();
    int h = 0;
    for (auto _ : state) {
        const TKHostItem& host = all.hosts[size_t(h)];
        const TKAlertList* list = GetAlertList(host);
        int fired = 0;
        for (int i = 0; i < list->Count(); ++i)
            fired += AlertFires(*list->Alerts(i), host.Options, all.records.data);
        // Keeps the compiler from dropping the tests as having no effect.
        benchmark::DoNotOptimize(fired);
        h = (h + 1) % kHosts;
    }
}

// One pop-up shown and painted while 30 others are open.
void BM_PopupShow(benchmark::State& state)
{
    AlertPopupManager manager;
    manager.Timings.BlendMs = 0;
    // A fixed area makes the placement independent of the screen the benchmark runs on.
    manager.WorkArea = [] { return QRect(0, 0, 1920, 1040); };
    TKHostItem host = alertHosts().hosts[0];
    TKAlertHistory entry;
    entry.Assign(GetAlertList(host)->Alerts(0));
    entry.SetDescription(QStringLiteral("CPU use is above 10 percent on the front end"));
    for (int i = 0; i < 30; ++i)
        manager.ShowPopup(host, entry);
    // Works off the pending events of the 30 windows, so that they do not fall into the first
    // measured pass.
    QApplication::processEvents();
    for (auto _ : state) {
        AlertPopup* popup = manager.ShowPopup(host, entry);
        // repaint() paints at once, whereas update() would leave the work to an event loop that
        // does not run here.
        popup->repaint();
        state.PauseTiming();
        // Back to 30 open windows, so every pass shows the 31st.
        delete popup;
        state.ResumeTiming();
    }
}

// Baseline: a bare frameless window of the same size.
void BM_PopupShowBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        auto* bare = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        bare->setFixedSize(AlertPopup::kWidth, AlertPopup::kHeight);
        bare->show();
        bare->repaint();
        state.PauseTiming();
        delete bare;
        state.ResumeTiming();
    }
}

// One frame of a pop-up's blend-in while 30 are open: its opacity steps and it is painted.
void BM_PopupBlendFrame(benchmark::State& state)
{
    AlertPopupManager manager;
    manager.Timings.BlendMs = 0;
    manager.WorkArea = [] { return QRect(0, 0, 1920, 1040); };
    TKHostItem host = alertHosts().hosts[0];
    TKAlertHistory entry;
    entry.Assign(GetAlertList(host)->Alerts(0));
    AlertPopup* last = nullptr;
    for (int i = 0; i < 31; ++i)
        last = manager.ShowPopup(host, entry);
    QApplication::processEvents();
    double opacity = 0;
    for (auto _ : state) {
        // Climbs from 0.05 to about 1 in some twenty steps and starts again, so each frame sets a
        // value different from the last. The test is >= because repeated adding of 0.05 need not
        // hit 1 exactly.
        opacity = opacity >= 1 ? 0.05 : opacity + 0.05;
        last->setWindowOpacity(opacity);
        last->repaint();
    }
}

// Baseline: the same frame of a bare window.
void BM_PopupBlendFrameBaseline(benchmark::State& state)
{
    QWidget bare(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    bare.setFixedSize(AlertPopup::kWidth, AlertPopup::kHeight);
    bare.show();
    QApplication::processEvents();
    double opacity = 0;
    for (auto _ : state) {
        opacity = opacity >= 1 ? 0.05 : opacity + 0.05;
        bare.setWindowOpacity(opacity);
        bare.repaint();
    }
}

} // namespace

BENCHMARK(BM_EvaluateHost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateHostBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopupShow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopupShowBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopupBlendFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopupBlendFrameBaseline)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to be set
    // earlier; a value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every step of a fade that it keeps no opacity.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // Qt takes its own options out of argv first, then Initialize takes the benchmark flags;
    // whatever remains is reported as unrecognized and ends the run with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
