#pragma once

// The commands of the agent channel in one table: each command's code, display text, agent
// word, parameters, the call that runs it on a client and the records it leaves there. The
// command worker and korva-cli both run commands from this table.

#include "protocol/KClient.h"
#include "protocol/KRecordFields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korva {

enum class TKClientCommand : uint8_t {
    Login = 0,
    SystemInfo,
    Uptime,
    View,
    LoadAvg,
    FloppyInfo,
    InputDevices,
    IoportDevices,
    PciDevices,
    Modules,
    CpuInfo,
    CpuStat,
    CpuStatP,
    Memory,
    PartitionList,
    PartitionUsage,
    PartitionStat,
    PartitionInfo,
    Processes,
    SignalProcess,
    ForkProcess,
    NiceProcess,
    ProcessPriority,
    NetDevStat,
    Report,
    SysLog,
    Exist,
    GetConf,
    PutConf,
    Quit = 29,
    // Newer than the rest: codes stay as they were.
    ProcessCommandLines = 30,
};
constexpr int kClientCommandCount = 31;

struct TKClientCommandItem {
    TKClientCommand Command = TKClientCommand::Quit;
    bool Failed = false;
    QStringList Params;
};
using TKClientCommandItems = QList<TKClientCommandItem>;

struct TKClientCommandSpec {
    TKClientCommand Code;
    const char* Text; // "Login", "System uname", ...
    const char* Word; // the agent's command word
    int MinParams;
    int MaxParams;     // -1: after MinParams - 1 words, the rest of a command line is one
    const char* Usage; // a command line with its parameters, for korva-cli
    // Runs the command with its parameters; null for the login and quit, which change the
    // connection and are run by their callers.
    void (*Run)(TKClient& client, const QStringList& params);
    // The records the command left in the client, as named values; null when it leaves none.
    QList<TKNamedValues> (*Records)(const TKClient& client);
};

// The entry of a code or agent word; null when there is none.
const TKClientCommandSpec* ClientCommandSpec(int code);
const TKClientCommandSpec* ClientCommandSpec(const QString& word);
// "Login", "System uname", ... "Quit"; empty for an unknown code.
QString ClientCommandText(int code);

} // namespace korva
