#pragma once

#include <QString>

namespace korva {

// Stored form of a password: Base64 of its Blowfish-ECB ciphertext under a 16-byte key made
// from the passphrase (the first 16 bytes of SHA-256 of its UTF-8 bytes). The last block holds
// the remaining bytes, zeros, and their count in its byte 7.
QString EncryptPassword(const QString& password, const QString& passphrase);
QString EncryptPassword(const QString& password);
// Raises on text that is no such stored form ("Invalid Base64 Character", "Invalid file format").
QString DecryptPassword(const QString& stored, const QString& passphrase);
QString DecryptPassword(const QString& stored);

// While one lives on a thread, the two functions above (those taking no passphrase) read the
// configured passphrase and set up its key once, at their first call, instead of at every call:
// a store of many hosts loads and saves with one of each. Scopes nest; the outermost one forgets
// the key, so the next load reads the passphrase again.
class PasswordKeyScope {
public:
    PasswordKeyScope();
    ~PasswordKeyScope();
    PasswordKeyScope(const PasswordKeyScope&) = delete;
    PasswordKeyScope& operator=(const PasswordKeyScope&) = delete;
};

// How many keys were set up from a passphrase on this thread so far.
int PasswordKeySetups();

} // namespace korva
