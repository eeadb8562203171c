/*
 * Turns the argument list into a mode and two optional values. Each switch is searched for in the
 * whole list, so the order of tests in ParseParameters, not the order typed, decides the mode.
 */
#include "utParameters.h"

namespace korva {

namespace {

bool isSwitch(const QString& argument)
{
    return argument.size() >= 2 &&
           (argument[0] == QLatin1Char('-') || argument[0] == QLatin1Char('/'));
}

// The index of switch letter among the parameters, or -1.
qsizetype findSwitch(const QStringList& arguments, QChar letter)
{
    // Starts at 1 to skip the program's own path, which on Unix begins with a slash.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (isSwitch(arguments[i]) && arguments[i].size() == 2 &&
            arguments[i][1].toLower() == letter)
            return i;
    return -1;
}

QString valueAfter(const QStringList& arguments, qsizetype at)
{
    // QStringList::value gives an empty string past the end, so a switch in last place simply has
    // no value.
    const QString next = arguments.value(at + 1);
    return at >= 0 && !next.isEmpty() && !isSwitch(next) && next[0] != QLatin1Char('-') &&
                   next[0] != QLatin1Char('/')
               ? next
               : QString();
}

} // namespace

TKParameters ParseParameters(const QStringList& arguments)
{
    TKParameters p;
    if (const qsizetype m = findSwitch(arguments, QLatin1Char('m')); m >= 0) {
        p.Mode = TKProgramMode::Maintenance;
        p.MaintenanceValue = valueAfter(arguments, m);
    }
    if (const qsizetype r = findSwitch(arguments, QLatin1Char('r')); r >= 0) {
        p.Mode = TKProgramMode::ReportWizard;
        p.ReportValue = valueAfter(arguments, r);
    }
    // Changes the mode alone: "-m nightly -o" ends as Options with MaintenanceValue still
    // "nightly".
    if (findSwitch(arguments, QLatin1Char('o')) >= 0)
        p.Mode = TKProgramMode::Options;
    if (findSwitch(arguments, QLatin1Char('v')) >= 0)
        p.Mode = TKProgramMode::About;
    return p;
}

} // namespace korva
