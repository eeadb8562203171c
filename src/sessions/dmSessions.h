#pragma once

// The one place where connections are opened, and the hooks through which the windows show
// connecting progress and errors.

#include "sessions/KConnections.h"

#include <functional>

namespace korva {

class TKM_Sessions {
public:
    TKM_Sessions() = default;
    TKM_Sessions(const TKM_Sessions&) = delete;

    // A new provider for a copy of host. Unless silent, the connecting window (when installed)
    // is bound to it before the login starts; with connect false the caller connects later.
    TKConnectionProviderItem* OpenConnection(const TKHostItem& host, bool silent, bool connect);
    TKConnectionFactory& Factory() { return m_factory; }

    // The "Connecting..." window: shown for interactive connections.
    std::function<void(TKConnectionProviderItem*)> ShowConnecting;
    // The console's error message box.
    std::function<void(const QString& message)> ShowError;

private:
    TKConnectionFactory m_factory;
};

// The sessions module of the running console.
TKM_Sessions& Sessions();
// Frees the module and every connection still open.
void FinalizeSessions();

} // namespace korva
