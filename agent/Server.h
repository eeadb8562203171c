#pragma once

// The agent's network side: one thread with non-blocking sockets and poll() reads, writes and
// schedules; commands that read /proc or files and password checks run on a small pool of
// workers, one at a time per connection so its replies keep their order. Enforces login,
// connection, line, output and idle limits and slows down repeated failed logins per peer.
// Connections may turn to TLS with starttls before logging in; only this thread touches their
// TLS state.

#include "Commands.h"
#include "Config.h"
#include "Http.h"
#include "LogLimit.h"
#include "Metrics.h"
#include "Tls.h"
#include "Workers.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korva::agent {

class Server {
public:
    static constexpr std::size_t kMaxLine = 16384;
    // Input read ahead while a command of the connection runs.
    static constexpr std::size_t kMaxQueuedInput = 64 << 10;
    static constexpr int kMaxFailures = 10; // per peer, then refused for a while
    static constexpr int kFailureWindowSeconds = 900;
    // Addresses remembered for having logged in, for the slots kept for them.
    static constexpr std::size_t kMaxKnownAddresses = 4096;

    // tls: the server context for starttls; null when the agent has no certificate. stats: the
    // counters this server keeps and its metrics endpoint serves (none when null).
    Server(const Config& config, Commands& commands, SSL_CTX* tls = nullptr,
           AgentStats* stats = nullptr);
    ~Server();

    // Binds every listen address; false with error on failure. Ports actually bound (port 0
    // picks a free one) are in boundPorts().
    bool listen(std::string& error);
    const std::vector<int>& boundPorts() const { return m_ports; }
    // The metrics endpoint's ports, in the order of metrics_listen.
    std::vector<int> metricsPorts() const
    {
        return m_metrics ? m_metrics->boundPorts() : std::vector<int>();
    }
    // Serves until stop() (safe from a signal handler).
    void run();
    void stop();

    // The last connection slots, open only to addresses that have logged in before.
    int reservedSlots() const { return m_config.maxConnections / 8; }

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;
    struct Failures {
        int count = 0;
        double last = 0;
    };
    // A worker's result, handed back to the network thread.
    struct Done {
        ConnectionPtr connection;
        std::string out;
        bool login = false;
        bool loginOk = false;
        bool dropped = false; // a password check left unrun: nobody waited for it any more
        std::string user;
    };

    void accept(int listenFd);
    void readFrom(const ConnectionPtr& c);
    void processInput(const ConnectionPtr& c);
    void handleLine(const ConnectionPtr& c, std::string_view line);
    void post(Done done);
    void takeFinished();
    void finished(Done& done);
    void loginResult(Connection& c, bool ok, const std::string& user);
    void flush(Connection& c);
    void close(std::size_t index, const char* farewell = nullptr);
    // The connection's bytes, through TLS when it is encrypted: a count, or kWouldBlock, or
    // kGone when the peer closed or the connection failed.
    ssize_t receive(Connection& c, char* data, std::size_t size);
    ssize_t transmit(Connection& c, const char* data, std::size_t size);
    ssize_t tlsTrouble(Connection& c, int result, short& waitsFor, const char* what);
    void beginHandshake(Connection& c);
    void handshake(Connection& c);
    // Ends the connection's socket (and TLS) at once; the entry stays until close().
    void drop(Connection& c);
    std::size_t unsent(const Connection& c) const;

    const Config& m_config;
    Commands& m_commands;
    SSL_CTX* const m_tls;
    const std::size_t m_maxUnsent;
    std::vector<int> m_listenFds;
    std::vector<int> m_ports;
    std::vector<ConnectionPtr> m_connections;
    std::map<std::string, int> m_perAddress;
    std::map<std::string, Failures> m_failures;
    std::map<std::string, double> m_known; // address -> time of its last login
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_doneMutex;
    std::vector<Done> m_done;
    std::unique_ptr<Workers> m_workers;
    AgentStats* const m_stats;
    std::unique_ptr<MetricsServer> m_metrics;
    LogLimit m_refusedLog; // connections refused at accept
    LogLimit m_droppedLog; // password checks dropped unrun
};

} // namespace korva::agent
