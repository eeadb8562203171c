#pragma once

#include <QIcon>

namespace korva {

// The picture of an alert level (Info, Minor, Major, Critical); none for other values.
QIcon AlertLevelIcon(int level);

} // namespace korva
