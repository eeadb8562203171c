/*
 * Works out where the program lives and where it stores its data; the folder paths end in a slash,
 * so names can be appended directly.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korva {

namespace {

QString withSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString ProgramDir()
{
    // applicationDirPath needs an application object; before one exists, the current directory
    // takes its place.
    return withSeparator(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                      : QDir::currentPath());
}

QString HomeDir()
{
    QString home = qEnvironmentVariable("KORVA_HOME");
    if (home.isEmpty()) {
        const QFileInfo program(ProgramDir());
        home = program.isWritable()
                   ? ProgramDir()
                   : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/korva");
    }
    home = withSeparator(home);
    ForceDirectories(home);
    return home;
}

QString DataDir()
{
    return HomeDir() + QStringLiteral("data/");
}

bool ForceDirectories(const QString& path)
{
    // mkpath also succeeds for a folder that is already there, so HomeDir can repeat this on each
    // call.
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace korva
