#pragma once

// The agent's network side: one thread, non-blocking sockets and poll(), so a silent or slow
// client never delays another. Enforces login, connection, line, output and idle limits and
// slows down repeated failed logins per peer.

#include "Commands.h"
#include "Config.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korva::agent {

class Server {
public:
    static constexpr std::size_t kMaxLine = 16384;
    static constexpr std::size_t kMaxPendingOutput = 256u << 20;
    static constexpr int kMaxFailures = 10; // per peer, then refused for a while
    static constexpr int kFailureWindowSeconds = 900;

    Server(const Config& config, Commands& commands);
    ~Server();

    // Binds every listen address; false with error on failure. Ports actually bound (port 0
    // picks a free one) are in boundPorts().
    bool listen(std::string& error);
    const std::vector<int>& boundPorts() const { return m_ports; }
    // Serves until stop() (safe from a signal handler).
    void run();
    void stop();

private:
    struct Connection;
    struct Failures {
        int count = 0;
        double last = 0;
    };

    void accept(int listenFd);
    void readFrom(Connection& c);
    void processInput(Connection& c);
    void handleLine(Connection& c, std::string_view line);
    void flush(Connection& c);
    void close(std::size_t index);

    const Config& m_config;
    Commands& m_commands;
    std::vector<int> m_listenFds;
    std::vector<int> m_ports;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::map<std::string, Failures> m_failures;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
};

} // namespace korva::agent
