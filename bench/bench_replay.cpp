// One step of a replay window playing a 30-day report at one sample a minute, all six kinds
// (8 processors, 10 partitions, 4 interfaces): the main thread's time to hand every form its
// sample and repaint the window, with each kind's tab in front in turn and the charts already
// full. Baseline in the same run: the same window repainted without a step. Counters: the heap
// the window holds beside the loaded lists, and x_baseline, the step's time as a multiple of the
// baseline's with the same tab in front.

#include "config/utSerializer.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "reports/utReplay.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerForm.h"
#include "ui/reports/replay/ReplayWindow.h"

#include "ui/charts/ChartWidget.h"
#include <QApplication>
#include <QTabWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>

using namespace korva;

namespace {

constexpr int kSamples = 30 * 24 * 60;
// Enough steps before the measured ones to fill every chart's ring.
constexpr int kFill = 400;
constexpr int kMeasured = 200;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Steps only when told: the benchmark calls Step itself.
class HeldClock : public TKReplayClock {
public:
    void Start(int) override { m_active = true; }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }

private:
    bool m_active = false;
};

// The six lists, read from their text as a report file is.
const TKPmdLists& thirtyDays()
{
    static const TKPmdLists lists = [] {
        TKPmdLists out;
        const QDateTime start(QDate(2007, 3, 1), QTime(0, 0));
        std::string memory;
        for (int i = 0; i < 22; ++i)
            memory += (i ? "\t" : "") + std::to_string(16000000 - i * 1000);
        for (const char* kind : {"sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"}) {
            const std::string k = kind;
            TKLines lines;
            QList<QByteArray> text; // keeps the lines' bytes alive
            text.reserve(kSamples * 12 + 2);
            text.append(QByteArray(kind));
            for (int s = 0; s < kSamples; ++s) {
                const QByteArray wave = QByteArray::number(s % 97);
                text.append(FormatPmdTimestamp(start.addSecs(qint64(s) * 60)));
                if (k == "sload") {
                    text.append("0.52\t0.61\t0.70");
                } else if (k == "cstatp") {
                    for (int c = -1; c < 8; ++c)
                        text.append(QByteArray::number(c) + "\t12.50\t0.00\t4.25\t83.25");
                } else if (k == "minfo") {
                    text.append(QByteArray::fromStdString(memory));
                } else if (k == "dinfo") {
                    for (int p = 0; p < 10; ++p)
                        text.append("/dev/sda" + QByteArray::number(p) + "\t/srv/data" +
                                    QByteArray::number(p) + "\text4\t8\t" + QByteArray::number(p) +
                                    "\t262144000\t4096\t131072000\t120000000\t" + wave +
                                    "1234\t2345\t98765432\t345678\t" + wave +
                                    "4321\t4567\t87654321\t456789\t0\t567890\t901234");
                } else if (k == "ndevstat") {
                    for (const char* n : {"lo", "eth0", "eth1", "docker0"})
                        text.append(QByteArray(n) + '\t' + wave +
                                    "3456789\t234567\t0\t0\t0\t98765432\t123456\t0\t0\t0");
                }
                text.append(QByteArray());
            }
            text.append(QByteArray());
            for (const QByteArray& line : text)
                lines.append(std::string_view(line.constData(), size_t(line.size())));
            TKPmdList& list = out.NewList();
            list.LoadFromLines(lines);
        }
        return out;
    }();
    return lists;
}

void allKinds(TKReport& report)
{
    report.DisplayName = QStringLiteral("March");
    report.StartDate = DateTimeToDays(QDateTime(QDate(2007, 3, 1), QTime(0, 0)));
    report.StopDate = report.StartDate + 30;
    report.Created = report.StopDate;
    report.Kinds = 0x3f;
}

// The baseline's seconds per repaint, by tab in front.
std::map<int, double>& baselines()
{
    static std::map<int, double> seconds;
    return seconds;
}

// A window on the thirty days with the tab in front, on the screen, its charts full.
ReplayWindow* filledWindow(int tab)
{
    TKReplay::DefaultClock() = [] { return std::make_unique<HeldClock>(); };
    TKHostItem host;
    host.Address = QStringLiteral("10.0.0.8");
    host.Username = QStringLiteral("admin");
    TKReport report;
    allKinds(report);
    auto* window = NewForm<ReplayWindow>(host, report, thirtyDays());
    window->Tabs()->setCurrentIndex(tab);
    window->show();
    // Painting starts once the window is on the screen.
    for (int i = 0; i < 100 && !(window->windowHandle() && window->windowHandle()->isExposed());
         ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->Replay().Start();
    for (int i = 0; i < kFill; ++i)
        window->Replay().Step();
    window->repaint();
    return window;
}

// How often the charts of the tab in front were painted.
int paints(ReplayWindow* window)
{
    int count = 0;
    for (const ChartWidget* chart : window->CurrentForm()->findChildren<ChartWidget*>())
        count += chart->PaintCount();
    return count;
}

// One measured step; a function of its own, so that callgrind can count just these.
[[gnu::noinline]] void measuredStep(ReplayWindow* window)
{
    window->Replay().Step();
    window->repaint();
}

void BM_ReplayStep(benchmark::State& state)
{
    const int tab = int(state.range(0));
    const size_t heapBefore = mallinfo2().uordblks;
    ReplayWindow* window = filledWindow(tab);
    state.counters["window_MiB"] = double(mallinfo2().uordblks - heapBefore) / (1024 * 1024);
    const int paintsBefore = paints(window);
    double total = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        measuredStep(window);
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    if (const auto baseline = baselines().find(tab); baseline != baselines().end())
        state.counters["x_baseline"] = total / double(state.iterations()) / baseline->second;
    state.SetLabel(window->Tabs()->tabText(tab).toStdString());
    if (window->Replay().Position() != 1 + kFill + int(state.iterations()))
        state.SkipWithError("the replay did not step");
    else if (window->Form(TKPmdKind::pkProcess) != window->CurrentForm() &&
             paints(window) == paintsBefore)
        state.SkipWithError("nothing was painted");
    delete window;
}

// The same window repainted without a step: what showing it costs anyway.
void BM_ReplayStepBaseline(benchmark::State& state)
{
    const int tab = int(state.range(0));
    ReplayWindow* window = filledWindow(tab);
    double total = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        window->repaint();
        const double spent = threadSeconds() - start;
        total += spent;
        state.SetIterationTime(spent);
    }
    baselines()[tab] = total / double(state.iterations());
    state.SetLabel(window->Tabs()->tabText(tab).toStdString());
    delete window;
}

} // namespace

// The baseline runs first: the others' ratios are to it.
BENCHMARK(BM_ReplayStepBaseline)
    ->UseManualTime()
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond)
    ->DenseRange(0, 5);
// The tab in front: LoadAvg, Cpu, Memory, Disk, Network, Process.
BENCHMARK(BM_ReplayStep)
    ->UseManualTime()
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond)
    ->DenseRange(0, 5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
