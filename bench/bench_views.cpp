// The chart's cost per poll: appending one point to every series of a monitor window's charts
// while they are hidden, and painting a full chart, each against a baseline in the same run (a
// bare array write; a bare drawPolyline of the same points into the same image).

#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/CpuChart.h"
#include "ui/charts/DiskChart.h"
#include "ui/charts/MemoryChart.h"
#include "ui/charts/NetworkChart.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuPerformanceChartViewer.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/DiskPerformanceChartViewer.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryPerformanceChartViewer.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/network/NetworkPerformanceChartViewer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace korva;

namespace {

constexpr int kCharts = 8;
constexpr int kSeries = 4;
const QString kNames[kSeries] = {"user", "nice", "sys", "idle"};

std::unique_ptr<ChartWidget> fullChart(bool chart3D)
{
    auto chart = std::make_unique<CpuChart>();
    chart->resize(640, 360);
    TChartOption option = TKOptionChart::DefaultChart(ckCpu);
    option.Chart3D = chart3D;
    for (const QString& name : kNames)
        chart->AddSeries(name, skLine);
    ApplyChartOptions(*chart, option);
    chart->SetTitle("Cpu usage");
    chart->SetYRange(0, 100);
    chart->SetXLabelsAngle(90);
    for (int p = 0; p < ChartWidget::MaxPoints; ++p)
        for (int s = 0; s < kSeries; ++s)
            chart->AddLabeledPoint(kNames[s],
                                   QStringLiteral("7 14:%1:00").arg(p % 60, 2, 10, QChar('0')),
                                   option.ValueColors.Get(s), 50 + 40 * std::sin(p / 9.0 + s));
    return chart;
}

void BM_ChartAppend(benchmark::State& state)
{
    std::vector<std::unique_ptr<ChartWidget>> charts;
    for (int c = 0; c < kCharts; ++c)
        charts.push_back(fullChart(true));
    const QString label = QStringLiteral("7 14:05:09");
    double y = 0;
    for (auto _ : state) {
        for (auto& chart : charts) {
            for (int s = 0; s < kSeries; ++s)
                chart->AddLabeledPoint(kNames[s], label, 0xFF9900, y);
            chart->AutoScroll();
        }
        y = y > 99 ? 0 : y + 1;
    }
    QCoreApplication::processEvents();
    if (charts.front()->PaintCount() != 0)
        state.SkipWithError("a hidden chart painted");
}

// The same writes into plain arrays: what an append cannot beat.
void BM_ChartAppendBaseline(benchmark::State& state)
{
    std::vector<std::array<double, ChartWidget::MaxPoints>> rings(kCharts * kSeries);
    size_t slot = 0;
    double y = 0;
    for (auto _ : state) {
        for (auto& ring : rings)
            ring[slot] = y;
        slot = (slot + 1) % ChartWidget::MaxPoints;
        y = y > 99 ? 0 : y + 1;
        benchmark::DoNotOptimize(rings.data());
    }
}

// One repaint of a chart through the widget's own paint path with its cached static parts.
// Arguments: the 3D look; the window shows all 360 points of each series (1), or the usual
// 300-wide window at the newest points (0), where 31 points of each series are drawn.
void BM_ChartPaint(benchmark::State& state)
{
    auto chart = fullChart(state.range(0) != 0);
    const double end = double(ChartWidget::XStep * (ChartWidget::MaxPoints - 1));
    if (state.range(1) != 0)
        chart->SetXRange(0, end);
    else
        chart->SetXRange(end - 300, end);
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    chart->render(&image);
    for (auto _ : state)
        chart->render(&image);
    state.counters["staticBuilds"] = chart->StaticBuildCount();
}

// A bare plotter: the same points as polylines, antialiased, into the same image.
void BM_ChartPaintBaseline(benchmark::State& state)
{
    auto chart = fullChart(false);
    const QSize size(640, 360);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<QPolygonF> lines(kSeries);
    for (int s = 0; s < kSeries; ++s) {
        const ChartSeries* series = chart->Series(s);
        for (int i = 0; i < series->Count(); ++i)
            lines[s].append(QPointF(i * 640.0 / series->Count(), 360 - series->Y(i) * 3.6));
    }
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        for (int s = 0; s < kSeries; ++s) {
            p.setPen(QPen(QColor(0xFF, 0x99, 0x00), 2));
            p.drawPolyline(lines[s]);
        }
    }
}

