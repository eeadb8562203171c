/*
 * Holds the column rules for process rows: titles, cell text, numeric value, compare order and
 * state colour. The two percentages pass through FixedTwo both for display and for their numeric
 * value, so rows that look equal also compare as equal. ProcessCellText covers all twelve columns
 * and ProcessCellNumber only the numeric ones; IsProcessTextColumn tells a caller which kind it
 * has.
 */
#include "ui/monitor/processes/ProcessColumns.h"

#include "ui/framework/Icons.h"

#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartWidget.h"
#include "ui/widgets/ListModelBase.h"

#include <QChar>
#include <QColor>
#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QScrollBar>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace korva {

QString ProcessStateText(char state)
{
    return state ? QString(QChar::fromLatin1(state)) : QString();
}

int TextSign(const TKText& a, const TKText& b)
{
    // compare promises only a sign, not a size, so the result is brought down to -1, 0 or 1.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int SignOf(double d)
{
    // NaN gives 0, because both comparisons are false for it.
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

ListColumns ProcessColumns()
{
    // The entries must stay in the order of the ProcessColumn enum, as a column's position is used
    // as its enum value.
    return {{QCoreApplication::translate("ProcessColumns", "CMD"), 120, true, false},
            {QCoreApplication::translate("ProcessColumns", "User"), 70, true, false},
            {QCoreApplication::translate("ProcessColumns", "PID"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "PRIORITY"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "NICE"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "VIRT"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "RES"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "SHR"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "S"), 70, true, false},
            {QCoreApplication::translate("ProcessColumns", "%CPU"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "%MEM"), 70, true, true},
            {QCoreApplication::translate("ProcessColumns", "TIME+"), 70, true, true}};
}

QString ProcessCellText(const TKProcessStatItem& r, int column)
{
    switch (column) {
    case pcCommand:
        return QString::fromStdString(r.Command);
    case pcUser:
        return QString::fromStdString(r.UserName);
    case pcPid:
        return QString::number(r.Pid);
    case pcPriority:
        return QString::number(r.Priority);
    case pcNice:
        return QString::number(r.NiceLevel);
    case pcVirt:
        return QString::number(r.Virt);
    case pcRes:
        return QString::number(r.Res);
    case pcShr:
        return QString::number(r.Shr);
    case pcState:
        return ProcessStateText(r.State);
    case pcCpu:
        return FixedTwo(r.CpuPercent).Text();
    case pcMem:
        return FixedTwo(r.MemPercent).Text();
    case pcTime:
        return QString::fromStdString(r.Time);
    default:
        return {};
    }
}

double ProcessCellNumber(const TKProcessStatItem& r, int column)
{
    // A decimal integer's text reads back as the integer's nearest double.
    switch (column) {
    case pcPid:
        return r.Pid;
    case pcPriority:
        return r.Priority;
    case pcNice:
        return r.NiceLevel;
    case pcVirt:
        return double(r.Virt);
    case pcRes:
        return double(r.Res);
    case pcShr:
        return double(r.Shr);
    case pcCpu:
        // Reads the rounded text back as a number: 3.141 and 3.139 both show as 3.14 and so tie in
        // a sort.
        return FixedTwo(r.CpuPercent).Value();
    case pcMem:
        return FixedTwo(r.MemPercent).Value();
    default:
        // Text columns end here, "TIME+" included, so this 0 says nothing about their order.
        return 0;
    }
}

bool IsProcessTextColumn(int column)
{
    return column == pcCommand || column == pcUser || column == pcState || column == pcTime;
}

int CompareProcesses(const TKProcessStatItem& x, double a, const TKProcessStatItem& y, double b,
                     int column)
{
    switch (column) {
    case pcCommand:
        // For "bash" against "init" TextSign gives -1 and the result is 1: "bash" counts as the
        // larger and comes first in a descending sort.
        return -TextSign(x.Command, y.Command);
    case pcUser:
        return -TextSign(x.UserName, y.UserName);
    case pcState:
        // Goes through uint8_t so that a char above 127 does not turn negative where char is
        // signed.
        return -SignOf(double(uint8_t(x.State)) - double(uint8_t(y.State)));
    case pcTime:
        return -TextSign(x.Time, y.Time);
    default:
        // The records are not looked at here, so a and b must already hold this column's values.
        if (a > b)
            return 1;
        return a != b ? -1 : 0;
    }
}

std::optional<QColor> ProcessStateColor(char state)
{
    static const char kStates[] = "RDTZSWX";
    // strchr also matches the terminating zero, so state 0 would be found at position 7 if it were
    // not turned away first.
    if (!state)
        return std::nullopt;
    // A letter's position in kStates is its index in the colour option: 'z' becomes 'Z', position
    // 3, and takes the fourth colour. The cast keeps the argument of toupper in its allowed range.
    const char* at = std::strchr(kStates, std::toupper(uint8_t(state)));
    if (!at)
        return std::nullopt;
    const TKColorList& colors = DisplayOptions()->Process.StateColors;
    const int i = int(at - kStates);
    // The option may hold fewer colours than there are letters; a letter past its end has none.
    if (i >= colors.Count())
        return std::nullopt;
    return ColorFromRGB(colors.Get(i));
}

QIcon ProcessIcon()
{
    return ThemedIcon("application-x-executable");
}

} // namespace korva
