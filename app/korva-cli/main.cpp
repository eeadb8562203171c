// korva-cli: logs in to an agent, runs commands on one connection and prints their records, or
// watches the host, redrawing its state in place.

#include "KCommandRunner.h"
#include "KWatchPoller.h"
#include "KWatchRun.h"
#include "Terminal.h"
#include "config/utHostPolicy.h"
#include "protocol/KClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

using namespace korva;

namespace {

// Reads the command line from left to right into one connection target and a list of command
// lines, then goes one of three ways: list or change a hosts file, watch the host, or log in and
// run the commands one after another on a single connection. Options that act on a process become
// ordinary command lines too, and their positions are remembered so that their results can be told
// in a sentence. A wrong command line ends through usage with code 2 before the prompt for a
// password and before any connection. The hosts file branch returns before a host is contacted.
constexpr const char* kSynopsis = "Usage: korva-cli [OPTIONS] HOST [COMMAND...]\n"
                                  "       korva-cli --watch [--interval SECONDS] [OPTIONS] HOST\n"
                                  "       korva-cli --hosts-file FILE [--json]\n"
                                  "       korva-cli --hosts-file FILE --add-host GROUP NAME "
                                  "USER@ADDRESS[:PORT]\n";

// The login name: $USER, else the account of this process.
QString loginName()
{
    // An unset USER and an empty one look the same here, and both fall through to the account
    // database.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        if (const passwd* pw = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    // Still empty when this process's account has no entry; main then refuses to go on without
    // --user, and helpText leaves the name out.
    return name;
}

// The numbered places are filled in order: batch, port, login name, the two waits and the command
// list. These values come from shared constants and functions, so the text follows them when they
// change. The waits are held in milliseconds and shown in whole seconds.
QString helpText()
{
    const QString user = loginName();
    return QLatin1String(kSynopsis) +
           QStringLiteral(R"(
Logs in to the korva-agent on HOST and runs agent commands on one connection, printing the
records of each as a table (or, with --json, as one JSON object per line). Without a COMMAND it
runs the monitor batch: %1.
With --watch it keeps the connection and shows the host's load, processors, memory, partitions,
network rates and busiest processes, redrawn in place every interval like top; q or Ctrl-C quits.
On a terminal the arrow keys select a process, k sends it a signal, r renices it, / filters the
processes by name, user or PID, P, M and T sort them by CPU, memory or time, and < and > move the
sort to the column on the left or right.
After a lost connection it connects again. Without a terminal it prints a plain snapshot per
poll, with --json one JSON object per poll.

Options:
  --port N            the agent's port (default %2)
  --user NAME         the user to log in as (default: the login name%3)
  --json              JSON lines instead of tables, snapshots or the screen
  --tls               encrypt the connection (TLS) and check the agent's certificate: against
                      --fingerprint, else against the system's certificate authorities and
                      HOST; an agent whose certificate fails the check is refused
  --fingerprint SHA256
                      the SHA-256 fingerprint of the agent's certificate, as korva-agent
                      --make-certificate prints it (implies --tls)
  --timeout SECONDS   the longest wait for the connection and for each reply (default %4 s to
                      connect, %5 s for a reply)
  --signal PID NAME   send the signal NAME (TERM, KILL, HUP, INT, STOP, CONT, ...) to the
                      process PID on HOST, as the agent's [actions] allow the user
  --nice PID VALUE    set the nice value of the process PID on HOST (-20 to 19)
  --watch             watch the host until q, Ctrl-C or a refused login
  --interval SECONDS  the time between two polls of --watch (default 2)
  --count N           end --watch after N polls (default: never)
  --hosts-file FILE   list the hosts of a console hosts file (without passwords) and end
  --add-host GROUP NAME USER@ADDRESS[:PORT]
                      with --hosts-file: add the host NAME to the group GROUP ("A/B" for a
                      subgroup; made when missing) of that file, or update the host of that
                      name there; the password comes from KORVA_PASSWORD; with --tls and
                      --fingerprint the host is encrypted and pinned to that certificate.
                      The file is locked (FILE.lock) while it is changed, so runs at once and
                      a console running meanwhile keep each other's hosts
  -h, --help          print this help and end
  --version           print the version and end

The password comes from the environment variable KORVA_PASSWORD; without it korva-cli asks for
it on the terminal (or reads a line from standard input).

Commands (each COMMAND is one argument: quote a command with parameters):
%6
Exit codes:
  0  every command worked (--watch: ended by q, Ctrl-C or --count)
  1  the connection or the login failed, or a command failed (--signal and --nice: the agent
     refused or could not act, and said why)
  2  the command line is wrong

Examples:
  korva-cli --user admin server1
  korva-cli --user admin server1 sload "syslog /var/log/syslog"
  korva-cli --watch --user admin server1
  korva-cli --user ops --signal 4242 TERM server1
  korva-cli --user admin --fingerprint 3F:A2:...:9C server1
)")
               .arg(MonitorBatch().join(QLatin1Char(' ')))
               .arg(TKClient::kDefaultPort)
               .arg(user.isEmpty() ? QString() : QStringLiteral(", now %1").arg(user))
               .arg(TcpSocket::kDefaultConnectTimeoutMs / 1000)
               .arg(TcpSocket::kDefaultReplyTimeoutMs / 1000)
               .arg(CommandList());
}

// Returns 2 so that a caller can end with "return usage(...)" and main can hand the number on as
// the exit code. It writes to standard error, which keeps the message out of JSON lines or tables
// read from standard output.
int usage(const QString& problem)
{
    std::fprintf(stderr, "korva-cli: %s\n%sTry 'korva-cli --help' for more.\n", qPrintable(problem),
                 kSynopsis);
    return 2;
}

// A positive number of seconds; fails on anything else.
bool seconds(const QString& text, double min, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value >= min && value <= 24 * 3600;
}

} // namespace

