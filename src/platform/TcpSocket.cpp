/*
 * Carries a byte stream over TCP, plain or under TLS, with calls that wait until a deadline passes
 * or another thread aborts them. The descriptor is non-blocking: write and receiveMore try first,
 * and waitFor then polls it together with an event descriptor that abort makes readable. Received
 * bytes lie in m_buffer between m_begin and m_end; readLine and readRaw take them from there and
 * call receiveMore for more. startTls follows connectTo, and from then on the data goes through
 * m_ssl. After an abort, close and clearAbort are needed before connectTo works again.
 */
#include "TcpSocket.h"

#include "Error.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

QString socketErrorText(int error)
{
    return QStringLiteral("Socket Error # %1\n%2")
        .arg(error)
        .arg(QString::fromLocal8Bit(strerror(error)));
}

} // namespace

TcpSocket::TcpSocket() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_buffer.resize(kReadChunk);
}

TcpSocket::~TcpSocket()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool TcpSocket::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

void TcpSocket::close()
{
    std::lock_guard lock(m_mutex);
    // TLS goes first because its closing message still needs the open descriptor. The offsets are
    // reset so that leftover bytes are not read as part of the next connection.
    freeTls();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_begin = m_end = m_scanned = 0;
}

void TcpSocket::freeTls()
{
    if (!m_ssl)
        return;
    // Tells the agent the stream ends here, without waiting for its answer.
    if (!m_aborted && m_fd >= 0) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        ERR_clear_error();
    }
    SSL_free(m_ssl);
    m_ssl = nullptr;
    m_tlsPeer = TlsPeer();
}

// Leaves the teardown to the thread using the socket. m_wakeFd stays readable until clearAbort, so
// an abort that comes just before the poll in waitFor still ends it.
void TcpSocket::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
}

void TcpSocket::clearAbort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = false;
    uint64_t drained;
    while (::read(m_wakeFd, &drained, sizeof drained) > 0) {
    }
}

TcpSocket::Deadline TcpSocket::after(int timeoutMs)
{
    // The length is kept beside the end time for the message in waitFor, where 2500 ms reads as
    // 2.5 s.
    return {Clock::now() + std::chrono::milliseconds(timeoutMs), timeoutMs};
}

void TcpSocket::setTimeouts(int connectMs, int replyMs)
{
    m_connectTimeoutMs = connectMs;
    m_replyTimeoutMs = replyMs;
}

// An abort leaves the exchange half done: the connection cannot be used any more.
void TcpSocket::checkAborted()
{
    if (!m_aborted)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
    }
    raiseSocketError(ECONNABORTED);
}

void TcpSocket::raiseSocketError(int error)
{
    if (error == ECONNREFUSED)
        throw Error(QStringLiteral("Connection refused."));
    throw Error(socketErrorText(error));
}

namespace {

// Shared by all sockets of the process; while it is empty, connectTo resolves and connects by
// itself.
TcpSocket::Connector& installedConnector()
{
    static TcpSocket::Connector instance;
    return instance;
}

} // namespace

void TcpSocket::setConnector(Connector connector)
{
    installedConnector() = std::move(connector);
}

// Tries the resolved addresses in turn. A refused or unreachable one moves on to the next, whereas
// a timeout or abort raised by waitFor ends the whole attempt. If none accepts, the last error is
// raised.
void TcpSocket::connectTo(const QString& host, int port)
{
    if (isOpen())
        throw Error(QStringLiteral("Already connected."));
    if (m_aborted)
        raiseSocketError(ECONNABORTED);
    m_peer = QStringLiteral("%1:%2").arg(host.trimmed()).arg(port);

    if (const Connector& connect = installedConnector()) {
        const int fd = connect(host, port);
        if (fd < 0)
            raiseSocketError(errno);
        // write and receiveMore count on EAGAIN; on a blocking descriptor, recv would sleep where
        // neither the deadline nor an abort reaches it.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        std::lock_guard lock(m_mutex);
        m_fd = fd;
        return;
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const QByteArray name = host.trimmed().toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (int rc = getaddrinfo(name.constData(), service.constData(), &hints, &found); rc != 0) {
        const int code = rc == EAI_SYSTEM ? errno : rc;
        throw Error(QStringLiteral("Socket Error # %1\n%2")
                        .arg(code)
                        .arg(QString::fromLocal8Bit(rc == EAI_SYSTEM ? strerror(errno)
                                                                     : gai_strerror(rc))));
    }

    int lastError = ECONNREFUSED;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_fd = fd;
        }
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        // A non-blocking connect normally reports EINPROGRESS. The socket turns writable when the
        // attempt ends either way, and SO_ERROR then tells success (0) from failure.
        if (rc != 0 && errno == EINPROGRESS) {
            try {
                waitFor(POLLOUT, after(m_connectTimeoutMs));
            } catch (...) {
                freeaddrinfo(found);
                close();
                throw;
            }
            socklen_t len = sizeof lastError;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &lastError, &len);
            rc = lastError == 0 ? 0 : -1;
        } else if (rc != 0) {
            lastError = errno;
        }
        if (rc == 0) {
            freeaddrinfo(found);
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return;
        }
        close();
    }
    freeaddrinfo(found);
    raiseSocketError(lastError);
}

