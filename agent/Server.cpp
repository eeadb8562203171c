#include "Server.h"

#include "Password.h"
#include "Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace korva::agent {

namespace {

enum class Tls {
    Plain,
    Starting,  // "220 Ready to start TLS" is on its way; nothing more is read in plain
    Handshake, // SSL_accept runs
    Active,
};

constexpr ssize_t kWouldBlock = -1;
constexpr ssize_t kGone = -2;

} // namespace

struct Server::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    Tls tls = Tls::Plain;
    bool tlsFailed = false; // after a fatal TLS error no close_notify may be sent
    // The poll event a blocked TLS read (or the handshake) and a blocked TLS write wait for:
    // either may need the other direction.
    short readWaitsFor = POLLIN;
    short writeWaitsFor = POLLOUT;
    bool mayRead = false;    // this round of poll asked for its input
    bool readNow = false;    // OpenSSL holds decrypted input that poll cannot see
    bool triedLogin = false; // an auth was taken: starttls comes too late
    Session session;         // a worker's alone while busy
    std::string in;
    std::string out;
    std::size_t outSent = 0;
    double lastActive = 0;
    double loginDeadline = 0; // 0 while logged in
    double holdUntil = 0;     // a failed login: the reply waits until then
    double overSince = 0;     // since when more output than allowed waits for the reader
    bool closeAfterFlush = false;
    bool busy = false; // one of its commands is on a worker
    // Set once its socket is closed; a worker reads it to skip a password check nobody waits for.
    std::atomic<bool> gone{false};
};

namespace {

int workerThreads(const Config& config)
{
    return config.workers > 0 ? config.workers : Workers::defaultThreads();
}

} // namespace

Server::Server(const Config& config, Commands& commands, SSL_CTX* tls, AgentStats* stats)
    : m_config(config), m_commands(commands), m_tls(tls),
      m_maxUnsent(std::size_t(config.maxUnsentMiB) << 20),
      m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_workers(
          std::make_unique<Workers>(workerThreads(config), std::max(1, workerThreads(config) / 2))),
      m_stats(stats), m_refusedLog("", "connections refused", config.refusalLogInterval),
      m_droppedLog("", "password checks dropped", config.refusalLogInterval)
{
    if (stats && !config.metricsListen.empty())
        m_metrics = std::make_unique<MetricsServer>(config, *stats, *m_workers, tls, m_wakeFd);
}

Server::~Server()
{
    // Workers first: no job may still use a connection or post a result.
    m_workers.reset();
    m_metrics.reset();
    m_done.clear();
    while (!m_connections.empty())
        close(m_connections.size() - 1);
    for (int fd : m_listenFds)
        ::close(fd);
    ::close(m_wakeFd);
}

void Server::stop()
{
    m_stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
}

bool Server::listen(std::string& error)
{
    return openListeners(m_config.listen, m_listenFds, m_ports, error) &&
           (!m_metrics || m_metrics->listen(error));
}

std::size_t Server::unsent(const Connection& c) const
{
    return c.out.size() - c.outSent;
}

