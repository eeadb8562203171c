#include "KPmd.h"

#include "config/KStoreFile.h"
#include "platform/Error.h"

#include <QFile>

#include <cstdio>

namespace korva {

namespace {

constexpr const char* kKeywords[] = {"sload", "cstatp", "minfo", "dinfo", "ndevstat", "plist"};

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
    const int n = std::snprintf(buf, sizeof buf, "%4d%.2d%.2d %.2d:%.2d:%.2d", d.year(), d.month(),
                                d.day(), t.hour(), t.minute(), t.second());
    return QByteArray(buf, n);
}

QDateTime ParsePmdTimestamp(std::string_view s)
{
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
    return QDateTime(date, time);
}

TKPmd::TKPmd() : Timestamp(QDateTime::currentDateTime()) {}

TKPmd::TKPmd(TKPmdKind kind) : TKPmd()
{
    SetKind(kind);
}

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

void TKPmdList::LoadFromLines(const TKLines& lines)
{
    Clear();
    const qsizetype n = lines.size();
    if (n <= 2)
        return;
    const TKPmdKind kind = PmdKindOfKeyword(lines[0]);
    if (kind == TKPmdKind::pkNone)
        throw Error(QStringLiteral("Invalid report response format"));
    m_kind = kind;

    qsizetype i = 1;
    TKLines block;
    while (i < n - 1) {
        block.clear();
        while (i < n - 1 && !lines[i].empty())
            block.append(lines[i++]);
        ++i;
        TKPmd sample(kind);
        try {
            sample.LoadFromBlock(block);
        } catch (const Error&) {
            continue;
        }
        if (kind == TKPmdKind::pkNetwork && !m_samples.isEmpty()) {
            const auto& before = std::get<TKNetDeviceStatItems>(m_samples.last().Records);
            for (auto& record : std::get<TKNetDeviceStatItems>(sample.Records)) {
                const int at = before.IndexOfName(record.Name);
                if (at >= 0)
                    record.TakePreviousFrom(before[at]);
            }
        }
        m_samples.append(std::move(sample));
    }
}

void TKPmdLists::SaveToLines(TKLines& out) const
{
    for (const TKPmdList& list : m_lists)
        list.SaveToLines(out);
}

void TKPmdLists::LoadFromLines(const TKLines& lines)
{
    Clear();
    const qsizetype n = lines.size();
    qsizetype i = 0;
    TKLines section;
    while (i < n) {
        const qsizetype start = i;
        section.clear();
        while (i < n) {
            if (i > start && lines[i - 1].empty() &&
                PmdKindOfKeyword(lines[i]) != TKPmdKind::pkNone)
                break; // the next list begins
            if (lines[i].empty() && i + 1 < n && lines[i + 1].empty()) {
                section.append(lines[i]);
                i += 2;
                break;
            }
            section.append(lines[i++]);
        }
        if (section.isEmpty() || (section.size() == 1 && section[0].empty()))
            continue;
        const TKPmdKind kind = PmdKindOfKeyword(section[0]);
        if (section.size() == 2 && section[1].empty() && kind != TKPmdKind::pkNone) {
            NewList().SetKind(kind); // a list without samples
            continue;
        }
        TKPmdList list;
        try {
            list.LoadFromLines(section);
        } catch (const Error&) {
            continue;
        }
        Add(list);
    }
}

void TKPmdLists::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray text = file.readAll();
    TKLines lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype lf = text.indexOf('\n', from);
        if (lf < 0)
            lf = text.size();
        qsizetype end = lf;
        if (end > from && text[end - 1] == '\r')
            --end;
        lines.append(QByteArrayView(text.constData() + from, end - from));
        from = lf + 1;
    }
    LoadFromLines(lines);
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
    out.append(std::string_view());
}

} // namespace korva
