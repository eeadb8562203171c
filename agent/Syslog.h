#pragma once

#include "Probes.h"

#include <string>
#include <vector>

namespace korva::agent {

// The lines of a log file after the last line equal to resume, at most maxLines of them; the
// last 100 lines when resume is empty or not found. Only complete lines are returned.
// False when the file cannot be read.
bool tailLog(const std::string& path, const std::string& resume, std::size_t maxLines, Lines& out,
             std::string& error);

// The real path of file when it matches one of the allowed glob patterns, else empty.
std::string allowedLogPath(const std::string& file, const std::vector<std::string>& patterns);

} // namespace korva::agent
