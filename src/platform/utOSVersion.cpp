/*
 * Builds one line from the distribution's name and the kernel release, once per run, with "Linux"
 * standing in when no name can be read.
 */
#include "utOSVersion.h"

#include <QFile>

#include <sys/utsname.h>

namespace korva {

namespace {

QString prettyName(const QString& osRelease)
{
    QFile file(osRelease);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Linux");
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        QString value = line.mid(12);
        // The length check keeps a lone quote, which is both front and back, from being taken for
        // a pair.
        if (value.size() >= 2 &&
            (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.isEmpty() ? QStringLiteral("Linux") : value;
    }
    return QStringLiteral("Linux");
}

} // namespace

QString GetOSVersionText()
{
    static const QString text = [] {
        QString name = prettyName(QStringLiteral("/etc/os-release"));
        utsname u{};
        // If uname fails, the name is returned without a release.
        if (::uname(&u) == 0)
            name += QLatin1Char(' ') + QString::fromLocal8Bit(u.release);
        return name;
    }();
    return text;
}

} // namespace korva
