#pragma once

#include <QIcon>

namespace korva {

// The icon of a freedesktop name: the desktop theme's when it has one, else our own drawing from
// the program's resources, so a desktop without an icon theme still shows a processor for CPU and
// not a stand-in. One place decides; each name is looked up once.
QIcon ThemedIcon(const char* name);

// Korva's own icon: task bars, the tray and the About box show it.
QIcon ProgramIcon();

} // namespace korva
