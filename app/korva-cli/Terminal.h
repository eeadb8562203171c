#pragma once

#include <QString>

namespace korva {

// Asks on the terminal for a secret without echoing it; reads standard input plainly when it
// is no terminal. Empty at end of input.
QString ReadSecret(const QString& prompt);

} // namespace korva
