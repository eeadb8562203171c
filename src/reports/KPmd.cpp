/*
 * Turns performance samples into line text and back, for a single list or for a whole .pmd file of
 * lists. Loading narrows step by step: a file is split into line views, the lines into sections, a
 * section into blocks, and a block into a timestamp and its records. The kind has to be set before
 * a block is read, because the alternative held by Records selects the parser. A sample that fails
 * to parse is skipped and a section that fails is dropped, while the rest still loads.
 */
#include "KPmd.h"

#include "platform/Error.h"
#include "platform/StoreFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <vector>

namespace korva {

namespace {

// Indexed by the value of TKPmdKind from pkLoad (0) to pkProcess (5): both lookups below cast
// between index and enumerator, so the two orders must match.
constexpr const char* kKeywords[] = {"sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"};

// Turning a local time into an instant asks the C library, which looks at the zone file again
// every time: a month of samples spent most of its load time there. Samples come in order, so
// the offset in force is looked up once per hour of samples, and each timestamp carries it.
QDateTime localDateTime(const QDate& date, const QTime& time)
{
    struct Offset {
        QDate date;
        int hour = -1;
        int seconds = 0;
    };
    // One cache per thread, so no lock is needed. Hour -1 matches no valid time, which forces a
    // lookup on the first call.
    thread_local Offset cache;
    if (cache.hour != time.hour() || cache.date != date)
        cache = {date, time.hour(), QDateTime(date, time).offsetFromUtc()};
    // Date and time stay as they were read, so FormatPmdTimestamp gives back the same digits.
    return QDateTime(date, time, Qt::OffsetFromUTC, cache.seconds);
}

} // namespace

QByteArray PmdKindKeyword(TKPmdKind kind)
{
    const auto index = std::size_t(kind);
    return index < std::size(kKeywords) ? QByteArray(kKeywords[index]) : QByteArray();
}

TKPmdKind PmdKindOfKeyword(std::string_view keyword)
{
    for (std::size_t i = 0; i < std::size(kKeywords); ++i)
        if (keyword == kKeywords[i])
            return TKPmdKind(i);
    return TKPmdKind::pkNone;
}

QByteArray FormatPmdTimestamp(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    char buf[48];
    // The year is padded with blanks, the other fields with zeros: 7 March 2024, 9:05 gives
    // "20240307 09:05:00".
    const int n = std::snprintf(buf, sizeof buf, "%4d%.2d%.2d %.2d:%.2d:%.2d", d.year(), d.month(),
                                d.day(), t.hour(), t.minute(), t.second());
    return QByteArray(buf, n);
}

QDateTime ParsePmdTimestamp(std::string_view s)
{
    // Fields are taken by position, so the separators at 8, 11 and 14 are not looked at. The
    // length is tested before substr, which throws std::out_of_range for a start past the end, and
    // loadList catches Error only.
    auto field = [&s](std::size_t pos, std::size_t len) {
        int value = 0;
        if (pos + len > s.size() || !toInteger(s.substr(pos, len), value))
            throw Error(QStringLiteral("Invalid pmd timestamp format"));
        return value;
    };
    const QDate date(field(0, 4), field(4, 2), field(6, 2));
    const QTime time(field(9, 2), field(12, 2), field(15, 2));
    if (!date.isValid() || !time.isValid())
        throw Error(QStringLiteral("Invalid pmd timestamp format"));
    return localDateTime(date, time);
}

TKPmd::TKPmd() : Timestamp(QDateTime::currentDateTime()) {}

TKPmd::TKPmd(TKPmdKind kind) : TKPmd()
{
    SetKind(kind);
}

TKPmd::TKPmd(TKPmdKind kind, const QDateTime& timestamp) : Timestamp(timestamp)
{
    SetKind(kind);
}

// Kind and alternative change together here. Reading and writing go by the alternative, so a kind
// without a case of its own falls to monostate and carries a timestamp alone, as pkProcess does.
void TKPmd::SetKind(TKPmdKind kind)
{
    m_kind = kind;
    switch (kind) {
    case TKPmdKind::pkLoad:
        Records = TKLoadAvgItems();
        break;
    case TKPmdKind::pkCpu:
        Records = TKCpuStatPItems();
        break;
    case TKPmdKind::pkMemory:
        Records = TKMemoryStatItems();
        break;
    case TKPmdKind::pkDisk:
        Records = TKDiskPartitionItems();
        break;
    case TKPmdKind::pkNetwork:
        Records = TKNetDeviceStatItems();
        break;
    default:
        Records = std::monostate();
        break;
    }
}

// Asks whether the sample can hold records at all: a pkLoad sample with an empty collection is not
// empty by this test.
bool TKPmd::IsEmpty() const
{
    return m_kind == TKPmdKind::pkNone || m_kind == TKPmdKind::pkProcess ||
           std::holds_alternative<std::monostate>(Records);
}

void TKPmd::LoadFromBlock(const TKLines& block)
{
    if (block.isEmpty())
        return;
    // A lone timestamp line is read too: a process sample carries nothing else.
    Timestamp = ParsePmdTimestamp(block[0]);
    std::visit(
        [&block](auto& records) {
            using T = std::decay_t<decltype(records)>;
            // The choice has to be made at compile time, since visit instantiates this for
            // monostate too, which has no parser. There the lines after the timestamp are ignored.
            if constexpr (std::is_same_v<T, TKLoadAvgItems> || std::is_same_v<T, TKCpuStatPItems> ||
                          std::is_same_v<T, TKMemoryStatItems>)
                records.LoadFromLines(block);
            else if constexpr (!std::is_same_v<T, std::monostate>)
                records.LoadFromReply(block);
        },
        Records);
}

void TKPmd::SaveToLines(TKLines& out) const
{
    out.append(view(FormatPmdTimestamp(Timestamp)));
    std::visit(
        [&out](const auto& records) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(records)>, std::monostate>) {
                TKLines lines;
                records.SaveToLines(lines);
                out.append(lines);
            }
        },
        Records);
    out.append(std::string_view());
}

