/*
 * Answers GET /metrics over plain HTTP or TLS on non-blocking sockets, driven by an outside poll
 * loop. A connection carries one request: it passes through the TLS handshake if there is one,
 * collects the request head, waits while a worker renders the metrics, and is closed once the
 * answer is sent. The worker hands its text back through m_answers under m_answersMutex and writes
 * to m_wakeFd; takeFinished() then sends it from the loop's side. addPollFds() and handlePoll()
 * work as a pair on the same vector, and expire() enforces the deadlines. Closing a connection
 * just marks it with fd -1, and a later sweep removes it from m_connections.
 */
#include "Http.h"

#include "Probes.h"
#include "Text.h"
#include "Tls.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>

namespace korva::agent {

namespace {

// The state decides which handler handlePoll() calls and which deadlines apply. Error answers go
// from Reading straight to Writing, without a worker.
enum class State {
    Handshake, // TLS: SSL_accept runs
    Reading,   // the request head
    Gathering, // a worker reads /proc
    Writing,
};

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter: std::tolower is undefined for negative char values other than EOF.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// An HTTP token (a method, a header name): one or more of the characters RFC 9110 allows.
bool isToken(std::string_view text)
{
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return std::isalnum(c) || kSymbols.find(ch) != std::string_view::npos;
    });
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    // Written as a sum because text.size() - part.size() would wrap around to a huge value when
    // part is the longer one.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

} // namespace

// Returns a non-blocking descriptor that the caller owns, or -1 when accept4 fails, which includes
// the ordinary case of no one waiting. peer keeps the raw address for range checks, while host is
// the text used in logs and for counting connections per address. An IPv4 peer on an IPv6 socket
// appears there in its ::ffff: form.
int acceptPeer(int listenFd, sockaddr_storage& peer, std::string& host)
{
    socklen_t len = sizeof peer;
    const int fd =
        ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[INET6_ADDRSTRLEN] = "?";
    if (peer.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof text);
    host = text;
    return fd;
}

namespace {

// One listening socket; -1 with error on failure.
int openListener(const ListenAddress& address, int& boundPort, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is a number already, so AI_NUMERICSERV spares a lookup of service names.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = address.host + ": " + gai_strerror(rc);
        return -1;
    }
    // Only the first address found is used, so a host name with several addresses is listened on
    // at one of them.
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
        // The message is built before freeaddrinfo() and close(), since either may change errno.
        error = format("cannot listen on %s:%d: %s", address.host.c_str(), address.port,
                       std::strerror(errno));
        freeaddrinfo(found);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    freeaddrinfo(found);
    // Asks the socket for its port instead of copying the configured one: with port 0 the system
    // picks a free port, and this is how the caller learns which.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    boundPort = bound.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
}

} // namespace

// fds and ports grow in step, so the same index describes one listener in both. On failure the
// sockets opened so far stay in fds and remain the caller's to close; for MetricsServer its
// destructor does that.
bool openListeners(const std::vector<ListenAddress>& addresses, std::vector<int>& fds,
                   std::vector<int>& ports, std::string& error)
{
    for (const ListenAddress& address : addresses) {
        int port = 0;
        const int fd = openListener(address, port, error);
        if (fd < 0)
            return false;
        fds.push_back(fd);
        ports.push_back(port);
    }
    return true;
}

// The scheme is matched in any letter case, so "bearer abc" presents the token "abc". A failed
// digest counts as no match.
bool bearerMatches(std::string_view header, const std::string& token)
{
    header = trim(header);
    if (header.size() < 7 || !equalsIgnoringCase(header.substr(0, 7), "Bearer "))
        return false;
    const std::string_view given = trim(header.substr(7));
    // Digests of both, so neither the length nor the content shows in the time taken.
    unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
    unsigned int na = 0, nb = 0;
    if (EVP_Digest(given.data(), given.size(), a, &na, EVP_sha256(), nullptr) != 1 ||
        EVP_Digest(token.data(), token.size(), b, &nb, EVP_sha256(), nullptr) != 1 || na != nb)
        return false;
    // Both digests are SHA-256 and thus equally long, whatever the lengths of the tokens.
    // CRYPTO_memcmp goes through the whole length without stopping at the first difference.
    return CRYPTO_memcmp(a, b, na) == 0;
}

