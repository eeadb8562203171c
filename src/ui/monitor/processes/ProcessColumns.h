#pragma once

#include "protocol/KTypes.h"
#include "ui/widgets/ListModelBase.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <charconv>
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

// "%.2f" of a value, as the cells show it.
struct FixedTwo {
    explicit FixedTwo(double value)
    {
        const auto result =
            std::to_chars(m_text, m_text + sizeof m_text, value, std::chars_format::fixed, 2);
        m_size = result.ec == std::errc() ? int(result.ptr - m_text) : 0;
    }
    QString Text() const { return QString::fromLatin1(m_text, m_size); }
    // The value the text reads as.
    double Value() const
    {
        double value = 0;
        std::from_chars(m_text, m_text + m_size, value);
        return value;
    }

private:
    char m_text[64];
    int m_size;
};

// A state letter as its cell shows it (none for 0).
QString ProcessStateText(char state);
// The sign of a text compare and of a number: -1, 0 or 1.
int TextSign(const TKText& a, const TKText& b);
int SignOf(double d);

ListColumns ProcessColumns();

QString ProcessCellText(const TKProcessStatItem& r, int column);

// "CMD", "User", "S" and "TIME+": the columns that hold text, not numbers.
bool IsProcessTextColumn(int column);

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
