#pragma once

#include "Probes.h"

#include <string>
#include <vector>

namespace korva::agent {

// The lines a log reply without a place to resume from gets.
constexpr std::size_t kLogTailLines = 100;
// Longer lines are cut: the console refuses lines over 16,384 bytes.
constexpr std::size_t kMaxLogLineBytes = 16000;

// The lines of a log file after the last line equal to resume, at most maxLines of them; the
// last 100 lines when resume is empty or not found. Only complete lines are returned.
// False when the file cannot be read.
bool tailLog(const std::string& path, const std::string& resume, std::size_t maxLines, Lines& out,
             std::string& error);

// The real path of file when it matches one of the allowed glob patterns, else empty.
std::string allowedLogPath(const std::string& file, const std::vector<std::string>& patterns);

// True when file does not exist but would be allowed if it did: its name matches a pattern, and
// so does the same name in its folder's real path. Hosts that log only to the journal have no
// /var/log/messages; saying so beats refusing it. A name outside the list, or one whose folder
// leads outside it, is never said to be missing, so the answer tells nothing about other files.
bool allowedLogMissing(const std::string& file, const std::vector<std::string>& patterns);

} // namespace korva::agent
