#include "TlsClient.h"

#include "Error.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <QMap>

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <mutex>

namespace korva {

QString FingerprintBlock(const QString& fingerprint)
{
    QString text = fingerprint;
    for (qsizetype at = (text.size() - 1) / 24 * 24; at > 0; at -= 24)
        text.insert(at, QLatin1Char('\n'));
    return text;
}

QString NormalizeFingerprint(const QString& text)
{
    QString s = text.trimmed();
    for (const QLatin1String prefix :
         {QLatin1String("sha256 fingerprint="), QLatin1String("sha256:")}) {
        if (s.startsWith(prefix, Qt::CaseInsensitive)) {
            s = s.mid(prefix.size()).trimmed();
            break;
        }
    }
    QString hex;
    for (const QChar c : s) {
        if (c == QLatin1Char(':') || c == QLatin1Char(' '))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 127)
            return QString();
        hex += c.toUpper();
    }
    if (hex.size() != 64)
        return QString();
    QString out;
    for (int i = 0; i < hex.size(); i += 2) {
        if (i > 0)
            out += QLatin1Char(':');
        out += QStringView(hex).mid(i, 2);
    }
    return out;
}

QString TlsDescription(const TlsPeer& peer)
{
    return QStringLiteral("Encrypted (%1, %2)").arg(peer.protocol, peer.cipher);
}

QString TlsErrorText()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown TLS error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

namespace {

int socketFd(BIO* bio)
{
    return int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
}

// Sets the retry flags as OpenSSL's socket BIO does: a call that would block is retried.
int finished(BIO* bio, ssize_t n, int retryFlag)
{
    BIO_clear_retry_flags(bio);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_flags(bio, retryFlag | BIO_FLAGS_SHOULD_RETRY);
    return int(n);
}

int bioWrite(BIO* bio, const char* data, int size)
{
    return finished(bio, ::send(socketFd(bio), data, std::size_t(size), MSG_NOSIGNAL),
                    BIO_FLAGS_WRITE);
}

int bioRead(BIO* bio, char* data, int size)
{
    return finished(bio, ::recv(socketFd(bio), data, std::size_t(size), 0), BIO_FLAGS_READ);
}

long bioControl(BIO*, int command, long, void*)
{
    // Writes are never buffered here; nothing else is asked of a plain socket.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int bioCreate(BIO* bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

} // namespace

bio_st* NoSignalSocketBio(int fd)
{
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(
            BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "korva socket");
        BIO_meth_set_write(m, bioWrite);
        BIO_meth_set_read(m, bioRead);
        BIO_meth_set_ctrl(m, bioControl);
        BIO_meth_set_create(m, bioCreate);
        return m;
    }();
    BIO* bio = BIO_new(method);
    if (bio)
        BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(fd)));
    return bio;
}

ssl_ctx_st* TlsClientContext(const QString& authorityFile)
{
    // Making a context reads the configuration and the authorities: once per file, not per
    // connection. The contexts are freed when the program ends.
    struct Contexts {
        std::mutex mutex;
        QMap<QString, SSL_CTX*> byFile;
        ~Contexts()
        {
            for (SSL_CTX* ctx : std::as_const(byFile))
                SSL_CTX_free(ctx);
        }
    };
    static Contexts contexts;
    std::lock_guard lock(contexts.mutex);
    if (SSL_CTX* ctx = contexts.byFile.value(authorityFile))
        return ctx;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        throw Error(QStringLiteral("Cannot set up TLS: %1").arg(TlsErrorText()));
    SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
    // Replies carry their own framing: an agent that closes without TLS's farewell has simply
    // closed the connection.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // The certificate is checked after the handshake, so that an unknown one can be shown to the
    // user; the chain and address are still verified and their result kept.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    const bool loaded = authorityFile.isEmpty()
                            ? SSL_CTX_set_default_verify_paths(ctx) == 1
                            : SSL_CTX_load_verify_locations(
                                  ctx, authorityFile.toLocal8Bit().constData(), nullptr) == 1;
    if (!loaded) {
        const QString reason = TlsErrorText();
        SSL_CTX_free(ctx);
        throw Error(
            QStringLiteral("Cannot read the certificate authorities%1: %2")
                .arg(authorityFile.isEmpty() ? QString() : QStringLiteral(" in ") + authorityFile,
                     reason));
    }
    contexts.byFile.insert(authorityFile, ctx);
    return ctx;
}

} // namespace korva