void Server::run()
{
    std::vector<pollfd> fds;
    while (!m_stop) {
        takeFinished();
        if (m_metrics) {
            m_metrics->takeFinished();
            m_metrics->expire(monotonicSeconds());
        }

        // Timers: the login deadline, idle and unread-output limits, held replies.
        double now = monotonicSeconds();
        m_refusedLog.tick(now);
        m_droppedLog.tick(now);
        for (std::size_t i = m_connections.size(); i-- > 0;) {
            const ConnectionPtr& c = m_connections[i];
            if (c->fd >= 0 && c->loginDeadline > 0 && now >= c->loginDeadline) {
                std::fprintf(stderr, "korva-agent: %s: no login in %d s, closed\n",
                             c->session.peer.c_str(), m_config.loginTimeout);
                close(i, "421 Login time is over\r\n");
                continue;
            }
            // A reader that stays behind, or takes nothing of what waits for it for the idle time.
            if (c->fd >= 0 && ((c->overSince > 0 && now >= c->overSince + m_config.idleTimeout) ||
                               (unsent(*c) > 0 && now >= c->lastActive + m_config.idleTimeout))) {
                std::fprintf(stderr, "korva-agent: %s: replies not read, closed\n",
                             c->session.peer.c_str());
                close(i);
                continue;
            }
            if (c->fd < 0 || now >= c->lastActive + m_config.idleTimeout ||
                (c->closeAfterFlush && unsent(*c) == 0 && !c->busy && c->holdUntil == 0)) {
                close(i);
                continue;
            }
            if (c->holdUntil > 0 && now >= c->holdUntil) {
                c->holdUntil = 0;
                flush(*c);
                processInput(c);
                flush(*c);
                if (c->fd < 0 || (c->closeAfterFlush && unsent(*c) == 0 && !c->busy))
                    close(i);
            }
        }

        // The wait ends at the earliest deadline, taken after every change above, so a reply
        // held just now is released on time too.
        now = monotonicSeconds();
        double nextDeadline =
            std::min({now + 3600, m_refusedLog.deadline(), m_droppedLog.deadline()});
        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        for (int fd : m_listenFds)
            fds.push_back({fd, POLLIN, 0});
        bool readNow = false;
        for (const ConnectionPtr& c : m_connections) {
            nextDeadline = std::min(nextDeadline, c->lastActive + m_config.idleTimeout);
            if (c->loginDeadline > 0)
                nextDeadline = std::min(nextDeadline, c->loginDeadline);
            if (c->overSince > 0)
                nextDeadline = std::min(nextDeadline, c->overSince + m_config.idleTimeout);
            if (c->holdUntil > 0)
                nextDeadline = std::min(nextDeadline, c->holdUntil);
            short events = 0;
            // Back-pressure: no reading while a reply is held, while much input waits for a
            // running command, or while too much output waits for the reader. Nothing is read
            // between starttls and the handshake.
            c->mayRead = c->tls != Tls::Starting && c->holdUntil == 0 && !c->closeAfterFlush &&
                         c->in.size() < kMaxQueuedInput && unsent(*c) <= m_maxUnsent;
            c->readNow = false;
            if (c->tls == Tls::Handshake) {
                events = c->readWaitsFor;
            } else {
                if (c->mayRead)
                    events |= c->ssl ? c->readWaitsFor : short(POLLIN);
                if (c->holdUntil == 0 && unsent(*c) > 0)
                    events |= c->ssl ? c->writeWaitsFor : short(POLLOUT);
                // Input OpenSSL has already decrypted is read without waiting for the socket.
                if (c->mayRead && c->tls == Tls::Active && SSL_pending(c->ssl) > 0)
                    readNow = c->readNow = true;
            }
            fds.push_back({c->fd, events, 0});
        }
        if (m_metrics)
            m_metrics->addPollFds(fds, nextDeadline);
        const int timeoutMs =
            readNow ? 0 : int(std::ceil(std::max(0.0, nextDeadline - now) * 1000.0));
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "korva-agent: poll: %s\n", std::strerror(errno));
            return;
        }
        if (fds[0].revents) {
            uint64_t count;
            [[maybe_unused]] auto n = ::read(m_wakeFd, &count, sizeof count);
        }

        // Connections first (their indices match fds), then new ones.
        const std::size_t first = 1 + m_listenFds.size();
        for (std::size_t i = m_connections.size(); i-- > 0;) {
            const short revents = fds[first + i].revents;
            const ConnectionPtr c = m_connections[i];
            if (c->tls == Tls::Handshake) {
                if (revents)
                    handshake(*c);
                continue;
            }
            const short readEvent = c->ssl ? c->readWaitsFor : short(POLLIN);
            const short writeEvent = c->ssl ? c->writeWaitsFor : short(POLLOUT);
            if ((c->mayRead && (revents & readEvent)) || (revents & (POLLHUP | POLLERR)) ||
                c->readNow)
                readFrom(c);
            if (c->fd >= 0 && (revents & writeEvent)) {
                flush(*c);
                // Output drained below the limit: the commands read meanwhile may go on.
                processInput(c);
                flush(*c);
            }
        }
        for (std::size_t i = 0; i < m_listenFds.size(); ++i)
            if (fds[1 + i].revents & POLLIN)
                accept(m_listenFds[i]);
        if (m_metrics)
            m_metrics->handlePoll(fds);
    }
}

