// The main thread's cost of one poll of a monitor window: from the replies' arrival (the worker
// parses them on its own thread) to the last view redrawn. A canned agent answers for a host of
// 8 processors, 300 or 5,000 processes, 10 partitions, 4 interfaces and one followed log; every
// view exists, the processor view is in front and the charts are full.
// The wide hosts (BM_MonitorPollWide: 1,000 partitions, 1,000 interfaces or 100,000 processes)
// fill their charts only a little: what matters there is that one poll's cost stays bounded.
// Baseline in the same run: the same polls with no window, only the connection and its data.
// Counters: the heap the window holds, and the time per poll as a multiple of the baseline's
// (of the same host).
//
// `bench_monitor --png DIR` instead opens a window on the real korva-agent of this machine and
// writes each view as a picture, to look at.

#include "FakeAgent.h"
#include "RealAgent.h"
#include "TestHelpers.h"

#include "sessions/HostMonitor.h"
#include "sessions/dmSessions.h"
#include "ui/charts/ChartWidget.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/hosts/ConnectingDialog.h"
#include "ui/monitor/CategoryPanel.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/widgets/CollapsibleBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

using namespace korva;
using namespace korva::test;

namespace {

constexpr int kFill = ChartWidget::MaxPoints;
constexpr int kMeasured = 40;
constexpr int kWideFill = 5;
constexpr int kWideMeasured = 10;

// What the canned agent reports.
struct Shape {
    int processes = 300;
    int partitions = 10;
    int interfaces = 4;

