#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace korva {

// Colours derived from the desktop's palette, so a dark theme reads as well as a light one: the
// windows name a role, never a colour.

// `share` of `over` laid on `base` (0 gives base, 1 gives over).
QColor MixedColor(const QColor& base, const QColor& over, qreal share);

// The category side bar's ground: the selection colour toned down towards the window colour.
QColor SideBarColor(const QPalette& palette);

// A side bar's body under its entries: the selection colour faintly over the base colour.
QColor BarBodyColor(const QPalette& palette);

// Black or white, whichever reads on a ground of the user's colour (process rows coloured from
// the options).
QColor ReadableTextOn(const QColor& background);

// The widget's `role` shows what the palette's `source` role holds, in every colour group.
void ShowRoleAs(QWidget* widget, QPalette::ColorRole role, QPalette::ColorRole source);

} // namespace korva
