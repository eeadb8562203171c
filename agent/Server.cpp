#include "Server.h"

#include "Password.h"
#include "Text.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace korva::agent {

struct Server::Connection {
    int fd = -1;
    Session session;
    std::string in;
    std::string out;
    std::size_t outSent = 0;
    double lastActive = 0;
    double holdUntil = 0; // a failed login: the reply waits until then
    bool closeAfterFlush = false;
};

Server::Server(const Config& config, Commands& commands)
    : m_config(config), m_commands(commands), m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Server::~Server()
{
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
    for (const ListenAddress& address : m_config.listen) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(address.port);
        if (int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
            error = address.host + ": " + gai_strerror(rc);
            return false;
        }
        const int fd =
            ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 64) != 0) {
            error = format("cannot listen on %s:%d: %s", address.host.c_str(), address.port,
                           std::strerror(errno));
            freeaddrinfo(found);
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        freeaddrinfo(found);
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
        const int boundPort = bound.ss_family == AF_INET6
                                  ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        m_listenFds.push_back(fd);
        m_ports.push_back(boundPort);
    }
    return true;
}

void Server::run()
{
    std::vector<pollfd> fds;
    while (!m_stop) {
        const double now = monotonicSeconds();
        // Idle connections are dropped; held replies are released when their time comes.
        double nextDeadline = now + 3600;
        for (std::size_t i = m_connections.size(); i-- > 0;) {
            Connection& c = *m_connections[i];
            const double idleAt = c.lastActive + m_config.idleTimeout;
            if (now >= idleAt) {
                close(i);
                continue;
            }
            nextDeadline = std::min(nextDeadline, idleAt);
            if (c.holdUntil > 0) {
                if (now >= c.holdUntil) {
                    c.holdUntil = 0;
                    processInput(c);
                    flush(c);
                } else {
                    nextDeadline = std::min(nextDeadline, c.holdUntil);
                }
            }
        }

        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        for (int fd : m_listenFds)
            fds.push_back({fd, POLLIN, 0});
        for (const auto& c : m_connections) {
            short events = 0;
            // Stop reading while a reply is held or too much output waits: back-pressure.
            if (c->holdUntil == 0 && !c->closeAfterFlush &&
                c->out.size() - c->outSent < kMaxPendingOutput / 2)
                events |= POLLIN;
            if (c->holdUntil == 0 && c->outSent < c->out.size())
                events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
        }
        const int timeoutMs = int(std::ceil(std::max(0.0, nextDeadline - now) * 1000.0));
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "korva-agent: poll: %s\n", std::strerror(errno));
            return;
        }
        if (fds[0].revents)
            continue;

        // Connections first (their indices match fds), then new ones.
        const std::size_t first = 1 + m_listenFds.size();
        for (std::size_t i = m_connections.size(); i-- > 0;) {
            const short revents = fds[first + i].revents;
            Connection& c = *m_connections[i];
            if (revents & (POLLIN | POLLHUP | POLLERR))
                readFrom(c);
            if (c.fd >= 0 && (revents & POLLOUT))
                flush(c);
            if (c.fd < 0 || (c.closeAfterFlush && c.outSent == c.out.size()))
                close(i);
        }
        for (std::size_t i = 0; i < m_listenFds.size(); ++i)
            if (fds[1 + i].revents & POLLIN)
                accept(m_listenFds[i]);
    }
}

void Server::accept(int listenFd)
{
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        char host[INET6_ADDRSTRLEN] = "?";
        if (peer.ss_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, host, sizeof host);
        else if (peer.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, host,
                      sizeof host);

        if (m_connections.size() >= std::size_t(m_config.maxConnections)) {
            const char* busy = "421 Too many connections\r\n";
            [[maybe_unused]] auto n = ::send(fd, busy, std::strlen(busy), MSG_NOSIGNAL);
            ::close(fd);
            std::fprintf(stderr, "korva-agent: %s: refused, %d connections open\n", host,
                         m_config.maxConnections);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->session.peer = host;
        c->lastActive = monotonicSeconds();
        c->out = format("korva-agent %s ready\r\n", KORVA_VERSION);
        flush(*c);
        m_connections.push_back(std::move(c));
    }
}

