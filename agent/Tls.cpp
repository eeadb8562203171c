/*
 * Loads the certificate and key that the agent serves TLS with, and makes a self-signed pair when
 * asked. TlsContext::load reads both PEM files, checks that they belong together, sets up a TLS
 * 1.3 server context and replaces the held one as its last step. makeCertificate creates the
 * folder, generates key and certificate in memory and then writes two new files, key first. Both
 * report a SHA-256 fingerprint from the same function. OpenSSL's error queue is shared by the
 * calls here, so it is cleared at points where an old entry could be taken for the reason of a
 * later failure.
 */
#include "Tls.h"

#include "Text.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korva::agent {

namespace {

// One deleter with an overload for each OpenSSL type, so Owned picks the matching free function at
// compile time and every early return releases what was made so far.
struct Free {
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(GENERAL_NAMES* p) const { GENERAL_NAMES_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// A key file with a passphrase is refused rather than asked about: the agent runs unattended.
int noPassphrase(char*, int, int, void*)
{
    // A negative length makes the PEM reader fail instead of trying an empty passphrase.
    return -1;
}

// The whole of a small PEM file, or false with the reason. With exposed, why others than the
// owner may read the file (empty when they may not).
bool readPem(const std::string& path, std::string& out, std::string& error,
             std::string* exposed = nullptr)
{
    long long size = 0;
    const int fd = openRegular(path.c_str(), size, error);
    if (fd < 0) {
        error = "cannot read " + path + ": " + error;
        return false;
    }
    // The result is left to the caller through the text: exposure does not stop the read. It is
    // checked on the open descriptor, so it concerns the very file that is read.
    if (exposed)
        onlyOwnerMayRead(fd, path, *exposed);
    // This limit also keeps the size well inside the int that memoryBio passes on.
    if (size > (1 << 20)) {
        ::close(fd);
        error = path + " is too large for a certificate or key";
        return false;
    }
    out.assign(std::size_t(size), '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        // The file shrank after its size was taken; what was read so far is kept and the buffer is
        // cut to it.
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

// The BIO reads straight from data without copying it, so the string must outlive the BIO and stay
// unchanged meanwhile.
Owned<BIO> memoryBio(const std::string& data)
{
    return Owned<BIO>(BIO_new_mem_buf(data.data(), int(data.size())));
}

// Creates each missing level in turn: "/etc/korva" splits into "", "etc" and "korva", so "/etc"
// and then "/etc/korva" are tried. The empty part before the first slash only adds the slash.
bool makeFolders(const std::string& dir, std::string& error)
{
    std::string path;
    for (std::string_view part : split(dir, '/')) {
        path += std::string(part);
        if (!part.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return false;
        }
        path += '/';
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked
    // to be a folder.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " is not a folder";
        return false;
    }
    return true;
}

// Creates path exclusively with exactly mode and writes what write puts into the BIO.
template <typename Write>
bool writeNewFile(const std::string& path, mode_t mode, Write write, std::string& error)
{
    // O_EXCL makes the creation itself fail if the name exists, even as a symbolic link, so the
    // unlink below can only follow a file created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // The umask may have taken bits away from the certificate; the key never gets more.
    bool ok = ::fchmod(fd, mode) == 0;
    // BIO_NOCLOSE leaves the descriptor open when the BIO is freed, since fsync and close still
    // need it.
    Owned<BIO> bio(BIO_new_fd(fd, BIO_NOCLOSE));
    ok = ok && bio && write(bio.get()) == 1 && BIO_flush(bio.get()) == 1;
    bio.reset();
    // The call stands before "&& ok" so that it runs even after a failure; for close below, the
    // same order keeps the descriptor from leaking.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path + ": " + (errno ? std::strerror(errno) : tlsErrorText());
        ::unlink(path.c_str());
    }
    return ok;
}

std::string hostName()
{
    // Zero-filled and passed one byte short, so the text is terminated even if gethostname cuts
    // the name.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

bool addExtension(X509* certificate, X509V3_CTX& ctx, int nid, const char* value)
{
    // The value is parsed in OpenSSL's configuration syntax. X509_add_ext stores a copy, so the
    // extension made here is still freed here; -1 appends it.
    Owned<X509_EXTENSION> extension(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool addAlternativeNames(X509* certificate, const std::string& host)
{
    Owned<GENERAL_NAMES> names(sk_GENERAL_NAME_new_null());
    // Takes ownership of value in every case: it passes to name, and name to the list. A null
    // value, from a failed allocation or conversion, simply gives false.
    auto add = [&](int type, ASN1_STRING* value) {
        GENERAL_NAME* name = value ? GENERAL_NAME_new() : nullptr;
        if (!name) {
            ASN1_STRING_free(value);
            return false;
        }
        GENERAL_NAME_set0_value(name, type, value);
        if (sk_GENERAL_NAME_push(names.get(), name) <= 0) {
            GENERAL_NAME_free(name);
            return false;
        }
        return true;
    };
    auto dns = [&](const std::string& text) {
        ASN1_IA5STRING* value = ASN1_IA5STRING_new();
        if (value && ASN1_STRING_set(value, text.data(), int(text.size())) != 1) {
            ASN1_IA5STRING_free(value);
            value = nullptr;
        }
        return add(GEN_DNS, value);
    };
    bool ok = names && dns(host) && (host == "localhost" || dns("localhost")) &&
              add(GEN_IPADD, a2i_IPADDRESS("127.0.0.1")) && add(GEN_IPADD, a2i_IPADDRESS("::1"));
    return ok && X509_add1_ext_i2d(certificate, NID_subject_alt_name, names.get(), 0,
                                   X509V3_ADD_DEFAULT) == 1;
}

// A random positive 128-bit serial number.
bool setRandomSerial(X509* certificate)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // Clearing the top bit keeps the number positive; setting the next keeps it from being zero or
    // shorter than 16 bytes. A first byte of 0xff becomes 0x7f, and 0x80 becomes 0x40.
    bytes[0] = (bytes[0] & 0x7f) | 0x40;
    Owned<BIGNUM> serial(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate));
}

Owned<EVP_PKEY> newKey()
{
    Owned<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) {
        // Drops the reason Ed25519 failed; tlsErrorText reports the oldest entry and would
        // otherwise name it if P-256 failed as well.
        ERR_clear_error();
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    }
    return key;
}

Owned<X509> selfSigned(EVP_PKEY* key, const std::string& host)
{
    Owned<X509> certificate(X509_new());
    if (!certificate)
        return nullptr;
    X509* x = certificate.get();
    // This points into the certificate, so the entry added below changes the subject in place. The
    // subject must be complete before it is copied as the issuer.
    X509_NAME* name = X509_get_subject_name(x);
    const bool ok =
        X509_set_version(x, X509_VERSION_3) == 1 && setRandomSerial(x) &&
        X509_gmtime_adj(X509_getm_notBefore(x), 0) &&
        X509_time_adj_ex(X509_getm_notAfter(x), 3653, 0, nullptr) && // ten years, leap days too
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(x, name) == 1 && X509_set_pubkey(x, key) == 1;
    if (!ok)
        return nullptr;
    X509V3_CTX ctx;
    // The certificate is both issuer and subject here. Its public key must already be set, because
    // the subject key identifier is a hash of it.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // No key usage: one without keyCertSign would keep verifiers from seeing the certificate
    // as self-signed, the case consoles know and pin.
    if (!addExtension(x, ctx, NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(x, ctx, NID_ext_key_usage, "serverAuth") ||
        !addExtension(x, ctx, NID_subject_key_identifier, "hash") || !addAlternativeNames(x, host))
        return nullptr;
    // Ed25519 signs the message itself; other keys take SHA-256.
    const EVP_MD* digest = EVP_PKEY_get_id(key) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    // Signing comes last, since the signature covers the names, dates and extensions. It returns
    // the signature's size, hence the test for more than zero.
    if (X509_sign(x, key, digest) <= 0)
        return nullptr;
    return certificate;
}

} // namespace

// Returns the oldest queued error and empties the queue, so a second call for the same failure
// gives "unknown".
std::string tlsErrorText()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown";
    if (const char* reason = ERR_reason_error_string(code))
        return reason;
    // Some codes have no reason string; the generic form with the number is used for them.
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Two hex digits for each byte with colons between: the 32 bytes of SHA-256 give 95 characters.
// Empty when the digest fails.
std::string certificateFingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0)
            out += ':';
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(m_context);
}

// On failure the context and fingerprint held before stay as they were, since both are replaced
// only after the last check.
bool TlsContext::load(const std::string& certificateFile, const std::string& keyFile,
                      std::string& error)
{
    std::string certificateText, keyText, keyExposed;
    // The key's text leaves no copy behind in freed memory.
    struct Wipe {
        std::string& text;
        // wipe is declared after keyText and so destroyed before it, on every return, while the
        // string still owns its memory.
        ~Wipe() { OPENSSL_cleanse(text.data(), text.size()); }
    } wipe{keyText};
    if (!readPem(certificateFile, certificateText, error) ||
        !readPem(keyFile, keyText, error, &keyExposed))
        return false;

    ERR_clear_error();
    Owned<SSL_CTX> ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx) {
        error = "cannot set up TLS: " + tlsErrorText();
        return false;
    }
    Owned<BIO> certificates = memoryBio(certificateText);
    // The first certificate in the file must be the agent's own, as it is the one matched with the
    // key and fingerprinted.
    Owned<X509> leaf(PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr));
    if (!leaf) {
        error = certificateFile + " does not hold a PEM certificate (" + tlsErrorText() + ")";
        return false;
    }
    // Certificates after the first one are its chain, sent along in the handshake.
    while (X509* next = PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr))
        SSL_CTX_add0_chain_cert(ctx.get(), next);
    // Reading past the last certificate queues an error, which a later failure would otherwise
    // report as its reason.
    ERR_clear_error(); // the end of the file

    Owned<BIO> keyBio = memoryBio(keyText);
    Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, noPassphrase, nullptr));
    keyBio.reset();
    if (!key) {
        error = keyFile + " does not hold an unencrypted PEM private key (" + tlsErrorText() + ")";
        return false;
    }
    // A key others may read is refused as the metrics token is: it may have been read already.
    if (!keyExposed.empty()) {
        error = keyExposed;
        return false;
    }
    // Checked before the context is touched, so a mismatched pair gets a message naming both
    // files.
    if (X509_check_private_key(leaf.get(), key.get()) != 1) {
        ERR_clear_error();
        error = "the key " + keyFile + " does not match the certificate " + certificateFile;
        return false;
    }
    // The context takes its own references; leaf and key still release theirs on return.
    if (SSL_CTX_use_certificate(ctx.get(), leaf.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1) {
        error = "cannot use " + certificateFile + " with " + keyFile + ": " + tlsErrorText();
        return false;
    }
    // TLS 1.3 only; consoles prove nothing with certificates of their own, and nothing is
    // resumed, so no session tickets are sent.
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_NONE, nullptr);
    SSL_CTX_set_num_tickets(ctx.get(), 0);
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_OFF);
    // Replies are sent from a buffer that may grow (and move) between tries.
    SSL_CTX_set_mode(ctx.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // A console that drops the connection without a close_notify is a plain close: the
    // protocol's own framing shows whether a reply was cut short.
    SSL_CTX_set_options(ctx.get(), SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_NO_RENEGOTIATION);

    m_fingerprint = certificateFingerprint(leaf.get());
    // Connections already running hold their own reference to the old context, so freeing it here
    // does not end them.
    SSL_CTX_free(m_context);
    m_context = ctx.release();
    return true;
}