void Server::accept(int listenFd)
{
    for (;;) {
        sockaddr_storage peer{};
        std::string host;
        const int fd = acceptPeer(listenFd, peer, host);
        if (fd < 0)
            return;

        const std::size_t open = m_connections.size();
        const auto counted = m_perAddress.find(host);
        const int fromHost = counted == m_perAddress.end() ? 0 : counted->second;
        const char* refusal = nullptr;
        if (open >= std::size_t(m_config.maxConnections))
            refusal = "421 Too many connections\r\n";
        else if (fromHost >= m_config.maxConnectionsPerAddress)
            refusal = "421 Too many connections from your address\r\n";
        else if (open >= std::size_t(m_config.maxConnections - reservedSlots()) &&
                 m_known.count(host) == 0)
            refusal = "421 Too many connections\r\n";
        if (refusal) {
            [[maybe_unused]] auto n = ::send(fd, refusal, std::strlen(refusal), MSG_NOSIGNAL);
            ::close(fd);
            if (m_refusedLog.admit(monotonicSeconds()))
                std::fprintf(stderr,
                             "korva-agent: %s: refused, %zu connections open, %d from there\n",
                             host.c_str(), open, fromHost);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->session.peer = host;
        c->lastActive = monotonicSeconds();
        c->loginDeadline = c->lastActive + m_config.loginTimeout;
        c->out = format("korva-agent %s ready\r\n", KORVA_VERSION);
        flush(*c);
        ++m_perAddress[host];
        m_connections.push_back(std::move(c));
        if (m_stats)
            m_stats->clients = (long long)m_connections.size();
    }
}

void Server::readFrom(const ConnectionPtr& cp)
{
    Connection& c = *cp;
    char buf[65536];
    std::size_t total = 0;
    while (c.tls != Tls::Starting) {
        const ssize_t n = receive(c, buf, sizeof buf);
        if (n == kWouldBlock)
            break;
        if (n == kGone) {
            drop(c);
            return;
        }
        c.lastActive = monotonicSeconds();
        std::size_t used = 0;
        if (!c.busy && c.session.uploadRemaining > 0 && c.in.empty())
            used = m_commands.upload(c.session, buf, std::size_t(n));
        c.in.append(buf + used, std::size_t(n) - used);
        total += std::size_t(n);
        processInput(cp);
        if (c.fd < 0 || c.closeAfterFlush || c.holdUntil > 0 || c.busy ||
            c.in.size() >= kMaxQueuedInput || unsent(c) > m_maxUnsent)
            break;
        // The kernel has no more for now; TLS hands out one record per read, so its reads go
        // on up to a buffer's worth per round, leaving the rest to the next one.
        if (c.ssl ? total >= sizeof buf : std::size_t(n) < sizeof buf)
            break;
    }
    flush(c);
}

void Server::processInput(const ConnectionPtr& cp)
{
    Connection& c = *cp;
    std::size_t pos = 0;
    while (c.fd >= 0 && !c.closeAfterFlush && c.holdUntil == 0 && !c.busy &&
           c.tls != Tls::Starting && unsent(c) <= m_maxUnsent) {
        if (c.session.uploadRemaining > 0) {
            pos += m_commands.upload(c.session, c.in.data() + pos, c.in.size() - pos);
            if (c.session.uploadRemaining > 0)
                break;
            continue;
        }
        const std::size_t lf = c.in.find('\n', pos);
        if (lf == std::string::npos) {
            if (c.in.size() - pos > kMaxLine + 1) {
                replyLine(c.out, 500, "Line too long");
                c.closeAfterFlush = true;
                pos = c.in.size();
            }
            break;
        }
        std::string_view line(c.in.data() + pos, lf - pos);
        pos = lf + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxLine) {
            replyLine(c.out, 500, "Line too long");
            c.closeAfterFlush = true;
            break;
        }
        handleLine(cp, line);
        // Whatever came after starttls in plain is dropped, not run inside TLS: a man in the
        // middle could have put it there.
        if (c.tls == Tls::Starting)
            pos = c.in.size();
    }
    c.in.erase(0, pos);
}

