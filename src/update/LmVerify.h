#pragma once

// Nothing an update run fetched is used before its signature is checked: a detached Ed25519
// signature served beside every file as <name>.sig, made with the publisher's private key.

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

} // namespace korva
