// korva: the console.

#include "platform/StoreFile.h"
#include "shell/KApplicationCore.h"

#include <QCoreApplication>

#include <cstdio>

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
  r [VALUE]    the report wizard alone
  o            the options dialog alone
  v            the About box alone
  -h, --help   print this help and end, touching no file
  --version    print the version and end
Without a switch the console opens its main window; the windows are not part of this build yet
(use korva-cli, or -m).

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (answeredAtOnce(app.arguments()))
        return 0;
    bool maintenance = false;
    {
        TKApplicationCore core(app.arguments());
        maintenance = core.Parameters().Mode == TKProgramMode::Maintenance;
        if (!maintenance) {
            reportUnreadableStores(false);
            std::fprintf(stderr, "korva: the console's windows are not part of this build yet; "
                                 "use korva-cli, or -m to load and write back the stores "
                                 "(korva --help lists the switches)\n");
            return 1;
        }
    }
    // The stores are written back now: say which files were kept aside.
    reportUnreadableStores(true);
    return UnreadableStores().isEmpty() ? 0 : 1;
}
