#pragma once

#include <QIcon>

namespace korva {

struct FormClass;

// The icon of a view's form class in the category panel, the tool bar and the title line.
QIcon ViewIcon(const FormClass* formClass);

} // namespace korva