void Server::readFrom(Connection& c)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.lastActive = monotonicSeconds();
            std::size_t used = 0;
            if (c.session.uploadRemaining > 0 && c.in.empty())
                used = m_commands.upload(c.session, buf, std::size_t(n));
            c.in.append(buf + used, std::size_t(n) - used);
            processInput(c);
            if (c.fd < 0 || c.closeAfterFlush || c.holdUntil > 0)
                break;
            if (std::size_t(n) < sizeof buf)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer closed or the connection failed.
        m_commands.abandonUpload(c.session);
        ::close(c.fd);
        c.fd = -1;
        return;
    }
    flush(c);
}

void Server::processInput(Connection& c)
{
    std::size_t pos = 0;
    while (!c.closeAfterFlush && c.holdUntil == 0) {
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
        handleLine(c, line);
        // Back-pressure: leave the rest until the client has read what it asked for.
        if (c.out.size() - c.outSent > kMaxPendingOutput / 2)
            break;
    }
    c.in.erase(0, pos);
}

void Server::handleLine(Connection& c, std::string_view line)
{
    Session& s = c.session;
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    if (word == "quit") {
        replyLine(c.out, 221, "Goodbye");
        c.closeAfterFlush = true;
        return;
    }
    if (word == "auth") {
        // "auth USER PASSWORD": the password is everything after the user and one blank.
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        const std::size_t split = rest.find(' ');
        const std::string user(rest.substr(0, split));
        const std::string password(split == std::string_view::npos ? std::string_view()
                                                                   : rest.substr(split + 1));

        const double now = monotonicSeconds();
        Failures& f = m_failures[s.peer];
        if (f.count > 0 && now - f.last > kFailureWindowSeconds)
            f = Failures();
        if (f.count >= kMaxFailures) {
            replyLine(c.out, 421, "Too many failed logins; try again later");
            c.closeAfterFlush = true;
            return;
        }
        const auto it = m_config.users.find(user);
        // Unknown users cost a hash too, so timing tells nothing about which names exist.
        const bool ok = it != m_config.users.end()
                            ? verifyPassword(password, it->second)
                            : (verifyPassword(password, m_config.users.begin()->second), false);
        if (ok) {
            s.authenticated = true;
            s.user = user;
            m_failures.erase(s.peer);
            replyLine(c.out, 200, "Login OK");
            std::fprintf(stderr, "korva-agent: %s: login %s\n", s.peer.c_str(), user.c_str());
            return;
        }
        s.authenticated = false;
        ++f.count;
        f.last = now;
        // Each further failure from this peer doubles the wait, up to two seconds; after
        // kMaxFailures the peer is refused until the window has passed.
        c.holdUntil = now + std::min(2.0, 0.1 * double(1 << std::min(f.count - 1, 5)));
        replyLine(c.out, 530, "Login incorrect");
        std::fprintf(stderr, "korva-agent: %s: failed login for %s (%d)\n", s.peer.c_str(),
                     field(user).c_str(), f.count);
        return;
    }
    if (!s.authenticated) {
        replyLine(c.out, 530, "Please log in with auth first");
        return;
    }
    m_commands.handle(s, line, c.out);
}

void Server::flush(Connection& c)
{
    // A held reply stays unsent until its time.
    while (c.fd >= 0 && c.holdUntil == 0 && c.outSent < c.out.size()) {
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
        if (n > 0) {
            c.outSent += std::size_t(n);
            c.lastActive = monotonicSeconds();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            m_commands.abandonUpload(c.session);
            ::close(c.fd);
            c.fd = -1;
            return;
        }
    }
    if (c.outSent == c.out.size()) {
        c.out.clear();
        c.outSent = 0;
    } else if (c.outSent > (1u << 20)) {
        c.out.erase(0, c.outSent);
        c.outSent = 0;
    }
}

void Server::close(std::size_t index)
{
    Connection& c = *m_connections[index];
    m_commands.abandonUpload(c.session);
    if (c.fd >= 0)
        ::close(c.fd);
    m_connections.erase(m_connections.begin() + std::ptrdiff_t(index));
}

} // namespace korva::agent
