#pragma once

#include <QString>

#include <functional>

namespace korva {

// Writes one line to the program log. Until the log file exists, lines go to standard error
// (or to the sink a test installs).
void WriteLog(const QString& line);
// Tests capture log lines; an empty function restores the default.
void SetLogSink(std::function<void(const QString&)> sink);

} // namespace korva
