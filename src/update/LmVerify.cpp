/*
 * Checks downloaded files in two ways: a detached Ed25519 signature over the whole content, or a
 * SHA-256 digest that the caller already holds. The first needs a public key in PEM form, which
 * TrustedUpdateKey picks. A check that passes returns silently and one that fails raises an Error
 * with the bare file name, so callers must not swallow the exception.
 */
#include "LmVerify.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace korva {

namespace {

// The fallback key; publishers ship their own as update.pub beside the program.
const char* const kCompiledInKey = "-----BEGIN PUBLIC KEY-----\n"
                                   "MCowBQYDK2VwAyEANOLGiKPHyStQCLx9EluQ8cWfxIxREBsJG4kLRFyzZmw=\n"
                                   "-----END PUBLIC KEY-----\n";

// why: a text marked for the "UpdateVerify" context.
[[noreturn]] void fail(const QString& file, const char* why)
{
    // Both the sentence and the reason are translated here, when the error is raised; callers only
    // mark their text for translation.
    throw Error(
        QCoreApplication::translate("UpdateVerify", "Update signature check failed for %1: %2")
            .arg(QFileInfo(file).fileName(), QCoreApplication::translate("UpdateVerify", why)));
}

} // namespace

QByteArray CompiledInUpdateKey()
{
    return QByteArray(kCompiledInKey);
}

QByteArray TrustedUpdateKey(const QString& programDir)
{
    QFile installed(programDir + QStringLiteral("/update.pub"));
    // A file that cannot be opened counts as missing. One that opens is used whatever it holds:
    // with bad content there is no fallback, and VerifyUpdateFile then rejects the key.
    if (installed.open(QIODevice::ReadOnly))
        return installed.readAll();
    return CompiledInUpdateKey();
}

void VerifyUpdateFile(const QString& file, const QString& signatureFile,
                      const QByteArray& publicKeyPem)
{
    QFile data(file), signature(signatureFile);
    if (!data.open(QIODevice::ReadOnly))
        fail(file, QT_TRANSLATE_NOOP("UpdateVerify", "the file cannot be read"));
    if (!signature.open(QIODevice::ReadOnly))
        fail(file, QT_TRANSLATE_NOOP("UpdateVerify", "no signature"));
    const QByteArray content = data.readAll();
    const QByteArray sig = signature.readAll();

    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    // PEM text can hold other key types, such as RSA; they are turned away here, as is text that
    // does not parse.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        fail(file, QT_TRANSLATE_NOOP("UpdateVerify", "the trusted key is no Ed25519 public key"));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing. It also works only in
    // one shot, which is why the whole file was read into memory.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        fail(file, QT_TRANSLATE_NOOP("UpdateVerify", "the signature cannot be checked"));
    const int ok = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), std::size_t(sig.size()),
        reinterpret_cast<const unsigned char*>(content.constData()), std::size_t(content.size()));
    // A mismatch gives 0 and other failures may give a negative value, so only 1 counts as valid.
    if (ok != 1)
        fail(file, QT_TRANSLATE_NOOP("UpdateVerify", "invalid signature"));
}

QByteArray FileSha256(const QString& file)
{
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("UpdateVerify", "Cannot read \"%1\"")
                        .arg(QFileInfo(file).fileName()));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw Error(
            QCoreApplication::translate("UpdateVerify", "The SHA-256 digest cannot be computed"));
    QByteArray block(1 << 16, Qt::Uninitialized);
    // Reading in blocks of 65536 bytes keeps memory use constant: a file of 150000 bytes takes
    // reads of 65536, 65536 and 18928.
    for (qint64 n; (n = data.read(block.data(), block.size())) > 0;)
        EVP_DigestUpdate(ctx.get(), block.constData(), std::size_t(n));
    // The loop ends both at the end of the file and on a read error; without this test, the digest
    // of a partial file would be returned.
    if (data.error() != QFileDevice::NoError)
        throw Error(QCoreApplication::translate("UpdateVerify", "Cannot read \"%1\"")
                        .arg(QFileInfo(file).fileName()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &size);
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

void VerifyUpdateDigest(const QString& file, const QByteArray& sha256)
{
    // Both sides are raw bytes; a digest written as 64 hex characters would not match.
    if (FileSha256(file) != sha256)
        throw Error(QCoreApplication::translate("UpdateVerify",
                                                "Update refused: %1 does not match its SHA-256 "
                                                "digest in the signed manifest")
                        .arg(QFileInfo(file).fileName()));
}

} // namespace korva
