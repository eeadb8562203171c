#pragma once

class QWidget;

namespace korva {

struct FormClass;
class ViewerForm;

// A new form of the class in parent, filling it, shown (in front when parent is a stack).
ViewerForm* CreateViewerForm(const FormClass* formClass, QWidget* parent);

// The first child of parent, in child order, of the class or of one derived from it.
ViewerForm* FindViewerForm(QWidget* parent, const FormClass* formClass);

// The form found or a new one, brought to the front, its caption in its monitor's title line.
ViewerForm* ShowViewerForm(QWidget* parent, const FormClass* formClass);

// Brings a form of parent to the front and shows its caption in its monitor's title line.
void BringViewerForm(ViewerForm* form);

} // namespace korva
