#pragma once

// The Prometheus endpoint: a minimal HTTP/1.1 server (optionally HTTPS) driven by the agent's
// network thread. GET /metrics only, one request per connection; the answer is gathered on a
// worker so a scrape never holds up the protocol's connections. Peers outside metrics_allow are
// closed at accept; with a token, requests need "Authorization: Bearer TOKEN".

#include "Config.h"
#include "LogLimit.h"
#include "Metrics.h"
#include "Workers.h"

#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pollfd;
typedef struct ssl_ctx_st SSL_CTX;

namespace korva::agent {

class MetricsServer {
public:
    static constexpr std::size_t kMaxHead = 8192;
    static constexpr int kMaxConnections = 64;
    static constexpr int kMaxPerAddress = 16;

    // tls: the context for HTTPS when metrics_tls is on. wakeFd: an eventfd the network
    // thread's poll watches, written when a worker has an answer ready.
    MetricsServer(const Config& config, const AgentStats& stats, Workers& workers, SSL_CTX* tls,
                  int wakeFd);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    bool listen(std::string& error);
    const std::vector<int>& boundPorts() const { return m_ports; }

    // The network thread's round: answers ready, closes what ran out of time, adds its sockets
    // to fds (lowering deadline to its earliest timer), then handles what poll reported there.
    void takeFinished();
    void expire(double now);
    void addPollFds(std::vector<pollfd>& fds, double& deadline);
    void handlePoll(const std::vector<pollfd>& fds);

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;
    struct Answer {
        ConnectionPtr connection;
        std::string body;
    };

    void accept(int listenFd);
    void readFrom(const ConnectionPtr& c);
    void request(const ConnectionPtr& c, std::string_view head);
    void respond(Connection& c, int status, std::string_view extraHeaders, std::string_view type,
                 std::string_view body);
    void flush(Connection& c);
    void handshake(Connection& c);
    void drop(Connection& c);
    // Still in the TLS handshake or reading its request head.
    static bool waitsForHead(const Connection& c);

    const Config& m_config;
    const AgentStats& m_stats;
    Workers& m_workers;
    SSL_CTX* const m_tls;
    const int m_wakeFd;
    std::vector<int> m_listenFds;
    std::vector<int> m_ports;
    std::vector<ConnectionPtr> m_connections;
    std::size_t m_firstFd = 0; // where this round's sockets start in fds
    std::mutex m_answersMutex;
    std::vector<Answer> m_answers;
    LogLimit m_refusedLog; // connections refused at accept
    LogLimit m_closedLog;  // connections closed before their request was answered
};

// Non-blocking listening sockets on addresses (port 0: a free one), appended to fds with their
// bound ports; false with error on the first failure (the sockets opened so far stay in fds).
bool openListeners(const std::vector<ListenAddress>& addresses, std::vector<int>& fds,
                   std::vector<int>& ports, std::string& error);

// The next waiting connection of a listening socket, non-blocking, with its peer's address and
// that address as text ("?" for other families); -1 when none waits.
int acceptPeer(int listenFd, sockaddr_storage& peer, std::string& host);

// True when the Authorization header value carries the token (constant time in its content).
bool bearerMatches(std::string_view header, const std::string& token);

} // namespace korva::agent
