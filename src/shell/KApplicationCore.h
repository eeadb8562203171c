#pragma once

// Start-up and shutdown of the console in one place: the stores load in a fixed order and are
// written back in the reverse order, whatever windows the mode then shows.

#include "shell/utParameters.h"

namespace korva {

class TKApplicationCore {
public:
    // Folders (DataDir created), log header, hosts, options, sessions, views, command tools,
    // then the command line.
    explicit TKApplicationCore(const QStringList& arguments);
    // The reverse: tools, views, sessions, options, hosts (each written back), then the log.
    ~TKApplicationCore();
    TKApplicationCore(const TKApplicationCore&) = delete;

    const TKParameters& Parameters() const { return m_parameters; }

private:
    TKParameters m_parameters;
};

} // namespace korva
