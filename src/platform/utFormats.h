#pragma once

// The formats of sizes, sample times, date-times and uptimes shown by every layer.

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace korva {

// Divided by 1024 while at least 1024, at most four times, rounded halves to even:
// "1023 Bytes", "2 KB", "1 TB", "1024 TB".
QString FormatByteSize(int64_t bytes);
// "%d %.2d:%.2d:%.2d": day of month, hour, minute, second ("7 14:05:09").
QString FormatSampleTime(const QDateTime& time);
// The desktop's short date and long time (with seconds, without the time zone), e.g.
// "15/03/2007 14:05:09".
QString FormatDateTime(const QDateTime& time);
// "%.2d:%.2d:%.2d up %d day".
QString FormatUptime(uint32_t seconds);
} // namespace korva
