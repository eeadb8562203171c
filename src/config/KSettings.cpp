/*
 * Looks up the installation's settings and supplies a fallback where one is missing. The addresses
 * all pass through readAddress, and an empty result counts as unset, which is what sends the help
 * and homepage lookups on to their next choice. No values are kept here between calls: each lookup
 * opens the settings by itself.
 */
#include "KSettings.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

// The build passes these (see the installation rules in CMakeLists.txt).
#ifndef KORVA_HOMEPAGE_URL
#define KORVA_HOMEPAGE_URL "https://korva.invalid/"
#endif
#ifndef KORVA_MANUAL_URL
// The two literals are joined into one string, so a homepage address given by the build has to end
// in a slash.
#define KORVA_MANUAL_URL KORVA_HOMEPAGE_URL "README.md"
#endif
#ifndef KORVA_MANUAL_FILE
#define KORVA_MANUAL_FILE "doc/korva/README.html"
#endif
#ifndef KORVA_PROGRAM_TO_DATA
#define KORVA_PROGRAM_TO_DATA "../share"
#endif

namespace korva {

const char* const kDefaultPasswordPassphrase = "{6D30A7F2-91C4-4B8E-A5D7-2F0C83E1B946}";
const char* const kProjectHomepage = KORVA_HOMEPAGE_URL;
const char* const kOnlineManual = KORVA_MANUAL_URL;

QString SettingsFileName()
{
    return HomeDir() + QStringLiteral("settings.ini");
}

QString ReadSetting(const QString& key, const QString& defaultValue)
{
    const QSettings settings(SettingsFileName(), QSettings::IniFormat);
    return settings.value(key, defaultValue).toString();
}

QString PasswordPassphrase()
{
    return ReadSetting(QStringLiteral("Security/PasswordPassphrase"),
                       QLatin1String(kDefaultPasswordPassphrase));
}

namespace {

// An address as written in settings.ini: one with a comma reads back as a list.
QString readAddress(const QString& key)
{
    const QSettings settings(SettingsFileName(), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // A list of several entries converts to an empty string with toString(), so the parts are
    // joined with their commas again.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',').trimmed();
    return value.toString().trimmed();
}

} // namespace

QString BugReportMailServer()
{
    return readAddress(QStringLiteral("bug_report_mail_server"));
}

QString BugReportAddress()
{
    return readAddress(QStringLiteral("bug_report_address"));
}

QString InstalledManual()
{
    const QString manual = QStringLiteral(KORVA_MANUAL_FILE);
    // With the default folder, a program in /opt/k/bin/ leads to
    // /opt/k/bin/../share/doc/korva/README.html, which cleanPath shortens to
    // /opt/k/share/doc/korva/README.html.
    const QFileInfo beside(QDir(ProgramDir() + QStringLiteral(KORVA_PROGRAM_TO_DATA)), manual);
    if (beside.isFile())
        return QDir::cleanPath(beside.absoluteFilePath());
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, manual);
}

QString HelpAddress()
{
    const QString address = readAddress(QStringLiteral("help_url"));
    // Any address that is set wins as it stands, without a look at whether it can be reached.
    if (!address.isEmpty())
        return address;
    const QString installed = InstalledManual();
    return installed.isEmpty() ? QString::fromUtf8(kOnlineManual) : installed;
}

QString HomepageAddress()
{
    const QString address = readAddress(QStringLiteral("homepage_url"));
    return address.isEmpty() ? QString::fromUtf8(kProjectHomepage) : address;
}

} // namespace korva