// Returns when the socket has an event or an error condition, which the caller's next attempt then
// reports. The deadline is a fixed time, so repeated waits within one operation share it.
void TcpSocket::waitFor(short events, Deadline deadline)
{
    for (;;) {
        int fd;
        {
            std::lock_guard lock(m_mutex);
            fd = m_fd;
        }
        if (fd < 0)
            throw Error(QStringLiteral("Not connected."));
        checkAborted();
        // Rounded up: with 0.3 ms left, rounding down would give 0 and report the timeout early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.at - Clock::now());
        if (left.count() <= 0) {
            close();
            throw Error(QStringLiteral("No answer from %1 within %2 s")
                            .arg(m_peer, QString::number(deadline.timeoutMs / 1000.0)));
        }
        pollfd fds[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        int rc = ::poll(fds, 2, int(left.count()));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            raiseSocketError(errno);
        if (fds[1].revents & POLLIN)
            checkAborted();
        if (fds[0].revents)
            return;
    }
}

void TcpSocket::write(std::string_view data, Deadline deadline)
{
    checkAborted();
    while (!data.empty()) {
        int fd;
        {
            std::lock_guard lock(m_mutex);
            fd = m_fd;
        }
        if (fd < 0)
            throw Error(QStringLiteral("Not connected."));
        // When the call has to wait, data stays unchanged, since OpenSSL wants the write repeated
        // with the same bytes. The error queue is emptied first because SSL_get_error looks at it
        // in waitForTls.
        if (m_ssl) {
            ERR_clear_error();
            const int n =
                SSL_write(m_ssl, data.data(), int(std::min<std::size_t>(data.size(), 1 << 30)));
            if (n > 0)
                data.remove_prefix(std::size_t(n));
            else
                waitForTls(n, "write", deadline);
            continue;
        }
        // MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising SIGPIPE, which
        // would end the process by default.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(std::size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitFor(POLLOUT, deadline);
        } else if (n < 0 && errno != EINTR) {
            raiseSocketError(m_aborted ? ECONNABORTED : errno);
        }
    }
}

// Adds at least one byte to the buffer or raises. The buffer may move or be reallocated, so a view
// returned by readLine lasts only until the next call.
std::size_t TcpSocket::receiveMore(Deadline deadline)
{
    checkAborted();
    // Make room: move pending bytes to the front, grow only when a pending line needs it.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // Keeps at least 16384 bytes free: with 50000 of 65536 bytes pending, 15536 are left, so the
    // buffer grows to 131072.
    if (m_buffer.size() - m_end < kReadChunk / 4)
        m_buffer.resize(m_buffer.size() * 2);

    for (;;) {
        int fd;
        {
            std::lock_guard lock(m_mutex);
            fd = m_fd;
        }
        if (fd < 0)
            throw Error(QStringLiteral("Not connected."));
        if (m_ssl) {
            ERR_clear_error();
            const int n = SSL_read(m_ssl, m_buffer.data() + m_end, int(m_buffer.size() - m_end));
            if (n > 0) {
                m_end += std::size_t(n);
                return std::size_t(n);
            }
            waitForTls(n, "read", deadline);
            continue;
        }
        ssize_t n = ::recv(fd, m_buffer.data() + m_end, m_buffer.size() - m_end, 0);
        if (n > 0) {
            m_end += std::size_t(n);
            return std::size_t(n);
        }
        if (n == 0) {
            if (m_aborted)
                raiseSocketError(ECONNABORTED);
            close();
            throw Error(QStringLiteral("Connection Closed Gracefully."));
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(POLLIN, deadline);
        } else if (errno != EINTR) {
            raiseSocketError(m_aborted ? ECONNABORTED : errno);
        }
    }
}

