/*
 * Maps the alert levels 0 to 3 to themed pictures, with a null icon for other numbers, so callers
 * need no range check.
 */
#include "ui/alerts/AlertIcons.h"

#include "ui/framework/Icons.h"

namespace korva {

QIcon AlertLevelIcon(int level)
{
    switch (level) {
    case 0:
        return ThemedIcon("korva-alert-info");
    case 1:
        return ThemedIcon("korva-alert-minor");
    case 2:
        return ThemedIcon("korva-alert-major");
    case 3:
        return ThemedIcon("korva-alert-critical");
    default:
        return {};
    }
}

} // namespace korva
