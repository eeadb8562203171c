#pragma once

// Start-up and shutdown of the console in one place: the stores load in a fixed order and are
// written back in the reverse order, whatever windows the mode then shows. In between, each
// store is written soon after it changes.

#include "shell/utParameters.h"

#include <memory>

namespace korva {

class TKStoreSaver;

class TKApplicationCore {
public:
    // Folders (DataDir created), log header, hosts, options, sessions, views, command tools,
    // then the command line.
    explicit TKApplicationCore(const QStringList& arguments);
    // The reverse: tools, views, sessions, options, hosts (each written back), then the log.
    ~TKApplicationCore();
    TKApplicationCore(const TKApplicationCore&) = delete;

    const TKParameters& Parameters() const { return m_parameters; }

    // Writes every store now, as the end of the run does, and goes on: for a desktop session
    // that is about to end.
    void SaveStores();

private:
    TKParameters m_parameters;
    std::unique_ptr<TKStoreSaver> m_toolsSaver;
};

} // namespace korva