// Returns the bytes before the next LF, less a CR in front of it, as a view into the buffer. The
// letters ab with CR LF give a length of 2 and use up 4 bytes.
std::string_view TcpSocket::readLine(std::size_t maxLength, Deadline deadline)
{
    for (;;) {
        const char* base = m_buffer.data() + m_begin;
        const std::size_t pending = m_end - m_begin;
        if (const void* lf = std::memchr(base + m_scanned, '\n', pending - m_scanned)) {
            std::size_t length = std::size_t(static_cast<const char*>(lf) - base);
            m_begin += length + 1;
            m_scanned = 0;
            if (length > 0 && base[length - 1] == '\r')
                --length;
            if (length > maxLength)
                throw Error(QStringLiteral("Max line length exceeded."));
            return {base, length};
        }
        // Counted from m_begin, so it stays right when receiveMore moves the bytes, and the next
        // search covers just the new ones. With a maxLength of 10, 11 pending bytes may be 10
        // characters and a CR; 12 are too many.
        m_scanned = pending;
        // Even a CR LF still to come cannot make this line short enough.
        if (pending > maxLength + 1)
            throw Error(QStringLiteral("Max line length exceeded."));
        receiveMore(deadline);
    }
}

// Passes the bytes on in pieces as they arrive, without collecting them. For a count of 10 with 4
// bytes buffered, sink gets 4 and then at most 6 of what comes next; the rest stays buffered.
void TcpSocket::readRaw(long long count, const std::function<void(const char*, std::size_t)>& sink,
                        Deadline deadline)
{
    while (count > 0) {
        if (m_begin == m_end) {
            m_begin = m_end = m_scanned = 0;
            receiveMore(deadline);
        }
        const std::size_t take = std::min<std::size_t>(std::size_t(count), m_end - m_begin);
        sink(m_buffer.data() + m_begin, take);
        m_begin += take;
        m_scanned = 0;
        count -= static_cast<long long>(take);
    }
}

// Tests the connection without waiting or taking bytes from it, and closes it when it turns out to
// have ended.
bool TcpSocket::probeClosed()
{
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_fd;
    }
    if (fd < 0)
        return true;
    if (m_end > m_begin || (m_ssl && SSL_pending(m_ssl) > 0))
        return false;
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Bytes to read, or none for now, mean open; 0 is the peer's end of stream, and other errors
    // mean a lost connection.
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return false;
    close();
    return true;
}

// Deals with a TLS call that did not succeed: a return means the caller has to repeat the call,
// anything else raises. It must come right after that call on the same thread, because it depends
// on the thread's error queue and errno.
void TcpSocket::waitForTls(int result, const char* what, Deadline deadline)
{
    const int error = SSL_get_error(m_ssl, result);
    const int saved = errno;
    switch (error) {
    // OpenSSL picks the direction, not the caller: a TLS write may have to wait for input, and a
    // read for output.
    case SSL_ERROR_WANT_READ:
        waitFor(POLLIN, deadline);
        return;
    case SSL_ERROR_WANT_WRITE:
        waitFor(POLLOUT, deadline);
        return;
    case SSL_ERROR_ZERO_RETURN:
        if (m_aborted)
            raiseSocketError(ECONNABORTED);
        close();
        throw Error(QStringLiteral("Connection Closed Gracefully."));
    case SSL_ERROR_SYSCALL:
        if (m_aborted)
            raiseSocketError(ECONNABORTED);
        if (saved == EINTR)
            return;
        // After a failed call nothing more may be said on the stream, not even its end.
        SSL_set_quiet_shutdown(m_ssl, 1);
        // An empty queue means the socket itself failed and errno tells why, with 0 for an end of
        // stream. Otherwise OpenSSL left a reason, which the default case reports.
        if (ERR_peek_error() == 0) {
            close();
            if (saved == 0)
                throw Error(QStringLiteral("Connection Closed Gracefully."));
            raiseSocketError(saved);
        }
        [[fallthrough]];
    default: {
        if (m_aborted)
            raiseSocketError(ECONNABORTED);
        // Taken before close, because freeTls may empty the error queue.
        const QString reason = TlsErrorText();
        SSL_set_quiet_shutdown(m_ssl, 1);
        close();
        throw Error(
            QStringLiteral("TLS %1 with %2 failed: %3").arg(QLatin1String(what), m_peer, reason));
    }
    }
}