void Server::handleLine(const ConnectionPtr& c, std::string_view line)
{
    Session& s = c->session;
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    if (word == "quit") {
        replyLine(c->out, 221, "Goodbye");
        c->closeAfterFlush = true;
        return;
    }
    if (word == "starttls") {
        if (blank != std::string_view::npos)
            replyLine(c->out, 501, "Usage: starttls");
        else if (!m_tls)
            replyLine(c->out, 502, "TLS is not available");
        else if (c->tls != Tls::Plain)
            replyLine(c->out, 503, "TLS is already active");
        else if (c->triedLogin)
            replyLine(c->out, 503, "starttls must come before auth");
        else {
            replyLine(c->out, 220, "Ready to start TLS");
            c->tls = Tls::Starting; // the handshake begins once the reply is sent
        }
        return;
    }
    if (word == "auth") {
        // Not a failed login: the client may still turn to TLS on this connection.
        if (m_config.requireTls && c->tls != Tls::Active) {
            replyLine(c->out, 530, "Encryption required: send starttls first");
            std::fprintf(stderr, "korva-agent: %s: auth without TLS refused\n", s.peer.c_str());
            return;
        }
        c->triedLogin = true;
        // "auth USER PASSWORD": the password is everything after the user and one blank.
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        const std::size_t split = rest.find(' ');
        std::string user(rest.substr(0, split));
        std::string password(split == std::string_view::npos ? std::string_view()
                                                             : rest.substr(split + 1));

        const auto f = m_failures.find(s.peer);
        if (f != m_failures.end() && monotonicSeconds() - f->second.last > kFailureWindowSeconds)
            m_failures.erase(f);
        else if (f != m_failures.end() && f->second.count >= kMaxFailures) {
            if (m_stats)
                ++m_stats->loginsRefused;
            replyLine(c->out, 421, "Too many failed logins; try again later");
            c->closeAfterFlush = true;
            return;
        }
        // The hash runs on a worker, at most loginCap of them at once; addresses that have
        // logged in before go ahead of a flood from unknown ones.
        const bool known = m_known.count(s.peer) > 0;
        c->busy = true;
        m_workers->submit(
            [this, c, user = std::move(user), password = std::move(password),
             deadline = c->loginDeadline]() mutable {
                // A check whose connection has closed, or whose login time is over, is dropped
                // unrun: after a flood of logins that hang up at once, a new login need not wait
                // for every hash nobody is waiting for.
                if (c->gone || (deadline > 0 && monotonicSeconds() >= deadline)) {
                    std::fill(password.begin(), password.end(), '\0');
                    Done done;
                    done.connection = std::move(c);
                    done.login = true;
                    done.dropped = true;
                    post(std::move(done));
                    return;
                }
                const auto it = m_config.users.find(user);
                // Unknown users cost a hash too, so timing tells nothing about which names
                // exist.
                const bool ok =
                    it != m_config.users.end()
                        ? verifyPassword(password, it->second)
                        : (verifyPassword(password, m_config.users.begin()->second), false);
                std::fill(password.begin(), password.end(), '\0');
                Done done;
                done.connection = std::move(c);
                done.login = true;
                done.loginOk = ok;
                done.user = std::move(user);
                post(std::move(done));
            },
            true, known);
        return;
    }
    if (!s.authenticated) {
        replyLine(c->out, 530, "Please log in with auth first");
        return;
    }
    if (Commands::isQuick(line)) {
        m_commands.handle(s, line, c->out);
        return;
    }
    c->busy = true;
    m_workers->submit(
        [this, c, command = std::string(line)]() mutable {
            Done done;
            m_commands.handle(c->session, command, done.out);
            done.connection = std::move(c);
            post(std::move(done));
        },
        false);
}

void Server::post(Done done)
{
    {
        std::lock_guard lock(m_doneMutex);
        m_done.push_back(std::move(done));
    }
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
}

void Server::takeFinished()
{
    std::vector<Done> done;
    {
        std::lock_guard lock(m_doneMutex);
        done.swap(m_done);
    }
    for (Done& d : done)
        finished(d);
}

