/*
 * Turns sizes, times and uptimes into display text; the functions share no state, and only
 * FormatDateTime depends on the system locale.
 */
#include "utFormats.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace korva {

QString FormatByteSize(int64_t bytes)
{
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int divisions = 0;
    // The limit of four keeps the index inside units, so larger values stay in TB. 2560 bytes are
    // divided once to 2.5 and print as "2 KB".
    while (value >= 1024.0 && divisions < 4) {
        value /= 1024.0;
        ++divisions;
    }
    return QStringLiteral("%1 %2")
        .arg(qint64(std::nearbyint(value)))
        .arg(QLatin1String(units[divisions]));
}

QString FormatSampleTime(const QDateTime& time)
{
    const QTime t = time.time();
    return QString::asprintf("%d %.2d:%.2d:%.2d", time.date().day(), t.hour(), t.minute(),
                             t.second());
}

QString FormatDateTime(const QDateTime& time)
{
    const QLocale locale = QLocale::system();
    // The long time format names the time zone; the stamps we show are local times.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The blanks before the zone go with it: "HH:mm:ss t" leaves "HH:mm:ss".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), timeFormat.trimmed());
}

QString FormatUptime(uint32_t s)
{
    // 90061 seconds give "01:01:01 up 1 day".
    return QString::asprintf("%.2u:%.2u:%.2u up %u day", s % 86400 / 3600, s % 86400 % 3600 / 60,
                             s % 60, s / 86400);
}

} // namespace korva
