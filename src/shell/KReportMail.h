#pragma once

// One error report mailed over SMTP: encrypted with STARTTLS whenever the server offers it.
// Blocking; the error dialog runs it on a worker thread.

#include <QString>

namespace korva {

struct TKReportMail {
    // A host, host:port (port 25 when none), or an smtp:// or smtps:// address.
    QString Server;
    QString Recipient;
    // The user's address; the recipient's when empty.
    QString Sender;
    QString Subject;
    QString Body;
};

// The address curl is given for a mail server as settings.ini names it.
QString ReportMailUrl(const QString& server);

// True when the message was accepted; otherwise error holds why not.
bool SendReportMail(const TKReportMail& mail, QString* error);

} // namespace korva
