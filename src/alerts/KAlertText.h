#pragma once

// The multi-line description of an alert or of an alert that fired, as the pop-up's view, the
// wizard's last page and the alert lists show it. Lines end with CR LF.

#include "alerts/KAlerts.h"

namespace korva {

QString AlertText(const TKAlert& alert);
// The alert text followed by the occurrence time.
QString AlertHistoryText(const TKAlertHistory& entry);

} // namespace korva
