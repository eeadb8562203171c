/*
 * Keeps the single TKM_Sessions, made by the first Sessions() call, and opens connections through
 * its factory.
 */
#include "dmSessions.h"

#include <memory>

namespace korva {

namespace {

std::unique_ptr<TKM_Sessions>& instance()
{
    static std::unique_ptr<TKM_Sessions> sessions;
    return sessions;
}

} // namespace

TKM_Sessions& Sessions()
{
    if (!instance())
        instance() = std::make_unique<TKM_Sessions>();
    return *instance();
}

void FinalizeSessions()
{
    // References from Sessions() dangle after this, and a later Sessions() call makes a new, empty
    // module.
    instance().reset();
}

TKConnectionProviderItem* TKM_Sessions::OpenConnection(const TKHostItem& host, bool silent,
                                                       bool connect)
{
    TKConnectionProviderItem* provider = m_factory.AddProvider(host);
    if (!connect)
        return provider;
    if (!silent && ShowConnecting)
        ShowConnecting(provider);
    provider->Connect();
    return provider;
}

} // namespace korva
