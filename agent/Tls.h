#pragma once

// The agent's TLS pieces on top of OpenSSL: the server context built from a certificate and its
// key, the certificate's fingerprint that consoles pin, and a self-signed certificate for hosts
// without one of their own.

#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;

namespace korva::agent {

class TlsContext {
public:
    TlsContext() = default;
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // Reads the certificate (PEM, optionally followed by its chain) and the unencrypted PEM
    // key, checks that they belong together and builds a TLS 1.3 server context without client
    // certificates and without session resumption. False with error on failure.
    bool load(const std::string& certificateFile, const std::string& keyFile, std::string& error);
    SSL_CTX* context() const { return m_context; }
    // The certificate's SHA-256 fingerprint, "AB:CD:...".
    const std::string& fingerprint() const { return m_fingerprint; }

private:
    SSL_CTX* m_context = nullptr;
    std::string m_fingerprint;
};

// SHA-256 over the certificate's DER as uppercase hex pairs joined with ':'.
std::string certificateFingerprint(X509* certificate);

// The reason of the oldest queued OpenSSL error of this thread ("unknown" when there is none);
// the queue is emptied.
std::string tlsErrorText();

// Makes a self-signed certificate for this host in dir (created when missing):
// dir/korva-agent.key (mode 0600) and dir/korva-agent.crt (0644). Never replaces an existing
// file. Fills the absolute paths of both and the certificate's fingerprint; false with error.
struct MadeCertificate {
    std::string keyFile;
    std::string certificateFile;
    std::string fingerprint;
};
bool makeCertificate(const std::string& dir, MadeCertificate& made, std::string& error);

} // namespace korva::agent
