/*
 * Parses raw log lines into fields and keeps the newest ones that pass a page's filter.
 * LoadFromReply makes one item per message line and SetRawLine splits it; TKSysLogPage::Append
 * then runs each item through the filter and numbers those it takes. A page's messages and stream
 * numbers are parallel lists, so they must grow, shrink and clear together.
 */
#include "KSysLogMsg.h"

#include <QDate>
#include <QTime>

#include <cstring>

namespace korva {

QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

namespace {

// "Mmm dd hh:mm:ss", the day possibly padded with a blank; month names are English.
QDateTime parseStamp(std::string_view s)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    // Takes the next word off the front of s, skipping leading blanks, so the padded day in "Mar
    // 7 04:05:06" reads as "7". Gives an empty view once s is used up.
    auto token = [&s]() {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        std::size_t end = s.find(' ');
        std::string_view t = s.substr(0, end);
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
        return t;
    };
    const std::string_view monthName = token(), dayText = token(), timeText = token();
    // A fourth word makes the stamp invalid. The size test also ensures that strncasecmp has three
    // characters to read, as a view has no terminating null.
    if (monthName.size() != 3 || !token().empty())
        return ZeroDateTime();
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m)
        if (strncasecmp(monthName.data(), months[m], 3) == 0)
            month = m + 1;
    int day = 0, hour = 0, minute = 0, second = 0;
    if (month == 0 || !toInteger(dayText, day) || timeText.size() != 8 || timeText[2] != ':' ||
        timeText[5] != ':' || !toInteger(timeText.substr(0, 2), hour) ||
        !toInteger(timeText.substr(3, 2), minute) || !toInteger(timeText.substr(6, 2), second))
        return ZeroDateTime();
    const QDate date(1900, month, day);
    const QTime time(hour, minute, second);
    // Rejects numbers that parse but do not exist, such as "Apr 31" or hour 25.
    if (!date.isValid() || !time.isValid())
        return ZeroDateTime();
    return QDateTime(date, time);
}

} // namespace

TKSysLogMessageItem::TKSysLogMessageItem() : Time(QDateTime::currentDateTime()) {}

// "Mar  7 04:05:06 web1 /usr/sbin/cron[812]: job done" gives host "web1", program "cron", pid 812
// and message " job done". A line of 15 characters or fewer sets RawLine alone; the other fields
// keep their values, which in a new item means the current time.
void TKSysLogMessageItem::SetRawLine(const QByteArray& line)
{
    RawLine = line;
    if (line.size() <= 15)
        return;
    TimestampText = line.left(15);
    Time = parseStamp(view(TimestampText));

    // Character 16 separates the stamp from the rest.
    QByteArray rest = line.size() < 18 ? QByteArray() : line.mid(16);
    // Without a blank the whole rest is the host, and the parts below come out empty.
    const qsizetype space = rest.indexOf(' ');
    if (space < 0) {
        Host = rest;
        rest.clear();
    } else {
        Host = rest.left(space);
        rest = rest.mid(space + 1);
    }
    // Reset first, so an item that is set again keeps no pid or bracket mark of its former line.
    Parts = TKSysLogMsgPart();
    Parts.Text = rest;

    // Without a colon the whole text counts as the tag and the message stays empty.
    const qsizetype colon = rest.indexOf(':');
    const QByteArray tag = colon < 0 ? rest : rest.left(colon);
    Parts.Message = colon < 0 ? QByteArray() : rest.mid(colon + 1);

    const qsizetype open = tag.indexOf('[');
    if (open >= 0 && tag.endsWith(']')) {
        Parts.Bracketed = true;
        // For "cron[812]" the size is 9 and open is 4, so 9 - 4 - 2 = 3 characters are taken:
        // "812".
        const QByteArray number = tag.mid(open + 1, tag.size() - open - 2);
        if (!toInt32(view(number), Parts.Pid))
            Parts.Pid = -1;
        Parts.PidValid = Parts.Pid > 0;
        QByteArray program = tag.left(open);
        // Only a tag that starts with a slash loses its path; "postfix/smtpd" stays whole.
        if (program.startsWith('/'))
            program = program.mid(program.lastIndexOf('/') + 1);
        Parts.Program = program;
    } else {
        Parts.Program = tag;
    }
}

// Replaces the messages and keeps FileName. Five lines give three messages, those at 1 to 3; fewer
// than three lines leave the list empty.
void TKSysLogMessageItems::LoadFromReply(const TKLines& lines)
{
    m_items.clear();
    if (lines.size() < 3)
        return;
    m_items.reserve(lines.size() - 2);
    for (qsizetype i = 1; i < lines.size() - 1; ++i)
        m_items.emplace_back().SetRawLine(lines.at(i));
}

void TKSysLogMessageItems::AppendFrom(const TKSysLogMessageItems& other)
{
    m_items.append(other.m_items);
}

namespace {

// Runs of blanks and TABs separate words.
bool hasWord(QStringView value, const QString& word, bool caseSensitive)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype i = 0;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
            ++i;
        const qsizetype start = i;
        while (i < value.size() && value[i] != u' ' && value[i] != u'\t')
            ++i;
        // Trailing blanks leave an empty range, which is no word. Punctuation belongs to its word,
        // so "cron" does not match "cron[812]:".
        if (i > start && value.mid(start, i - start).compare(word, cs) == 0)
            return true;
    }
    return false;
}

} // namespace

bool TKSysLogFilter::Passes(const TKSysLogMessageItem& message) const
{
    if (Text.isEmpty())
        return true;
    QString value;
    if (!Detailed) {
        value = QString::fromUtf8(message.RawLine);
    } else {
        switch (Column) {
        case scProcess:
            // A process filter takes only lines whose tag ends in a bracketed part.
            if (!message.Parts.Bracketed)
                return false;
            value = QString::fromUtf8(message.Parts.Program);
            break;
        case scHost:
            value = QString::fromUtf8(message.Host);
            break;
        case scMessage:
            value = QString::fromUtf8(message.Parts.Message);
            break;
        default:
            return false;
        }
    }
    // The flags are independent bits: 3 asks for a whole word in matching case.
    const bool caseSensitive = Flags & sfCaseSensitive;
    if (Flags & sfWholeWord)
        return hasWord(value, Text, caseSensitive);
    return value.contains(Text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

TKSysLogPage::TKSysLogPage(TKSysLogFilter filter) : m_filter(std::move(filter)) {}

bool TKSysLogPage::Append(const TKSysLogMessageItems& messages)
{
    bool took = false;
    for (const TKSysLogMessageItem& m : messages)
        if (m_filter.Passes(m)) {
            m_messages.Append(m);
            // Only accepted messages use up a number, so the numbers count this page's stream and
            // not the log's lines.
            m_seqs.append(m_nextSeq++);
            took = true;
        }
    // Trimmed once after the batch: 98 held and 5 taken make 103, so the oldest 3 leave both
    // lists.
    const int excess = m_messages.Count() - MaxMessages;
    if (excess > 0) {
        m_messages.RemoveFirst(excess);
        m_seqs.remove(0, excess);
    }
    return took;
}

// m_nextSeq runs on, so messages that arrive later never reuse the number of a cleared one.
void TKSysLogPage::Clear()
{
    m_messages.Clear();
    m_seqs.clear();
}

QByteArray TKSysLogPage::NewestRawLine() const
{
    return m_messages.Count() > 0 ? m_messages[m_messages.Count() - 1].RawLine : QByteArray();
}

} // namespace korva
