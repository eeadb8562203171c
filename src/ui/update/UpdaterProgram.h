#pragma once

// The updater program from start to end: one copy at a time, the manifest's address from
// url.dat, the update window until the run ends, then the console started again.

#include <QString>

#include <functional>

namespace korva {

class UpdateWindow;

struct TKUpdaterSetup {
    QString ProgramDir; // with url.dat and korva
    QString InstanceName = QStringLiteral("Korva.Update.Single.Instance");
    QString WindowClass = QStringLiteral("TKF_Update.UnicodeClass");
    QString ConsoleLockName = QStringLiteral("Korva.Single.Instance");
    QString ConsoleName = QStringLiteral("korva");
    // Called with the window before it shows (tests set up its engine).
    std::function<void(UpdateWindow*)> Prepare;
};

// Runs the updater: 0 when it ran or another copy was brought to the front, 1 when url.dat
// names no manifest.
int RunUpdater(const TKUpdaterSetup& setup);

} // namespace korva