// Runs the handshake on a connected plain socket, then judges the certificate: a pin decides
// alone; without one the authorities' result counts, and after that trustFirstUse. A refused
// certificate closes the connection.
TlsPeer TcpSocket::startTls(const QString& host, const TlsPolicy& policy)
{
    checkAborted();
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_fd;
    }
    if (fd < 0)
        throw Error(QStringLiteral("Not connected."));
    if (m_ssl)
        throw Error(QStringLiteral("The connection is already encrypted."));
    // Whatever came before the handshake was not protected: a party in between may have put it
    // there to be read as the agent's answer once encrypted.
    if (m_end > m_begin) {
        close();
        throw Error(QStringLiteral("%1 sent more than it should before encryption began; "
                                   "the connection was closed.")
                        .arg(m_peer));
    }
    SSL_CTX* ctx;
    try {
        ctx = TlsClientContext(policy.authorityFile);
    } catch (...) {
        close();
        throw;
    }
    SSL* ssl = SSL_new(ctx);
    BIO* bio = ssl ? NoSignalSocketBio(fd) : nullptr;
    if (!bio) {
        const QString reason = TlsErrorText();
        SSL_free(ssl);
        close();
        throw Error(QStringLiteral("Cannot set up TLS: %1").arg(reason));
    }
    SSL_set_bio(ssl, bio, bio); // the SSL owns the BIO from here
    // Set before the handshake so that waitForTls can use it and close frees it when a step fails.
    m_ssl = ssl;
    SSL_set_connect_state(ssl);
    // The authorities' check covers the address connected to: a name, or an IP address.
    const QString name = host.trimmed();
    const QByteArray nameBytes = name.toUtf8();
    in6_addr address;
    // The parsed address is not used; the calls merely tell an address from a name. A name is also
    // sent in the handshake (SNI), which does not allow IP addresses.
    if (inet_pton(AF_INET, nameBytes.constData(), &address) == 1 ||
        inet_pton(AF_INET6, nameBytes.constData(), &address) == 1) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), nameBytes.constData());
    } else {
        SSL_set_tlsext_host_name(ssl, nameBytes.constData());
        SSL_set1_host(ssl, nameBytes.constData());
    }
    const Deadline deadline = replyDeadline();
    for (;;) {
        ERR_clear_error();
        const int rc = SSL_connect(ssl);
        if (rc == 1)
            break;
        waitForTls(rc, "handshake", deadline);
    }

    TlsPeer peer;
    peer.protocol = QString::fromLatin1(SSL_get_version(ssl));
    peer.cipher = QString::fromLatin1(SSL_get_cipher_name(ssl));
    X509* certificate = SSL_get1_peer_certificate(ssl);
    if (!certificate) {
        close();
        throw Error(QStringLiteral("%1 presented no certificate.").arg(m_peer));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    X509_digest(certificate, EVP_sha256(), digest, &digestLength);
    peer.fingerprint = NormalizeFingerprint(QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(digestLength)).toHex()));
    char subject[512];
    X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
    peer.subject = QString::fromUtf8(subject);
    X509_free(certificate);
    const long verified = SSL_get_verify_result(ssl);
    if (verified != X509_V_OK)
        peer.verifyError = QString::fromLatin1(X509_verify_cert_error_string(verified));

    const QString pinned = NormalizeFingerprint(policy.pinnedFingerprint);
    // Tested on the text as given: a pin that normalizes to nothing still counts as one and leads
    // to a refusal, not to the other checks. A matching pin is accepted whatever verifyError says.
    if (!policy.pinnedFingerprint.trimmed().isEmpty()) {
        // A pin is never replaced on its own: a changed certificate is either a new one made on
        // purpose, which the user forgets the old pin for, or someone in between.
        if (pinned != peer.fingerprint) {
            close();
            throw TlsError(
                QStringLiteral("The certificate of %1 has changed: its SHA-256 "
                               "fingerprint is %2, but %3 is pinned for this host. The "
                               "connection was refused. If the agent was given a new "
                               "certificate on purpose, forget the pinned fingerprint in "
                               "the host's properties and connect again.")
                    .arg(m_peer, peer.fingerprint,
                         pinned.isEmpty() ? policy.pinnedFingerprint : pinned),
                peer.fingerprint);
        }
        peer.trust = TlsTrust::Pinned;
    } else if (verified == X509_V_OK) {
        peer.trust = TlsTrust::Authority;
    } else if (policy.trustFirstUse && policy.trustFirstUse(peer)) {
        peer.trust = TlsTrust::FirstUse;
    } else {
        close();
        throw TlsError(QStringLiteral("The certificate of %1 is not trusted (%2). Its SHA-256 "
                                      "fingerprint is %3.")
                           .arg(m_peer, peer.verifyError, peer.fingerprint),
                       peer.fingerprint);
    }
    // Stored for an accepted certificate only; freeTls resets it when the connection closes.
    m_tlsPeer = peer;
    return peer;
}

} // namespace korva
