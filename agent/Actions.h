#pragma once

// Acting on processes for a login: whether the configuration lets it send a signal to a
// process or change its nice value ([actions]), and doing it with the agent's own privileges.

#include "Config.h"

#include <string>
#include <string_view>

namespace korva::agent {

struct ActionReply {
    int code = 200;
    std::string text;
};

// "psignal PID SIGNAL", "pnice PID DELTA" (added to the nice value) and "ppriority PID VALUE"
// (the nice value itself) for login. Refuses PID 1, the agent's own process, processes of users
// outside the login's targets and any action the login is not granted; the reply says why.
ActionReply actOnProcess(const Config& config, const std::string& login, std::string_view word,
                         std::string_view args);

// A signal name (TERM, SIGTERM, KILL, HUP, INT, QUIT, USR1, USR2, STOP, CONT) or number; -1 for
// anything else.
int signalNumber(std::string_view name);

} // namespace korva::agent
