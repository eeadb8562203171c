/*
 * Turns a line of text into an agent command, runs it on a client and formats what came back. The
 * command table gives each word its parameter limits and its Run and Records functions; checking,
 * running and the help list all work from it. RunCommandLine checks the line, sends the command
 * and gathers code, error and records in one result, which the formatters turn into JSON, a table
 * or a sentence. Host entries are formatted separately and need no client.
 */
#include "KCommandRunner.h"

#include "config/utHostPolicy.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korva {

namespace {

// The commands a command line may name: every one but the login and the quit, which korva-cli
// runs itself.
const TKClientCommandSpec* find(const QString& word)
{
    // An entry without a Run function counts as unknown, so callers that get a pointer may call
    // Run without testing it.
    const TKClientCommandSpec* c = ClientCommandSpec(word);
    return c && c->Run ? c : nullptr;
}

// Splits at blanks; with a rest argument, everything after the first MinParams - 1 words (and
// the blank after them) stays one argument. syslog always has its resume text, maybe empty.
QStringList arguments(const TKClientCommandSpec& c, const QString& line)
{
    const QString text = line.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
    // A MaxParams of zero or more means plain words: repeated blanks make no empty arguments, so
    // "12  34" gives two. A negative one marks a rest argument, whose inner blanks are kept.
    if (c.MaxParams >= 0)
        return rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // No arguments at all rather than one empty one, so the count compared with MinParams is 0.
    if (rest.isEmpty())
        return {};
    if (c.Code != TKClientCommand::SysLog)
        return {rest};
    // "/var/log/syslog" gives that path and an empty text; "/var/log/syslog Mar 1 cron" gives the
    // path and "Mar 1 cron".
    const qsizetype second = rest.indexOf(QLatin1Char(' '));
    return second < 0 ? QStringList{rest, QString()}
                      : QStringList{rest.left(second), rest.mid(second + 1)};
}

// What each command does, in a line; a command without one shows the table's display text.
const char* description(const TKClientCommandSpec& c)
{
    // Keyed by the table's command word. A '\n' inside a text starts a continuation line, which
    // CommandList indents.
    static const std::pair<const char*, const char*> kDescriptions[] = {
        {"syst", "the system: kernel, host name, release, version, machine"},
        {"uptime", "seconds since the host started"},
        {"view", "asks the agent for an answer and nothing else"},
        {"sload", "load averages over 1, 5 and 15 minutes"},
        {"vflist", "floppy drives"},
        {"vilist", "input devices"},
        {"volist", "I/O port ranges"},
        {"vplist", "PCI devices"},
        {"mlist", "loaded kernel modules"},
        {"clist", "the processors, as /proc/cpuinfo describes them"},
        {"cstat", "time counters per processor since the host started"},
        {"cstatp", "processor use in percent since the previous cstatp, in all and each"},
        {"minfo", "memory and swap: 22 values in kB"},
        {"dlist", "the partitions the kernel knows"},
        {"dfree", "space per mounted file system"},
        {"dstat", "input and output counters per disk"},
        {"dinfo", "mounted file systems: space and input and output counters"},
        {"plist", "the processes with their processor and memory use"},
        {"pcmdline", "the full command lines of the processes PID, or of all"},
        {"psignal", "sends SIGNAL, a number or HUP INT QUIT KILL TERM USR1 USR2 STOP CONT"},
        {"pfork", "starts a program on the host"},
        {"pnice", "adds VALUE to a process's nice value"},
        {"ppriority", "sets a process's nice value"},
        {"ndevstat", "received and sent counters per network interface"},
        {"report", "the history the agent recorded of KIND (sload cstatp minfo dinfo\n"
                   "ndevstat plist) from FROM to TO, days as yyyymmdd"},
        {"syslog", "the lines of a log file after the line RESUME TEXT, else its last\n100 lines"},
        {"exist", "whether a path exists on the host"},
        {"getconf", "downloads a file of the agent's configuration folder"},
        {"putconf", "uploads a file to the agent's configuration folder"},
    };
    for (const auto& [word, text] : kDescriptions)
        if (qstrcmp(word, c.Word) == 0)
            return text;
    return c.Text;
}

} // namespace

QString CommandList()
{
    QString out;
    for (int code = 0; code < kClientCommandCount; ++code) {
        const TKClientCommandSpec* c = ClientCommandSpec(code);
        if (!c || !c->Run)
            continue;
        // "  usage   description", a long usage on a line of its own; continuation lines of the
        // description under its start.
        constexpr int kColumn = 24;
        // The two extra blanks match the two that precede each usage, so descriptions start at
        // column 26 in either layout.
        const QString indent(kColumn + 2, QLatin1Char(' '));
        const QString usage = QLatin1String(c->Usage);
        // A usage of 23 characters is padded to 24 and keeps one blank before the description; one
        // of 24 would touch it and so gets its own line.
        out += QStringLiteral("  ") +
               (usage.size() < kColumn ? usage.leftJustified(kColumn)
                                       : usage + QLatin1Char('\n') + indent) +
               QString::fromUtf8(description(*c))
                   .replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) +
               QLatin1Char('\n');
    }
    return out;
}

