#pragma once

#include <QString>
#include <QStringList>

namespace korva {

// 0 normal, 1 "m" (start up and end), 2 "r" report wizard, 3 "o" options, 4 "v" About.
enum class TKProgramMode : uint8_t {
    Normal = 0,
    Maintenance = 1,
    ReportWizard = 2,
    Options = 3,
    About = 4
};

struct TKParameters {
    TKProgramMode Mode = TKProgramMode::Normal;
    QString MaintenanceValue; // the parameter after "m", kept but unused
    QString ReportValue;      // the parameter after "r", kept but unused
};

// Switches start with "-" or "/" and are compared without regard to case; m, r, o, v are
// tested in that order and the last one present wins. arguments[0] is the program.
TKParameters ParseParameters(const QStringList& arguments);

} // namespace korva
