#pragma once

#include "TlsClient.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

struct ssl_st;

namespace korva {

// One client TCP connection with a line reader, owned and used by one thread. The only call that
// may come from another thread is abort(): it wakes every wait, so a blocked connect, read or
// write fails at once, and it stays in force (also for a connect that has not begun) until
// clearAbort(). Every wait has a deadline. Failures raise Error with the channel's texts.
class TcpSocket {
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Host names and IPv4/IPv6 addresses; tries every address the resolver gives.
    void connectTo(const QString& host, int port);
    // Where connections come from instead of the network: a function that returns a connected
    // stream socket (the TcpSocket owns it then) or -1 with errno set. For fuzzers, which feed
    // a whole channel through a socket pair without a server thread; set once, before use.
    using Connector = std::function<int(const QString& host, int port)>;
    static void setConnector(Connector connector);
    bool isOpen() const;
    void close();
    // Thread-safe.
    void abort();
    void clearAbort();

    // The longest wait for a connection, and for a whole reply (sending the command included);
    // a deadline closes the connection and raises "No answer from HOST:PORT within N s".
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    static constexpr int kDefaultReplyTimeoutMs = 30000;
    void setTimeouts(int connectMs, int replyMs);
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    int replyTimeoutMs() const { return m_replyTimeoutMs; }

    // When an exchange must be over. It is set once, when the command goes out, and passed to
    // every read and write of the exchange: an agent that sends a byte now and then must not
    // keep the caller waiting longer than the timeout says.
    using Clock = std::chrono::steady_clock;
    struct Deadline {
        Clock::time_point at;
        int timeoutMs; // for the message
    };
    static Deadline after(int timeoutMs);
    Deadline replyDeadline() const { return after(m_replyTimeoutMs); }

    // Looks, without waiting, whether the peer has closed the connection; closes the socket then.
    // Pending data counts as open. Never raises.
    bool probeClosed();

    void write(std::string_view data, Deadline deadline);
    // One line ending in LF, without the LF and a CR right before it. The view points into the
    // read buffer and is valid until the next read call.
    std::string_view readLine(std::size_t maxLength, Deadline deadline);
    // Exactly count raw bytes, handed to sink in pieces as they arrive.
    void readRaw(long long count, const std::function<void(const char*, std::size_t)>& sink,
                 Deadline deadline);

    // Turns the open connection into TLS 1.3 and checks the agent's certificate as policy says
    // (host: the address connected to, for the authorities' check). Every wait of the handshake
    // shares one reply deadline and ends on abort. A refused certificate, a failed handshake or
    // anything left unread from before raise and close the connection. Reading and writing go
    // through TLS until close().
    TlsPeer startTls(const QString& host, const TlsPolicy& policy);
    bool isEncrypted() const { return m_ssl != nullptr; }
    const TlsPeer& tlsPeer() const { return m_tlsPeer; }

private:
    void waitFor(short events, Deadline deadline);
    void checkAborted();
    std::size_t receiveMore(Deadline deadline);
    [[noreturn]] void raiseSocketError(int error);
    // A TLS call that did not complete: waits for what it needs, or raises.
    void waitForTls(int result, const char* what, Deadline deadline);
    void freeTls();

    mutable std::mutex m_mutex; // guards m_fd against abort() from another thread
    int m_fd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_aborted{false};
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
    QString m_peer; // "host:port", for messages
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::size_t m_scanned = 0; // bytes after m_begin already known to hold no LF
    ssl_st* m_ssl = nullptr;   // the owning thread's alone, like the buffer
    TlsPeer m_tlsPeer;
};

} // namespace korva