// --- the viewer forms of one host
// -----------------------------------------------------------------

// What a monitor window holds for one host: the four viewer forms (one shown at a time) and the
// performance panel's charts, fed through the data centers as a poll feeds them. The host has
// the given number of processors, 10 partitions and 4 interfaces.
struct Scene {
    explicit Scene(int processors) : m_processors(processors)
    {
        window.resize(1024, 800);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QWidget;
        panel->setFixedHeight(126);
        auto* charts = new QHBoxLayout(panel);
        charts->setContentsMargins(0, 0, 0, 0);
        charts->setSpacing(0);
        performanceCharts = {new CpuChart, new MemoryChart, new DiskChart, new NetworkChart};
        for (ChartWidget* chart : performanceCharts)
            charts->addWidget(chart);
        layout->addWidget(panel);
        layout->addWidget(&stack, 1);
        cpuPerformance = std::make_unique<CpuPerformanceChartViewer>(performanceCharts[0]);
        memoryPerformance = std::make_unique<MemoryPerformanceChartViewer>(performanceCharts[1]);
        diskPerformance = std::make_unique<DiskPerformanceChartViewer>(performanceCharts[2]);
        networkPerformance = std::make_unique<NetworkPerformanceChartViewer>(performanceCharts[3]);

        cpu = NewForm<CpuStatsView>(&stack);
        memory = NewForm<MemoryStatsView>(&stack);
        disk = NewForm<PartitionsView>(&stack);
        network = NewForm<NetworkInterfacesView>(&stack);
        for (ViewerForm* form : forms())
            stack.addWidget(form);
        stack.setCurrentWidget(cpu);
        Attach(true);
        window.show();
        QApplication::processEvents();
    }

    std::array<ViewerForm*, 4> forms() const { return {cpu, memory, disk, network}; }

    // One poll's records into the data centers, and into the performance panel.
    void Poll()
    {
        ++m_poll;
        TKCpuStatPItems processors;
        for (int i = -1; i < m_processors; ++i) {
            const double user = 30 + 25 * std::sin((m_poll + i) / 7.0);
            processors.Add() = {i, user, 2, 8, 90 - user};
        }
        TKMemoryStat memoryStat;
        memoryStat.Values[0] = 16'000'000;
        memoryStat.Values[1] = 4'000'000 + (m_poll % 50) * 10'000;
        memoryStat.Values[11] = 2'000'000;
        memoryStat.Values[12] = 1'500'000;
        memoryStat.Values[19] = 30'000'000;
        memoryStat.Values[20] = 10'000'000;
        TKLines partitionLines{"200-parts"};
        for (int i = 0; i < 10; ++i)
            partitionLines.append(QStringLiteral("/dev/sd%1\t/data%2\text4\t8\t%2\t%3\t4096\t%4\t%4"
                                                 "\t%5\t1\t2\t3\t%6\t5\t6\t7\t0\t9\t10")
                                      .arg(QChar(u'a' + i))
                                      .arg(i)
                                      .arg(10'000'000 + i * 1'000'000)
                                      .arg(4'000'000 - (m_poll % 100) * 1000)
                                      .arg(m_poll * (100 + i * 10))
                                      .arg(m_poll * (50 + i * 5))
                                      .toUtf8());
        partitions.LoadFromReply(partitionLines);
        TKLines interfaceLines{"200-net"};
        for (int i = 0; i < 4; ++i)
            interfaceLines.append(QStringLiteral("eth%1\t%2\t10\t0\t0\t0\t%3\t5\t0\t0\t0")
                                      .arg(i)
                                      .arg(qint64(m_poll) * (1000 + 500 * i))
                                      .arg(qint64(m_poll) * (700 + 300 * i))
                                      .toUtf8());
        interfaces.LoadFromReply(interfaceLines);

        data.CpuStatP.SetData(processors);
        data.Memory.SetData(memoryStat);
        data.Partitions.SetData(partitions);
        data.Network.SetData(interfaces);
        if (m_views) {
            cpuPerformance->SetData(&data.CpuStatP.Data());
            memoryPerformance->SetData(&data.Memory.Data());
            diskPerformance->SetData(&data.Partitions.Data());
            networkPerformance->SetData(&data.Network.Data());
        }
    }
    // With views the forms follow the data centers; without, the poll costs the centers alone.
    void Attach(bool views)
    {
        m_views = views;
        cpu->Notifier().SetDataCenter(views ? &data.CpuStatP : nullptr);
        memory->Notifier().SetDataCenter(views ? &data.Memory : nullptr);
        disk->Notifier().SetDataCenter(views ? &data.Partitions : nullptr);
        network->Notifier().SetDataCenter(views ? &data.Network : nullptr);
    }
    void Fill()
    {
        for (int i = 0; i < ChartWidget::MaxPoints; ++i)
            Poll();
        QApplication::processEvents();
    }

