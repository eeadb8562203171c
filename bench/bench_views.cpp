// The chart's cost per poll: appending one point to every series of a monitor window's charts
// while they are hidden, and painting a full chart, each against a baseline in the same run (a
// bare array write; a bare drawPolyline of the same points into the same image).

#include "views/KChart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace korva;

namespace {

constexpr int kCharts = 8;
constexpr int kSeries = 4;
const QString kNames[kSeries] = {"user", "nice", "sys", "idle"};

std::unique_ptr<TKChartBase> fullChart(bool chart3D)
{
    auto chart = std::make_unique<TKChartCpuStat>();
    chart->resize(640, 360);
    TChartOption option = TKOptionChart::DefaultChart(ckCpu);
    option.Chart3D = chart3D;
    for (const QString& name : kNames)
        chart->AddSeries(name, skLine);
    ApplyChartOptions(*chart, option);
    chart->SetTitle("Cpu usage");
    chart->SetYRange(0, 100);
    chart->SetXLabelsAngle(90);
    for (int p = 0; p < TKChartBase::MaxPoints; ++p)
        for (int s = 0; s < kSeries; ++s)
            chart->AddLabeledPoint(kNames[s],
                                   QStringLiteral("7 14:%1:00").arg(p % 60, 2, 10, QChar('0')),
                                   option.ValueColors.Get(s), 50 + 40 * std::sin(p / 9.0 + s));
    return chart;
}

void BM_ChartAppend(benchmark::State& state)
{
    std::vector<std::unique_ptr<TKChartBase>> charts;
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
    std::vector<std::array<double, TKChartBase::MaxPoints>> rings(kCharts * kSeries);
    size_t slot = 0;
    double y = 0;
    for (auto _ : state) {
        for (auto& ring : rings)
            ring[slot] = y;
        slot = (slot + 1) % TKChartBase::MaxPoints;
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
    const double end = double(TKChartBase::XStep * (TKChartBase::MaxPoints - 1));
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
        const TKChartSeries* series = chart->Series(s);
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

} // namespace

BENCHMARK(BM_ChartAppend);
BENCHMARK(BM_ChartAppendBaseline);
BENCHMARK(BM_ChartPaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartPaintBaseline)->Unit(benchmark::kMicrosecond);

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