bool makeCertificate(const std::string& dir, MadeCertificate& made, std::string& error)
{
    if (dir.empty()) {
        error = "no folder given";
        return false;
    }
    if (!makeFolders(dir, error))
        return false;
    // Resolved so that the paths handed back in made are absolute and free of links, whatever
    // folder was given.
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) {
        error = "cannot resolve " + dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string folder = real;
    std::free(real);
    made.keyFile = folder + (folder == "/" ? "" : "/") + "korva-agent.key";
    made.certificateFile = folder + (folder == "/" ? "" : "/") + "korva-agent.crt";
    for (const std::string* path : {&made.keyFile, &made.certificateFile}) {
        struct stat st {};
        // lstat also finds a dangling link, and an error other than ENOENT counts as existing too.
        // Both names are checked before anything is generated or written.
        if (::lstat(path->c_str(), &st) == 0 || errno != ENOENT) {
            error = *path + " already exists; an existing key or certificate is never replaced";
            return false;
        }
    }

    ERR_clear_error();
    const Owned<EVP_PKEY> key = newKey();
    if (!key) {
        error = "cannot make a key: " + tlsErrorText();
        return false;
    }
    const Owned<X509> certificate = selfSigned(key.get(), hostName());
    if (!certificate) {
        error = "cannot make the certificate: " + tlsErrorText();
        return false;
    }
    // writeNewFile prefers errno to OpenSSL's reason, and the lstat checks above left ENOENT in
    // it.
    errno = 0;
    if (!writeNewFile(
            made.keyFile, 0600,
            [&](BIO* bio) {
                // No cipher means the key is written unencrypted, the form that load accepts; its
                // 0600 mode is what guards it.
                return PEM_write_bio_PKCS8PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr,
                                                     nullptr);
            },
            error))
        return false;
    errno = 0;
    if (!writeNewFile(
            made.certificateFile, 0644,
            [&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); }, error)) {
        // Half a pair is of no use, and its key would block the next try.
        ::unlink(made.keyFile.c_str());
        return false;
    }
    // Set only on success, while the two paths in made may be filled in even when this returns
    // false.
    made.fingerprint = certificateFingerprint(certificate.get());
    return true;
}

} // namespace korva::agent
