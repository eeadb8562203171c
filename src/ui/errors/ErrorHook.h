#pragma once

// What happens to an error that no code handled: it is logged and the error dialog shows,
// with the log of the run as its report; the log then starts a new file.

#include <QString>

namespace korva {

// senderClass: the class of the object whose event handler raised it; errorClass and message
// describe the error.
void ReportUnexpectedError(const QString& senderClass, const QString& errorClass,
                           const QString& message);

} // namespace korva
