/*
 * Turns a line of text into a call on TKClient, and the outcome into text for output. The
 * kCommands table holds the accepted words and their argument counts; CheckCommandLine and
 * RunCommandLine both look words up there and split lines by it. RunCommandLine does not count
 * arguments, so a caller checks the line first and runs it only when the check returns an empty
 * string. The run fills a TKCommandResult with records, error and reply code, which FormatJsonLine
 * or FormatTable then renders. A new command needs both a row in kCommands and an entry in the map
 * inside RunCommandLine.
 */
#include "KCommandRunner.h"

#include "config/utHostPolicy.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <map>

namespace korva {

namespace {

// One row of the command table. The counts drive both the splitting of a line and its check; usage
// is the text shown when the count is wrong.
struct Command {
    const char* word;
    int minArgs;
    int maxArgs; // -1: the rest of the line is one argument after minArgs words
    const char* usage;
};

// Arguments: words after the command word; a "rest" argument keeps its blanks.
const Command kCommands[] = {
    {"syst", 0, 0, "syst"},
    {"uptime", 0, 0, "uptime"},
    {"view", 0, 0, "view"},
    {"sload", 0, 0, "sload"},
    {"vflist", 0, 0, "vflist"},
    {"vilist", 0, 0, "vilist"},
    {"volist", 0, 0, "volist"},
    {"vplist", 0, 0, "vplist"},
    {"mlist", 0, 0, "mlist"},
    {"clist", 0, 0, "clist"},
    {"cstat", 0, 0, "cstat"},
    {"cstatp", 0, 0, "cstatp"},
    {"minfo", 0, 0, "minfo"},
    {"dlist", 0, 0, "dlist"},
    {"dfree", 0, 0, "dfree"},
    {"dstat", 0, 0, "dstat"},
    {"dinfo", 0, 0, "dinfo"},
    {"plist", 0, 0, "plist"},
    {"ndevstat", 0, 0, "ndevstat"},
    {"psignal", 2, 2, "psignal PID SIGNAL"},
    {"pfork", 1, -1, "pfork PROGRAM [ARGUMENTS]"},
    {"pnice", 2, 2, "pnice PID VALUE"},
    {"ppriority", 2, 2, "ppriority PID VALUE"},
    {"report", 3, 3, "report KIND FROM TO"},
    {"syslog", 1, -1, "syslog FILE [RESUME TEXT]"},
    {"exist", 1, -1, "exist PATH"},
    {"getconf", 3, 3, "getconf NAME ARGUMENT LOCALFILE"},
    {"putconf", 3, 3, "putconf NAME LOCALFILE ARGUMENT"},
};

// Matches the whole word, case included. The pointer leads into the static table, so it stays
// valid and nobody frees it; null means an unknown word, which an empty one also is.
const Command* find(const QString& word)
{
    for (const Command& c : kCommands)
        if (word == QLatin1String(c.word))
            return &c;
    return nullptr;
}

// Splits at blanks; with a rest argument, everything after the first minArgs words (and the
// blank after the first of them) stays one argument.
QStringList arguments(const Command& c, const QString& line)
{
    const QString text = line.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // A line without a blank is the bare command word, so there is nothing after it to split.
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
    // Runs of blanks count as one separator here: "psignal 12   TERM" gives "12" and "TERM".
    if (c.maxArgs >= 0)
        return rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (rest.isEmpty())
        return {};
    // Every rest command in the table has minArgs 1, so the count cannot tell syslog apart and its
    // word has to. "exist /tmp/a b" yields the single argument "/tmp/a b".
    if (c.minArgs <= 1 && QLatin1String(c.word) != QLatin1String("syslog"))
        return {rest};
    // Only syslog gets here: "syslog messages some old text" becomes "messages" and "some old
    // text", and without a second blank the file name stands alone.
    const qsizetype second = rest.indexOf(QLatin1Char(' '));
    return second < 0 ? QStringList{rest} : QStringList{rest.left(second), rest.mid(second + 1)};
}

// Throws Error for text that is no integer or does not fit an int, an empty argument included.
// Call it inside the try of RunCommandLine, which turns the error into a failed result.
int toPid(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

// Each entry is a complete command line without arguments, so each can go to CheckCommandLine or
// RunCommandLine as it stands.
QStringList MonitorBatch()
{
    return {QStringLiteral("uptime"), QStringLiteral("sload"), QStringLiteral("cstatp"),
            QStringLiteral("minfo"),  QStringLiteral("dinfo"), QStringLiteral("ndevstat"),
            QStringLiteral("plist")};
}

// Returns an empty string for a line that may run, otherwise the message to show. It looks only at
// the word and the argument count, not at the values: "psignal x y" passes here and fails later in
// toPid.
QString CheckCommandLine(const QString& line)
{
    const QString word = line.trimmed().section(QLatin1Char(' '), 0, 0);
    const Command* c = find(word);
    // A blank line has no word to quote, so the message then quotes the line as given.
    if (!c)
        return QStringLiteral("unknown command: %1").arg(word.isEmpty() ? line : word);
    const int n = int(arguments(*c, line).size());
    // The upper bound is skipped for rest commands, whose maxArgs of -1 would otherwise reject
    // every count. "uptime now" has one argument where none is allowed and gets the usage text.
    if (n < c->minArgs || (c->maxArgs >= 0 && n > c->maxArgs))
        return QStringLiteral("usage: %1").arg(QLatin1String(c->usage));
    return {};
}

// Runs one line on the client and waits for its outcome. Errors of type Error come back in the
// result instead of being thrown.
TKCommandResult RunCommandLine(TKClient& client, const QString& line)
{
    TKCommandResult result;
    result.Command = line.trimmed();
    const QString word = result.Command.section(QLatin1Char(' '), 0, 0);
    const Command* c = find(word);
    // An unknown word returns before the client is touched, so Code keeps its initial value.
    if (!c) {
        result.Failed = true;
        result.Error = CheckCommandLine(line);
        return result;
    }
    const QStringList args = arguments(*c, line);
    // A missing argument reads as empty bytes rather than running past the list; this is how
    // syslog goes out without its optional resume text.
    auto arg = [&](int i) { return i < args.size() ? args[i].toUtf8() : QByteArray(); };

    // Building the map calls nothing; only the chosen entry runs. The entries capture locals by
    // reference, so none may outlive this call. Most first have the client fetch, then read its
    // records, and that order matters because the accessor shows what the fetch left there.
    const std::map<QString, std::function<void()>> run = {
        {"syst",
         [&] {
             result.Records = {{{"SystemText", QString::fromUtf8(client.GetSystemInfo())}}};
         }},
        {"uptime",
         [&] {
             result.Records = {{{"UptimeSeconds", client.GetUptime()}}};
         }},
        {"view", [&] { client.View(); }},
        {"sload",
         [&] {
             client.GetLoadAvg();
             result.Records = {RecordFields(client.LoadAvg())};
         }},
        {"vflist",
         [&] {
             client.GetFloppyInfo();
             result.Records = {RecordFields(client.FloppyInfo())};
         }},
        {"vilist",
         [&] {
             client.GetInputDevices();
             result.Records = ListFields(client.InputDevices());
         }},
        {"volist",
         [&] {
             client.GetIoportDevices();
             result.Records = ListFields(client.IoportDevices());
         }},
        {"vplist",
         [&] {
             client.GetPciDevices();
             result.Records = ListFields(client.PciDevices());
         }},
        {"mlist",
         [&] {
             client.GetModules();
             result.Records = ListFields(client.Modules());
         }},
        {"clist",
         [&] {
             client.GetCpuInfo();
             result.Records = ListFields(client.CpuInfo());
         }},
        {"cstat",
         [&] {
             client.GetCpuStat();
             result.Records = ListFields(client.CpuStat());
         }},
        {"cstatp",
         [&] {
             client.GetCpuStatP();
             result.Records = ListFields(client.CpuStatP());
         }},
        {"minfo",
         [&] {
             client.GetMemory();
             result.Records = {RecordFields(client.Memory())};
         }},
        {"dlist",
         [&] {
             client.GetPartitionList();
             result.Records = ListFields(client.PartitionList());
         }},
        {"dfree",
         [&] {
             client.GetPartitionUsage();
             result.Records = ListFields(client.PartitionUsage());
         }},
        {"dstat",
         [&] {
             client.GetPartitionStat();
             result.Records = ListFields(client.PartitionStat());
         }},
        {"dinfo",
         [&] {
             client.GetPartitionInfo();
             result.Records = ListFields(client.Partitions());
         }},
        {"plist",
         [&] {
             client.GetProcesses();
             result.Records = ListFields(client.Processes());
         }},
        {"ndevstat",
         [&] {
             client.GetNetDevStat();
             result.Records = ListFields(client.NetDevStat());
         }},
        {"psignal", [&] { client.SignalProcess(toPid(args.value(0)), arg(1)); }},
        {"pfork", [&] { client.ForkProcess(arg(0)); }},
        {"pnice", [&] { client.NiceProcess(toPid(args.value(0)), arg(1)); }},
        {"ppriority", [&] { client.SetProcessPriority(toPid(args.value(0)), arg(1)); }},
        {"report",
         [&] {
             client.GetReport(arg(0), arg(1), arg(2));
             const TKPmdList& list = client.Report();
             for (int i = 0; i < list.Count(); ++i) {
                 const TKPmd& sample = list[i];
                 const QString stamp = sample.Timestamp.toString(Qt::ISODate);
                 auto add = [&](const QList<TKNamedValues>& rows) {
                     // Copied on purpose, since the rows are const and each needs the sample's
                     // time put in front.
                     for (TKNamedValues row : rows) {
                         row.prepend({QStringLiteral("Timestamp"), stamp});
                         result.Records.append(row);
                     }
                 };
                 std::visit(
                     [&](const auto& records) {
                         // A sample without records still yields a row holding just its time, so
                         // it stays visible in the output. A sample with an empty list adds no
                         // row.
                         if constexpr (std::is_same_v<std::decay_t<decltype(records)>,
                                                      std::monostate>)
                             result.Records.append({{QStringLiteral("Timestamp"), stamp}});
                         else
                             add(ListFields(records));
                     },
                     sample.Records);
             }
         }},
        {"syslog",
         [&] {
             client.GetSysLog(arg(0), arg(1));
             result.Records = ListFields(client.SysLog());
         }},
        {"exist",
         [&] {
             client.Exist(arg(0));
             result.Records = {{{"ExistResult", client.ExistResult()}}};
         }},
        {"getconf",
         [&] {
             // The local file name stays a QString while the other two arguments travel as UTF-8;
             // putconf does the same with its second argument.
             client.GetConf(arg(0), arg(1), args.value(2));
             result.Records = {{{"TransferSize", client.TransferSize()}}};
         }},
        {"putconf", [&] { client.PutConf(arg(0), args.value(1), arg(2)); }},
    };
    try {
        // The word was found in kCommands, so at() succeeds as long as the map has the same words.
        // A row without an entry would throw std::out_of_range, which the handler below does not
        // catch.
        run.at(word)();
    } catch (const Error& e) {
        result.Failed = true;
        result.Error = e.message();
        // Drops one closing line break, so the message fits inside a table title or a JSON field.
        if (result.Error.endsWith(QLatin1String("\r\n")))
            result.Error.chop(2);
    }
    // Read after the handler so that a failed command reports its code too. When toPid throws, the
    // client was not called and this is the code it already held, so judge success by Failed.
    result.Code = client.LastReply().Code;
    return result;
}

// Compact JSON escapes line breaks inside strings, so the result is a single line; the caller adds
// the newline. A command without records gives an empty array, not a missing key.
QByteArray FormatJsonLine(const TKCommandResult& result)
{
    QJsonArray records;
    for (const TKNamedValues& r : result.Records)
        records.append(RecordToJson(r));
    const QJsonObject object{{"command", result.Command},
                             {"code", result.Code},
                             {"failed", result.Failed},
                             {"error", result.Error},
                             {"records", records}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray FormatHostJson(const TKHostItem& host)
{
    // The cast is there because the argument of GroupPath holds a non-const host pointer. Only the
    // fields listed here are written; anything else the host item carries is left out.
    const QJsonObject object{{"path", GroupPath({nullptr, const_cast<TKHostItem*>(&host)})},
                             {"Name", host.Name},
                             {"Description", host.Description},
                             {"Address", host.Address},
                             {"Port", host.Port},
                             {"Username", host.Username}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Path, address:port and user name, separated by TABs and without a closing newline.
QString FormatHostLine(const TKHostItem& host)
{
    return QStringLiteral("%1\t%2:%3\t%4")
        .arg(GroupPath({nullptr, const_cast<TKHostItem*>(&host)}), host.Address)
        .arg(host.Port)
        .arg(host.Username);
}

// Gives a title line, then a header and one line per record, each ending in a newline. Names and
// column count come from the first record.
QString FormatTable(const TKCommandResult& result)
{
    QString out = QStringLiteral("== %1 (code %2)%3\n")
                      .arg(result.Command)
                      .arg(result.Code)
                      .arg(result.Failed ? QStringLiteral(" FAILED: ") + result.Error : QString());
    // Without records there is no first one to take the column names from, so the title stands
    // alone.
    if (result.Records.isEmpty())
        return out;
    // Used for both measuring and printing, so the widths match what is shown. A double gets two
    // decimals, 0.5 becoming "0.50"; list elements are joined by blanks in their default form.
    auto text = [](const QVariant& v) {
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'f', 2);
        if (v.typeId() == QMetaType::QVariantList) {
            QStringList parts;
            for (const QVariant& x : v.toList())
                parts.append(x.toString());
            return parts.join(QLatin1Char(' '));
        }
        return v.toString();
    };
    // Columns as wide as their widest cell; the last column is not padded.
    const TKNamedValues& first = result.Records.first();
    // Starts from the header names, so a column is never narrower than its title: "Name" over
    // "eth0" and "wlan01" starts at 4 and grows to 6.
    QList<qsizetype> widths;
    for (const auto& [name, value] : first)
        widths.append(name.size());
    for (const TKNamedValues& row : result.Records)
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], text(row[i].second).size());
    auto line = [&](const QStringList& cells) {
        QString l;
        // Two blanks separate the columns: "ab" in a column of width 4 is followed by four blanks
        // in all. Leaving the last cell unpadded avoids trailing blanks.
        for (qsizetype i = 0; i < cells.size(); ++i)
            l += i + 1 < cells.size() ? cells[i].leftJustified(widths[i]) + QLatin1String("  ")
                                      : cells[i];
        out += l + QLatin1Char('\n');
    };
    QStringList header;
    for (const auto& [name, value] : first)
        header.append(name);
    line(header);
    for (const TKNamedValues& row : result.Records) {
        QStringList cells;
        for (const auto& [name, value] : row)
            cells.append(text(value));
        line(cells);
    }
    return out;
}

} // namespace korva
