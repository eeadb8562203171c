#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModelBase.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

namespace korva {

// The twelve process columns of the list and the tree.
enum ProcessColumn {
    pcCommand,
    pcUser,
    pcPid,
    pcPriority,
    pcNice,
    pcVirt,
    pcRes,
    pcShr,
    pcState,
    pcCpu,
    pcMem,
    pcTime,
    pcCount
};

ListColumns ProcessColumns();

QString ProcessCellText(const TKProcessStatItem& r, int column);

// What a numeric cell reads as: the cell text's value ("%CPU" 9.504 shows and sorts as 9.50).
double ProcessCellNumber(const TKProcessStatItem& r, int column);

// The process compare rule of the list and the tree: the text columns ("CMD", "User", "S",
// "TIME+") compare reversed, so a text that sorts later is the smaller; the others by value.
// a and b are ProcessCellNumber of the two records in numeric columns.
int CompareProcesses(const TKProcessStatItem& x, double a, const TKProcessStatItem& y, double b,
                     int column);

// The display options' colour of a state letter (R D T Z S W X, either case), or none.
std::optional<QColor> ProcessStateColor(char state);

// The first column's picture.
QIcon ProcessIcon();

} // namespace korva
