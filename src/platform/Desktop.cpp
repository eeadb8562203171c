/*
 * Starts a detached process: the target itself when it is an executable file or a bare program
 * name with arguments, otherwise xdg-open with the target alone.
 */
#include "Desktop.h"

#include <QFileInfo>
#include <QProcess>

namespace korva {

bool OpenDocument(const QString& target, const QStringList& parameters)
{
    const QFileInfo info(target);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(target, parameters);
    if (!parameters.isEmpty() && !info.exists() && !target.contains(QLatin1String("://")))
        return QProcess::startDetached(target, parameters); // a program found through PATH
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace korva