// Adds or updates a host in a console hosts file; the file stays readable by its owner only.
static int AddHostToFile(const QString& file, const QString& groupPath, const QString& name,
                         const QString& login, const QString& password, const TKConnectTarget& tls)
{
    // Split at the first "@": "ops@server1:9000" gives the user "ops" and the address
    // "server1:9000", from which the port is cut below. Without an "@" the whole text is the
    // address and the login name of this process is the user.
    const qsizetype at = login.indexOf(u'@');
    QString address = at < 0 ? login : login.mid(at + 1);
    const QString user = at < 0 ? loginName() : login.left(at);
    // Kept when the address names no port.
    int port = 8888;
    if (const qsizetype colon = address.lastIndexOf(u':'); colon >= 0) {
        bool ok = false;
        port = address.mid(colon + 1).toInt(&ok);
        // A colon with nothing after it also ends here, as toInt fails on an empty text.
        if (!ok || port < 1 || port > 65535)
            return usage(QStringLiteral("--add-host: %1 is no port").arg(address.mid(colon + 1)));
        // Cut only after the port is accepted, because the message above still takes its text from
        // behind the colon.
        address.truncate(colon);
    }
    // Empty parts are dropped: "A//B/" gives A and B, while "/" gives an empty list, which is
    // refused below.
    const QStringList groups = groupPath.split(u'/', Qt::SkipEmptyParts);
    // The user can be empty in two ways: a login such as "@server1", or no "@" and no login name
    // found.
    if (name.trimmed().isEmpty() || address.isEmpty() || user.isEmpty() || groups.isEmpty())
        return usage(QStringLiteral("--add-host needs a group, a name and USER@ADDRESS"));
    // Checked before the file is opened, so a missing password changes nothing in it.
    if (password.isEmpty()) {
        std::fprintf(stderr, "korva-cli: --add-host takes the password from KORVA_PASSWORD\n");
        return 2;
    }
    // Set inside the edit and read after it for the message, hence declared outside the callback.
    bool added = false;
    try {
        // Under the file's lock from the read to the write: a console or another korva-cli
        // writing the file meanwhile waits, and neither loses the other's hosts.
        EditHostsFile(file, [&](TKHostGroupItem& root) {
            // Walks down from the root one group name at a time. For "A/B" the pointer goes from
            // the root to A and then to B, and the host is looked for in B.
            TKHostGroupItem* group = &root;
            for (const QString& part : groups) {
                TKHostGroupItem* next = nullptr;
                // The search stops at the first group of that name, so of two groups with the same
                // name the earlier one is used.
                for (int i = 0; i < group->Groups.Count() && !next; ++i)
                    if (group->Groups.Items(i)->Name == part)
                        next = group->Groups.Items(i);
                if (!next) {
                    // A missing step is made on the way, so one call can create a whole path of
                    // groups.
                    next = group->Groups.Add();
                    next->Name = part;
                }
                group = next;
            }
            // Looked up in the last group of the path alone: a host of the same name in another
            // group is left as it is.
            TKHostItem* host = nullptr;
            for (int i = 0; i < group->Hosts.Count() && !host; ++i)
                if (group->Hosts.Items(i)->Name == name)
                    host = group->Hosts.Items(i);
            added = host == nullptr;
            if (added) {
                host = group->Hosts.Add();
                host->Name = name;
            }
            // An update overwrites these fields as a new host fills them. Leaving out --tls on an
            // update therefore passes false and an empty fingerprint, in place of what the host
            // had before.
            host->Address = address;
            host->Port = port;
            host->Username = user;
            host->Password = password;
            SetHostUsesTls(*host, tls.Tls);
            SetHostTlsFingerprint(*host, tls.Fingerprint);
        });
        // Reached only when the edit returned without an Error. The groups are joined again, so
        // "A//B/" is shown as "A/B".
        std::printf("korva-cli: %s %s@%s:%d as \"%s\" in \"%s\" of %s\n",
                    added ? "added" : "updated", qPrintable(user), qPrintable(address), port,
                    qPrintable(name), qPrintable(groups.join(u'/')), qPrintable(file));
    } catch (const Error& e) {
        std::fprintf(stderr, "korva-cli: %s: %s\n", qPrintable(file), qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// The order of the steps carries rules: parse, hosts file branch, checks of the combination,
// default batch, check of each command, password, then watch or run. Moving the password up would
// ask for it before a mistake is reported.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    TKConnectTarget target;
    // Set before parsing, so --user simply replaces it.
    target.User = loginName();
    bool json = false;
    bool watch = false;
    double interval = 2;
    // The interval has a default, so its value cannot tell whether --interval was given. The count
    // needs no such flag, because 0 is refused as an argument.
    bool intervalGiven = false;
    int count = 0;
    QString hostsFile;
    QStringList addHost; // group, name, login
    QStringList commands;
    // The command lines that act on a process (--signal, --nice): said in a sentence.
    QSet<qsizetype> actions;
    // The value of an option: the next argument, never empty.
    auto value = [&](QString& out) {
        // Takes the next argument whatever it looks like, a leading "-" included, and leaves the
        // text empty when none is left.
        out = args.isEmpty() ? QString() : args.takeFirst();
        return !out.isEmpty();
    };
    // An option given twice keeps its last value. --help and --version end the program when they
    // are reached, so a mistake to the left of them is reported first.
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        QString v;
        if (!a.startsWith(QLatin1Char('-'))) {
            // The first word is the host, every further one a command line.
            if (target.Host.isEmpty())
                target.Host = a;
            else
                commands.append(a);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << helpText();
            return 0;
        } else if (a == QLatin1String("--version")) {
            QTextStream(stdout) << "korva-cli " << KORVA_VERSION << '\n';
            return 0;
        } else if (a == QLatin1String("--port")) {
            bool ok = value(v);
            // toInt overwrites ok, but a missing value still fails: the text is then empty, and an
            // empty text is no number.
            target.Port = v.toInt(&ok);
            if (!ok || target.Port <= 0 || target.Port > 65535)
                return usage(QStringLiteral("--port needs a number from 1 to 65535"));
        } else if (a == QLatin1String("--user")) {
            if (!value(v) || v.isEmpty())
                return usage(QStringLiteral("--user needs a name"));
            target.User = v;
        } else if (a == QLatin1String("--timeout")) {
            double s = 0;
            if (!value(v) || !seconds(v, 0.001, s))
                return usage(QStringLiteral("--timeout needs a number of seconds above 0"));
            // One option sets both waits. Rounded to milliseconds: 1.5 seconds become 1500, and
            // the smallest accepted value, 0.001, becomes 1.
            target.ConnectMs = target.ReplyMs = std::max(1, int(std::lround(s * 1000)));
        } else if (a == QLatin1String("--interval")) {
            if (!value(v) || !seconds(v, 0.05, interval))
                return usage(QStringLiteral("--interval needs a number of seconds, 0.05 or more"));
            intervalGiven = true;
        } else if (a == QLatin1String("--count")) {
            bool ok = value(v);
            count = v.toInt(&ok);
            if (!ok || count < 1)
                return usage(QStringLiteral("--count needs a number above 0"));
        } else if (a == QLatin1String("--hosts-file")) {
            if (!value(hostsFile))
                return usage(QStringLiteral("--hosts-file needs a file"));
        } else if (a == QLatin1String("--add-host")) {
            if (args.size() < 3)
                return usage(QStringLiteral("--add-host needs a group, a name and USER@ADDRESS"));
            // The three words are taken as they stand and removed together, so the loop does not
            // read them as a host or as options.
            addHost = args.mid(0, 3);
            args.remove(0, 3);
        } else if (a == QLatin1String("--tls")) {
            target.Tls = true;
        } else if (a == QLatin1String("--fingerprint")) {
            // An absent value and one that NormalizeFingerprint returns empty for both end in the
            // same message.
            target.Fingerprint = value(v) ? NormalizeFingerprint(v) : QString();
            if (target.Fingerprint.isEmpty())
                return usage(QStringLiteral("--fingerprint needs a SHA-256 fingerprint: 64 hex "
                                            "digits, in pairs joined with \":\" or not"));
            target.Tls = true;
        } else if (a == QLatin1String("--signal") || a == QLatin1String("--nice")) {
            const bool signal = a == QLatin1String("--signal");
            // Both words must be there before args[0] or args[1] is touched; the short circuits
            // below rely on this. The nice value is taken here too, so "-5" is not read as an
            // option.
            bool ok = args.size() >= 2;
            const int pid = ok ? args[0].toInt(&ok) : 0;
            if (!ok || pid <= 0 || args[1].isEmpty())
                return usage(signal ? QStringLiteral("--signal needs a PID and a signal name")
                                    : QStringLiteral("--nice needs a PID and a nice value"));
            if (!signal) {
                // The number serves the range check alone; the command carries the text as typed.
                const int nice = args[1].toInt(&ok);
                if (!ok || nice < -20 || nice > 19)
                    return usage(QStringLiteral("--nice needs a nice value from -20 to 19"));
            }
            // The size before the append is the index the new command gets. After "server1 sload",
            // --signal 4242 TERM stores 1 and appends "psignal 4242 TERM" at that place.
            actions.insert(commands.size());
            commands.append(QStringLiteral("%1 %2 %3")
                                .arg(signal ? QLatin1String("psignal") : QLatin1String("ppriority"))
                                .arg(pid)
                                .arg(args[1]));
            args.remove(0, 2);
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--watch")) {
            watch = true;
        } else {
            return usage(QStringLiteral("unknown option %1").arg(a));
        }
    }
    QTextStream out(stdout);
    if (!addHost.isEmpty()) {
        if (hostsFile.isEmpty())
            return usage(QStringLiteral("--add-host needs --hosts-file"));
        // Of the target, the called function uses the TLS switch and the fingerprint; address,
        // port and user come from the login word.
        return AddHostToFile(hostsFile, addHost[0], addHost[1], addHost[2],
                             qEnvironmentVariable("KORVA_PASSWORD"), target);
    }
    if (!hostsFile.isEmpty()) {
        if (!target.Host.isEmpty() || watch)
            return usage(QStringLiteral("--hosts-file takes no host"));
        TKHostGroupItem root;
        try {
            // Turned into an Error so that a missing file is reported and ends with 1 in the same
            // way as one that cannot be loaded.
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
    if (target.Host.isEmpty())
        return usage(QStringLiteral("no host given"));
    if (target.User.isEmpty())
        return usage(QStringLiteral("no user given and no login name found: use --user"));
    // Must stand before the default batch is filled in; after it the list is never empty and
    // --watch would be refused every time. --signal and --nice are refused here as well, since
    // they are commands by now.
    if (watch && !commands.isEmpty())
        return usage(QStringLiteral("--watch runs no commands of its own"));
    if ((count || intervalGiven) && !watch)
        return usage(QStringLiteral("--interval and --count go with --watch"));
    if (commands.isEmpty())
        commands = MonitorBatch();
    // Each line is checked before the first one runs, so a mistake in the third does not leave the
    // first two already carried out.
    for (const QString& c : commands)
        if (const QString problem = CheckCommandLine(c); !problem.isEmpty())
            return usage(problem);

    // An empty variable counts as unset and leads to the prompt.
    target.Password = qEnvironmentVariable("KORVA_PASSWORD");
    if (target.Password.isEmpty())
        target.Password = ReadSecret(
            QStringLiteral("Password for %1 at %2: ").arg(target.User, target.Address()));

    // Fills the options in the order of their declaration; the number of processes shown keeps its
    // default of 10.
    if (watch)
        return RunWatch({target, interval, count, json});

    TKClient client;
    try {
        LoginOrExplain(client, target);
    } catch (const LoginError& e) {
        // With --json a failed login also gets a record on standard output, so a reading program
        // sees the failure and its reply code there.
        if (json)
            out << FormatJsonLine(
                       {QStringLiteral("login"), client.LastReply().Code, true, e.message(), {}})
                << '\n';
        // Sends the buffered record off before the message, which keeps their order when both
        // streams go to one place.
        out.flush();
        std::fprintf(stderr, "korva-cli: %s\n", qPrintable(e.message()));
        return 1;
    }

    // One failed command does not stop the later ones, but it turns the exit code to 1 for the
    // whole run.
    bool allOk = true;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QString& c = commands[i];
        const TKCommandResult result = RunCommandLine(client, c);
        allOk = allOk && !result.Failed;
        // With --json an action gets a record like the others. Without it, an action that failed
        // prints nothing on standard output, and its sentence goes to standard error below.
        if (json)
            out << FormatJsonLine(result) << '\n';
        else if (actions.contains(i) && !result.Failed)
            out << ActionOutcome(result, target.Address()) << '\n';
        else if (!actions.contains(i))
            out << FormatTable(result) << '\n';
        // A refusal is told as the agent said it.
        if (actions.contains(i) && result.Failed && client.Connected())
            std::fprintf(stderr, "korva-cli: %s\n",
                         qPrintable(ActionOutcome(result, target.Address())));
        // Flushed per command, so a slow later command does not hold back the results already
        // there.
        out.flush();
        // The commands after a lost connection could only fail the same way.
        if (!client.Connected()) {
            // An action cut off by the loss is reported here instead of above, where a live
            // connection is required; so it gets one message and not two.
            std::fprintf(stderr, "korva-cli: lost the connection to %s: %s\n",
                         qPrintable(target.Address()), qPrintable(ChannelErrorText(result.Error)));
            return 1;
        }
    }
    return allOk ? 0 : 1;
}
