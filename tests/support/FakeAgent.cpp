/*
 * Plays a script of steps against a TCP client, one connection at a time. The chained calls only
 * append to m_steps; start() hands them to a thread where run() carries them out in order. The
 * steps are read there without a lock, so the script must be complete before start(). Received
 * bytes collect in m_pending, which keeps what one read took beyond its step for the next. Results
 * reach the test's thread under m_mutex, and m_stopFd wakes the polls when the agent is destroyed.
 */
#include "FakeAgent.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::test {

FakeAgent::FakeAgent() : m_stopFd(eventfd(0, EFD_CLOEXEC))
{
    // Listening from the constructor on makes port() valid before start(), and a client that
    // connects early waits in the backlog.
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listenFd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The address asked for port 0, so the number the kernel picked has to be read back.
    m_port = ntohs(addr.sin_port);
    // The first connection is taken without an accept() in the script.
    m_steps.push_back({Kind::Accept, {}});
}

FakeAgent::~FakeAgent()
{
    const uint64_t one = 1;
    // Nothing reads the eventfd, so after this one write it stays readable and also ends any later
    // poll of the thread. The descriptors may be closed only after the join.
    [[maybe_unused]] auto n = ::write(m_stopFd, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    closeConnection();
    ::close(m_listenFd);
    ::close(m_stopFd);
}

FakeAgent& FakeAgent::send(const QByteArray& raw)
{
    m_steps.push_back({Kind::Send, raw});
    return *this;
}

FakeAgent& FakeAgent::line(const QByteArray& text)
{
    return send(text + "\r\n");
}

FakeAgent& FakeAgent::lines(const QList<QByteArray>& texts)
{
    QByteArray raw;
    for (const QByteArray& text : texts)
        raw += text + "\r\n";
    return send(raw);
}

FakeAgent& FakeAgent::expect(const QByteArray& text)
{
    m_steps.push_back({Kind::Expect, text});
    return *this;
}

FakeAgent& FakeAgent::expectRaw(const QByteArray& raw)
{
    m_steps.push_back({Kind::ExpectRaw, raw});
    return *this;
}

FakeAgent& FakeAgent::stall()
{
    m_steps.push_back({Kind::Stall, {}});
    return *this;
}

FakeAgent& FakeAgent::flood(const QByteArray& text)
{
    m_steps.push_back({Kind::Flood, text + "\r\n"});
    return *this;
}

FakeAgent& FakeAgent::trickle(const QByteArray& raw, int intervalMs)
{
    m_steps.push_back({Kind::Trickle, raw, intervalMs});
    return *this;
}

FakeAgent& FakeAgent::hangUp()
{
    m_steps.push_back({Kind::HangUp, {}});
    return *this;
}

FakeAgent& FakeAgent::accept()
{
    m_steps.push_back({Kind::Accept, {}});
    return *this;
}

FakeAgent& FakeAgent::login(const QByteArray& user, const QByteArray& password,
                            const QByteArray& system)
{
    return line("korva-agent 1.0 test")
        .expect("auth " + user + ' ' + password)
        .line("200 Login OK")
        .expect("syst")
        .line("200 " + system)
        .expect("view")
        .line("200 view");
}

void FakeAgent::start()
{
    // Call once: assigning to a std::thread that is still joinable ends the program.
    m_thread = std::thread([this] { run(); });
}

bool FakeAgent::waitDone(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The condition is checked before waiting, so a script that ended earlier is not missed; on a
    // timeout the result is false.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_done; });
}

bool FakeAgent::waitStalled(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_stalled; });
}

bool FakeAgent::isStalled() const
{
    std::lock_guard lock(m_mutex);
    return m_stalled;
}

QStringList FakeAgent::failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

qsizetype FakeAgent::unsent() const
{
    std::lock_guard lock(m_mutex);
    return m_unsent;
}

void FakeAgent::fail(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_failures.append(text);
}

void FakeAgent::closeConnection()
{
    if (m_conn >= 0)
        ::close(m_conn);
    m_conn = -1;
    // Leftover bytes of this connection must not be read as input from the next.
    m_pending.clear();
}

bool FakeAgent::waitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    // A hang-up or error on fd also ends the poll, and the recv() or accept4() that follows
    // reports it. The stop signal wins when both are ready.
    return !(fds[1].revents & POLLIN);
}

bool FakeAgent::readBytes(qsizetype count, QByteArray& out)
{
    while (m_pending.size() < count) {
        if (!waitReadable(m_conn))
            return false;
        char buf[65536];
        ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_pending.append(buf, n);
    }
    out = m_pending.left(count);
    m_pending.remove(0, count);
    return true;
}

bool FakeAgent::readLine(QByteArray& out)
{
    for (;;) {
        const qsizetype lf = m_pending.indexOf('\n');
        if (lf >= 0) {
            // From "syst\r\nview" this takes "syst" and keeps "view" until its line feed arrives.
            out = m_pending.left(lf);
            m_pending.remove(0, lf + 1);
            if (out.endsWith('\r'))
                out.chop(1);
            return true;
        }
        if (!waitReadable(m_conn))
            return false;
        char buf[65536];
        ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_pending.append(buf, n);
    }
}

