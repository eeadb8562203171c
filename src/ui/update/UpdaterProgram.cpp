/*
 * Runs the updater as a program: one instance at a time, with an address from url.dat, the update
 * window in a local event loop, and the console opened at the end. A second start activates the
 * first and returns 0. The result is 1 only when there is no address; how the update ended does
 * not change it.
 */
#include "ui/update/UpdaterProgram.h"

#include "platform/Desktop.h"
#include "shell/utGlobals.h"
#include "ui/framework/DialogService.h"
#include "ui/update/UpdateWindow.h"
#include "update/utUpdateChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace korva {

int RunUpdater(const TKUpdaterSetup& setup)
{
    TKSingleInstance instance;
    if (!instance.Acquire(setup.InstanceName)) {
        ActivatePreviousInstance(setup.WindowClass);
        return 0;
    }
    const QString dir = QDir(setup.ProgramDir).absolutePath() + QLatin1Char('/');
    const QString url = ReadUpdateUrl(dir + QStringLiteral("url.dat")).trimmed();
    if (url.isEmpty()) {
        Dialogs().Information(nullptr, QCoreApplication::translate("korva::UpdateWindow",
                                                                   "Update url does not exist!"));
        return 1;
    }
    {
        auto window = std::make_unique<UpdateWindow>(url);
        // Both names must be set before InitializeForm(), which builds the console's path from
        // ConsoleName.
        window->ConsoleLockName = setup.ConsoleLockName;
        window->ConsoleName = setup.ConsoleName;
        window->InitializeForm();
        if (setup.Prepare)
            setup.Prepare(window.get());
        UpdateWindow* shown = window.get();
        instance.ListenForActivation(setup.WindowClass, [shown] {
            if (shown->isMinimized())
                shown->showNormal();
            shown->raise();
            shown->activateWindow();
        });
        QEventLoop loop;
        // Queued, so the quit is delivered from inside the loop; a direct call before exec() would
        // have no effect.
        QObject::connect(shown, &UpdateWindow::closed, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        shown->show();
        loop.exec();
        // Freeing the window waits for its run and gives up the console's lock.
    }
    // The console comes back whatever became of the update.
    const QString console = dir + setup.ConsoleName;
    if (QFileInfo(console).isExecutable())
        OpenDocument(console);
    return 0;
}

} // namespace korva
