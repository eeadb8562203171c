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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool maintenance = false;
    {
        TKApplicationCore core(app.arguments());
        maintenance = core.Parameters().Mode == TKProgramMode::Maintenance;
        if (!maintenance) {
            reportUnreadableStores(false);
            std::fprintf(stderr, "korva: the console's windows are not part of this build yet; "
                                 "use korva-cli, or -m to load and write back the stores\n");
            return 1;
        }
    }
    // The stores are written back now: say which files were kept aside.
    reportUnreadableStores(true);
    return UnreadableStores().isEmpty() ? 0 : 1;
}
