#pragma once

// Installation settings: settings.ini in the home folder. Holds what an administrator may set
// for the whole installation (the password passphrase, the help and homepage addresses, the
// mail server error reports go through).

#include <QString>

namespace korva {

QString SettingsFileName();
QString ReadSetting(const QString& key, const QString& defaultValue);

// The passphrase that stored host passwords are encrypted under. Installations that keep the
// default read each other's host files.
QString PasswordPassphrase();
extern const char* const kDefaultPasswordPassphrase;

// What "Help" opens: help_url in settings.ini (an address, or a file, relative ones from the
// home folder), else the manual installed with the console (a file), else the manual online.
QString HelpAddress();
// What "Korva Homepage" opens: homepage_url in settings.ini, else the project's address.
QString HomepageAddress();
// The manual installed with the console: beside the program's installation, else in the
// desktop's data folders (XDG_DATA_DIRS); empty when there is none.
QString InstalledManual();
// Where error reports are mailed: bug_report_mail_server= (a host, host:port, or an smtp:// or
// smtps:// address) and bug_report_address= (the recipient) in settings.ini; empty when unset.
QString BugReportMailServer();
QString BugReportAddress();

// The addresses the build was made with (CMake's KORVA_HOMEPAGE_URL and KORVA_MANUAL_URL).
extern const char* const kProjectHomepage;
extern const char* const kOnlineManual;

} // namespace korva
