/*
 * Turns login and transport failures into one-line messages and gathers the records of a poll over
 * a connection kept between polls. Connect makes the first login; Poll reuses that client, logging
 * in with a new one when it is gone, and runs its commands in a fixed order, collecting refusals
 * as it goes. Act borrows the same client between polls. Poll and Act belong on one thread while
 * Abort may come from another, so the client's replacement and the stop flag share a mutex.
 */
#include "KWatchPoller.h"

#include <QDateTime>

#include <cctype>
#include <functional>
#include <utility>

namespace korva {

// Works by successive edits whose order matters: the whole-text comparison must come before the
// full stops are cut, as it expects one at the end. Empty text comes out empty.
QString ChannelErrorText(const QString& message)
{
    QString text = message.trimmed();
    // "Socket Error # N" on a line of its own says nothing the system's text does not.
    if (text.startsWith(QLatin1String("Socket Error #")) && text.contains(QLatin1Char('\n')))
        text = text.section(QLatin1Char('\n'), 1).trimmed();
    // The pair goes first: replacing the bare newline first would leave a stray carriage return
    // before the semicolon.
    text.replace(QLatin1String("\r\n"), QLatin1String("; "));
    text.replace(QLatin1Char('\n'), QLatin1String("; "));
    if (text == QLatin1String("Connection Closed Gracefully."))
        text = QStringLiteral("closed by the agent");
    // LoginOrExplain recognises a timeout by this lower-case beginning, so the two must change
    // together.
    if (text.startsWith(QLatin1String("No answer from ")))
        text[0] = QLatin1Char('n');
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Maps what the login throws to a TKLoginProblem. Poll decides from that value whether another try
// is worthwhile, so the choice made in each handler matters beyond the wording.
void LoginOrExplain(TKClient& client, const TKConnectTarget& target)
{
    client.SetHost(target.Host);
    client.SetPort(target.Port);
    client.SetTimeouts(target.ConnectMs, target.ReplyMs);
    TlsPolicy tls;
    tls.enabled = target.Tls;
    tls.pinnedFingerprint = target.Fingerprint;
    client.SetTls(tls);
    try {
        client.Login(target.User, target.Password);
    } catch (const TlsError& e) {
        QString text = ChannelErrorText(e.message());
        // Nothing pinned and no authority vouching: say how to pin it once checked.
        if (target.Fingerprint.isEmpty() && !e.fingerprint().isEmpty())
            text += QStringLiteral("; if that is the agent's certificate, pass --fingerprint %1")
                        .arg(e.fingerprint());
        throw LoginError(TKLoginProblem::Untrusted,
                         QStringLiteral("cannot connect to %1: %2").arg(target.Address(), text));
    } catch (const ReplyError& e) {
        throw LoginError(TKLoginProblem::Refused,
                         QStringLiteral("login as %1 at %2 refused: %3")
                             .arg(target.User, target.Address(), ChannelErrorText(e.message())));
    } catch (const Error& e) {
        const QString text = ChannelErrorText(e.message());
        if (text.startsWith(QLatin1String("no answer from ")))
            throw LoginError(TKLoginProblem::Timeout, text);
        // An agent that will not serve this connection greets with an error code and hangs up.
        const QByteArray greeting = client.Greeting().trimmed();
        // At least three characters are needed before the digits are read: "421 busy" counts as
        // turned away, "220 ready" does not. The uchar cast is there because std::isdigit is
        // undefined for negative values.
        if (greeting.size() >= 3 && (greeting[0] == '4' || greeting[0] == '5') &&
            std::isdigit(uchar(greeting[1])) && std::isdigit(uchar(greeting[2])))
            throw LoginError(TKLoginProblem::Connect,
                             QStringLiteral("cannot connect to %1: the agent turned it away: %2")
                                 .arg(target.Address(), QString::fromUtf8(greeting)));
        throw LoginError(TKLoginProblem::Connect,
                         QStringLiteral("cannot connect to %1: %2").arg(target.Address(), text));
    }
}

TKWatchPoller::TKWatchPoller(TKConnectTarget target) : m_target(std::move(target))
{
    m_clock.start();
}

TKWatchPoller::~TKWatchPoller() = default;

void TKWatchPoller::Abort()
{
    // Held across the client's Abort, so that login cannot swap the client out and destroy it
    // meanwhile. The flag is never cleared: later logins fail with "stopped".
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    if (m_client)
        m_client->Abort();
}

bool TKWatchPoller::Aborted() const
{
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

void TKWatchPoller::login()
{
    // A new client for every attempt, so its greeting is this connection's.
    auto fresh = std::make_unique<TKClient>();
    {
        // Checking the flag and installing the client under one lock leaves no gap: an earlier
        // Abort is seen here, a later one finds the new client.
        std::lock_guard lock(m_mutex);
        if (m_aborted)
            throw LoginError(TKLoginProblem::Connect, QStringLiteral("stopped"));
        std::swap(m_client, fresh);
    }
    // The swap left the old client here; it is destroyed after the lock is released, so that Abort
    // need not wait for it. The login below runs unlocked too, or Abort could not interrupt it.
    fresh.reset();
    m_noCommandLines = false; // perhaps another agent now
    LoginOrExplain(*m_client, m_target);
}

void TKWatchPoller::Connect()
{
    login();
}

TKPollResult TKWatchPoller::Poll()
{
    TKPollResult result;
    if (!m_client || !m_client->Connected()) {
        try {
            login();
        } catch (const LoginError& e) {
            result.Message = e.message();
            // A refused login or certificate would be refused again, while an unreachable agent or
            // a missed deadline may pass.
            result.Fatal =
                e.problem() == TKLoginProblem::Refused || e.problem() == TKLoginProblem::Untrusted;
            return result;
        }
        result.Reconnected = true;
        result.Message = QStringLiteral("connected again to %1").arg(m_target.Address());
    }

    TKClient& c = *m_client;
    TKWatchSample& s = result.Sample;
    s.SystemText = c.SystemText();
    // The words only label errors. A step that throws before its assignment leaves the field at
    // its default, such as -1 for the uptime, and the next steps still run unless the connection
    // is lost.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"uptime", [&] { s.UptimeSeconds = c.GetUptime(); }},
        {"sload",
         [&] {
             c.GetLoadAvg();
             s.Load = c.LoadAvg();
         }},
        {"cstatp",
         [&] {
             c.GetCpuStatP();
             s.Cpu = c.CpuStatP();
         }},
        {"minfo",
         [&] {
             c.GetMemory();
             s.Memory = c.Memory();
         }},
        {"dinfo",
         [&] {
             c.GetPartitionInfo();
             s.Partitions = c.Partitions();
         }},
        {"ndevstat",
         [&] {
             c.GetNetDevStat();
             // The rates divide by the time between the samples of the counters.
             s.AtMs = m_clock.elapsed();
             s.Interfaces = c.NetDevStat();
         }},
        {"plist",
         [&] {
             c.GetProcesses();
             s.Processes = c.Processes();
         }},
        {"pcmdline",
         [&] {
             if (m_noCommandLines)
                 return;
             c.GetCommandLines();
             s.CommandLines = c.CommandLines();
             // An older agent: the command names it is, quietly, until the next login.
             m_noCommandLines = !s.CommandLines.Known;
         }},
    };
    // A fallback for when ndevstat fails; that step overwrites it with the moment its counters
    // arrived.
    s.AtMs = m_clock.elapsed();
    for (const auto& [word, step] : steps) {
        try {
            step();
        } catch (const ReplyError& e) {
            // The agent refused the command; the connection is as good as before.
            s.Errors.append(
                QStringLiteral("%1: %2").arg(QLatin1String(word), ChannelErrorText(e.message())));
        } catch (const Error& e) {
            const QString text = ChannelErrorText(e.message());
            // A reset connection may still look open: ask the socket.
            if (!c.Connected() || !c.CheckConnection()) {
                // The connection just lost may be one this same poll made, so Reconnected is taken
                // back. Fatal stays false, which tells the caller to poll again.
                result.Ok = false;
                result.Reconnected = false;
                result.Message =
                    QStringLiteral("lost the connection to %1: %2").arg(m_target.Address(), text);
                return result;
            }
            s.Errors.append(QStringLiteral("%1: %2").arg(QLatin1String(word), text));
        }
    }
    s.WallMs = QDateTime::currentMSecsSinceEpoch();
    // Ok says that the connection held, not that the commands succeeded; those that failed are in
    // Errors.
    result.Ok = true;
    return result;
}

bool TKWatchPoller::Act(const QString& line, QString& message)
{
    // "psignal 4242 TERM" gives pid 4242 and value TERM. A missing word reads as an empty string,
    // and a first word other than psignal sets the nice value.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool signal = words.value(0) == QLatin1String("psignal");
    const int pid = words.value(1).toInt();
    const QString value = words.value(2);
    // Does not log in itself; the next Poll does that.
    if (!m_client || !m_client->Connected()) {
        message =
            QStringLiteral("process %1: not connected to %2").arg(pid).arg(m_target.Address());
        return false;
    }
    try {
        if (signal)
            m_client->SignalProcess(pid, value.toUtf8());
        else
            m_client->SetProcessPriority(pid, value.toUtf8());
    } catch (const ReplyError& e) {
        // The agent's own words: why it would not, or could not.
        message = QStringLiteral("process %1: %2").arg(pid).arg(e.message().trimmed());
        return false;
    } catch (const Error& e) {
        message = QStringLiteral("process %1: %2").arg(pid).arg(ChannelErrorText(e.message()));
        return false;
    }
    message = signal ? QStringLiteral("process %1: %2 sent").arg(pid).arg(value)
                     : QStringLiteral("process %1: nice value set to %2").arg(pid).arg(value);
    return true;
}

} // namespace korva