// Shared between m_connections and the worker's job, so the object may outlive its place in the
// list. fd -1 means closed. tlsFailed tells drop() that the TLS session is unusable and must be
// freed without a closing message. outSent counts the bytes of out already handed over, so that
// flush() can resume after a partial write.
struct MetricsServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    bool tlsFailed = false;
    State state = State::Reading;
    short waitsFor = POLLIN; // TLS may need the other direction
    std::string peer;
    std::string in;
    std::string out;
    std::size_t outSent = 0;
    double deadline = 0;     // for the whole request and its answer
    double headDeadline = 0; // for the TLS handshake and the request head
    bool openMetrics = false;
};

MetricsServer::MetricsServer(const Config& config, const AgentStats& stats, Workers& workers,
                             SSL_CTX* tls, int wakeFd)
    : m_config(config), m_stats(stats), m_workers(workers), m_tls(tls), m_wakeFd(wakeFd),
      m_refusedLog("metrics: ", "connections refused", config.refusalLogInterval),
      m_closedLog("metrics: ", "connections closed unfinished", config.refusalLogInterval)
{
}

// Jobs given to the workers hold a pointer to this server and write to its members, so they must
// have finished before it is destroyed.
MetricsServer::~MetricsServer()
{
    for (const ConnectionPtr& c : m_connections)
        drop(*c);
    for (int fd : m_listenFds)
        ::close(fd);
}

bool MetricsServer::listen(std::string& error)
{
    return openListeners(m_config.metricsListen, m_listenFds, m_ports, error);
}

void MetricsServer::takeFinished()
{
    std::vector<Answer> answers;
    {
        std::lock_guard lock(m_answersMutex);
        // Swapped out so that the lock is held briefly: workers can add further answers while
        // these are being sent.
        answers.swap(m_answers);
    }
    for (Answer& a : answers) {
        Connection& c = *a.connection;
        // The connection may have expired while its answer was gathered. The answer's shared
        // pointer kept the object alive, but there is no socket left to write to.
        if (c.fd < 0)
            continue;
        respond(c, 200, {},
                c.openMetrics ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
                              : "text/plain; version=0.0.4; charset=utf-8",
                a.body);
    }
    // respond() often sends everything at once and closes the connection, so closed entries are
    // swept here as well.
    std::erase_if(m_connections, [](const ConnectionPtr& c) { return c->fd < 0; });
}

// now must come from monotonicSeconds(), the clock accept() used to set the deadlines. The overall
// deadline applies in every state, the shorter one just until the request head is complete. drop()
// leaves the list as it is, so it can be called inside the loop; the sweep follows.
void MetricsServer::expire(double now)
{
    for (const ConnectionPtr& c : m_connections) {
        if (c->fd < 0)
            continue;
        if (now >= c->deadline) {
            if (m_closedLog.admit(now))
                std::fprintf(stderr, "korva-agent: metrics: %s: request not done in %d s, closed\n",
                             c->peer.c_str(), m_config.metricsTimeout);
            drop(*c);
        } else if (waitsForHead(*c) && now >= c->headDeadline) {
            if (m_closedLog.admit(now))
                std::fprintf(stderr,
                             "korva-agent: metrics: %s: request head not complete in %d s, "
                             "closed\n",
                             c->peer.c_str(), m_config.metricsHeadTimeout);
            drop(*c);
        }
    }
    std::erase_if(m_connections, [](const ConnectionPtr& c) { return c->fd < 0; });
    m_refusedLog.tick(now);
    m_closedLog.tick(now);
}

bool MetricsServer::waitsForHead(const Connection& c)
{
    return c.state == State::Handshake || c.state == State::Reading;
}