void Server::finished(Done& done)
{
    Connection& c = *done.connection;
    c.busy = false;
    if (done.dropped) {
        if (m_droppedLog.admit(monotonicSeconds()))
            std::fprintf(stderr,
                         "korva-agent: %s: password check dropped: the connection closed or its "
                         "login time was over\n",
                         c.session.peer.c_str());
        // One still open is past its login deadline: the timers close it with that reply.
        return;
    }
    if (c.fd < 0) {
        // Closed while the command ran: what it started goes too.
        m_commands.abandonUpload(c.session);
        return;
    }
    if (done.login)
        loginResult(c, done.loginOk, done.user);
    else if (c.out.empty())
        c.out.swap(done.out);
    else
        c.out += done.out;
    flush(c);
    processInput(done.connection);
    flush(c);
}

void Server::loginResult(Connection& c, bool ok, const std::string& user)
{
    Session& s = c.session;
    const double now = monotonicSeconds();
    if (ok) {
        s.authenticated = true;
        s.user = user;
        c.loginDeadline = 0;
        m_failures.erase(s.peer);
        m_known[s.peer] = now;
        if (m_known.size() > kMaxKnownAddresses)
            m_known.erase(
                std::min_element(m_known.begin(), m_known.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; }));
        replyLine(c.out, 200, "Login OK");
        std::fprintf(stderr, "korva-agent: %s: login %s\n", s.peer.c_str(),
                     userNameForLog(user).c_str());
        return;
    }
    if (s.authenticated)
        c.loginDeadline = now + m_config.loginTimeout;
    s.authenticated = false;
    if (m_stats)
        ++m_stats->loginsRefused;
    Failures& f = m_failures[s.peer];
    if (f.count > 0 && now - f.last > kFailureWindowSeconds)
        f = Failures();
    ++f.count;
    f.last = now;
    // Each further failure from this peer doubles the wait, up to two seconds; after
    // kMaxFailures the peer is refused until the window has passed.
    c.holdUntil = now + std::min(2.0, 0.1 * double(1 << std::min(f.count - 1, 5)));
    replyLine(c.out, 530, "Login incorrect");
    std::fprintf(stderr, "korva-agent: %s: failed login for %s (%d)\n", s.peer.c_str(),
                 userNameForLog(user).c_str(), f.count);
    // Forget peers whose window has passed, so a spread of addresses cannot grow the table.
    if (m_failures.size() > 4 * kMaxKnownAddresses)
        std::erase_if(m_failures, [&](const auto& entry) {
            return now - entry.second.last > kFailureWindowSeconds;
        });
}

void Server::flush(Connection& c)
{
    // A held reply stays unsent until its time.
    while (c.fd >= 0 && c.holdUntil == 0 && c.tls != Tls::Handshake && c.outSent < c.out.size()) {
        const ssize_t n = transmit(c, c.out.data() + c.outSent, c.out.size() - c.outSent);
        if (n == kWouldBlock)
            break;
        if (n == kGone) {
            drop(c);
            return;
        }
        c.outSent += std::size_t(n);
        c.lastActive = monotonicSeconds();
    }
    if (c.outSent == c.out.size()) {
        c.out.clear();
        c.outSent = 0;
    } else if (c.outSent > (1u << 20)) {
        c.out.erase(0, c.outSent);
        c.outSent = 0;
    }
    if (unsent(c) <= m_maxUnsent)
        c.overSince = 0;
    else if (c.overSince == 0)
        c.overSince = monotonicSeconds();
    if (c.fd >= 0 && c.tls == Tls::Starting && unsent(c) == 0)
        beginHandshake(c);
}

void Server::close(std::size_t index, const char* farewell)
{
    const ConnectionPtr c = m_connections[index];
    if (c->fd >= 0) {
        // In plain, or through TLS once it runs and no earlier write of it waits half done;
        // during the handshake the peer could not read it.
        if (farewell && (c->tls == Tls::Plain || c->tls == Tls::Starting)) {
            [[maybe_unused]] auto n = ::send(c->fd, farewell, std::strlen(farewell), MSG_NOSIGNAL);
        } else if (farewell && c->tls == Tls::Active && unsent(*c) == 0) {
            transmit(*c, farewell, std::strlen(farewell));
        }
        drop(*c);
    }
    // A running command still owns the session; it is cleaned up when the command returns.
    if (!c->busy)
        m_commands.abandonUpload(c->session);
    const auto counted = m_perAddress.find(c->session.peer);
    if (counted != m_perAddress.end() && --counted->second <= 0)
        m_perAddress.erase(counted);
    m_connections.erase(m_connections.begin() + std::ptrdiff_t(index));
    if (m_stats)
        m_stats->clients = (long long)m_connections.size();
}

