#pragma once

#include "shell/KReportMail.h"

#include <QString>
#include <QThread>

namespace korva {

// Mails one error report and ends. It touches only its own fields; whoever started it reads
// them once it has finished.
class ReportMailThread : public QThread {
    Q_OBJECT
public:
    explicit ReportMailThread(TKReportMail mail) : m_mail(std::move(mail)) {}
    bool Sent() const { return m_sent; }
    QString ErrorText() const { return m_error; }

protected:
    void run() override { m_sent = SendReportMail(m_mail, &m_error); }

private:
    TKReportMail m_mail;
    bool m_sent = false;
    QString m_error;
};

} // namespace korva
