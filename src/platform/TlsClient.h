#pragma once

// What a client connection asks of TLS and what it learnt about the agent's certificate. An agent
// is trusted either because a certificate authority of the system vouches for its certificate
// and address, or because its certificate's SHA-256 fingerprint is pinned; with nothing pinned
// and no authority vouching, the user is asked once (trust on first use, as SSH does).

#include "Error.h"

#include <QString>

#include <functional>

struct ssl_ctx_st;
struct bio_st;

namespace korva {

enum class TlsTrust : uint8_t {
    None,      // refused, or not encrypted
    Pinned,    // the fingerprint matched the pinned one
    Authority, // a certificate authority vouches for the certificate and the address
    FirstUse,  // the user trusted it just now: the caller pins the fingerprint
};

struct TlsPeer {
    QString fingerprint; // "AB:CD:…", SHA-256 over the certificate
    QString subject;
    QString verifyError; // why no authority vouches for it; empty when one does
    QString protocol;    // "TLSv1.3"
    QString cipher;
    TlsTrust trust = TlsTrust::None;
};

struct TlsPolicy {
    bool enabled = false;
    QString pinnedFingerprint; // any form NormalizeFingerprint takes; empty: nothing pinned
    // The authorities' certificates (PEM); empty: the system's.
    QString authorityFile;
    // Asked, on the connecting thread, when nothing is pinned and no authority vouches for the
    // certificate. Null or false refuses the connection.
    std::function<bool(const TlsPeer&)> trustFirstUse;
};

// A connection refused for its encryption: an agent certificate that is not trusted or not the
// pinned one, an agent that offers no TLS, or one that takes only encrypted logins. Trying again
// changes nothing until the host's settings or the agent's do.
class TlsError : public Error {
public:
    explicit TlsError(QString message, QString fingerprint = QString())
        : Error(std::move(message)), m_fingerprint(std::move(fingerprint))
    {
    }
    // The refused certificate's fingerprint, when a certificate was refused.
    const QString& fingerprint() const { return m_fingerprint; }

private:
    QString m_fingerprint;
};

// The fingerprint as "AB:CD:…" (64 hex digits, upper case, pairs joined with ":"), from that
// form, plain hex, lower case, or with a "SHA256:" or "sha256 Fingerprint=" prefix as tools print
// it. Empty when text holds no SHA-256 fingerprint.
QString NormalizeFingerprint(const QString& text);
// A fingerprint in lines of eight pairs, a block that is easy to compare pair by pair and that
// never wraps at a random colon.
QString FingerprintBlock(const QString& fingerprint);

// "Encrypted (TLSv1.3, TLS_AES_256_GCM_SHA384)".
QString TlsDescription(const TlsPeer& peer);

// The client context for authorityFile (empty: the system's authorities), made once and shared;
// TLS 1.3 only. Raises Error when the file cannot be used.
ssl_ctx_st* TlsClientContext(const QString& authorityFile);

// A BIO over the connected socket fd that never raises SIGPIPE: OpenSSL's own socket BIO writes
// with write(), and a peer gone away would end the program.
bio_st* NoSignalSocketBio(int fd);

// The reason of the last OpenSSL error on this thread, and clears the queue.
QString TlsErrorText();

} // namespace korva
