// The cost of one refresh of the process viewers (list, tree, statistics) on a host of 300 and of
// 5,000 processes, against a baseline in the same run: a deep copy of the same reply, the least
// any viewer that keeps its own records pays. Each refresh gets the next of a few replies in
// which processes end and start and every load changes, as a host's replies do every poll.

#include "ui/framework/FormInterface.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/processes/ProcessStatisticsView.h"
#include "ui/monitor/processes/ProcessTreeView.h"
#include "ui/widgets/ListView.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace korva;

namespace {

constexpr int kReplies = 8;

// A host's replies: services with worker processes under init, shells with their children;
// about 150 distinct commands. Between two replies one process in a hundred ends and another
// starts, and every load changes.
std::vector<TKProcessStatItems> hostReplies(int processes)
{
    std::mt19937 random(42);
    std::vector<TKProcessStatItem> host;
    int next = 2;
    auto add = [&] {
        TKProcessStatItem r;
        r.Pid = next++;
        r.PPid = host.empty() || random() % 4 == 0 ? 1 : host[random() % host.size()].Pid;
        r.UserName = random() % 3 ? "root" : "www-data";
        r.Priority = 20;
        r.Virt = 100000 + random() % 900000;
        r.Res = r.Virt / 4;
        r.Shr = r.Res / 3;
        r.State = "SSSSSSRDZ"[random() % 9];
        r.Time = "12:34.56";
        r.Command = "/usr/sbin/service-" + std::to_string(random() % 150) + " --daemon";
        host.push_back(r);
    };
    TKProcessStatItem init;
    init.Pid = 1;
    init.Command = "/sbin/init";
    init.State = 'S';
    host.push_back(init);
    while (int(host.size()) < processes)
        add();
    std::vector<TKProcessStatItems> replies;
    for (int reply = 0; reply < kReplies; ++reply) {
        for (size_t i = 1; i < host.size(); ++i) {
            if (random() % 100 == 0) {
                // Its children go to init, as orphans do.
                for (TKProcessStatItem& child : host)
                    if (child.PPid == host[i].Pid)
                        child.PPid = 1;
                host.erase(host.begin() + qsizetype(i));
                add();
            }
            host[i].CpuPercent = float(random() % 10000) / 100;
            host[i].MemPercent = float(random() % 1000) / 100;
        }
        TKProcessStatItems records;
        for (const TKProcessStatItem& r : host)
            records.Append(r);
        replies.push_back(records);
    }
    return replies;
}

// A form as a monitor window shows it.
template <typename FormType> struct Shown {
    QWidget window;
    FormType* form = NewForm<FormType>(&window);
    Shown()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form);
        window.resize(1024, 800);
        window.show();
        QApplication::processEvents();
    }
};

// Argument 0: 0 list, 1 tree, 2 statistics; argument 1: processes. With events, the refresh
// includes what Qt does before the next frame (the view's layout and painting the visible rows).
template <typename FormType> void refresh(benchmark::State& state, bool events)
{
    const std::vector<TKProcessStatItems> replies = hostReplies(int(state.range(1)));
    Shown<FormType> shown;
    size_t i = 0;
    for (auto _ : state) {
        shown.form->ListViewer().SetData(&replies[i++ % replies.size()]);
        if (events)
            QApplication::processEvents();
    }
    state.counters["rows"] = double(shown.form->List()->model()->rowCount());
}

void dispatch(benchmark::State& state, bool events)
{
    switch (state.range(0)) {
    case 0:
        refresh<ProcessListView>(state, events);
        break;
    case 1:
        refresh<ProcessTreeView>(state, events);
        break;
    default:
        refresh<ProcessStatisticsView>(state, events);
        break;
    }
}

void BM_ProcessRefresh(benchmark::State& state)
{
    dispatch(state, false);
}

void BM_ProcessRefreshShown(benchmark::State& state)
{
    dispatch(state, true);
}

// A deep copy of the same replies.
void BM_ProcessCopyBaseline(benchmark::State& state)
{
    const std::vector<TKProcessStatItems> replies = hostReplies(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        TKProcessStatItems copy;
        for (const TKProcessStatItem& r : replies[i++ % replies.size()])
            copy.Append(r);
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace

BENCHMARK(BM_ProcessRefresh)
    ->ArgNames({"viewer", "processes"})
    ->ArgsProduct({{0, 1, 2}, {300, 5000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessRefreshShown)
    ->ArgNames({"viewer", "processes"})
    ->ArgsProduct({{0, 1, 2}, {300, 5000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessCopyBaseline)
    ->ArgNames({"processes"})
    ->Arg(300)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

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
