#pragma once

// korva-cli --watch: a screen redrawn in place on a terminal (ncurses), JSON lines with --json,
// plain snapshots when there is no terminal.

#include "KWatchPoller.h"

namespace korva {

struct TKWatchOptions {
    TKConnectTarget Target;
    double IntervalSeconds = 2;
    int Count = 0; // polls before the end; 0: until q, Ctrl-C or a refused login
    bool Json = false;
    int TopProcesses = 10; // in JSON lines and plain snapshots
};

// The exit code: 0 after q, Ctrl-C or Count polls, 1 when the first login or a later one fails
// for good.
int RunWatch(const TKWatchOptions& options);

} // namespace korva
