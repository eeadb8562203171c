/*
 * Turns a command code or agent word into a call on a client, and what that call left there into
 * named values for display. A caller looks up an entry, passes its text parameters to Run, which
 * converts them and calls the matching client method, and then passes the same client to Records.
 * The two steps share nothing but the client's stored results, so Records must come after Run and
 * before another command replaces what it reads. Conversion errors are raised before the client
 * method is entered, so nothing has been sent at that point.
 */
#include "KClientCommands.h"

#include <algorithm>
#include <variant>

namespace korva {

namespace {

// Guards each access by position, because Run does not compare the list with MinParams itself. The
// index in the message counts from zero: a psignal given only a PID reports parameter 1 of
// "Process Signal".
QString param(const QStringList& params, int i, TKClientCommand code)
{
    if (i >= params.size())
        throw Error(
            QStringLiteral("Missing parameter %1 of %2").arg(i).arg(ClientCommandText(int(code))));
    return params[i];
}

// For parameters that go to the client as bytes; local file names stay QString and use param
// directly.
QByteArray bytes(const QStringList& params, int i, TKClientCommand code)
{
    return param(params, i, code).toUtf8();
}

// Accepts only text that toInt32 can read into 32 bits; otherwise the error quotes the text as it
// was given.
int intParam(const QStringList& params, int i, TKClientCommand code)
{
    const QString text = param(params, i, code);
    int32_t value = 0;
    // The temporary UTF-8 array lives until the whole condition is evaluated, long enough for the
    // view into it.
    if (!toInt32(view(text.toUtf8()), value))
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// Wraps a single record as a list of one row, so that commands with one result and commands with
// many have the same Records type.
template <typename R> QList<TKNamedValues> one(const R& record)
{
    return {RecordFields(record)};
}

// Every sample of a report as rows that begin with the sample's time stamp.
QList<TKNamedValues> reportRows(const TKClient& c)
{
    QList<TKNamedValues> rows;
    const TKPmdList& list = c.Report();
    for (int i = 0; i < list.Count(); ++i) {
        const TKPmd& sample = list[i];
        const QString stamp = sample.Timestamp.toString(Qt::ISODate);
        // The generic lambda is instantiated for every record type the variant can hold, so a new
        // alternative needs a ListFields overload to compile.
        std::visit(
            [&](const auto& records) {
                // A sample without records still gives one row, holding only its time stamp, so it
                // stays visible in the output. The branch is chosen at compile time, so ListFields
                // is never asked for a monostate.
                if constexpr (std::is_same_v<std::decay_t<decltype(records)>, std::monostate>) {
                    rows.append({{QStringLiteral("Timestamp"), stamp}});
                } else {
                    // The row is a copy because the stamp is put in front of its fields. A sample
                    // with three records gives three rows with the same stamp.
                    for (TKNamedValues row : ListFields(records)) {
                        row.prepend({QStringLiteral("Timestamp"), stamp});
                        rows.append(row);
                    }
                }
            },
            sample.Records);
    }
    return rows;
}

using C = TKClientCommand;
using P = const QStringList&;

// The position of an entry must equal its code, since the lookup by code indexes the array
// directly: Quit is 29 and stands at index 29. Swapping two entries would run the wrong command
// without any error. The lambdas capture nothing, which lets them convert to the plain function
// pointers of the spec.
const TKClientCommandSpec kCommands[kClientCommandCount] = {
    {C::Login, "Login", "auth", 0, 0, "auth", nullptr, nullptr},
    {C::SystemInfo, "System uname", "syst", 0, 0, "syst", [](TKClient& c, P) { c.GetSystemInfo(); },
     [](const TKClient& c) {
         // Reads the last reply rather than a stored result, so any later exchange changes the
         // answer. A code other than 200 or a reply without text gives one row with an empty
         // value, not an empty list.
         const TKReply& reply = c.LastReply();
         const QByteArray text =
             reply.Code == 200 && !reply.Text.isEmpty() ? reply.Text.at(0) : QByteArray();
         return QList<TKNamedValues>{{{"SystemText", QString::fromUtf8(text)}}};
     }},
    {C::Uptime, "Uptime", "uptime", 0, 0, "uptime", [](TKClient& c, P) { c.GetUptime(); },
     [](const TKClient& c) {
         return QList<TKNamedValues>{{{"UptimeSeconds", c.UptimeSeconds()}}};
     }},
    {C::View, "VIEW", "view", 0, 0, "view", [](TKClient& c, P) { c.View(); }, nullptr},
    {C::LoadAvg, "Load Averages", "sload", 0, 0, "sload", [](TKClient& c, P) { c.GetLoadAvg(); },
     [](const TKClient& c) { return one(c.LoadAvg()); }},
    {C::FloppyInfo, "Floppy Devices", "vflist", 0, 0, "vflist",
     [](TKClient& c, P) { c.GetFloppyInfo(); },
     [](const TKClient& c) { return one(c.FloppyInfo()); }},
    {C::InputDevices, "Input Devices", "vilist", 0, 0, "vilist",
     [](TKClient& c, P) { c.GetInputDevices(); },
     [](const TKClient& c) { return ListFields(c.InputDevices()); }},
    {C::IoportDevices, "IO Devices", "volist", 0, 0, "volist",
     [](TKClient& c, P) { c.GetIoportDevices(); },
     [](const TKClient& c) { return ListFields(c.IoportDevices()); }},
    {C::PciDevices, "PCI Devices", "vplist", 0, 0, "vplist",
     [](TKClient& c, P) { c.GetPciDevices(); },
     [](const TKClient& c) { return ListFields(c.PciDevices()); }},
    {C::Modules, "Module Information", "mlist", 0, 0, "mlist",
     [](TKClient& c, P) { c.GetModules(); },
     [](const TKClient& c) { return ListFields(c.Modules()); }},
    {C::CpuInfo, "Cpu Information", "clist", 0, 0, "clist", [](TKClient& c, P) { c.GetCpuInfo(); },
     [](const TKClient& c) { return ListFields(c.CpuInfo()); }},
    {C::CpuStat, "Cpu Stats", "cstat", 0, 0, "cstat", [](TKClient& c, P) { c.GetCpuStat(); },
     [](const TKClient& c) { return ListFields(c.CpuStat()); }},
    {C::CpuStatP, "Cpu Stats Percentage", "cstatp", 0, 0, "cstatp",
     [](TKClient& c, P) { c.GetCpuStatP(); },
     [](const TKClient& c) { return ListFields(c.CpuStatP()); }},
    {C::Memory, "Memory Information", "minfo", 0, 0, "minfo", [](TKClient& c, P) { c.GetMemory(); },
     [](const TKClient& c) { return one(c.Memory()); }},
    {C::PartitionList, "Partition List", "dlist", 0, 0, "dlist",
     [](TKClient& c, P) { c.GetPartitionList(); },
     [](const TKClient& c) { return ListFields(c.PartitionList()); }},
    {C::PartitionUsage, "Partition Usage", "dfree", 0, 0, "dfree",
     [](TKClient& c, P) { c.GetPartitionUsage(); },
     [](const TKClient& c) { return ListFields(c.PartitionUsage()); }},
    {C::PartitionStat, "Partition Stats", "dstat", 0, 0, "dstat",
     [](TKClient& c, P) { c.GetPartitionStat(); },
     [](const TKClient& c) { return ListFields(c.PartitionStat()); }},
    {C::PartitionInfo, "Partition Info", "dinfo", 0, 0, "dinfo",
     [](TKClient& c, P) { c.GetPartitionInfo(); },
     [](const TKClient& c) { return ListFields(c.Partitions()); }},
    {C::Processes, "Process List", "plist", 0, 0, "plist", [](TKClient& c, P) { c.GetProcesses(); },
     [](const TKClient& c) { return ListFields(c.Processes()); }},
    {C::SignalProcess, "Process Signal", "psignal", 2, 2, "psignal PID SIGNAL",
     [](TKClient& c, P p) {
         // Both parameters are converted before the call, so a PID that is not a number fails here
         // and no signal is requested.
         c.SignalProcess(intParam(p, 0, C::SignalProcess), bytes(p, 1, C::SignalProcess));
     },
     nullptr},
    {C::ForkProcess, "Run Process", "pfork", 1, -1, "pfork PROGRAM [ARGUMENTS]",
     [](TKClient& c, P p) { c.ForkProcess(bytes(p, 0, C::ForkProcess)); }, nullptr},
    {C::NiceProcess, "Renice Process", "pnice", 2, 2, "pnice PID VALUE",
     [](TKClient& c, P p) {
         c.NiceProcess(intParam(p, 0, C::NiceProcess), bytes(p, 1, C::NiceProcess));
     },
     nullptr},
    {C::ProcessPriority, "Process Priority", "ppriority", 2, 2, "ppriority PID VALUE",
     [](TKClient& c, P p) {
         c.SetProcessPriority(intParam(p, 0, C::ProcessPriority), bytes(p, 1, C::ProcessPriority));
     },
     nullptr},
    {C::NetDevStat, "Network Devices Stats", "ndevstat", 0, 0, "ndevstat",
     [](TKClient& c, P) { c.GetNetDevStat(); },
     [](const TKClient& c) { return ListFields(c.NetDevStat()); }},
    {C::Report, "Reporting", "report", 3, 3, "report KIND FROM TO",
     [](TKClient& c, P p) {
         c.GetReport(bytes(p, 0, C::Report), bytes(p, 1, C::Report), bytes(p, 2, C::Report));
     },
     reportRows},
    {C::SysLog, "Sys Log", "syslog", 1, -1, "syslog FILE [RESUME TEXT]",
     [](TKClient& c, P p) { c.GetSysLog(bytes(p, 0, C::SysLog), bytes(p, 1, C::SysLog)); },
     [](const TKClient& c) { return ListFields(c.SysLog()); }},
    {C::Exist, "Check exist", "exist", 1, -1, "exist PATH",
     [](TKClient& c, P p) { c.Exist(bytes(p, 0, C::Exist)); },
     [](const TKClient& c) {
         return QList<TKNamedValues>{{{"ExistResult", c.ExistResult()}}};
     }},
    {C::GetConf, "Download", "getconf", 3, 3, "getconf NAME ARGUMENT LOCALFILE",
     [](TKClient& c, P p) {
         // The local file is the last parameter here but the second one in putconf; each entry
         // follows the argument order of its client method.
         c.GetConf(bytes(p, 0, C::GetConf), bytes(p, 1, C::GetConf), param(p, 2, C::GetConf));
     },
     [](const TKClient& c) {
         return QList<TKNamedValues>{{{"TransferSize", c.TransferSize()}}};
     }},
    {C::PutConf, "Upload", "putconf", 3, 3, "putconf NAME LOCALFILE ARGUMENT",
     [](TKClient& c, P p) {
         c.PutConf(bytes(p, 0, C::PutConf), param(p, 1, C::PutConf), bytes(p, 2, C::PutConf));
     },
     nullptr},
    {C::Quit, "Quit", "quit", 0, 0, "quit", nullptr, nullptr},
    {C::ProcessCommandLines, "Process Command Lines", "pcmdline", 0, 2000, "pcmdline [PID ...]",
     [](TKClient& c, P p) {
         // Without parameters the list stays empty, which asks for all processes. One bad PID
         // fails the whole command before it is sent.
         QList<int32_t> pids;
         for (int i = 0; i < p.size(); ++i)
             pids.append(intParam(p, i, C::ProcessCommandLines));
         c.GetCommandLines(pids);
     },
     [](const TKClient& c) {
         const TKCommandLines& lines = c.CommandLines();
         QList<int32_t> pids = lines.Lines.keys();
         // Sorted so that rows come in ascending PID order, whatever order the keys are returned
         // in.
         std::sort(pids.begin(), pids.end());
         QList<TKNamedValues> rows;
         for (const int32_t pid : pids)
             rows.append({{"Pid", pid}, {"CommandLine", lines.Lines.value(pid)}});
         return rows;
     }},
};

} // namespace

// Takes a plain int so that unchecked codes can be passed: 30 gives the last entry, while -1 and
// 31 give null. The pointer refers to the static table, so callers never free it.
const TKClientCommandSpec* ClientCommandSpec(int code)
{
    return code >= 0 && code < kClientCommandCount ? &kCommands[code] : nullptr;
}

// Compares the agent word exactly, case included, and not the display text: "auth" finds the
// login, "Login" finds nothing.
const TKClientCommandSpec* ClientCommandSpec(const QString& word)
{
    for (const TKClientCommandSpec& c : kCommands)
        if (word == QLatin1String(c.Word))
            return &c;
    return nullptr;
}

// Builds on the lookup by code, so a code outside the table is harmless here and param can use it
// while composing its error.
QString ClientCommandText(int code)
{
    const TKClientCommandSpec* spec = ClientCommandSpec(code);
    return spec ? QLatin1String(spec->Text) : QString();
}

} // namespace korva