    static Shape Of(const benchmark::State& state)
    {
        return {int(state.range(0)), int(state.range(1)), int(state.range(2))};
    }
    // A fourth argument of 1 puts the process list in front instead of the processors.
    static bool ProcessesInFront(const benchmark::State& state) { return state.range(3) != 0; }
    auto Key() const { return std::tuple(processes, partitions, interfaces); }
};

// Rows "200-..." ending with "200 ...".
QList<QByteArray> replyRows(const QByteArray& head, int count,
                            const std::function<QByteArray(int)>& row)
{
    QList<QByteArray> rows{"200-" + head};
    rows.reserve(count + 1);
    for (int i = 0; i < count; ++i)
        rows.append((i == count - 1 ? "200 " : "200-") + row(i));
    return rows;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray logLine(int poll, int i)
{
    return QStringLiteral("Dec 16 10:%1:%2 web1 app[%3]: request %4 served")
        .arg(poll / 60 % 60, 2, 10, QChar(u'0'))
        .arg(poll % 60, 2, 10, QChar(u'0'))
        .arg(100 + i)
        .arg(poll * 2 + i)
        .toUtf8();
}

// The replies of one poll of a host with every category.
void scriptPoll(FakeAgent& agent, int poll, const Shape& shape)
{
    agent.expect("uptime").line("200 " + QByteArray::number(100000 + poll * 10));
    agent.expect("sload").line("200 0.50\t0.40\t0.30");
    agent.expect("cstatp").lines(replyRows("cpu", 9, [poll](int row) {
        const int i = row - 1;
        return QByteArray::number(i) + '\t' + QByteArray::number(10 + (poll + i) % 40) +
               ".00\t1.00\t5.00\t" + QByteArray::number(84 - (poll + i) % 40) + ".00";
    }));
    QByteArray memory = "200 16000000\t" + QByteArray::number(4000000 + poll % 50 * 1000);
    for (int i = 2; i < 22; ++i)
        memory += "\t1000";
    agent.expect("minfo").lines({"200-mem", memory});
    agent.expect("dinfo").lines(replyRows("parts", shape.partitions, [poll](int i) {
        return "/dev/sd" + QByteArray::number(i) + "\t/data" + QByteArray::number(i) +
               "\text4\t8\t" + QByteArray::number(i) + "\t10000000\t4096\t4000000\t3900000\t" +
               QByteArray::number(poll * 100) + "\t1\t2\t3\t" + QByteArray::number(poll * 50) +
               "\t5\t6\t7\t0\t9\t10";
    }));
    agent.expect("ndevstat").lines(replyRows("net", shape.interfaces, [poll](int i) {
        return "eth" + QByteArray::number(i) + '\t' + QByteArray::number(qint64(poll) * 1500) +
               "\t10\t0\t0\t0\t" + QByteArray::number(qint64(poll) * 700) + "\t5\t0\t0\t0";
    }));
    agent.expect("plist").lines(replyRows("p", shape.processes, [poll](int row) {
        const int i = row + 1;
        return QByteArray::number(i) + '\t' + QByteArray::number(i < 3 ? 0 : 1 + i % 7) +
               "\troot\t20\t0\t" + QByteArray::number(100000 + i) + "\t5000\t1000\tS\t" +
               QByteArray::number((poll + i) % 50 / 10.0, 'f', 1) + "\t0.1\t0:01.00\tcommand" +
               QByteArray::number(i % 40);
    }));
    const QByteArray resume = poll == 0 ? QByteArray() : ' ' + logLine(poll - 1, 1);
    agent.expect("syslog /var/log/messages" + resume)
        .lines({"200-log", "200-" + logLine(poll, 0), "200-" + logLine(poll, 1), "200 end"});
}

struct Host {
    FakeAgent agent;
    TKConnectionFactory factory;
    TKConnectionProviderItem* provider = nullptr;

    Host(int polls, const Shape& shape)
    {
        agent.login();
        for (int i = 0; i < polls; ++i)
            scriptPoll(agent, i, shape);
        agent.start();
        TKHostItem host;
        host.Address = QStringLiteral("127.0.0.1");
        host.Port = agent.port();
        host.Username = QStringLiteral("admin");
        host.Password = QStringLiteral("secret");
        provider = factory.AddProvider(host);
        QObject::connect(&watcher, &TKConnectionNotifier::changed, [this] {
            if (provider->State() == TKClientState::Idle)
                idle = true;
        });
        watcher.SetProvider(provider);
        provider->Connect();
        waitIdle();
    }
    // Until the main thread has seen the batch end: the worker's own state runs ahead of the
    // notices it hands to the main thread.
    void waitIdle()
    {
        idle = false;
        // Blocking: the overload with a time limit drops WaitForMoreEvents and spins, and the
        // spinning would be counted as the main thread's work.
        while (!idle && provider->State() != TKClientState::Disconnected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    TKConnectionNotifier watcher;
    bool idle = false;
};

// One measured poll of the window; a function of its own, so that callgrind can count just these
// (see bench/README.md).
[[gnu::noinline]] void measuredPoll(MonitorWindow* window, Host& host)
{
    window->Poll();
    host.waitIdle();
    // What is left of the repaints the poll asked for; most ran while waiting, as they would
    // in the console.
    QCoreApplication::sendPostedEvents();
}

// One measured poll of the baseline, for callgrind as measuredPoll.
[[gnu::noinline]] void measuredBaselinePoll(Host& host, int poll)
{
    TKClientCommandItems batch;
    for (TKClientCommand c :
         {TKClientCommand::Uptime, TKClientCommand::LoadAvg, TKClientCommand::CpuStatP,
          TKClientCommand::Memory, TKClientCommand::PartitionInfo, TKClientCommand::NetDevStat,
          TKClientCommand::Processes})
        batch.append({c, false, {}});
    const QString resume = poll == 0 ? QString() : QString::fromUtf8(logLine(poll - 1, 1));
    batch.append({TKClientCommand::SysLog, false, {QStringLiteral("/var/log/messages"), resume}});
    host.provider->ExecuteCommands(batch);
    host.waitIdle();
}

// The baseline's seconds per poll, by host, for the ratio counter.
std::map<std::tuple<int, int, int>, double>& baselines()
{
    static std::map<std::tuple<int, int, int>, double> seconds;
    return seconds;
}

void runWindow(benchmark::State& state, int fill)
{
    TemporaryHome home;
    HostMonitor::DefaultTimings.PollMs = 3600 * 1000;
    const Shape shape = Shape::Of(state);
    Host host(fill + int(state.max_iterations), shape);
    const size_t heapBefore = mallinfo2().uordblks;
    auto* window = NewForm<MonitorWindow>();
    window->Bind(host.provider);
    window->show();
    // The processor view in front, as a user watching the host would have it.
    if (Shape::ProcessesInFront(state))
        ShowViewerForm(window->GetViewerHost(), FormClassOf<ProcessListView>());
    else
        ShowViewerForm(window->GetViewerHost(), FormClassOf<CpuStatsView>());
    // The first poll builds the panels of partitions and interfaces.
    const double firstStart = threadSeconds();
    for (int i = 0; i < fill; ++i) {
        window->Poll();
        host.waitIdle();
        if (i == 0)
            state.counters["first_poll_ms"] = (threadSeconds() - firstStart) * 1000;
    }
    window->repaint();
    state.counters["window_MiB"] = double(mallinfo2().uordblks - heapBefore) / (1024 * 1024);
    double total = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        measuredPoll(window, host);
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    if (const auto baseline = baselines().find(shape.Key()); baseline != baselines().end())
        state.counters["x_baseline"] = total / double(state.iterations()) / baseline->second;
    // A poll that failed would have cost less than one that showed its data.
    if (const QString problem = window->StatusPanel(6)->text(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        state.SkipWithError("a poll failed");
    } else if (host.provider->State() != TKClientState::Idle) {
        std::fprintf(stderr, "%s\n", qPrintable(host.agent.failures().join(u'\n')));
        state.SkipWithError("the canned agent and the window fell out of step");
    }
    delete window;
}

void BM_MonitorPoll(benchmark::State& state)
{
    runWindow(state, kFill);
}

void BM_MonitorPollWide(benchmark::State& state)
{
    runWindow(state, kWideFill);
}

// The same polls with only the connection: what the data costs the main thread without views.
void BM_MonitorPollBaseline(benchmark::State& state)
{
    TemporaryHome home;
    const Shape shape = Shape::Of(state);
    Host host(int(state.max_iterations), shape);
    int poll = 0;
    double total = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        measuredBaselinePoll(host, poll);
        ++poll;
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    baselines()[shape.Key()] = total / double(state.iterations());
}

// The pictures: a window on this machine's own agent, each view in front in turn.
int WritePictures(const QString& folder)
{
    TemporaryHome home;
    QDir().mkpath(folder);
    RealAgent agent;
    if (!agent.start()) {
        std::fprintf(stderr, "bench_monitor: the agent did not start: %s\n",
                     qPrintable(agent.log()));
        return 1;
    }
    HostMonitor::DefaultTimings.PollMs = 500;
    TKHostItem host;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = agent.port();
    host.Username = QString::fromLatin1(RealAgent::kUser);
    host.Password = QString::fromLatin1(RealAgent::kPassword);
    // As the console connects: the connecting window logs in, reads the inventory and opens
    // the monitor window.
    ConnectingDialog::Install();
    Sessions().OpenConnection(host, false, true);
    MonitorWindow* window = nullptr;
    QElapsedTimer wait;
    wait.start();
    while (!(window = FindMonitorWindow(host)) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window) {
        std::fprintf(stderr, "bench_monitor: no monitor window opened\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 12000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CollapsibleBar* bar = window->Categories()->BarWidget(CategoryPanel::bMonitor);
    for (int i = 0; i < bar->Count(); ++i) {
        bar->Item(i)->click();
        QCoreApplication::processEvents();
        window->grab().save(folder + u'/' + QString::number(i) + u'-' +
                            bar->Item(i)->text().replace(u' ', u'_') + QStringLiteral(".png"));
    }
    delete window;
    return 0;
}

} // namespace

// The baselines run first: each window's ratio is to the baseline of its host.
BENCHMARK(BM_MonitorPollBaseline)
    ->UseManualTime()
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond)
    ->Args({300, 10, 4, 0})
    ->Args({5000, 10, 4, 0});
BENCHMARK(BM_MonitorPoll)
    ->UseManualTime()
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond)
    ->Args({300, 10, 4, 0})
    ->Args({5000, 10, 4, 0});
BENCHMARK(BM_MonitorPollBaseline)
    ->Name("BM_MonitorPollWideBaseline")
    ->UseManualTime()
    ->Iterations(kWideMeasured)
    ->Unit(benchmark::kMillisecond)
    ->Args({300, 1000, 4, 0})
    ->Args({300, 10, 1000, 0})
    ->Args({100000, 10, 4, 0});
BENCHMARK(BM_MonitorPollWide)
    ->UseManualTime()
    ->Iterations(kWideMeasured)
    ->Unit(benchmark::kMillisecond)
    ->Args({300, 1000, 4, 0})
    ->Args({300, 10, 1000, 0})
    ->Args({100000, 10, 4, 0})
    ->Args({100000, 10, 4, 1});

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--png"));
        at >= 0 && at + 1 < app.arguments().size())
        return WritePictures(app.arguments().at(at + 1));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
