// korva: the console.

#include "shell/KApplicationCore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    korva::TKApplicationCore core(app.arguments());
    if (core.Parameters().Mode == korva::TKProgramMode::Maintenance)
        return 0;
    std::fprintf(stderr, "korva: the console's windows are not part of this build yet; "
                         "use korva-cli, or -m to load and write back the stores\n");
    return 1;
}
