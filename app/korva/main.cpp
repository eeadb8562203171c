// korva: the console.

#include "platform/StoreFile.h"
#include "shell/KApplicationCore.h"
#include "shell/utGlobals.h"
#include "shell/utQuitSignals.h"
#include "ui/alerts/AlertPopupManager.h"
#include "ui/errors/ErrorDialog.h"
#include "ui/framework/Application.h"
#include "ui/framework/FormInterface.h"
#include "ui/hosts/ConnectingDialog.h"
#include "ui/mainwindow/AboutDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/options/OptionsDialog.h"
#include "ui/reports/ReportWizard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>
#include <utility>

using namespace korva;

namespace {

// A store that could not be read is never lost, but its user must hear of it.
void reportUnreadableStores(bool afterSave)
{
    for (const TKUnreadableStore& store : UnreadableStores()) {
        const QString why =
            store.Reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(store.Reason);
        if (!store.KeptAs.isEmpty())
            std::fprintf(stderr, "korva: %s could not be read%s; it was kept aside as %s\n",
                         qPrintable(store.Path), qPrintable(why), qPrintable(store.KeptAs));
        else if (!afterSave)
            std::fprintf(stderr,
                         "korva: %s could not be read%s; it will be kept aside as %s.unreadable "
                         "before it is written again\n",
                         qPrintable(store.Path), qPrintable(why), qPrintable(store.Path));
    }
}

constexpr const char* kHelp =
    R"(Usage: korva [SWITCH [VALUE]]

The Korva console: watches remote Linux servers through their korva-agent.

Switches start with "-" or "/" and take any case; of m, r, o and v the last one given wins:
  m [VALUE]    start up, load every store, write it back and end
  r [VALUE]    the report wizard alone (it names no host)
  o            the options dialog alone
  v            the About box alone
  -h, --help   print this help and end, touching no file
  --version    print the version and end
Without a switch the console opens its main window, or brings the copy already running to the
front. It needs a desktop (DISPLAY or WAYLAND_DISPLAY); korva-cli --watch works in a terminal.
SIGTERM, SIGINT and SIGHUP end it as Exit in its tray menu does, writing every store.

The home folder holds the console's files, the stores in data/ and the log files in log/: it
is KORVA_HOME when set, else the program's folder when that is writable, else
~/.local/share/korva/.
)";

// Help and version are answered before the stores are loaded, so they change nothing.
bool answeredAtOnce(const QStringList& arguments)
{
    for (const QString& a : arguments.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("/h") ||
            a == QLatin1String("-?") || a == QLatin1String("/?")) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (a == QLatin1String("--version")) {
            std::printf("korva %s\n", KORVA_VERSION);
            return true;
        }
    }
    return false;
}

// The switch the command line chose, read the way the shell core reads it.
TKProgramMode modeOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return ParseParameters(arguments).Mode;
}

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

const QString kInstanceName = QStringLiteral("Korva.Single.Instance");
const QString kWindowClass = QStringLiteral("TKF_Host_Container.UnicodeClass");

int runWindows(QApplication& app, TKProgramMode mode)
{
    MainWindow* window = nullptr;
    // A signal ends the run as Exit does (the dialogs of the other modes close with the loop),
    // so every store is written. Made before the stores load, to guard their last writes too.
    const TKQuitSignals quitSignals([&window] {
        if (window)
            window->Shutdown();
        else
            QApplication::quit();
    });
    TKApplicationCore core(app.arguments());
    reportUnreadableStores(false);
#if QT_CONFIG(sessionmanager)
    // The session may end the program without asking again: everything is written first.
    const QObject sessionGuard;
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &sessionGuard,
                     [&core](QSessionManager&) { core.SaveStores(); });
#endif
    if (mode == TKProgramMode::About) {
        AboutDialog* about = NewForm<AboutDialog>();
        about->exec();
        delete about;
        return 0;
    }
    if (mode == TKProgramMode::Options) {
        OptionsDialog::Run(nullptr, true);
        return 0;
    }
    if (mode == TKProgramMode::ReportWizard) {
        const std::unique_ptr<ReportWizard> wizard(ReportWizard::OpenAlone());
        return app.exec();
    }
    TKSingleInstance instance;
    if (!instance.Acquire(kInstanceName)) {
        ActivatePreviousInstance(kWindowClass);
        return 0;
    }
    ConnectingDialog::Install();
    // Every alert that fires from now on pops up; the pop-ups go before the stores are written.
    AlertPopupManager popups;
    window = NewForm<MainWindow>();
    ErrorDialog::SetShutdownHandler([&window] {
        if (window)
            window->Shutdown();
    });
    instance.ListenForActivation(kWindowClass, [window] {
        window->ShowFromTray();
        // An open modal dialog comes to the front with it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->showNormal();
            modal->raise();
            modal->activateWindow();
        }
    });
    if (window->Placement().WindowState != TKWindowState::Minimized && window->Placement().Visible)
        window->show();
    app.setQuitOnLastWindowClosed(false);
    const int code = app.exec();
    delete std::exchange(window, nullptr);
    ErrorDialog::SetShutdownHandler({});
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    {
        QCoreApplication probe(argc, argv);
        if (answeredAtOnce(probe.arguments()))
            return 0;
    }
    const TKProgramMode mode = modeOf(argc, argv);
    if (mode != TKProgramMode::Maintenance) {
        if (!haveDisplay()) {
            std::fprintf(stderr, "korva: no desktop to show the console on (DISPLAY and "
                                 "WAYLAND_DISPLAY are not set); korva-cli --watch shows a "
                                 "host in a terminal\n");
            return 1;
        }
        Application app(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("Korva"));
        PrepareApplication(app);
        const int code = runWindows(app, mode);
        reportUnreadableStores(true);
        return code;
    }
    QCoreApplication app(argc, argv);
    {
        TKApplicationCore core(app.arguments());
        reportUnreadableStores(false);
    }
    // The stores are written back now: say which files were kept aside.
    reportUnreadableStores(true);
    return UnreadableStores().isEmpty() ? 0 : 1;
}
