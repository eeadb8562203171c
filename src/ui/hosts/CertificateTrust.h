#pragma once

#include "config/KHosts.h"
#include "platform/TlsClient.h"

class QWidget;

namespace korva {

// Asks whether to trust an agent's certificate that no authority vouches for and nothing pins,
// showing its fingerprint to compare (trust on first use).
bool AskTrustCertificate(QWidget* parent, const TKHostItem& host, const TlsPeer& peer);

} // namespace korva