// False only when the agent was stopped; a client that hangs up ends the flood.
bool FakeAgent::runFlood(const QByteArray& text)
{
    QByteArray chunk;
    // Whole copies of text, so going back to the start of the chunk continues at a line start: 10
    // bytes of text make 6554 copies, 65540 bytes. flood() adds CR LF, so text is not empty and
    // the loop ends.
    while (chunk.size() < 65536)
        chunk += text;
    qsizetype offset = 0;
    for (;;) {
        pollfd fds[2] = {{m_conn, POLLOUT, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        if (fds[1].revents & POLLIN)
            return false;
        // A client that stops reading must not block this thread where the stop signal can't reach
        // it, so a full buffer goes back to poll(). MSG_NOSIGNAL turns a write to a closed
        // connection into an error instead of SIGPIPE.
        const ssize_t n = ::send(m_conn, chunk.constData() + offset, size_t(chunk.size() - offset),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0) {
            closeConnection();
            return true;
        }
        offset = (offset + n) % chunk.size();
    }
}

bool FakeAgent::runTrickle(const QByteArray& raw, int intervalMs)
{
    for (qsizetype i = 0; i < raw.size(); ++i) {
        pollfd fds[2] = {{m_conn, POLLIN | POLLRDHUP, 0}, {m_stopFd, POLLIN, 0}};
        int rc;
        // With a quiet client the poll runs out after intervalMs, which sets the pace; rc is then
        // 0.
        while ((rc = ::poll(fds, 2, intervalMs)) < 0 && errno == EINTR) {
        }
        if (fds[1].revents & POLLIN)
            return false;
        char byte;
        // The peek finds a closed connection without taking bytes that a later step may expect.
        const bool hungUp = (rc > 0 && ::recv(m_conn, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) ||
                            ::send(m_conn, raw.constData() + i, 1, MSG_NOSIGNAL) != 1;
        if (hungUp) {
            {
                std::lock_guard lock(m_mutex);
                // The byte at i counts as unsent: 10 bytes with the hang-up found at i = 4 leave
                // 6.
                m_unsent = raw.size() - i;
            }
            closeConnection();
            return true;
        }
    }
    return true;
}

void FakeAgent::run()
{
    for (const Step& step : m_steps) {
        bool ok = true;
        switch (step.kind) {
        case Kind::Accept:
            closeConnection();
            if ((ok = waitReadable(m_listenFd)))
                m_conn = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            ok = ok && m_conn >= 0;
            break;
        case Kind::Send:
            ok = ::send(m_conn, step.data.constData(), size_t(step.data.size()), MSG_NOSIGNAL) ==
                 step.data.size();
            break;
        case Kind::Expect: {
            QByteArray got;
            ok = readLine(got);
            // A wrong line is noted but the script goes on, so one run can report several.
            if (ok && got != step.data)
                fail(QStringLiteral("expected \"%1\", received \"%2\"")
                         .arg(QString::fromLatin1(step.data), QString::fromLatin1(got)));
            break;
        }
        case Kind::ExpectRaw: {
            QByteArray got;
            ok = readBytes(step.data.size(), got);
            if (ok && got != step.data)
                fail(QStringLiteral("raw bytes differ: received \"%1\"")
                         .arg(QString::fromLatin1(got)));
            break;
        }
        case Kind::Stall: {
            {
                std::lock_guard lock(m_mutex);
                m_stalled = true;
            }
            m_changed.notify_all();
            QByteArray ignored;
            while (readLine(ignored)) {
            }
            break;
        }
        case Kind::HangUp:
            closeConnection();
            break;
        case Kind::Flood:
            ok = runFlood(step.data);
            break;
        case Kind::Trickle:
            ok = runTrickle(step.data, step.intervalMs);
            break;
        }
        if (!ok) {
            fail(QStringLiteral("script stopped: the connection ended or the agent was stopped"));
            break;
        }
    }
    // After the script: a "quit" is answered, anything else is a failure of the test.
    QByteArray extra;
    while (m_conn >= 0 && readLine(extra)) {
        if (extra != "quit")
            fail(QStringLiteral("unexpected line after the script: \"%1\"")
                     .arg(QString::fromLatin1(extra)));
        // An unexpected line gets the same goodbye, and closing sets m_conn to -1, so the loop
        // body runs at most once.
        const QByteArray bye = "221 Goodbye\r\n";
        ::send(m_conn, bye.constData(), size_t(bye.size()), MSG_NOSIGNAL);
        closeConnection();
    }
    {
        std::lock_guard lock(m_mutex);
        // Set after the last fail(), so failures() is complete once waitDone() returns true.
        m_done = true;
    }
    m_changed.notify_all();
}

} // namespace korva::test
