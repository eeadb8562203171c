// Loading the .pmd file of a 30-day report at one sample a minute, for the five kinds with
// records (8 processors, 10 partitions, 4 interfaces): the time of one load, and the resident
// memory the loaded lists take.

#include "reports/KPmd.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace korva;
using korva::bench::residentKiB;

namespace {

// Builds a synthetic report text once, outside the timed loop, then parses it from disk in each
// iteration and checks the number of lists and one list's sample count. makeFile writes the file
// into a temporary directory that the benchmark function owns, so the file exists as long as the
// function runs. The 43,200 samples per kind set both the length of the text and the count the
// check expects.
constexpr int kSamples = 30 * 24 * 60;

QString makeFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("report.pmd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QDateTime start(QDate(2007, 3, 1), QTime(0, 0));
    std::string memory;
    for (int i = 0; i < 22; ++i)
        memory += (i ? "\t" : "") + std::to_string(16000000 - i * 1000);
    for (const char* kind : {"sload", "cstatp", "minfo", "dinfo", "ndevstat"}) {
        // Each kind is one section: its name, then for every sample a timestamp, the records and a
        // blank line; a second blank line closes the section.
        QByteArray text = QByteArray(kind) + "\r\n";
        for (int s = 0; s < kSamples; ++s) {
            text += FormatPmdTimestamp(start.addSecs(qint64(s) * 60)) + "\r\n";
            const std::string k = kind;
            if (k == "sload") {
                text += "0.52\t0.61\t0.70\r\n";
            } else if (k == "cstatp") {
                for (int c = -1; c < 8; ++c)
                    text += QByteArray::number(c) + "\t12.50\t0.00\t4.25\t83.25\r\n";
            } else if (k == "minfo") {
                text += QByteArray::fromStdString(memory) + "\r\n";
            } else if (k == "dinfo") {
                // The value 345678 is split over two adjacent literals, which the compiler joins;
                // a tab added at the seam would make one field too many.
                for (int p = 0; p < 10; ++p)
                    text += "/dev/sda" + QByteArray::number(p) + "\t/srv/data" +
                            QByteArray::number(p) + "\text4\t8\t" + QByteArray::number(p) +
                            "\t262144000\t4096\t131072000\t120000000\t1234567\t2345\t98765432\t3456"
                            "78\t7654321"
                            "\t4567\t87654321\t456789\t0\t567890\t901234\r\n";
            } else {
                for (const char* n : {"lo", "eth0", "eth1", "docker0"})
                    text += QByteArray(n) +
                            "\t123456789\t234567\t0\t0\t0\t98765432\t123456\t0\t0\t0\r\n";
            }
            text += "\r\n";
        }
        text += "\r\n";
        file.write(text);
    }
    return path;
}

void BM_Load30DayReport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir);
    state.counters["file_MiB"] = double(QFile(path).size()) / (1 << 20);
    double memory = 0;
    for (auto _ : state) {
        // Read anew in each iteration, since the previous iteration's lists are already destroyed
        // by then.
        const long before = residentKiB();
        TKPmdLists lists;
        lists.LoadFromFile(path);
        // Freed memory stays with the allocator: the first load shows what the lists take.
        memory = std::max(memory, double(residentKiB() - before) / 1024.0);
        // The number of lists is tested first, so lists[3] is only read when five lists exist.
        if (lists.Count() != 5 || lists[3].Count() != kSamples)
            state.SkipWithError("samples were lost");
        benchmark::DoNotOptimize(lists);
    }
    state.counters["lists_MiB"] = memory;
}

} // namespace

BENCHMARK(BM_Load30DayReport)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
