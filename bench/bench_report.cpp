// The report document of a 30-day report at one sample a minute, for the five kinds with records
// (8 processors, 10 partitions, 4 interfaces), written as a PDF: the time of one document, the
// process's peak resident memory, and the ratio to loading the same data from its .pmd file
// (measured in the same run). `--pdf FILE` keeps the document it timed in FILE, `--text FILE`
// writes the same document as text.

#include "config/KHosts.h"
#include "config/utSerializer.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "ui/reports/document/ReportPainter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPageSize>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

using namespace korva;
using korva::bench::residentKiB;

namespace {

// Writes a synthetic month of samples to a temporary file, loads it once under a stopwatch, and
// times how long the painter takes to turn the loaded lists into a PDF. Fixture holds the file,
// the lists and the load's figures; it is built on the first call of the benchmark function, which
// uses its load time as the divisor of x_baseline. main fills the two output paths from the
// command line before the benchmarks run, and an empty path means a temporary PDF or no text.
constexpr int kSamples = 30 * 24 * 60;

QString g_pdf;
QString g_text;

// Peak resident memory of the process in KiB.
long peakKiB()
{
    // Stays 0 when the status file can't be opened. The value is the highest since the process
    // started, so it covers building the input and loading it as well as the document.
    long peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atol(line + 6);
        std::fclose(f);
    }
    return peak;
}

