#pragma once

#include <QString>

namespace korva {

// The operating system for the log header, the About box and error reports: on Linux the
// distribution's pretty name (/etc/os-release) and the kernel release.
QString GetOSVersionText();

} // namespace korva
