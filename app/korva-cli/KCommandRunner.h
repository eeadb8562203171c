#pragma once

// Runs agent commands given as text ("syslog /var/log/syslog", "report cstatp 20070301
// 20070315") on a logged-in client and collects their records by name, for korva-cli.

#include "config/KHosts.h"
#include "protocol/KClientCommands.h"

#include <QString>
#include <QStringList>

namespace korva {

struct TKCommandResult {
    QString Command;
    int Code = 0;
    bool Failed = false;
    QString Error;
    QList<TKNamedValues> Records;
};

// Empty when the line names a command korva-cli can run, else why not.
QString CheckCommandLine(const QString& line);
TKCommandResult RunCommandLine(TKClient& client, const QString& line);

QByteArray FormatJsonLine(const TKCommandResult& result);
// What an action on a process ("psignal PID NAME", "ppriority PID VALUE") did on the host at
// address, in a sentence: "process 4242 on host:8888: TERM sent", or the agent's reason for
// not doing it.
QString ActionOutcome(const TKCommandResult& result, const QString& address);
QString FormatTable(const TKCommandResult& result);

// One host of a hosts file, never with its password: a JSON object or an aligned line.
QByteArray FormatHostJson(const TKHostItem& host);
QString FormatHostLine(const TKHostItem& host);

// uptime sload cstatp minfo dinfo ndevstat plist
QStringList MonitorBatch();

// Every command a command line may name, one per line: its usage and what it does.
QString CommandList();

} // namespace korva