// Appends the listeners, then one entry per connection in list order, and remembers where they
// begin. With three entries already in fds and two listeners, the listeners take 3 and 4 and the
// connections start at 5. deadline is only ever lowered, so the caller's own earlier deadline
// survives.
void MetricsServer::addPollFds(std::vector<pollfd>& fds, double& deadline)
{
    m_firstFd = fds.size();
    for (int fd : m_listenFds)
        fds.push_back({fd, POLLIN, 0});
    deadline = std::min({deadline, m_refusedLog.deadline(), m_closedLog.deadline()});
    for (const ConnectionPtr& c : m_connections) {
        deadline = std::min(deadline, c->deadline);
        if (waitsForHead(*c))
            deadline = std::min(deadline, c->headDeadline);
        // Not watched while its answer is gathered: a hang-up would wake poll again and again.
        fds.push_back({c->state == State::Gathering ? -1 : c->fd, c->waitsFor, 0});
    }
}

// Finds connections by position, so m_connections must not have been changed since addPollFds()
// filled fds: takeFinished() and expire() both remove entries and belong before that call or after
// this one. The handlers called in the loop merely mark connections closed, which leaves the
// positions valid.
void MetricsServer::handlePoll(const std::vector<pollfd>& fds)
{
    const std::size_t count = m_connections.size();
    const std::size_t first = m_firstFd + m_listenFds.size();
    for (std::size_t i = 0; i < count && first + i < fds.size(); ++i) {
        const ConnectionPtr c = m_connections[i];
        const short revents = fds[first + i].revents;
        // Any reported event leads to the handler, also an error or hang-up that was not asked
        // for; the read or write that follows then finds out what happened.
        if (c->fd < 0 || revents == 0 || c->state == State::Gathering)
            continue;
        if (c->state == State::Handshake)
            handshake(*c);
        else if (c->state == State::Reading)
            readFrom(c);
        else if (c->state == State::Writing)
            flush(*c);
    }
    // Accepting comes last because accept() removes and adds connections, which would upset the
    // positions used above.
    for (std::size_t i = 0; i < m_listenFds.size(); ++i)
        if (fds[m_firstFd + i].revents & POLLIN)
            accept(m_listenFds[i]);
    std::erase_if(m_connections, [](const ConnectionPtr& c) { return c->fd < 0; });
}

// Takes waiting peers until acceptPeer() has no more to give. The address check comes first, so a
// peer outside metrics_allow can neither use a slot nor push out another connection. With an empty
// metricsAllow everyone is refused.
void MetricsServer::accept(int listenFd)
{
    for (;;) {
        sockaddr_storage peer{};
        std::string host;
        const int fd = acceptPeer(listenFd, peer, host);
        if (fd < 0)
            return;
        const auto* address = reinterpret_cast<const sockaddr*>(&peer);
        const double now = monotonicSeconds();
        if (std::none_of(m_config.metricsAllow.begin(), m_config.metricsAllow.end(),
                         [&](const AddressRange& r) { return r.contains(address); })) {
            ::close(fd);
            if (m_refusedLog.admit(now))
                std::fprintf(stderr, "korva-agent: metrics: %s: not in metrics_allow, closed\n",
                             host.c_str());
            continue;
        }
        // Connections closed earlier in this round are still listed; without this sweep they would
        // count against both limits.
        std::erase_if(m_connections, [](const ConnectionPtr& c) { return c->fd < 0; });
        const auto fromHost =
            std::count_if(m_connections.begin(), m_connections.end(),
                          [&](const ConnectionPtr& c) { return c->peer == host; });
        // All slots taken: the oldest connection still without its request makes room, so slow
        // or silent peers cannot keep a scraper out for as long as they last.
        if (m_connections.size() >= std::size_t(kMaxConnections) && fromHost < kMaxPerAddress) {
            // Connections are appended on arrival and removed without reordering, so the first
            // match is the oldest. Those already gathering or writing are left to finish; if there
            // are no others, the newcomer is refused below.
            const auto oldest =
                std::find_if(m_connections.begin(), m_connections.end(),
                             [](const ConnectionPtr& c) { return waitsForHead(*c); });
            if (oldest != m_connections.end()) {
                if (m_closedLog.admit(now))
                    std::fprintf(stderr,
                                 "korva-agent: metrics: %s: request head not complete, closed "
                                 "for a new connection\n",
                                 (*oldest)->peer.c_str());
                drop(**oldest);
                m_connections.erase(oldest);
            }
        }
        if (m_connections.size() >= std::size_t(kMaxConnections) || fromHost >= kMaxPerAddress) {
            ::close(fd);
            if (m_refusedLog.admit(now))
                std::fprintf(
                    stderr,
                    "korva-agent: metrics: %s: refused, %zu connections open, %ld from there\n",
                    host.c_str(), m_connections.size(), long(fromHost));
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->peer = host;
        c->deadline = now + m_config.metricsTimeout;
        // The smaller value wins, so the head never gets more time than the whole request. With
        // the defaults of 3 and 5 seconds, a connection accepted at 100 must have sent its head by
        // 103 and be done by 105. With a total of 2 seconds both fall at 102.
        c->headDeadline = now + std::min(m_config.metricsHeadTimeout, m_config.metricsTimeout);
        m_connections.push_back(c);
        if (m_config.metricsTls) {
            ERR_clear_error();
            c->ssl = SSL_new(m_tls);
            if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                std::fprintf(stderr, "korva-agent: metrics: %s: cannot start TLS: %s\n",
                             host.c_str(), tlsErrorText().c_str());
                // The state is still Reading here, so this flag is what keeps drop() from
                // attempting a TLS shutdown on a session that was not set up.
                c->tlsFailed = true;
                drop(*c);
                continue;
            }
            SSL_set_accept_state(c->ssl);
            c->state = State::Handshake;
            // Tried at once, so that waitsFor is set to the direction OpenSSL needs before the
            // next poll.
            handshake(*c);
        }
    }
}