void TKPmdList::SetKind(TKPmdKind kind)
{
    if (kind != m_kind)
        m_samples.clear();
    m_kind = kind;
}

void TKPmdList::Clear()
{
    m_kind = TKPmdKind::pkNone;
    m_samples.clear();
}

void TKPmdList::Append(const TKPmd& sample)
{
    m_samples.append(sample);
}

namespace {

// Lines [begin, end) of a list text. Lines is TKLines (a reply) or LineViews (a file read in
// place).
template <typename Lines>
void loadList(TKPmdList& list, const Lines& lines, qsizetype begin, qsizetype end)
{
    list.Clear();
    // Returns before the keyword is looked at, so such a short text leaves the list cleared and
    // raises nothing.
    if (end - begin <= 2)
        return;
    const TKPmdKind kind = PmdKindOfKeyword(lines[begin]);
    if (kind == TKPmdKind::pkNone)
        throw Error(QCoreApplication::translate("TKPmdList", "Invalid report response format"));
    list.SetKind(kind);

    // The last line is never read.
    const qsizetype last = end - 1;
    qsizetype i = begin + 1;
    TKLines block;
    while (i < last) {
        block.clear();
        while (i < last && !lines[i].empty())
            block.append(lines[i++]);
        // Steps over the separator before parsing, so that the continue below goes on with the
        // next block.
        ++i;
        // An empty block leaves the sample its time of reading.
        TKPmd sample(kind, block.isEmpty() ? QDateTime::currentDateTime() : QDateTime());
        try {
            sample.LoadFromBlock(block);
        } catch (const Error&) {
            continue;
        }
        // The predecessor is the last sample kept, not one skipped for an error. std::get relies
        // on the list holding samples of this kind alone. An interface absent from the predecessor
        // takes nothing over.
        if (kind == TKPmdKind::pkNetwork && list.Count() > 0) {
            const auto& before = std::get<TKNetDeviceStatItems>(list[list.Count() - 1].Records);
            for (auto& record : std::get<TKNetDeviceStatItems>(sample.Records)) {
                const int at = before.IndexOfName(record.Name);
                if (at >= 0)
                    record.TakePreviousFrom(before[at]);
            }
        } else if (kind == TKPmdKind::pkDisk && list.Count() > 0) {
            std::get<TKDiskPartitionItems>(sample.Records)
                .TakePreviousFrom(std::get<TKDiskPartitionItems>(list[list.Count() - 1].Records));
        }
        list.Append(std::move(sample));
    }
}

template <typename Lines> void loadSections(TKPmdLists& lists, const Lines& lines)
{
    lists.Clear();
    const auto n = qsizetype(lines.size());
    qsizetype i = 0;
    // Example: "sload", a timestamp, a record and two empty lines make a section of four lines, as
    // the second empty line is skipped; loadList leaves the fourth unread and gets one block of
    // two lines.
    while (i < n) {
        // The section is lines [start, end).
        const qsizetype start = i;
        qsizetype end = i;
        while (i < n) {
            // The test i > start keeps lines[i - 1] inside the section and lets the section's own
            // keyword pass.
            if (i > start && lines[i - 1].empty() &&
                PmdKindOfKeyword(lines[i]) != TKPmdKind::pkNone) {
                end = i;
                break; // the next list begins
            }
            if (lines[i].empty() && i + 1 < n && lines[i + 1].empty()) {
                end = i + 1;
                i += 2;
                break;
            }
            end = ++i;
        }
        const qsizetype size = end - start;
        if (size == 0 || (size == 1 && lines[start].empty()))
            continue;
        const TKPmdKind kind = PmdKindOfKeyword(lines[start]);
        if (size == 2 && lines[start + 1].empty() && kind != TKPmdKind::pkNone) {
            lists.NewList().SetKind(kind); // a list without samples
            continue;
        }
        // The list is appended before it is parsed, so on an error the last one is the one to take
        // out.
        try {
            loadList(lists.NewList(), lines, start, end);
        } catch (const Error&) {
            lists.RemoveLast();
        }
    }
}

using LineViews = std::vector<std::string_view>;

} // namespace

