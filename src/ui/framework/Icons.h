#pragma once

#include <QIcon>
#include <QStyle>

namespace korva {

// The desktop theme's icon of that name, or Qt's own fallback. Made once per name: a theme icon
// is looked up on disk each time one is made.
QIcon ThemedIcon(const char* name, QStyle::StandardPixmap fallback);

} // namespace korva
