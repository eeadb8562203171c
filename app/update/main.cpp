// update: the updater program, beside the console in its program folder.

#include "platform/Folders.h"
#include "ui/framework/Application.h"
#include "ui/update/UpdaterProgram.h"

#include <cstdio>
#include <cstring>

using namespace korva;

// Answers --version and --help before the Application is made, so they need no desktop, then runs
// the updater on its own program folder; other arguments are passed over.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("update %s\n", KORVA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("Usage: update\n\nUpdates the Korva installation in this program's folder "
                      "from the manifest\nnamed in its url.dat, then starts the console again.");
            return 0;
        }
    }
    Application app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Korva Update"));
    PrepareApplication(app);
    // Made before the updater runs, since it may need the folder.
    ForceDirectories(DataDir()); // as the console makes it
    TKUpdaterSetup setup;
    // The folder to update comes from the running program, not from an argument.
    setup.ProgramDir = ProgramDir();
    return RunUpdater(setup);
}