// A month of a busy host: daily waves with noise, counters that only grow.
QString makeFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("report.pmd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // A fixed seed repeats the same draws, so runs with one standard library measure the same
    // data.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    const QDateTime start(QDate(2007, 3, 1), QTime(0, 0));
    // One period is 1,440 samples, a day: the sine is 0 at midnight, 1 at 06:00 (s = 360) and -1
    // at 18:00.
    auto day = [](int s) { return std::sin(2 * 3.14159265 * s / 1440.0); };
    for (const char* kind : {"sload", "cstatp", "minfo", "dinfo", "ndevstat"}) {
        const std::string k = kind;
        QByteArray text = QByteArray(kind) + "\r\n";
        // 64 bits are needed: received grows by about 6,000,000 a sample, some 260 billion over
        // 43,200 samples.
        int64_t reads = 1000000, writes = 2000000, received = 1'000'000'000, sent = 500'000'000;
        for (int s = 0; s < kSamples; ++s) {
            text += FormatPmdTimestamp(start.addSecs(qint64(s) * 60)) + "\r\n";
            const double wave = day(s);
            if (k == "sload") {
                const double load = 1.2 + 0.8 * wave + 0.3 * noise(random);
                text += QByteArray::number(std::max(0.0, load), 'f', 2) + "\t" +
                        QByteArray::number(1.2 + 0.7 * wave, 'f', 2) + "\t" +
                        QByteArray::number(1.2 + 0.6 * wave, 'f', 2) + "\r\n";
            } else if (k == "cstatp") {
                for (int c = -1; c < 8; ++c) {
                    // The upper bounds 90 and 10 add up to 100, so the last column can't go below
                    // zero. With wave 1 and no noise a row holds 50, 0, 6 and 44. Each row draws
                    // its own noise, so row -1 is not the mean of the others.
                    const double user = std::clamp(30 + 20 * wave + 8 * noise(random), 0.0, 90.0);
                    const double sys = std::clamp(6 + 3 * noise(random), 0.0, 10.0);
                    text += QByteArray::number(c) + "\t" + QByteArray::number(user, 'f', 2) +
                            "\t0.00\t" + QByteArray::number(sys, 'f', 2) + "\t" +
                            QByteArray::number(100 - user - sys, 'f', 2) + "\r\n";
                }
            } else if (k == "minfo") {
                const int64_t total = 16'000'000;
                const int64_t free =
                    int64_t(4'000'000 + 2'000'000 * wave + 200'000 * noise(random));
                QByteArray line = QByteArray::number(total) + "\t" + QByteArray::number(free) +
                                  "\t400000\t3000000";
                // The four values above and 18 from this loop make the 22 fields of a record;
                // counted from 0, fields 11, 12, 19 and 20 are the ones set here to more than
                // zero.
                for (int i = 4; i < 22; ++i)
                    line += "\t" + QByteArray::number(i == 11   ? 8'000'000
                                                      : i == 12 ? 7'500'000
                                                      : i == 19 ? 24'000'000
                                                      : i == 20 ? 12'000'000
                                                                : 0);
                text += line + "\r\n";
            } else if (k == "dinfo") {
                reads += int64_t(200 + 150 * wave + 100 * noise(random));
                writes += int64_t(400 + 300 * wave + 100 * noise(random));
                // The ten partitions share one draw per sample, and their counters differ by p
                // alone. The value that falls by 10 a sample ends at 130,640,010.
                for (int p = 0; p < 10; ++p)
                    text += "/dev/sda" + QByteArray::number(p) + "\t/srv/data" +
                            QByteArray::number(p) + "\text4\t8\t" + QByteArray::number(p) +
                            "\t262144000\t4096\t" + QByteArray::number(131072000 - s * 10) +
                            "\t120000000\t" + QByteArray::number(reads + p) +
                            "\t2345\t98765432\t345678\t" + QByteArray::number(writes + p) +
                            "\t4567\t87654321\t456789\t0\t567890\t901234\r\n";
            } else {
                // Even at the lowest wave and noise the steps are positive: 1,000,000 for received
                // and 500,000 for sent.
                received += int64_t(6'000'000 + 4'000'000 * wave + 1'000'000 * noise(random));
                sent += int64_t(3'000'000 + 2'000'000 * wave + 500'000 * noise(random));
                for (const char* n : {"lo", "eth0", "eth1", "docker0"})
                    text += QByteArray(n) + "\t" + QByteArray::number(received) +
                            "\t234567\t0\t0\t0\t" + QByteArray::number(sent) +
                            "\t123456\t0\t0\t0\r\n";
            }
            text += "\r\n";
        }
        text += "\r\n";
        file.write(text);
    }
    return path;
}

// dir is declared first and so destroyed last: the .pmd file and the default PDF stay on disk
// until the static instance goes at program exit.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    TKPmdLists data;
    double loadSeconds = 0;
    double dataMiB = 0;

    Fixture()
    {
        file = makeFile(dir);
        // Taken after makeFile, so writing the file counts neither as loading time nor as list
        // memory.
        const long before = residentKiB();
        const auto t0 = std::chrono::steady_clock::now();
        data.LoadFromFile(file);
        loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dataMiB = double(residentKiB() - before) / 1024.0;
    }
};

void BM_ReportPdf30Days(benchmark::State& state)
{
    static Fixture fixture;
    TKHostItem host;
    host.Name = QStringLiteral("db-primary");
    host.Address = QStringLiteral("192.0.2.10");
    host.Username = QStringLiteral("monitor");
    TKReport report;
    report.DisplayName = QStringLiteral("March 2007");
    report.StartDate = DateTimeToDays(QDateTime(QDate(2007, 3, 1), QTime(0, 0)));
    // The last of the 43,200 samples lies 43,199 minutes after the start, which is 30 March 23:59.
    report.StopDate = DateTimeToDays(QDateTime(QDate(2007, 3, 30), QTime(23, 59)));
    report.Created = DateTimeToDays(QDateTime(QDate(2007, 3, 31), QTime(8, 15)));
    const ReportPainter painter(host, report, fixture.data, QDateTime::currentDateTime());
    const QString pdf =
        g_pdf.isEmpty() ? fixture.dir.filePath(QStringLiteral("report.pdf")) : g_pdf;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!painter.SavePdf(pdf, a4))
            state.SkipWithError("the PDF was not written");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Runs after the timed loop and so stays out of the ratio, but peak_MiB is read later and
    // includes it.
    if (!g_text.isEmpty() && !painter.SaveText(g_text, a4))
        state.SkipWithError("the text was not written");
    // A document of 6 s after a load of 1.5 s gives 4.
    state.counters["x_baseline"] = total / double(state.iterations()) / fixture.loadSeconds;
    state.counters["load_s"] = fixture.loadSeconds;
    state.counters["data_MiB"] = fixture.dataMiB;
    state.counters["peak_MiB"] = double(peakKiB()) / 1024.0;
    state.counters["pdf_MiB"] = double(QFile(pdf).size()) / (1 << 20);
}

} // namespace

BENCHMARK(BM_ReportPdf30Days)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Qt reads this variable when QApplication is constructed, so it has to be set earlier; a
    // value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --pdf and --text are ours: taken out before the benchmark library reads the rest.
    int kept = 1;
    // kept never runs ahead of i, so arguments move down in place: prog --pdf a.pdf --x becomes
    // prog --x with kept at 2. A --pdf or --text with nothing after it stays in argv and is
    // rejected below as unrecognized.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc)
            g_pdf = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
            g_text = QString::fromLocal8Bit(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