ssize_t Server::receive(Connection& c, char* data, std::size_t size)
{
    if (!c.ssl) {
        for (;;) {
            const ssize_t n = ::recv(c.fd, data, size, 0);
            if (n > 0)
                return n;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return kWouldBlock;
            return kGone;
        }
    }
    ERR_clear_error();
    const int n = SSL_read(c.ssl, data, int(std::min<std::size_t>(size, INT_MAX)));
    if (n > 0) {
        c.readWaitsFor = POLLIN;
        return n;
    }
    return tlsTrouble(c, n, c.readWaitsFor, "read");
}

ssize_t Server::transmit(Connection& c, const char* data, std::size_t size)
{
    if (!c.ssl) {
        for (;;) {
            const ssize_t n = ::send(c.fd, data, size, MSG_NOSIGNAL);
            if (n > 0)
                return n;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return kWouldBlock;
            return kGone;
        }
    }
    // A write that would block is tried again with the same bytes, which may have moved and
    // grown meanwhile (the context allows both).
    ERR_clear_error();
    const int n = SSL_write(c.ssl, data, int(std::min<std::size_t>(size, INT_MAX)));
    if (n > 0) {
        c.writeWaitsFor = POLLOUT;
        return n;
    }
    return tlsTrouble(c, n, c.writeWaitsFor, "write");
}

ssize_t Server::tlsTrouble(Connection& c, int result, short& waitsFor, const char* what)
{
    const int error = SSL_get_error(c.ssl, result);
    switch (error) {
    case SSL_ERROR_WANT_READ:
        waitsFor = POLLIN;
        return kWouldBlock;
    case SSL_ERROR_WANT_WRITE:
        waitsFor = POLLOUT;
        return kWouldBlock;
    case SSL_ERROR_ZERO_RETURN: // the peer's close_notify
        return kGone;
    default:
        break;
    }
    c.tlsFailed = true;
    const std::string reason = error == SSL_ERROR_SYSCALL && errno != 0 ? std::strerror(errno)
                               : error == SSL_ERROR_SYSCALL             ? "connection closed"
                                                                        : tlsErrorText();
    ERR_clear_error();
    std::fprintf(stderr, "korva-agent: %s: TLS %s failed: %s\n", c.session.peer.c_str(), what,
                 reason.c_str());
    return kGone;
}

void Server::beginHandshake(Connection& c)
{
    ERR_clear_error();
    c.ssl = SSL_new(m_tls);
    if (!c.ssl || SSL_set_fd(c.ssl, c.fd) != 1) {
        std::fprintf(stderr, "korva-agent: %s: cannot start TLS: %s\n", c.session.peer.c_str(),
                     tlsErrorText().c_str());
        c.tlsFailed = true;
        drop(c);
        return;
    }
    SSL_set_accept_state(c.ssl);
    c.tls = Tls::Handshake;
    c.readWaitsFor = POLLIN;
    handshake(c);
}

void Server::handshake(Connection& c)
{
    ERR_clear_error();
    const int result = SSL_accept(c.ssl);
    if (result == 1) {
        // As after the greeting: the client sends auth next.
        c.tls = Tls::Active;
        c.readWaitsFor = POLLIN;
        c.writeWaitsFor = POLLOUT;
        c.lastActive = monotonicSeconds();
        return;
    }
    if (tlsTrouble(c, result, c.readWaitsFor, "handshake") == kGone)
        drop(c);
}

void Server::drop(Connection& c)
{
    if (c.ssl) {
        // Best effort: a close_notify if the socket takes it now, no waiting for the peer's.
        if (c.tls == Tls::Active && !c.tlsFailed) {
            ERR_clear_error();
            SSL_shutdown(c.ssl);
        }
        ERR_clear_error();
        SSL_free(c.ssl);
        c.ssl = nullptr;
    }
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.gone = true;
}

} // namespace korva::agent
