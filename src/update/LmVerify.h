#pragma once

// Nothing an update run fetched is used before it is checked. The manifest carries a detached
// Ed25519 signature served beside it as <name>.sig, made with the publisher's private key; the
// signed manifest gives the SHA-256 of every file it names, and a file is trusted by that
// digest alone.

#include <QByteArray>
#include <QString>

namespace korva {

// The publisher's public key the installation trusts: update.pub in the program folder when
// present, else the key compiled into the program (PEM).
QByteArray TrustedUpdateKey(const QString& programDir);
QByteArray CompiledInUpdateKey();

// Raises an error naming the file when its signature is missing, malformed or not made with
// the key; returns normally only for a valid signature.
void VerifyUpdateFile(const QString& file, const QString& signatureFile,
                      const QByteArray& publicKeyPem);

// The SHA-256 of a file's content (32 bytes); raises when the file cannot be read.
QByteArray FileSha256(const QString& file);
// Raises an error naming the file unless its content has the digest sha256 (32 bytes).
void VerifyUpdateDigest(const QString& file, const QByteArray& sha256);

} // namespace korva
