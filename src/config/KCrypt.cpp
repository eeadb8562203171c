// Blowfish is only in OpenSSL's low-level interface (the EVP one needs the legacy provider).
#define OPENSSL_SUPPRESS_DEPRECATED

#include "KCrypt.h"

#include "KSettings.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QCoreApplication>

#include <openssl/blowfish.h>
#include <openssl/sha.h>

namespace korva {

namespace {

thread_local int keySetups = 0;

// The key of the configured passphrase while a PasswordKeyScope lives.
struct SharedKey {
    int scopes = 0;
    bool ready = false;
    BF_KEY key;
};
// Per thread, so a scope affects only its own thread's calls and the key needs no lock.
thread_local SharedKey shared;

BF_KEY makeKey(const QString& passphrase)
{
    ++keySetups;
    const QByteArray bytes = passphrase.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
           digest);
    BF_KEY key;
    BF_set_key(&key, 16, digest);
    return key;
}

bool isBase64(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
           u == '/';
}

// The text is checked first because fromBase64 by default skips invalid characters instead of
// failing. "QQ==" passes; "QQ=A" raises, since its "=" is followed by a letter.
QByteArray decodeBase64(const QString& text)
{
    if (text.size() % 4 != 0)
        throw Error(QCoreApplication::translate("StoreFile", "Invalid Base64 Character"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool padding = text[i] == QLatin1Char('=');
        // "=" only in the last two places of the last group, and only as its tail.
        const bool paddingAllowed =
            i >= text.size() - 2 && (i == text.size() - 1 || text[i + 1] == QLatin1Char('='));
        if (!(isBase64(text[i]) || (padding && paddingAllowed)))
            throw Error(QCoreApplication::translate("StoreFile", "Invalid Base64 Character"));
    }
    return QByteArray::fromBase64(text.toLatin1());
}

QString encrypt(const QString& password, const BF_KEY& key)
{
    const QByteArray plain = password.toUtf8();
    // Splits off the whole 8-byte blocks. A 10-byte password gives full = 8 and leaves 2 bytes for
    // the last block, which then gets 5 zeros and the count 2, 16 bytes in all.
    const qsizetype full = plain.size() / 8 * 8;
    QByteArray data = plain.left(full);
    QByteArray last = plain.mid(full);
    // There is always a last block, even when nothing remains: a password of 8 bytes gets a second
    // block of 7 zeros and the count 0, and an empty one consists of that block alone.
    last.append(QByteArray(7 - last.size(), '\0'));
    last.append(char(plain.size() % 8));
    data.append(last);

    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    for (qsizetype at = 0; at < data.size(); at += 8)
        BF_ecb_encrypt(bytes + at, bytes + at, &key, BF_ENCRYPT);
    return QString::fromLatin1(data.toBase64());
}

QString decrypt(const QString& stored, const BF_KEY& key)
{
    QByteArray data = decodeBase64(stored);
    // encrypt produces at least one block and only whole ones, so other lengths cannot be its
    // output.
    if (data.isEmpty() || data.size() % 8 != 0)
        throw Error(QCoreApplication::translate("StoreFile", "Invalid file format"));
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    for (qsizetype at = 0; at < data.size(); at += 8)
        BF_ecb_encrypt(bytes + at, bytes + at, &key, BF_DECRYPT);
    // Read as unsigned because char may be signed: a byte of 0xFF would become -1 and pass the
    // check below. A wrong passphrase usually shows here, as a count above 7.
    const int tail = static_cast<unsigned char>(data.back());
    if (tail > 7)
        throw Error(QCoreApplication::translate("StoreFile", "Invalid file format"));
    // Drops the last block but keeps its counted bytes: 16 bytes with count 2 leave 16 - 8 + 2 =
    // 10.
    data.truncate(data.size() - 8 + tail);
    return QString::fromUtf8(data);
}

// The configured passphrase's key: the scope's, or one made for this call alone.
template <typename Use> QString withConfiguredKey(Use use)
{
    if (shared.scopes == 0)
        return use(makeKey(PasswordPassphrase()));
    // The key is made at the first use, not when the scope opens, so a scope that meets no
    // password costs no setup. ready is set after makeKey returns; if reading the passphrase
    // raises, the next call tries again.
    if (!shared.ready) {
        shared.key = makeKey(PasswordPassphrase());
        shared.ready = true;
    }
    return use(shared.key);
}

} // namespace

QString EncryptPassword(const QString& password, const QString& passphrase)
{
    return encrypt(password, makeKey(passphrase));
}

QString EncryptPassword(const QString& password)
{
    return withConfiguredKey([&](const BF_KEY& key) { return encrypt(password, key); });
}

QString DecryptPassword(const QString& stored, const QString& passphrase)
{
    return decrypt(stored, makeKey(passphrase));
}

QString DecryptPassword(const QString& stored)
{
    return withConfiguredKey([&](const BF_KEY& key) { return decrypt(stored, key); });
}

PasswordKeyScope::PasswordKeyScope()
{
    ++shared.scopes;
}

PasswordKeyScope::~PasswordKeyScope()
{
    // An inner scope that ends takes the count from 2 to 1 and leaves the key usable for the outer
    // one.
    if (--shared.scopes == 0)
        shared.ready = false;
}

int PasswordKeySetups()
{
    return keySetups;
}

} // namespace korva