    QWidget window;
    QStackedWidget stack;
    std::vector<ChartWidget*> performanceCharts;
    TKResourceDataCenter data;
    TKDiskPartitionItems partitions;
    TKNetDeviceStatItems interfaces;
    std::unique_ptr<CpuPerformanceChartViewer> cpuPerformance;
    std::unique_ptr<MemoryPerformanceChartViewer> memoryPerformance;
    std::unique_ptr<DiskPerformanceChartViewer> diskPerformance;
    std::unique_ptr<NetworkPerformanceChartViewer> networkPerformance;
    CpuStatsView* cpu = nullptr;
    MemoryStatsView* memory = nullptr;
    PartitionsView* disk = nullptr;
    NetworkInterfacesView* network = nullptr;

private:
    int m_processors;
    int m_poll = 0;
    bool m_views = true;
};

// The main-thread time of one poll's refresh: records into every viewer, list and chart of the
// host, without painting. Argument: the number of processors.
void BM_ViewsRefresh(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.Fill();
    for (auto _ : state)
        scene.Poll();
}

// The heap the views of one host hold with full charts, each painted once (their cached
// static parts made). Argument: the number of processors.
void BM_ViewsMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        Scene scene(int(state.range(0)));
        scene.Fill();
        for (int i = 0; i < scene.stack.count(); ++i) {
            scene.stack.setCurrentIndex(i);
            QImage image(scene.window.size(), QImage::Format_ARGB32_Premultiplied);
            scene.window.render(&image);
        }
        state.counters["heap_MiB"] = double(mallinfo2().uordblks - before) / (1024 * 1024);
    }
}

// The same records into the data centers with no view attached.
void BM_ViewsRefreshBaseline(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.Attach(false);
    for (auto _ : state)
        scene.Poll();
}

// Painting what a user sees at once: the performance panel and the "CPU Stats" form.
void BM_ViewsPaint(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.Fill();
    QImage image(scene.window.size(), QImage::Format_ARGB32_Premultiplied);
    scene.window.render(&image);
    for (auto _ : state)
        scene.window.render(&image);
}

// The same window with nothing in it: what any repaint of that size costs.
void BM_ViewsPaintBaseline(benchmark::State& state)
{
    QWidget window;
    window.resize(1024, 800);
    window.show();
    QApplication::processEvents();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        window.render(&image);
}

// `bench_views --png DIR`: the filled forms as pictures, to look at.
void WritePictures(const QString& folder)
{
    QDir().mkpath(folder);
    Scene scene(8);
    scene.Fill();
    for (int i = 0; i < scene.stack.count(); ++i) {
        scene.stack.setCurrentIndex(i);
        QApplication::processEvents();
        const auto* form = static_cast<ViewerForm*>(scene.stack.widget(i));
        scene.window.grab().save(folder + QStringLiteral("/%1.png")
                                              .arg(form->metaObject()->className())
                                              .remove(QStringLiteral("korva::")));
    }
}

} // namespace

BENCHMARK(BM_ViewsMemory)->Arg(8)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewsRefresh)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewsRefreshBaseline)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewsPaint)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewsPaintBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartAppend);
BENCHMARK(BM_ChartAppendBaseline);
BENCHMARK(BM_ChartPaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartPaintBaseline)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--png"));
        at >= 0 && at + 1 < app.arguments().size()) {
        WritePictures(app.arguments().at(at + 1));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