// Called again on each event until SSL_accept() completes or fails. The error queue is cleared
// first because SSL_get_error() looks at it, and an entry left by another connection would be
// taken for this one's failure.
void MetricsServer::handshake(Connection& c)
{
    ERR_clear_error();
    const int result = SSL_accept(c.ssl);
    if (result == 1) {
        c.state = State::Reading;
        c.waitsFor = POLLIN;
        return;
    }
    const int error = SSL_get_error(c.ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        // TLS decides which direction it needs next, so an accept may have to wait until the
        // socket can be written.
        c.waitsFor = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        return;
    }
    c.tlsFailed = true;
    std::fprintf(stderr, "korva-agent: metrics: %s: TLS handshake failed: %s\n", c.peer.c_str(),
                 tlsErrorText().c_str());
    drop(c);
}

// Reads until the head is complete, the socket has no more data or the connection ends. The loop
// is needed for TLS: a record can be larger than buf, and what remains decrypted inside OpenSSL
// does not make the socket readable, so poll would not report it.
void MetricsServer::readFrom(const ConnectionPtr& cp)
{
    Connection& c = *cp;
    char buf[4096];
    for (;;) {
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            n = SSL_read(c.ssl, buf, int(sizeof buf));
            if (n <= 0) {
                const int error = SSL_get_error(c.ssl, int(n));
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                    c.waitsFor = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                    return;
                }
                // ZERO_RETURN is the peer's orderly TLS close, after which drop() may still send
                // its own closing message. After other errors the session must not be used again.
                if (error != SSL_ERROR_ZERO_RETURN)
                    c.tlsFailed = true;
                ERR_clear_error();
                drop(c);
                return;
            }
        } else {
            n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // Zero means the peer closed before its head was complete, so there is nothing to
            // answer.
            if (n <= 0) {
                drop(c);
                return;
            }
        }
        c.in.append(buf, std::size_t(n));
        // The head ends after the first empty line, with CRLF or bare LF line ends. "GET /metrics
        // HTTP/1.1" has 21 characters, so without headers the CRLF pair is found at 21 and
        // headSize is 25. Bytes after the head are ignored.
        std::size_t end = c.in.find("\r\n\r\n");
        std::size_t headSize = end == std::string::npos ? end : end + 4;
        if (end == std::string::npos && (end = c.in.find("\n\n")) != std::string::npos)
            headSize = end + 2;
        if (headSize != std::string::npos && headSize <= kMaxHead) {
            request(cp, std::string_view(c.in).substr(0, headSize));
            return;
        }
        // Two cases are too large: no end found although more than kMaxHead bytes have come, or an
        // end that lies beyond the limit. A head of exactly kMaxHead bytes is accepted. The
        // connection is closed without an HTTP answer.
        if (c.in.size() > kMaxHead || headSize != std::string::npos) {
            std::fprintf(stderr, "korva-agent: metrics: %s: request head over %zu bytes, closed\n",
                         c.peer.c_str(), kMaxHead);
            drop(c);
            return;
        }
    }
}