void TKPmdList::LoadFromLines(const TKLines& lines)
{
    loadList(*this, lines, 0, lines.size());
}

void TKPmdLists::SaveToLines(TKLines& out) const
{
    for (const TKPmdList& list : m_lists)
        list.SaveToLines(out);
}

void TKPmdLists::LoadFromLines(const TKLines& lines)
{
    loadSections(*this, lines);
}

void TKPmdLists::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("TKPmdLists", "Cannot open file \"%1\". %2")
                        .arg(fileName, file.errorString()));
    // A month of samples is a file of about 90 MiB: its lines are read where they lie.
    QByteArray read;
    // Points into the mapping or into read, so file and read have to outlive the views in lines.
    std::string_view text;
    const qint64 size = file.size();
    if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
        text = std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(size));
    } else {
        read = file.readAll();
        text = std::string_view(read.constData(), std::size_t(read.size()));
    }
    LineViews lines;
    // A guess of 32 bytes a line, which saves regrowing: 90 MiB reserves about 2.9 million views.
    lines.reserve(text.size() / 32);
    std::size_t from = 0;
    while (from < text.size()) {
        // LF and CR LF both end a line, and a last line without either still counts. A final line
        // end adds no empty line after it.
        std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::size_t end = lf;
        if (end > from && text[end - 1] == '\r')
            --end;
        lines.push_back(text.substr(from, end - from));
        from = lf + 1;
    }
    loadSections(*this, lines);
}

void TKPmdLists::SaveToFile(const QString& fileName) const
{
    TKLines lines;
    SaveToLines(lines);
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines.at(i) + "\r\n";
    WriteStoreFile(fileName, text);
}

void TKPmdList::SaveToLines(TKLines& out) const
{
    out.append(view(PmdKindKeyword(m_kind)));
    for (const TKPmd& sample : m_samples)
        sample.SaveToLines(out);
    // After the last sample's own empty line this is the second one, which ends the section.
    // Without samples it is the only one, and the next keyword marks the end.
    out.append(std::string_view());
}

} // namespace korva
