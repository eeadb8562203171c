#pragma once

// Ending the console cleanly on SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl-C,
// a closed terminal): the handler only writes a byte to a socket pair; the main loop reads it
// and calls quit, which ends the run the way the user's Exit does, so every store is written.
// A signal ignored when the program started (nohup) stays ignored.

#include <functional>
#include <memory>

namespace korva {

class TKQuitSignals {
public:
    // quit runs in the thread that made this object, from its event loop. Only one object may
    // live at a time.
    explicit TKQuitSignals(std::function<void()> quit);
    // Puts back the handlers it found.
    ~TKQuitSignals();
    TKQuitSignals(const TKQuitSignals&) = delete;
    TKQuitSignals& operator=(const TKQuitSignals&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace korva