QStringList MonitorBatch()
{
    return {QStringLiteral("uptime"), QStringLiteral("sload"), QStringLiteral("cstatp"),
            QStringLiteral("minfo"),  QStringLiteral("dinfo"), QStringLiteral("ndevstat"),
            QStringLiteral("plist")};
}

QString CheckCommandLine(const QString& line)
{
    const QString word = line.trimmed().section(QLatin1Char(' '), 0, 0);
    const TKClientCommandSpec* c = find(word);
    // For a blank line there is no word to name, so the line is quoted as it was given.
    if (!c)
        return QStringLiteral("unknown command: %1").arg(word.isEmpty() ? line : word);
    const int n = int(arguments(*c, line).size());
    // The upper limit is skipped for commands with a rest argument, whose MaxParams is negative.
    if (n < c->MinParams || (c->MaxParams >= 0 && n > c->MaxParams))
        return QStringLiteral("usage: %1").arg(QLatin1String(c->Usage));
    return {};
}

TKCommandResult RunCommandLine(TKClient& client, const QString& line)
{
    TKCommandResult result;
    result.Command = line.trimmed();
    const TKClientCommandSpec* c = find(result.Command.section(QLatin1Char(' '), 0, 0));
    // Checks again on its own, so callers may pass an unchecked line. A refused line never reaches
    // the client, and its Code stays 0. Testing c as well guards the uses of it below.
    if (const QString problem = CheckCommandLine(line); !c || !problem.isEmpty()) {
        result.Failed = true;
        result.Error = problem;
        return result;
    }
    try {
        // Run has to come first, as Records reads from the client what the command left there.
        // Commands without a Records function leave the list empty.
        c->Run(client, arguments(*c, line));
        if (c->Records)
            result.Records = c->Records(client);
    } catch (const Error& e) {
        // An Error becomes part of the result, so a caller running several commands can go on with
        // the next; other exceptions pass through.
        result.Failed = true;
        result.Error = e.message();
        // Drops one line end, so that the message can be printed inside a line.
        if (result.Error.endsWith(QLatin1String("\r\n")))
            result.Error.chop(2);
    }
    // Read after failures too, so the result carries the client's last reply code beside the error
    // text.
    result.Code = client.LastReply().Code;
    return result;
}

QString ActionOutcome(const TKCommandResult& result, const QString& address)
{
    // Reads the words by position: command, process id, value. value() yields an empty string for
    // a missing word where indexing would be out of range.
    const QStringList words = result.Command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString process = QStringLiteral("process %1 on %2: ").arg(words.value(1), address);
    // An error of several lines is joined into one sentence: "a\r\nb\r\n" becomes "a; b".
    if (result.Failed)
        return process + result.Error.trimmed().replace(QLatin1String("\r\n"), QLatin1String("; "));
    if (words.value(0) == QLatin1String("psignal"))
        return process + QStringLiteral("%1 sent").arg(words.value(2));
    // Reached for any word but psignal, so pass only commands that set a nice value: "ppriority
    // 4242 5" reads "nice value set to 5".
    return process + QStringLiteral("nice value set to %1").arg(words.value(2));
}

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
    // The compact form has no line breaks, and those inside strings are escaped, so a result is
    // one line. The caller adds the newline.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray FormatHostJson(const TKHostItem& host)
{
    // GroupPath takes a non-const host pointer, hence the cast; the null goes in the place before
    // the host.
    const QJsonObject object{{"path", GroupPath({nullptr, const_cast<TKHostItem*>(&host)})},
                             {"Name", host.Name},
                             {"Description", host.Description},
                             {"Address", host.Address},
                             {"Port", host.Port},
                             {"Username", host.Username}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString FormatHostLine(const TKHostItem& host)
{
    return QStringLiteral("%1\t%2:%3\t%4")
        .arg(GroupPath({nullptr, const_cast<TKHostItem*>(&host)}), host.Address)
        .arg(host.Port)
        .arg(host.Username);
}

QString FormatTable(const TKCommandResult& result)
{
    // The heading is written even for a failed command or one without records, so each command
    // leaves a trace in the output.
    QString out = QStringLiteral("== %1 (code %2)%3\n")
                      .arg(result.Command)
                      .arg(result.Code)
                      .arg(result.Failed ? QStringLiteral(" FAILED: ") + result.Error : QString());
    if (result.Records.isEmpty())
        return out;
    // Used both for measuring and for printing, so widths match the cells. Doubles get two
    // decimals, 0.5 becoming "0.50", and lists are joined with blanks.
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
    QList<qsizetype> widths;
    for (const auto& [name, value] : first)
        widths.append(name.size());
    // Widths start at the length of the names and grow with the cells: a column "load" holding
    // "12.50" goes from 4 to 5. The second bound keeps a longer row from indexing past the widths.
    for (const TKNamedValues& row : result.Records)
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], text(row[i].second).size());
    // Pads each cell but the last to its width and adds two blanks, which keeps neighbouring
    // columns apart even when a cell fills its column.
    auto line = [&](const QStringList& cells) {
        QString l;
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
