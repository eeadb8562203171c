#pragma once

// The program log, safe to write from any thread: one file per run (and a new one after each error
// report) in the "log" folder of the home folder, every message stamped with the local time.

#include <QString>

#include <functional>

namespace korva {

class Error;

// Writes one message; the first one opens a file ("begin logging"). A log that cannot be
// opened drops the message and the next message tries again.
void WriteLog(const QString& text);
// A failure: text names what failed, the error's own message follows on a continuation line.
void WriteLog(const QString& text, const Error& cause);
// The full name of the open log file; empty when there is none.
QString LogFileName();
// Writes "end logging" and closes the file.
void CloseLog();
// Closes the log and writes the header, which opens a new file.
void RestartLog();
// The five header messages: a rule, the version, the system, the command line, a rule.
void WriteLogHeader();

// Tests capture messages instead of writing files; an empty function restores the file.
void SetLogSink(std::function<void(const QString&)> sink);

} // namespace korva
