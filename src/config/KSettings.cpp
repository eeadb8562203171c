#include "KSettings.h"

#include "platform/Folders.h"

#include <QSettings>

namespace korva {

const char* const kDefaultPasswordPassphrase = "{6D30A7F2-91C4-4B8E-A5D7-2F0C83E1B946}";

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

} // namespace korva
