#pragma once

#include "ui/errors/ReportMailThread.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/FormDialog.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korva {

// "KORVA Problem": tells the user that something went wrong and offers to mail a report (what
// they were doing and the log of the run) to the installation's report mailbox.
class ErrorDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ErrorDialog(QWidget* parent = nullptr);
    // A send still running goes on without the dialog and frees itself.
    ~ErrorDialog() override;

    // Error dialogs open now, program-wide.
    static int OpenCount();
    // What "S&hutdown" does: ends the console as Exit does (quits the application until set).
    static void SetShutdownHandler(std::function<void()> shutdown);

    // The log of the run the error happened in; empty when there was none.
    void SetReportText(const QString& text) { m_reportText = text; }
    const QString& ReportText() const { return m_reportText; }
    // The body that is mailed: the description, then the report under a rule.
    QString MailBody() const;
    bool Sending() const { return m_thread != nullptr; }
    // The link: the report in an information box (nothing when there is none).
    void ShowReport();
    // "&Send": mails the report on a worker thread; ignored while a send runs.
    void Send();

    QPushButton* SendButton() const { return m_send; }
    QPushButton* DontSendButton() const { return m_dontSend; }
    QPushButton* ShutdownButton() const { return m_shutdown; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QLineEdit* EmailEdit() const { return m_email; }
    QLabel* ReportLink() const { return m_link; }

signals:
    // After a send ended and the dialog has acted on it.
    void sendFinished(bool sent);

private:
    void sendDone();
    void setControlsEnabled(bool enabled);

    DescriptionPainter m_painter;
    QPlainTextEdit* m_description;
    QLineEdit* m_email;
    QLabel* m_link;
    QLabel* m_noMailbox;
    QPushButton* m_send;
    QPushButton* m_dontSend;
    QPushButton* m_shutdown;
    QString m_reportText;
    QString m_server;
    QString m_recipient;
    QPointer<ReportMailThread> m_thread;
};

} // namespace korva