// head points into the connection's input buffer, so the views taken from it are good just for
// this call; the job for the worker captures the connection and none of them. The checks run from
// syntax to method, target and token, and the first that fails decides the status. An unknown path
// therefore gives 404 even without a token.
void MetricsServer::request(const ConnectionPtr& cp, std::string_view head)
{
    Connection& c = *cp;
    const auto badRequest = [&] {
        respond(c, 400, {}, "text/plain; charset=utf-8", "Bad request\n");
    };
    const auto lines = split(head, '\n');
    std::string_view requestLine = lines.empty() ? std::string_view() : trim(lines[0]);
    const auto parts = splitBlanks(requestLine);
    if (parts.size() != 3 || parts[2].substr(0, 5) != "HTTP/" || !isToken(parts[0]))
        return badRequest();
    // Every header line is "name: value"; a line without a colon, a name with blanks or a line
    // folded onto the previous one is refused rather than guessed at, and so is a second
    // Authorization: two parsers of one request must not take different tokens from it.
    std::string_view authorization, accept;
    bool authorizationSeen = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // Lines were split at LF, so a CR may be left at the end. Without removing it the empty
        // line that ends the head would not be recognised.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break; // the end of the head
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return badRequest();
        const std::string_view name = line.substr(0, colon);
        if (equalsIgnoringCase(name, "Authorization")) {
            if (authorizationSeen)
                return badRequest();
            authorizationSeen = true;
            authorization = trim(line.substr(colon + 1));
        } else if (equalsIgnoringCase(name, "Accept")) {
            accept = trim(line.substr(colon + 1));
        }
    }
    // The method first: PRI (HTTP/2's preface), OPTIONS * and CONNECT are methods this server
    // does not have, whatever their target looks like.
    if (parts[0] != "GET") {
        respond(c, 405, "Allow: GET\r\n", "text/plain; charset=utf-8", "Method not allowed\n");
        return;
    }
    if (parts[1].empty() || parts[1].front() != '/')
        return badRequest();
    // A query is cut off and ignored: "/metrics?x=1" is served like "/metrics". Without a question
    // mark find() gives npos and the whole target is kept.
    const std::string_view target = parts[1].substr(0, parts[1].find('?'));
    if (target != "/metrics") {
        respond(c, 404, {}, "text/plain; charset=utf-8", "Not found; try /metrics\n");
        return;
    }
    // Without a configured token the request is served without looking at Authorization.
    if (!m_config.metricsToken.empty() && !bearerMatches(authorization, m_config.metricsToken)) {
        std::fprintf(stderr, "korva-agent: metrics: %s: %s bearer token\n", c.peer.c_str(),
                     authorization.empty() ? "no" : "wrong");
        respond(c, 401, "WWW-Authenticate: Bearer\r\n", "text/plain; charset=utf-8",
                "Unauthorized\n");
        return;
    }
    c.openMetrics = containsIgnoringCase(accept, "application/openmetrics-text");
    // Both fields are set before the job is submitted, because the worker may start at once and
    // reads openMetrics. From here on the socket is not watched, though expire() can still close
    // the connection.
    c.state = State::Gathering;
    m_workers.submit(
        [this, cp]() mutable {
            // Runs on a worker thread, so it leaves the socket and the connection's state alone.
            // Its copy of cp keeps the connection object valid even if the loop drops it
            // meanwhile.
            Answer answer{cp,
                          renderMetrics(m_stats, cp->openMetrics, m_config.metricsProcessStates)};
            {
                std::lock_guard lock(m_answersMutex);
                m_answers.push_back(std::move(answer));
            }
            // The wake-up is written after the answer is queued, so the loop finds it when it
            // wakes.
            const uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
        },
        false);
}

