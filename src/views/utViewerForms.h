#pragma once

// Placing viewer forms in a window's viewer area: the monitor, replay and view windows share it.
// The area is a stack: the form in front is the one shown.

#include "views/KFormRegistry.h"

class QStackedWidget;

namespace korva {

// A new form of the class in parent, filling it, shown (in front when parent is a stack).
TKViewerFormBase* CreateViewerForm(const TKFormClass* formClass, QWidget* parent);
// The first child of parent, in child order, of the class or of one derived from it.
TKViewerFormBase* FindViewerForm(QWidget* parent, const TKFormClass* formClass);
// The form found or a new one, brought to the front, its caption in its monitor's title line.
TKViewerFormBase* ShowViewerForm(QWidget* parent, const TKFormClass* formClass);
// Brings a form of parent to the front and shows its caption in its monitor's title line.
void BringViewerForm(TKViewerFormBase* form);

} // namespace korva
