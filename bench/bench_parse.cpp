// Parsing agent replies into records, against a baseline that only splits the same text into
// lines and TAB fields. The parse should stay within a small factor of the baseline.

#include "protocol/KTypes.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace korva;

namespace {

QByteArray plistText(int processes)
{
    // Command names as the agent sends them: the kernel's process names, at most 15 bytes.
    static const char* const names[] = {"nginx",           "php-fpm8.2", "postgres", "kworker/3:1H",
                                        "systemd-journal", "sshd",       "bash",     "cron",
                                        "rsyslogd",        "java"};
    QByteArray text = "processes\n";
    for (int i = 0; i < processes; ++i) {
        text += QByteArray::number(i + 1) + "\t1\twww-data\t20\t0\t" +
                QByteArray::number(123456 + i) + "\t45678\t12345\tS\t" +
                QByteArray::number((i % 100) / 10.0, 'f', 1) + "\t0.3\t12:34.56\t" + names[i % 10] +
                '\n';
    }
    return text;
}

QByteArray dinfoText(int partitions)
{
    QByteArray text = "partitions\n";
    for (int i = 0; i < partitions; ++i) {
        text += "/dev/sd" + QByteArray(1, char('a' + i % 26)) + QByteArray::number(i) +
                "\t/srv/data" + QByteArray::number(i) + "\text4\t8\t" + QByteArray::number(i) +
                "\t262144000\t4096\t131072000\t120000000\t1234567\t2345\t98765432\t345678\t7654321"
                "\t4567"
                "\t87654321\t456789\t0\t567890\t901234\n";
    }
    return text;
}

// What the socket reader does with a reply: one copy of each line into the reply's buffer.
void toLines(const QByteArray& text, TKLines& lines)
{
    lines.clear();
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf)
            lf = end;
        lines.append(QByteArrayView(p, lf - p));
        p = lf + 1;
    }
}

void splitOnly(benchmark::State& state, const QByteArray& text)
{
    for (auto _ : state) {
        int fields = 0;
        const char* p = text.constData();
        const char* end = p + text.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!lf)
                lf = end;
            const TKFields f(std::string_view(p, std::size_t(lf - p)));
            fields += f.count();
            p = lf + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

template <typename List> void parse(benchmark::State& state, const QByteArray& text, int expected)
{
    // The client keeps one reply and one collection and overwrites them on every exchange.
    TKLines lines;
    List list;
    for (auto _ : state) {
        toLines(text, lines);
        list.LoadFromReply(lines);
        if (list.Count() != expected)
            state.SkipWithError("records were dropped");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

const QByteArray kPlist = plistText(10000);
const QByteArray kDinfo = dinfoText(200);

void BM_PlistSplitBaseline(benchmark::State& state)
{
    splitOnly(state, kPlist);
}
void BM_PlistParse(benchmark::State& state)
{
    parse<TKProcessStatItems>(state, kPlist, 10000);
}
void BM_DinfoSplitBaseline(benchmark::State& state)
{
    splitOnly(state, kDinfo);
}
void BM_DinfoParse(benchmark::State& state)
{
    parse<TKDiskPartitionItems>(state, kDinfo, 200);
}

} // namespace

BENCHMARK(BM_PlistSplitBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlistParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DinfoSplitBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DinfoParse)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
