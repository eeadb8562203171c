#pragma once

// Installation settings: settings.ini in the home folder. Holds what an administrator may set
// for the whole installation (the password passphrase, later the mail server and addresses).

#include <QString>

namespace korva {

QString SettingsFileName();
QString ReadSetting(const QString& key, const QString& defaultValue);

// The passphrase that stored host passwords are encrypted under. Installations that keep the
// default read each other's host files.
QString PasswordPassphrase();
extern const char* const kDefaultPasswordPassphrase;

} // namespace korva