// extraHeaders must be empty or consist of whole lines, each ending in CRLF, as they are inserted
// just before the empty line. A new status also needs an entry in reasons, since at() throws for
// one that is missing. Sending starts at once, so the connection may already be closed on return.
void MetricsServer::respond(Connection& c, int status, std::string_view extraHeaders,
                            std::string_view type, std::string_view body)
{
    static const std::map<int, const char*> reasons{{200, "OK"},
                                                    {400, "Bad Request"},
                                                    {401, "Unauthorized"},
                                                    {404, "Not Found"},
                                                    {405, "Method Not Allowed"}};
    // The type is printed with an explicit length because a string_view need not end in a null
    // character.
    c.out = format("HTTP/1.1 %d %s\r\nContent-Type: %.*s\r\nContent-Length: %zu\r\n"
                   "Connection: close\r\n",
                   status, reasons.at(status), int(type.size()), type.data(), body.size());
    c.out += extraHeaders;
    c.out += "\r\n";
    c.out += body;
    c.outSent = 0;
    c.state = State::Writing;
    c.waitsFor = POLLOUT;
    flush(c);
}

// Sends from outSent until everything is out or the socket is full; handlePoll() calls it again
// when the socket is ready. If 6000 of 10000 bytes were taken, the next call continues with the
// remaining 4000. OpenSSL expects an interrupted SSL_write() to be repeated with the same data,
// which holds because neither out nor outSent changes in between.
void MetricsServer::flush(Connection& c)
{
    while (c.fd >= 0 && c.outSent < c.out.size()) {
        const char* data = c.out.data() + c.outSent;
        const std::size_t size = c.out.size() - c.outSent;
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            // SSL_write() takes its length as an int, so a larger rest goes out in several rounds
            // of the loop.
            n = SSL_write(c.ssl, data, int(std::min<std::size_t>(size, INT_MAX)));
            if (n <= 0) {
                const int error = SSL_get_error(c.ssl, int(n));
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                    c.waitsFor = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                    return;
                }
                c.tlsFailed = true;
                ERR_clear_error();
                drop(c);
                return;
            }
        } else {
            // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return
            // instead of a SIGPIPE, which would end the process by default.
            n = ::send(c.fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                c.waitsFor = POLLOUT;
                return;
            }
            if (n <= 0) {
                drop(c);
                return;
            }
        }
        c.outSent += std::size_t(n);
    }
    // Answered: one request per connection.
    if (c.fd >= 0 && c.outSent == c.out.size())
        drop(c);
}

// Releases the TLS session and the socket but leaves the entry in m_connections, so callers can go
// on iterating. A second call does nothing, since ssl is null and fd is -1 by then; the destructor
// depends on this for connections already closed.
void MetricsServer::drop(Connection& c)
{
    if (c.ssl) {
        // The closing message is sent while the socket is still open, and only on a working
        // session: OpenSSL does not allow SSL_shutdown() during a handshake or after a fatal
        // error. The peer's reply is not awaited.
        if (!c.tlsFailed && c.state != State::Handshake) {
            ERR_clear_error();
            SSL_shutdown(c.ssl);
        }
        ERR_clear_error();
        // SSL_free() does not close a descriptor given through SSL_set_fd(), so the socket is
        // closed separately below.
        SSL_free(c.ssl);
        c.ssl = nullptr;
    }
    if (c.fd >= 0) {
        // No more to send; what the peer may still send is not waited for.
        ::shutdown(c.fd, SHUT_WR);
        ::close(c.fd);
    }
    c.fd = -1;
}

} // namespace korva::agent
