// korva-cli: logs in to an agent, runs commands on one connection and prints their records.

#include "KCommandRunner.h"
#include "Terminal.h"
#include "config/utHostPolicy.h"
#include "protocol/KClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace korva;

namespace {

int usage(const QString& problem = QString())
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "korva-cli: %s\n", qPrintable(problem));
    std::fprintf(stderr, "Usage: korva-cli [--port N] [--user U] [--json] HOST [COMMAND...]\n"
                         "       korva-cli --hosts-file FILE [--json]\n"
                         "  Each COMMAND is one command line, e.g. \"syslog /var/log/syslog\".\n"
                         "  Default: uptime sload cstatp minfo dinfo ndevstat plist\n"
                         "  The password comes from KORVA_PASSWORD or is asked for.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int port = TKClient::kDefaultPort;
    QString user = qEnvironmentVariable("USER");
    bool json = false;
    QString host;
    QString hostsFile;
    QStringList commands;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--port") && !args.isEmpty()) {
            bool ok = false;
            port = args.takeFirst().toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                return usage(QStringLiteral("bad port"));
        } else if (a == QLatin1String("--user") && !args.isEmpty()) {
            user = args.takeFirst();
        } else if (a == QLatin1String("--hosts-file") && !args.isEmpty()) {
            hostsFile = args.takeFirst();
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage();
            return 0;
        } else if (a.startsWith(QLatin1String("--")) && host.isEmpty()) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (host.isEmpty()) {
            host = a;
        } else {
            commands.append(a);
        }
    }
    QTextStream out(stdout);
    if (!hostsFile.isEmpty()) {
        if (!host.isEmpty())
            return usage(QStringLiteral("--hosts-file takes no host"));
        TKHostGroupItem root;
        try {
            if (!QFile::exists(hostsFile))
                throw Error(QStringLiteral("no such file"));
            root.LoadFromFile(hostsFile);
        } catch (const Error& e) {
            std::fprintf(stderr, "korva-cli: %s: %s\n", qPrintable(hostsFile),
                         qPrintable(e.message()));
            return 1;
        }
        for (const TKHostItem* h : AllHosts(&root))
            out << (json ? QString::fromUtf8(FormatHostJson(*h)) : FormatHostLine(*h)) << '\n';
        return 0;
    }
    if (host.isEmpty())
        return usage(QStringLiteral("no host given"));
    if (commands.isEmpty())
        commands = MonitorBatch();
    for (const QString& c : commands)
        if (const QString problem = CheckCommandLine(c); !problem.isEmpty())
            return usage(problem);

    QString password = qEnvironmentVariable("KORVA_PASSWORD");
    if (password.isEmpty())
        password = ReadSecret(QStringLiteral("Password for %1@%2: ").arg(user, host));

    TKClient client;
    client.SetHost(host);
    client.SetPort(port);
    try {
        client.Login(user, password);
    } catch (const Error& e) {
        TKCommandResult login{
            QStringLiteral("login"), client.LastReply().Code, true, e.message().trimmed(), {}};
        if (json)
            out << FormatJsonLine(login) << '\n';
        else
            std::fprintf(stderr, "korva-cli: login to %s:%d failed: %s\n", qPrintable(host), port,
                         qPrintable(login.Error));
        return 1;
    }

    bool allOk = true;
    for (const QString& c : commands) {
        const TKCommandResult result = RunCommandLine(client, c);
        allOk = allOk && !result.Failed;
        if (json)
            out << FormatJsonLine(result) << '\n';
        else
            out << FormatTable(result) << '\n';
        out.flush();
    }
    return allOk ? 0 : 1;
}
