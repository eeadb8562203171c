/*
 * Turns polled samples of a host into a view, and that view into JSON or into styled lines of text
 * for a terminal. BuildWatchView converts one sample and takes the one before it for the network
 * rates; WatchViewToJson and LayoutWatch both work from its result. In an interactive watch a
 * TKWatchControls carries the state between calls: WatchKey changes sorting, filter, prompt and
 * selection, and LayoutWatch writes back the selected PID and the scroll position. Both take their
 * rows from ShownProcesses, so a key acts on the order the screen shows. A key that calls for an
 * action only returns a command as text.
 */
#include "KWatchModel.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace korva {

namespace {

// Being a qint64, this makes the products below 64 bits wide even where the other factor is a
// 32-bit integer.
constexpr qint64 kKiB = 1024;

// The length is passed along, so the data need not end in a zero byte.
QString text(const TKText& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// A whole of 0 or less gives 0 instead of a division by zero. The clamp holds the rest to 0..100:
// 120 of 100 reads 100.
double percentOf(double part, double whole)
{
    return whole > 0 ? std::clamp(part / whole * 100.0, 0.0, 100.0) : 0.0;
}

// Used is held between 0 and total: total 100 with used 120 gives 100 used and 100 %. The inner
// max keeps the upper bound from dropping below the lower one for a negative total, which
// std::clamp does not allow.
TKUsage usage(qint64 total, qint64 used)
{
    return {total, std::clamp<qint64>(used, 0, std::max<qint64>(total, 0)),
            percentOf(double(used), double(total))};
}

// The difference of a cumulative counter per second; none when it went back.
std::optional<double> rate(qint64 now, qint64 before, double seconds)
{
    // 5000 now and 2000 before, 1.5 seconds apart, give 2000 per second. An unchanged counter
    // gives 0, which is a rate, unlike nullopt.
    if (seconds <= 0 || now < before)
        return std::nullopt;
    return double(now - before) / seconds;
}

} // namespace

// Returns all processes, not a top few; callers cut the list themselves. A null commandLines
// leaves the command line of each entry empty.
QList<TKProcessLine> BusiestProcesses(const TKProcessStatItems& processes,
                                      const TKCommandLines* commandLines)
{
    QList<TKProcessLine> lines;
    lines.reserve(processes.Count());
    // The agent's percentages have a decimal or two; as floats they would print with ten.
    auto percent = [](float value) { return std::round(double(value) * 100) / 100; };
    // A zero state byte becomes '?', so no NUL character ends up in the rows or the JSON.
    for (const TKProcessStatItem& p : processes)
        lines.append({p.Pid, text(p.UserName), p.State ? p.State : '?', percent(p.CpuPercent),
                      percent(p.MemPercent), p.Res * kKiB, text(p.Time), text(p.Command),
                      commandLines ? commandLines->Lines.value(p.Pid) : QString()});
    // The percentages were rounded above, so values that agree to two decimals are equal here and
    // fall through to the resident size. The PID comes last, so that equal processes do not swap
    // places from one poll to the next.
    std::sort(lines.begin(), lines.end(), [](const TKProcessLine& a, const TKProcessLine& b) {
        if (a.CpuPercent != b.CpuPercent)
            return a.CpuPercent > b.CpuPercent;
        if (a.ResBytes != b.ResBytes)
            return a.ResBytes > b.ResBytes;
        return a.Pid < b.Pid;
    });
    return lines;
}

// A null previous is allowed, as on a first poll: the totals are filled in, while the rates and
// SecondsSincePrevious stay unset.
TKWatchView BuildWatchView(const TKWatchSample& current, const TKWatchSample* previous)
{
    TKWatchView v;
    v.WallMs = current.WallMs;
    // "Linux node release version... machine": the version has blanks of its own.
    const QStringList uname =
        QString::fromUtf8(current.SystemText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Linux web1 5.10.0 #1 SMP x86_64" gives system, node and release from the first three words
    // and the machine from the last. A machine needs at least five words, since with four the last
    // one is still the version. Absent words leave their fields as they were.
    if (!uname.isEmpty())
        v.System = uname.first();
    if (uname.size() > 1)
        v.Node = uname[1];
    if (uname.size() > 2)
        v.Release = uname[2];
    if (uname.size() > 4)
        v.Machine = uname.last();
    v.UptimeSeconds = current.UptimeSeconds;
    v.Load = current.Load;

    // A negative Processor marks the entry for all processors together; the others are kept one by
    // one in the order of the sample.
    for (const TKCpuStatPItem& c : current.Cpu) {
        const TKCpuUse use{c.Processor, c.User, c.Nice, c.System, c.Idle};
        if (c.Processor < 0)
            v.Cpu = use;
        else
            v.Processors.append(use);
    }

    const TKMemoryStat& m = current.Memory;
    v.BuffersCache = (m.Buffers() + m.Cached()) * kKiB;
    v.MemoryFree = m.MemFree() * kKiB;
    v.Memory = usage(m.MemTotal() * kKiB, m.MemUsed() * kKiB);
    v.Swap = usage(m.SwapTotal() * kKiB, m.SwapUsed() * kKiB);

    // Negative sizes are raised to 0 before they enter the percentage. With a size of 100, 95 used
    // and 0 available, the share is 95 / 95 and reads 100 %, not 95 %.
    for (const TKDiskPartitionItem& p : current.Partitions) {
        TKPartitionUse use{text(p.Mount),
                           text(p.FileSystem),
                           text(p.FileType),
                           std::max<qint64>(p.Size, 0),
                           std::max<qint64>(p.Used, 0),
                           std::max<qint64>(p.Avail, 0),
                           0};
        // As df: the share of what ordinary users may fill, so a full disk reads 100 %.
        use.Percent = percentOf(double(use.Used), double(use.Used + use.Avail));
        v.Partitions.append(use);
    }

    // The interval comes from AtMs; WallMs is only shown. If it is zero or negative it stays
    // unset, and that turns off the rates of all interfaces below.
    if (previous) {
        const double seconds = double(current.AtMs - previous->AtMs) / 1000.0;
        if (seconds > 0)
            v.SecondsSincePrevious = seconds;
    }
    for (const TKNetDeviceStatItem& n : current.Interfaces) {
        TKInterfaceRate r{text(n.Name), n.RBytes, n.SBytes, std::nullopt, std::nullopt};
        // Interfaces are paired by name, because their positions may differ between two samples.
        // One that is new in this sample gives -1 and gets totals but no rates.
        const int before = previous ? previous->Interfaces.IndexOfName(n.Name) : -1;
        if (before >= 0 && v.SecondsSincePrevious) {
            const TKNetDeviceStatItem& p = previous->Interfaces[before];
            r.ReceivePerSecond = rate(n.RBytes, p.RBytes, *v.SecondsSincePrevious);
            r.SendPerSecond = rate(n.SBytes, p.SBytes, *v.SecondsSincePrevious);
            // If one counter went back, the other rate is dropped as well: after a restart of the
            // counters the other may already have passed its old value, and its difference would
            // look valid but be wrong.
            if (!r.ReceivePerSecond || !r.SendPerSecond)
                r.ReceivePerSecond = r.SendPerSecond = std::nullopt;
        }
        v.Interfaces.append(r);
    }

    v.Processes = BusiestProcesses(current.Processes, &current.CommandLines);
    v.ProcessCount = int(v.Processes.size());
    for (const TKProcessLine& p : v.Processes) {
        switch (QChar::toUpper(char16_t(p.State))) {
        case u'R':
            ++v.Running;
            break;
        case u'T':
            ++v.Stopped;
            break;
        case u'Z':
            ++v.Zombie;
            break;
        default:
            ++v.Sleeping;
        }
    }
    v.Errors = current.Errors;
    return v;
}

// Steps are 1024, but the unit changes at 1000, so a number has at most three digits below the
// last unit: 1536 gives "1.5 KiB", and 1000 gives 0.98 and prints as "1.0 KiB". The largest unit
// takes whatever is left.
QString HumanBytes(double bytes)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (!(bytes > 0)) // also NaN
        return QStringLiteral("0 B");
    int unit = 0;
    // 1023.9 KiB would print as "1024 KiB": move on as soon as rounding reaches 1000.
    while (unit + 1 < int(std::size(units)) && std::round(bytes) >= 1000) {
        bytes /= 1024;
        ++unit;
    }
    if (unit == 0)
        return QStringLiteral("%1 B").arg(qint64(std::round(bytes)));
    // From 9.95 on, one decimal would round up to "10.0"; such values print without decimals, as
    // "10".
    const int decimals = bytes < 9.95 ? 1 : 0;
    return QStringLiteral("%1 %2").arg(bytes, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

QString HumanRate(double bytesPerSecond)
{
    return HumanBytes(bytesPerSecond) + QStringLiteral("/s");
}

// 93784 seconds are 1563 whole minutes: 1 day, 26 % 24 = 2 hours and 3 minutes, printed as "1 day,
// 2:03". Below one hour the clock part reads "3 min" instead. Seconds are dropped, not rounded.
QString HumanUptime(double seconds)
{
    if (seconds < 0)
        return QStringLiteral("?");
    const qint64 minutes = qint64(seconds) / 60;
    const qint64 days = minutes / (24 * 60);
    const qint64 hours = minutes / 60 % 24;
    const qint64 mins = minutes % 60;
    QString clock = hours == 0
                        ? QStringLiteral("%1 min").arg(mins)
                        : QStringLiteral("%1:%2").arg(hours).arg(mins, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return clock;
    return QStringLiteral("%1 %2, %3")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"), clock);
}

// Byte counts go out as doubles, which hold whole numbers exactly up to 2^53. Only the process
// list is cut to topProcesses; the task counts still cover all processes.
QJsonObject WatchViewToJson(const TKWatchView& v, int topProcesses)
{
    // An unknown value becomes null, so that a reader can tell it from a measured 0.
    auto optional = [](const std::optional<double>& value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    auto cpu = [](const TKCpuUse& c) {
        return QJsonObject{{"busy", c.Busy()},
                           {"user", c.User},
                           {"nice", c.Nice},
                           {"system", c.System},
                           {"idle", c.Idle}};
    };
    auto use = [](const TKUsage& u) {
        return QJsonObject{
            {"total", double(u.Total)}, {"used", double(u.Used)}, {"percent", u.Percent}};
    };
    QJsonArray processors;
    for (const TKCpuUse& c : v.Processors) {
        QJsonObject o = cpu(c);
        o.insert(QStringLiteral("processor"), c.Processor);
        processors.append(o);
    }
    QJsonObject memory = use(v.Memory);
    memory.insert(QStringLiteral("buffersCache"), double(v.BuffersCache));
    memory.insert(QStringLiteral("free"), double(v.MemoryFree));
    QJsonArray partitions;
    for (const TKPartitionUse& p : v.Partitions)
        partitions.append(QJsonObject{{"mount", p.Mount},
                                      {"device", p.Device},
                                      {"type", p.Type},
                                      {"size", double(p.Size)},
                                      {"used", double(p.Used)},
                                      {"avail", double(p.Avail)},
                                      {"percent", p.Percent}});
    QJsonArray interfaces;
    for (const TKInterfaceRate& n : v.Interfaces)
        interfaces.append(QJsonObject{{"name", n.Name},
                                      {"received", double(n.Received)},
                                      {"sent", double(n.Sent)},
                                      {"receivePerSecond", optional(n.ReceivePerSecond)},
                                      {"sendPerSecond", optional(n.SendPerSecond)}});
    QJsonArray processes;
    for (const TKProcessLine& p : v.Processes.mid(0, topProcesses))
        processes.append(QJsonObject{{"pid", p.Pid},
                                     {"user", p.User},
                                     {"state", QString(QLatin1Char(p.State))},
                                     {"cpuPercent", p.CpuPercent},
                                     {"memPercent", p.MemPercent},
                                     {"res", double(p.ResBytes)},
                                     {"time", p.Time},
                                     {"command", p.Command},
                                     {"commandLine", p.Shown()}});
    // The time is given in UTC, whereas LayoutWatch prints the same WallMs in local time.
    return QJsonObject{
        {"time", QDateTime::fromMSecsSinceEpoch(v.WallMs, Qt::UTC).toString(Qt::ISODate)},
        {"node", v.Node},
        {"system", v.System},
        {"release", v.Release},
        {"machine", v.Machine},
        {"uptime", v.UptimeSeconds},
        {"load", QJsonArray{v.Load.Load1, v.Load.Load5, v.Load.Load15}},
        {"cpu", v.Cpu ? QJsonValue(cpu(*v.Cpu)) : QJsonValue(QJsonValue::Null)},
        {"processors", processors},
        {"memory", memory},
        {"swap", use(v.Swap)},
        {"partitions", partitions},
        {"interfaces", interfaces},
        {"secondsSincePrevious", optional(v.SecondsSincePrevious)},
        {"tasks", QJsonObject{{"total", v.ProcessCount},
                              {"running", v.Running},
                              {"sleeping", v.Sleeping},
                              {"stopped", v.Stopped},
                              {"zombie", v.Zombie}}},
        {"processes", processes},
        {"errors", QJsonArray::fromStringList(v.Errors)},
    };
}

// --- the keys ---------------------------------------------------------------------------------

namespace {

// "m:ss.hh" as hundredths of a second; 0 for anything else.
qint64 hundredths(const QString& time)
{
    // "1:02.50" gives 1 * 6000 + 250 = 6250. Comparing numbers matters because as text "10:00.00"
    // would come before "9:00.00". Rounding is needed since 0.29 * 100 is slightly below 29 in
    // binary and would be cut to 28.
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    return time.left(colon).toLongLong() * 6000 +
           qint64(std::lround(time.mid(colon + 1).toDouble() * 100));
}

// Below 0 when a comes before b in the order of sort.
int compareBy(TKWatchSort sort, const TKProcessLine& a, const TKProcessLine& b)
{
    // The larger value gives -1 and so comes first: figures sort downwards, names and states
    // upwards.
    auto highest = [](auto x, auto y) { return x > y ? -1 : x < y ? 1 : 0; };
    auto then = [](int first, int second) { return first != 0 ? first : second; };
    switch (sort) {
    // Equal for all pairs on purpose: ShownProcesses breaks ties by PID, and that alone yields the
    // order here.
    case TKWatchSort::Pid:
        return 0;
    case TKWatchSort::User:
        return a.User.compare(b.User, Qt::CaseInsensitive);
    case TKWatchSort::State:
        return a.State - b.State;
    case TKWatchSort::Cpu:
        return then(highest(a.CpuPercent, b.CpuPercent), highest(a.ResBytes, b.ResBytes));
    case TKWatchSort::Mem:
        return then(highest(a.MemPercent, b.MemPercent), highest(a.ResBytes, b.ResBytes));
    case TKWatchSort::Res:
        return highest(a.ResBytes, b.ResBytes);
    case TKWatchSort::Time:
        return highest(hundredths(a.Time), hundredths(b.Time));
    case TKWatchSort::Command:
        return a.Command.compare(b.Command, Qt::CaseInsensitive);
    }
    return 0;
}

bool matches(const TKProcessLine& p, const QString& filter)
{
    // Text may match anywhere in the command or user name, but a PID only from its start: "12"
    // finds 12 and 120, not 312.
    return filter.isEmpty() || p.Command.contains(filter, Qt::CaseInsensitive) ||
           p.User.contains(filter, Qt::CaseInsensitive) ||
           QString::number(p.Pid).startsWith(filter);
}

} // namespace

// Filters first, then sorts what is left. The filter is trimmed here because WatchKey stores it as
// typed, and a trailing blank would otherwise hide matching rows.
QList<TKProcessLine> ShownProcesses(const TKWatchView& view, const TKWatchControls& controls)
{
    QList<TKProcessLine> shown;
    const QString filter = controls.Filter.trimmed();
    for (const TKProcessLine& p : view.Processes)
        if (matches(p, filter))
            shown.append(p);
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const TKProcessLine& a, const TKProcessLine& b) {
                         const int order = compareBy(controls.Sort, a, b);
                         // Ties go to the lower PID, so rows that are equal in the sorted column
                         // keep their places between polls.
                         return order != 0 ? order < 0 : a.Pid < b.Pid;
                     });
    return shown;
}

// Applies one key to c and returns the command the caller has to carry out, such as "psignal 4711
// KILL", or an empty string when the key only changed c. view may be null before the first poll;
// sorting and filtering then still work, but there is nothing to select or act on.
QString WatchKey(TKWatchControls& c, const TKWatchView* view, int key, int pageRows)
{
    // An open prompt takes every key, so 'P' is a typed letter here and does not change the
    // sorting.
    if (c.Asking != TKWatchPrompt::None) {
        // Kept aside because Asking is reset before the branches below need to know which question
        // was answered.
        const TKWatchPrompt asked = c.Asking;
        if (key == kWatchKeyEscape) {
            // A filter typed away goes with its line; a question is not asked.
            c.Asking = TKWatchPrompt::None;
            if (asked == TKWatchPrompt::Filter)
                c.Filter.clear();
            c.Typed.clear();
            return {};
        }
        if (key == kWatchKeyEnter) {
            c.Asking = TKWatchPrompt::None;
            const QString answer = c.Typed.trimmed();
            c.Typed.clear();
            if (asked == TKWatchPrompt::Filter) {
                c.Filter = answer;
                return {};
            }
            // An empty answer means TERM, as the prompt shows in brackets, and names are put in
            // upper case: "kill" for PID 4711 gives "psignal 4711 KILL".
            if (asked == TKWatchPrompt::Signal)
                return QStringLiteral("psignal %1 %2")
                    .arg(c.ActingPid)
                    .arg(answer.isEmpty() ? QStringLiteral("TERM") : answer.toUpper());
            // An empty or non-numeric answer leaves ok false and is refused like a number out of
            // range. The prompt is closed by then, so the user has to press 'r' again; the message
            // appears in the status line.
            bool ok = false;
            const int nice = answer.toInt(&ok);
            if (!ok || nice < -20 || nice > 19) {
                c.Message = QStringLiteral("a nice value is a number from -20 to 19");
                c.MessageIsProblem = true;
                return {};
            }
            return QStringLiteral("ppriority %1 %2").arg(c.ActingPid).arg(nice);
        }
        // Backspace on an empty line does nothing. Otherwise only codes from the blank up to the
        // last Unicode code point are added, without DEL, and nothing more once the line holds 64
        // characters; other keys are ignored.
        if (key == kWatchKeyBackspace)
            c.Typed.chop(1);
        else if (key >= 0x20 && key < 0x110000 && key != 0x7f && c.Typed.size() < 64)
            c.Typed += QString::fromUcs4(reinterpret_cast<const char32_t*>(&key), 1);
        // The list follows a filter as it is typed.
        if (asked == TKWatchPrompt::Filter) {
            // Scrolling starts over because the old offset belonged to a list of another length.
            c.Filter = c.Typed;
            c.Top = 0;
        }
        return {};
    }

    // The list as it was before this key, since the movement below counts in the rows the user is
    // looking at. If the selected process is gone, at stays 0 and movement starts from the first
    // row.
    const QList<TKProcessLine> shown = view ? ShownProcesses(*view, c) : QList<TKProcessLine>();
    int at = 0;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i].Pid == c.SelectedPid)
            at = int(i);
    // At least one row, so that the page keys still move when no rows are visible.
    const int page = std::max(1, pageRows);
    constexpr int kLastSort = int(TKWatchSort::Command);
    switch (key) {
    case kWatchKeyUp:
        --at;
        break;
    case kWatchKeyDown:
        ++at;
        break;
    case kWatchKeyPageUp:
        at -= page;
        break;
    case kWatchKeyPageDown:
        at += page;
        break;
    case kWatchKeyHome:
        at = 0;
        break;
    case kWatchKeyEnd:
        // This is -1 for an empty list, and up and page keys may run past the ends too; the guard
        // and clamp after the switch take care of both.
        at = int(shown.size()) - 1;
        break;
    // The sort keys leave at alone, so the selection below is written from the old order and stays
    // on the same process while the rows move around it.
    case 'P':
        c.Sort = TKWatchSort::Cpu;
        break;
    case 'M':
        c.Sort = TKWatchSort::Mem;
        break;
    case 'T':
        c.Sort = TKWatchSort::Time;
        break;
    case 'N':
        c.Sort = TKWatchSort::Pid;
        break;
    case '<':
        // Stops at the first column, as '>' does at the last, without wrapping round. This relies
        // on the enumerators of TKWatchSort running without gaps from 0 to Command; a new column
        // after Command needs kLastSort changed.
        c.Sort = TKWatchSort(std::max(int(c.Sort) - 1, 0));
        break;
    case '>':
        c.Sort = TKWatchSort(std::min(int(c.Sort) + 1, kLastSort));
        break;
    case '/':
        c.Asking = TKWatchPrompt::Filter;
        // The prompt opens with the current filter, so it can be edited rather than typed again.
        c.Typed = c.Filter;
        return {};
    case 'k':
    case 'r':
        if (shown.isEmpty())
            return {};
        // Moved into the list before it is used as an index.
        at = std::clamp(at, 0, int(shown.size()) - 1);
        c.Asking = key == 'k' ? TKWatchPrompt::Signal : TKWatchPrompt::Nice;
        // PID and name are fixed when the question opens. A new poll or another order may change
        // the rows before Enter, and the answer must still go to the process named in the prompt.
        c.ActingPid = shown[at].Pid;
        c.ActingCommand = shown[at].Command;
        c.Typed.clear();
        c.Message.clear();
        return {};
    default:
        return {};
    }
    // Brings any movement back into the list: Up on the first row gives -1 and ends at 0. The PID
    // is stored rather than the row, so the selection follows its process through later polls.
    if (!shown.isEmpty())
        c.SelectedPid = shown[std::clamp(at, 0, int(shown.size()) - 1)].Pid;
    return {};
}

// --- the screen -------------------------------------------------------------------------------

namespace {

using S = TKWatchStyle;

TKWatchStyle levelStyle(double percent)
{
    // The limits belong to the higher level: 70 is already Warn and 90 already Bad.
    return percent >= 90 ? S::Bad : percent >= 70 ? S::Warn : S::Good;
}

QString percentText(double percent)
{
    // Padding to five makes " 38.5%" and "100.0%" both six characters, the 6 that meter subtracts
    // for it.
    return QStringLiteral("%1%").arg(percent, 5, 'f', 1);
}

// "[||||      ]" of the given inner width.
void bar(TKWatchLine& line, double percent, int width)
{
    // 38.5 % of a width of 29 is 11.165, so 11 marks and 18 blanks. The clamp keeps both counts
    // from going negative when percent lies outside 0..100. The brackets add two columns to width.
    const int filled = std::clamp(int(std::lround(percent / 100.0 * width)), 0, width);
    line.append({QStringLiteral("["), S::Dim});
    line.append({QString(filled, QLatin1Char('|')), levelStyle(percent)});
    line.append({QString(width - filled, QLatin1Char(' ')), S::Normal});
    line.append({QStringLiteral("]"), S::Dim});
}

// "Mem   [|||     ]  38.5%  detail". Every meter's bar has the same width: what a detail of
// kDetail characters leaves, within limits.
TKWatchLine meter(const QString& label, double percent, const QString& detail, int width)
{
    constexpr int kLabel = 6;
    constexpr int kDetail = 34;
    // The fixed parts add up to 51: label, two brackets, a blank, the percentage, two blanks and
    // the detail. A width of 80 leaves a bar of 29; the limits apply below 61 and above 101.
    const int inner = std::clamp(width - kLabel - 2 - 1 - 6 - 2 - kDetail, 10, 50);
    TKWatchLine line{{label.leftJustified(kLabel), S::Title}};
    bar(line, percent, inner);
    line.append({QLatin1Char(' ') + percentText(percent), levelStyle(percent)});
    line.append({QStringLiteral("  ") + detail, S::Normal});
    return line;
}

// File systems in memory and read-only images say nothing about the disks.
bool isDisk(const TKPartitionUse& p)
{
    static const QStringList notDisks{QStringLiteral("tmpfs"), QStringLiteral("devtmpfs"),
                                      QStringLiteral("ramfs"), QStringLiteral("squashfs")};
    return !notDisks.contains(p.Type);
}

QString right(const QString& s, int width)
{
    // Only pads: a text longer than width keeps its full length and pushes the rest of the row to
    // the right.
    return s.rightJustified(width);
}

QString left(const QString& s, int width)
{
    // A text that is too long ends in '~' within the same width: "interface" at 5 becomes "inte~".
    return s.size() > width ? s.left(std::max(width - 1, 0)) + QLatin1Char('~')
                            : s.leftJustified(width);
}

TKWatchLine heading(const QString& text, int width)
{
    // Padded so that the heading style reaches the right edge.
    return {{text.leftJustified(width), S::Heading}};
}

// Cuts a line to width columns; a control character (a process may name itself anything)
// shows as "?" instead of moving the cursor.
TKWatchLine clip(const TKWatchLine& line, int width)
{
    TKWatchLine out;
    int used = 0;
    for (const TKWatchSpan& s : line) {
        if (used >= width)
            break;
        // Characters are replaced one for one, so the length counted in used still holds after the
        // loop.
        QString t = s.Text.left(width - used);
        for (QChar& c : t)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char('?');
        used += int(t.size());
        out.append({t, s.Style});
    }
    return out;
}

QList<TKWatchLine> processorGrid(const TKWatchView& v, int width)
{
    QList<TKWatchLine> lines;
    // With a single processor the grid would only repeat the CPU meter.
    if (v.Processors.size() < 2)
        return lines;
    constexpr int kCell = 25; // "cpu12 [||||||||||]  45% "
    // A width of 80 gives 3 columns, and 8 processors then take (8 + 2) / 3 = 3 rows. The grid is
    // left out from 13 processors on at that width, as they would need a fifth row.
    const int columns = std::max(1, width / kCell);
    const int rows = int((v.Processors.size() + columns - 1) / columns);
    if (rows > 4) // many processors: the total line says enough
        return lines;
    for (int r = 0; r < rows; ++r) {
        TKWatchLine line{{QStringLiteral("  "), S::Normal}};
        for (int c = 0; c < columns; ++c) {
            const qsizetype i = qsizetype(r) * columns + c;
            if (i >= v.Processors.size())
                break;
            const TKCpuUse& p = v.Processors[i];
            line.append({QStringLiteral("cpu%1").arg(p.Processor).leftJustified(6), S::Dim});
            bar(line, p.Busy(), 10);
            line.append({QStringLiteral(" %1% ").arg(qRound(p.Busy()), 3), levelStyle(p.Busy())});
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

QString LineText(const TKWatchLine& line)
{
    QString s;
    for (const TKWatchSpan& span : line)
        s += span.Text;
    return s;
}

// With height above 0 a view is laid out to exactly that many lines, the status last, and the
// processes get the rows that remain. Otherwise nothing is cut or padded in height and up to
// topProcesses are listed. A null controls means no selection, filter or prompt; if it is given,
// its SelectedPid and Top are updated here.
QList<TKWatchLine> LayoutWatch(const TKWatchView* view, const TKWatchStatus& status, int width,
                               int height, int topProcesses, TKWatchControls* controls)
{
    width = std::max(width, 1);
    QList<TKWatchLine> top, partitions, network, processes;

    // The last line: whom the watch polls how often, or news of the connection, which names
    // the agent itself.
    QString statusText = status.Message.isEmpty() ? QStringLiteral("%1  every %2 s")
                                                        .arg(status.Target)
                                                        .arg(status.IntervalSeconds, 0, 'g', 3)
                                                  : status.Message;
    if (status.Interactive)
        statusText += controls
                          ? QStringLiteral("  q quits  k signal  r renice  / filter  P M T sort")
                          : QStringLiteral("  q quits");
    bool statusProblem = status.Problem;
    // An open prompt goes before everything else, since the user is typing in it. Next comes a
    // message from status, and a message from controls shows only when status has none.
    if (controls && controls->Asking != TKWatchPrompt::None) {
        const QString process =
            QStringLiteral("%1 %2").arg(controls->ActingPid).arg(controls->ActingCommand);
        switch (controls->Asking) {
        case TKWatchPrompt::Filter:
            statusText = QStringLiteral("Filter by name, user or PID: ");
            break;
        case TKWatchPrompt::Signal:
            statusText = QStringLiteral("Signal to send to %1 [TERM]: ").arg(process);
            break;
        case TKWatchPrompt::Nice:
            statusText = QStringLiteral("Nice value for %1 (-20 to 19): ").arg(process);
            break;
        case TKWatchPrompt::None:
            break;
        }
        // The underscore stands for the cursor.
        statusText += controls->Typed + QLatin1Char('_');
        statusProblem = false;
    } else if (controls && !controls->Message.isEmpty() && status.Message.isEmpty()) {
        statusText = controls->Message;
        statusProblem = controls->MessageIsProblem;
    }
    const TKWatchLine statusLine{
        {statusText.leftJustified(width), statusProblem ? S::Bad : S::Heading}};

    // Before the first poll the status line still has to be shown, at the bottom of the screen, as
    // it may carry news of the connection.
    if (!view) {
        QList<TKWatchLine> lines{
            {{QStringLiteral("korva-cli  waiting for the first poll..."), S::Title}}};
        if (height > 0)
            while (lines.size() < height - 1)
                lines.append(TKWatchLine{});
        lines.append(statusLine);
        for (TKWatchLine& l : lines)
            l = clip(l, width);
        return lines;
    }
    const TKWatchView& v = *view;

    // Title: the host and its processors on the left, its uptime and the time of the poll on
    // the right (with the day where snapshots pile up in a log).
    const int processorCount = int(v.Processors.size());
    QString host = v.Node.isEmpty() ? QStringLiteral("?") : v.Node;
    QStringList about;
    for (const QString& part : {v.System, v.Release, v.Machine})
        if (!part.isEmpty())
            about.append(part);
    if (processorCount > 0)
        about.append(QStringLiteral("%1 processor%2")
                         .arg(processorCount)
                         .arg(processorCount == 1 ? QString() : QStringLiteral("s")));
    if (!about.isEmpty())
        host += QStringLiteral(" (%1)").arg(about.join(QLatin1Char(' ')));
    const QString when = QStringLiteral("up %1   %2")
                             .arg(HumanUptime(v.UptimeSeconds),
                                  QDateTime::fromMSecsSinceEpoch(v.WallMs).toString(
                                      status.Interactive ? QStringLiteral("HH:mm:ss")
                                                         : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Padding the host to the room left over by the uptime and time pushes those against the right
    // edge. On a narrow screen the host is shortened first.
    const int hostRoom = std::max(0, width - int(when.size()) - 2);
    top.append({{left(host, hostRoom), S::Title}, {QStringLiteral("  ") + when, S::Normal}});

    QString tasks = QStringLiteral("Tasks %1: %2 running, %3 sleeping")
                        .arg(v.ProcessCount)
                        .arg(v.Running)
                        .arg(v.Sleeping);
    if (v.Stopped)
        tasks += QStringLiteral(", %1 stopped").arg(v.Stopped);
    if (v.Zombie)
        tasks += QStringLiteral(", %1 zombie").arg(v.Zombie);
    // The load is high when it passes the number of processors.
    const double load1PerProcessor = processorCount > 0 ? v.Load.Load1 / processorCount : 0;
    // A load of 3.0 on 4 processors is 75 % and reads Warn. Without a processor count there is
    // nothing to compare with, so it stays uncoloured. This has to remain the second line of top,
    // because the filter note is appended to top[1].
    top.append({{QStringLiteral("Load  "), S::Title},
                {QStringLiteral("%1 %2 %3")
                     .arg(v.Load.Load1, 0, 'f', 2)
                     .arg(v.Load.Load5, 0, 'f', 2)
                     .arg(v.Load.Load15, 0, 'f', 2),
                 processorCount > 0 ? levelStyle(load1PerProcessor * 100) : S::Normal},
                {QStringLiteral("   "), S::Normal},
                {tasks, S::Normal}});

    // If present, this is the third line of top, index 2, after which the processor grid is
    // inserted at the end.
    if (v.Cpu)
        top.append(meter(QStringLiteral("CPU"), v.Cpu->Busy(),
                         QStringLiteral("user %1  system %2  nice %3")
                             .arg(v.Cpu->User, 0, 'f', 1)
                             .arg(v.Cpu->System, 0, 'f', 1)
                             .arg(v.Cpu->Nice, 0, 'f', 1),
                         width));
    const QList<TKWatchLine> grid = processorGrid(v, width);
    top.append(meter(QStringLiteral("Mem"), v.Memory.Percent,
                     QStringLiteral("%1 of %2, cache %3")
                         .arg(HumanBytes(double(v.Memory.Used)), HumanBytes(double(v.Memory.Total)),
                              HumanBytes(double(v.BuffersCache))),
                     width));
    // A host without swap still gets its row, reading "none", in place of a meter that would show
    // 0 % of nothing.
    if (v.Swap.Total > 0)
        top.append(
            meter(QStringLiteral("Swap"), v.Swap.Percent,
                  QStringLiteral("%1 of %2")
                      .arg(HumanBytes(double(v.Swap.Used)), HumanBytes(double(v.Swap.Total))),
                  width));
    else
        top.append({{QStringLiteral("Swap  "), S::Title}, {QStringLiteral("none"), S::Dim}});

    // Disks: mount, type, sizes, use, a small bar, the device.
    QList<TKPartitionUse> disks;
    for (const TKPartitionUse& p : v.Partitions)
        if (isDisk(p))
            disks.append(p);
    if (!disks.isEmpty()) {
        // Starting at 10 keeps the upper bound of the clamp below from dropping under its lower
        // one.
        int mountWidth = 10;
        for (const TKPartitionUse& p : disks)
            mountWidth = std::max(mountWidth, int(p.Mount.size()));
        // The numbers and the bar take 55 characters of the row.
        mountWidth = std::clamp(width - 55, 10, mountWidth);
        partitions.append(
            heading(QStringLiteral("%1 %2 %3 %4 %5   USE%")
                        .arg(left(QStringLiteral("MOUNT"), mountWidth),
                             left(QStringLiteral("TYPE"), 6), right(QStringLiteral("SIZE"), 8),
                             right(QStringLiteral("USED"), 8), right(QStringLiteral("FREE"), 8)),
                    width));
        for (const TKPartitionUse& p : disks) {
            // The 55 characters are 35 for type, sizes and the blanks around them, 7 for the
            // percentage, 12 for the bar and 1 before the device. The device takes what is left
            // and is cut by clip. A change of these widths must also reach the heading and the 55.
            TKWatchLine line{{QStringLiteral("%1 %2 %3 %4 %5 ")
                                  .arg(left(p.Mount, mountWidth), left(p.Type, 6),
                                       right(HumanBytes(double(p.Size)), 8),
                                       right(HumanBytes(double(p.Used)), 8),
                                       right(HumanBytes(double(p.Avail)), 8)),
                              S::Normal}};
            line.append({QStringLiteral("%1% ").arg(qRound(p.Percent), 5), levelStyle(p.Percent)});
            bar(line, p.Percent, 10);
            line.append({QLatin1Char(' ') + p.Device, S::Dim});
            partitions.append(line);
        }
    }

    // Interfaces that never carried a byte (spare tunnels, bonds) are left out.
    QList<TKInterfaceRate> interfaces;
    for (const TKInterfaceRate& n : v.Interfaces)
        if (n.Received > 0 || n.Sent > 0)
            interfaces.append(n);
    if (!interfaces.isEmpty()) {
        int nameWidth = 10;
        for (const TKInterfaceRate& n : interfaces)
            nameWidth = std::max(nameWidth, int(n.Name.size()));
        // Longer names are shortened by left, so that one of them cannot push the figures off the
        // screen.
        nameWidth = std::min(nameWidth, 16);
        network.append(heading(
            QStringLiteral("%1 %2 %3 %4 %5")
                .arg(left(QStringLiteral("INTERFACE"), nameWidth),
                     right(QStringLiteral("RECEIVE"), 12), right(QStringLiteral("SEND"), 12),
                     right(QStringLiteral("RECEIVED"), 11), right(QStringLiteral("SENT"), 11)),
            width));
        for (const TKInterfaceRate& n : interfaces) {
            // A dash means that no rate is known, as on the first poll; an idle interface reads "0
            // B/s".
            auto rateText = [](const std::optional<double>& r) {
                return r ? HumanRate(*r) : QStringLiteral("-");
            };
            network.append({{left(n.Name, nameWidth) + QLatin1Char(' '), S::Normal},
                            {right(rateText(n.ReceivePerSecond), 12) + QLatin1Char(' ') +
                                 right(rateText(n.SendPerSecond), 12),
                             S::Title},
                            {QLatin1Char(' ') + right(HumanBytes(double(n.Received)), 11) +
                                 QLatin1Char(' ') + right(HumanBytes(double(n.Sent)), 11),
                             S::Dim}});
        }
    }

    // The column the processes are sorted by stands out in an interactive watch.
    const std::pair<QString, TKWatchSort> titles[] = {
        {right(QStringLiteral("PID"), 7), TKWatchSort::Pid},
        {QStringLiteral(" ") + left(QStringLiteral("USER"), 9), TKWatchSort::User},
        {QStringLiteral(" S"), TKWatchSort::State},
        {QStringLiteral("  ") + right(QStringLiteral("%CPU"), 5), TKWatchSort::Cpu},
        {QStringLiteral("  ") + right(QStringLiteral("%MEM"), 5), TKWatchSort::Mem},
        {QStringLiteral(" ") + right(QStringLiteral("RES"), 9), TKWatchSort::Res},
        {QStringLiteral(" ") + right(QStringLiteral("TIME+"), 10), TKWatchSort::Time},
        {QStringLiteral("  COMMAND"), TKWatchSort::Command},
    };
    // The titles carry the same widths as the row formats further down: the command starts after
    // 56 characters in both. A column changed in one place has to change in the other two as well.
    TKWatchLine processHeading;
    int headingWidth = 0;
    for (const auto& [title, sort] : titles) {
        processHeading.append(
            {title, controls && controls->Sort == sort ? S::Selected : S::Heading});
        headingWidth += int(title.size());
    }
    processHeading.append(
        {QString(std::max(0, width - headingWidth), QLatin1Char(' ')), S::Heading});
    // Without controls the rows keep the order of BusiestProcesses, highest CPU share first.
    QList<TKProcessLine> shown = controls ? ShownProcesses(v, *controls) : v.Processes;
    if (controls && !controls->Filter.isEmpty())
        top[1].append(
            {QStringLiteral("   filter \"%1\": %2 shown").arg(controls->Filter).arg(shown.size()),
             S::Warn});

    QList<TKWatchLine> errors;
    for (const QString& e : v.Errors)
        errors.append({{e, S::Bad}});

    // What is left for processes; on a short screen the processor grid goes first.
    int rows = -1;
    // Counts the lines that must be there before the first process row. It is called only once
    // top, partitions, network and errors are complete.
    auto fixedRows = [&](bool withGrid) {
        return int(top.size() + (withGrid ? grid.size() : 0) + partitions.size() + network.size() +
                   errors.size()) +
               1 /* process heading */ + 1 /* status */;
    };
    bool withGrid = true;
    if (height > 0) {
        // With 5 lines in top, a grid of 3, 4 for disks, 3 for interfaces and no errors, 17 rows
        // are fixed. A height of 24 leaves 7 and keeps the grid; a height of 20 would leave 3, so
        // the grid goes and 6 remain.
        if (height - fixedRows(true) < 5)
            withGrid = false;
        rows = std::max(0, height - fixedRows(withGrid));
    } else {
        rows = topProcesses;
    }
    int first = 0;
    int selected = -1;
    // For an empty list SelectedPid is left alone, so a filter that matches nothing does not lose
    // the selection.
    if (controls && !shown.isEmpty()) {
        // The selection stays on its process; a process that went leaves it on the first.
        selected = 0;
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i].Pid == controls->SelectedPid)
                selected = int(i);
        controls->SelectedPid = shown[selected].Pid;
        // At least 1, because with no visible rows the lower bound of the next clamp would pass
        // the upper one.
        const int room = std::max(rows, 1);
        // Scrolls no further than needed to show the selected row: with room for 6, row 9 selected
        // and Top at 0, the first row becomes 4 and rows 4 to 9 are shown.
        first = std::clamp(controls->Top, std::max(0, selected - room + 1), selected);
        // When the list has become shorter, this moves the window back so that it stays filled: 8
        // processes with room for 6 start at row 2 at the latest. The selected row stays inside
        // it.
        first = std::clamp(first, 0, std::max(0, int(shown.size()) - room));
        controls->Top = first;
    }
    for (qsizetype i = first; i < shown.size() && i < first + rows; ++i) {
        const TKProcessLine& p = shown[i];
        // The selected row is a single span padded to the full width, so that the highlight has no
        // gaps and no level colours. Its columns must match those of the ordinary row below.
        if (i == selected) {
            processes.append(
                {{QStringLiteral("%1 %2 %3  %4  %5 %6 %7  %8")
                      .arg(right(QString::number(p.Pid), 7), left(p.User, 9))
                      .arg(QLatin1Char(p.State))
                      .arg(right(QString::number(p.CpuPercent, 'f', 1), 5),
                           right(QString::number(p.MemPercent, 'f', 1), 5),
                           right(HumanBytes(double(p.ResBytes)), 9), right(p.Time, 10), p.Shown())
                      .leftJustified(width),
                  S::Selected}});
            continue;
        }
        processes.append(
            {{QStringLiteral("%1 %2 %3  ")
                  .arg(right(QString::number(p.Pid), 7), left(p.User, 9))
                  .arg(QLatin1Char(p.State)),
              S::Normal},
             {right(QString::number(p.CpuPercent, 'f', 1), 5), levelStyle(p.CpuPercent)},
             {QStringLiteral("  %1 %2 %3  ")
                  .arg(right(QString::number(p.MemPercent, 'f', 1), 5),
                       right(HumanBytes(double(p.ResBytes)), 9), right(p.Time, 10)),
              S::Normal},
             {p.Shown(), S::Title}});
    }

    QList<TKWatchLine> lines;
    for (qsizetype i = 0; i < top.size(); ++i) {
        lines.append(top[i]);
        // The processors below the line of all of them together.
        if (withGrid && v.Cpu && i == 2)
            lines.append(grid);
    }
    lines.append(partitions);
    lines.append(network);
    lines.append(errors);
    lines.append(processHeading);
    lines.append(processes);
    // One row is kept for the status line. Cutting comes before padding, so on a very short screen
    // the lower parts go and the status line stays.
    if (height > 0) {
        lines = lines.mid(0, height - 1);
        while (lines.size() < height - 1)
            lines.append(TKWatchLine{});
    }
    lines.append(statusLine);
    // Clipping comes last and covers every line, because mounts, devices, error texts and command
    // lines were put in at any length and may contain control characters.
    for (TKWatchLine& l : lines)
        l = clip(l, width);
    return lines;
}

} // namespace korva
