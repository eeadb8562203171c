#pragma once

// Logging in with messages that say what failed, and the polls of korva-cli --watch on one
// connection that is made again when it is lost.

#include "KWatchModel.h"

#include "platform/Error.h"
#include "protocol/KClient.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <mutex>

namespace korva {

struct TKConnectTarget {
    QString Host;
    int Port = TKClient::kDefaultPort;
    QString User;
    QString Password;
    int ConnectMs = TcpSocket::kDefaultConnectTimeoutMs;
    int ReplyMs = TcpSocket::kDefaultReplyTimeoutMs;
    bool Tls = false;    // encrypt, and check the agent's certificate
    QString Fingerprint; // the agent certificate's SHA-256 fingerprint; empty: the authorities'

    QString Address() const { return QStringLiteral("%1:%2").arg(Host).arg(Port); }
};

enum class TKLoginProblem : uint8_t {
    Connect,   // no connection: refused, unreachable, unknown host, turned away by the agent
    Refused,   // the agent answered the login with a refusal
    Untrusted, // the encryption was refused: the certificate, or TLS offered or required
    Timeout,   // a deadline passed
};

class LoginError : public Error {
public:
    LoginError(TKLoginProblem problem, QString message)
        : Error(std::move(message)), m_problem(problem)
    {
    }
    TKLoginProblem problem() const { return m_problem; }

private:
    TKLoginProblem m_problem;
};

// The channel's text of a failure as one readable line: "No answer from ..." in lower case,
// "Socket Error # 113\nNo route to host" as "No route to host", no full stop at the end.
QString ChannelErrorText(const QString& message);

// Logs client in to the target; raises LoginError saying "cannot connect to HOST:PORT: ...",
// "login as USER at HOST:PORT refused: ..." or "no answer from HOST:PORT within N s".
// client must be new: its greeting tells whether the agent turned the connection away.
void LoginOrExplain(TKClient& client, const TKConnectTarget& target);

struct TKPollResult {
    bool Ok = false;
    TKWatchSample Sample;
    QString Message;          // what went wrong, or that the connection was made again
    bool Reconnected = false; // the poll needed a new connection, which was made
    bool Fatal = false;       // polling again will not help: the login or certificate was refused
};

// The polls run on one thread; Abort may come from any other.
class TKWatchPoller {
public:
    explicit TKWatchPoller(TKConnectTarget target);
    ~TKWatchPoller();

    // The first login: raises LoginError.
    void Connect();
    // Polls uptime, load, processors, memory, partitions, interfaces, processes and their full
    // command lines (where the agent has them), logging in again first when the connection was
    // lost.
    TKPollResult Poll();
    // Runs an action on a process ("psignal PID NAME", "ppriority PID VALUE") on the polling
    // thread's connection; false with the agent's reason when it was refused or failed. The
    // message says what happened either way.
    bool Act(const QString& line, QString& message);
    // Makes a blocked exchange fail at once and every later one too.
    void Abort();
    bool Aborted() const;

    const TKConnectTarget& Target() const { return m_target; }

private:
    void login();

    TKConnectTarget m_target;
    mutable std::mutex m_mutex; // guards m_client's replacement and m_aborted against Abort
    std::unique_ptr<TKClient> m_client;
    bool m_aborted = false;
    // The agent of this connection answered pcmdline as an unknown command: not asked again.
    bool m_noCommandLines = false;
    QElapsedTimer m_clock;
};

} // namespace korva
