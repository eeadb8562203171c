#include "ui/errors/ErrorHook.h"

#include "platform/utLog.h"
#include "ui/errors/ErrorDialog.h"
#include "ui/framework/DialogService.h"

#include <QFile>

#include <cerrno>
#include <memory>

namespace korva {

void ReportUnexpectedError(const QString& senderClass, const QString& errorClass,
                           const QString& message)
{
    const int lastError = errno;
    WriteLog(QStringLiteral("ApplicationEventsException:\n%1:%2").arg(errorClass, message));
    // A window of its own: whatever window raised the error may go while the dialog is open.
    const std::unique_ptr<ErrorDialog> dialog(new ErrorDialog);
    dialog->InitializeForm();
    WriteLog(QStringLiteral("Exception: %1: %2: %3: %4")
                 .arg(lastError)
                 .arg(senderClass, errorClass, message));
    // The report is the log of this run so far; the run goes on in a new file.
    const QString logFile = LogFileName();
    CloseLog();
    QFile file(logFile);
    if (!logFile.isEmpty() && file.open(QIODevice::ReadOnly))
        dialog->SetReportText(
            QString::fromUtf8(file.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    WriteLogHeader();
    Dialogs().Exec(*dialog);
}

} // namespace korva
