/*
 * Builds the problem dialog and mails the user's description with the report text from a worker
 * thread. Send copies the fields into a mail, locks the controls and starts the thread; its
 * finished signal leads to sendDone, which unlocks them, then closes the dialog or shows the
 * error. A dialog destroyed in between leaves the thread to clean itself up. The dialogs share a
 * count of open ones and one shutdown handler.
 */
#include "ui/errors/ErrorDialog.h"

#include "config/KSettings.h"
#include "ui/errors/ReportMailThread.h"
#include "ui/framework/DialogService.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

namespace {

int& openCount()
{
    static int count = 0;
    return count;
}

std::function<void()>& shutdownHandler()
{
    static std::function<void()> handler;
    return handler;
}

QLabel* wrapped(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

ErrorDialog::ErrorDialog(QWidget* parent)
    : FormDialog(parent), m_description(new QPlainTextEdit), m_email(new QLineEdit),
      m_link(new QLabel), m_noMailbox(new QLabel), m_send(new QPushButton(tr("&Send"))),
      m_dontSend(new QPushButton(tr("&Don't Send"))), m_shutdown(new QPushButton(tr("S&hutdown"))),
      m_server(BugReportMailServer()), m_recipient(BugReportAddress())
{
    // Shutdown is offered only when this error came while another one's dialog was open.
    const bool second = openCount() > 0;
    // Raised after the test, so a dialog does not count itself: the first sees 0 and hides
    // Shutdown, one built while it is open sees 1 and shows it.
    ++openCount();
    setObjectName(QStringLiteral("ErrorDialog"));
    setWindowTitle(QStringLiteral("KORVA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget;
    header->setFixedHeight(64);
    header->setAccessibleName(tr("KORVA Problem"));
    QFont titleFont = m_painter.TitleFont();
    titleFont.setPointSize(11);
    m_painter.SetTitleFont(titleFont);
    m_painter.SetPaintBox(header);
    m_painter.SetTitle(tr("KORVA Problem"));
    m_painter.SetDescription(tr("Please tell KORVA Software about this problem."));
    outer->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->setSpacing(8);
    body->addWidget(
        wrapped(tr("Korva has encountered a problem. We are very sorry for the inconvenience.")));
    body->addWidget(wrapped(tr("KORVA may continue to function after this, but may have further "
                               "problems if you do not restart the problem.")));
    body->addWidget(wrapped(
        tr("We have created an error report which will help us to improve KORVA. We will treat "
           "this report as confidential and anonymous. No personal data will be transmitted other "
           "than what you provide to us.")));
    auto* doing = new QLabel(tr("&What were you doing when the problem happened?"));
    doing->setBuddy(m_description);
    m_description->setAccessibleName(doing->text().remove(QLatin1Char('&')));
    m_description->setTabChangesFocus(true);
    body->addWidget(doing);
    body->addWidget(m_description, 1);
    auto* emailRow = new QHBoxLayout;
    auto* emailLabel = new QLabel(tr("&Email address (optional):"));
    emailLabel->setBuddy(m_email);
    m_email->setAccessibleName(emailLabel->text().remove(QLatin1Char('&')));
    emailRow->addWidget(emailLabel);
    emailRow->addWidget(m_email, 1);
    body->addLayout(emailRow);
    // The target "report" is only a token: the label does not open links itself, so activating it
    // arrives as linkActivated. The translated text is escaped because it is placed inside rich
    // text.
    m_link->setText(QStringLiteral("<a href=\"report\">%1</a>")
                        .arg(tr("To see the error report, click here").toHtmlEscaped()));
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->setAccessibleName(tr("To see the error report, click here"));
    connect(m_link, &QLabel::linkActivated, this, &ErrorDialog::ShowReport);
    body->addWidget(m_link);
    m_noMailbox->setWordWrap(true);
    m_noMailbox->setText(tr("Reports cannot be sent from this installation: no mail server or "
                            "recipient is set (bug_report_mail_server= and bug_report_address= "
                            "in %1).")
                             .arg(SettingsFileName()));
    m_noMailbox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_noMailbox);
    outer->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 12);
    buttons->addWidget(m_shutdown);
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_dontSend);
    outer->addLayout(buttons);
    for (QPushButton* b : {m_send, m_dontSend, m_shutdown}) {
        // A QDialog's push buttons are auto-default, so Enter in the email field could press one
        // of them.
        b->setAutoDefault(false);
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    }

    const bool mailbox = !m_server.isEmpty() && !m_recipient.isEmpty();
    m_send->setEnabled(mailbox);
    m_noMailbox->setVisible(!mailbox);
    if (!mailbox)
        m_send->setToolTip(m_noMailbox->text());
    m_shutdown->setVisible(second);
    connect(m_send, &QPushButton::clicked, this, &ErrorDialog::Send);
    connect(m_dontSend, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is rejected before the handler runs, so it is already hidden when shutdown
    // begins. The handler is looked up at the click, so one set after construction still counts.
    connect(m_shutdown, &QPushButton::clicked, this, [this] {
        reject();
        if (shutdownHandler())
            shutdownHandler()();
        else
            QApplication::quit();
    });
    setMinimumSize(400, second ? 495 : 470);
    // Grows past the minimum when the texts need it: a hint of 380 by 520 with a minimum of 400 by
    // 470 gives 400 by 520.
    resize(minimumSizeHint().expandedTo(minimumSize()));
    m_description->setFocus();
}

ErrorDialog::~ErrorDialog()
{
    --openCount();
    if (m_thread) {
        // The send ends on its own; nothing of this dialog is touched then.
        m_thread->disconnect(this);
        // The thread may have ended before this connection is made, and its finished signal is
        // then missed; the isFinished test covers that. A second deleteLater on the same object
        // does no harm.
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        if (m_thread->isFinished())
            m_thread->deleteLater();
        // Undoes the cursor Send set, since sendDone will no longer run.
        QApplication::restoreOverrideCursor();
    }
}

int ErrorDialog::OpenCount()
{
    return openCount();
}

void ErrorDialog::SetShutdownHandler(std::function<void()> shutdown)
{
    shutdownHandler() = std::move(shutdown);
}

QString ErrorDialog::MailBody() const
{
    const QString description = m_description->toPlainText();
    if (m_reportText.isEmpty())
        return description;
    return description + QStringLiteral("\r\n-----------------------------------------------\r\n") +
           m_reportText;
}

void ErrorDialog::ShowReport()
{
    if (!m_reportText.isEmpty())
        Dialogs().Information(this, m_reportText);
}

// Shutdown and the report link are left out, so they stay usable while a send runs.
void ErrorDialog::setControlsEnabled(bool enabled)
{
    m_description->setEnabled(enabled);
    m_email->setEnabled(enabled);
    m_send->setEnabled(enabled);
    m_dontSend->setEnabled(enabled);
}

void ErrorDialog::Send()
{
    // A second start would overwrite the pointer to the running thread, which sendDone and the
    // destructor rely on.
    if (m_thread || m_server.isEmpty() || m_recipient.isEmpty())
        return;
    setControlsEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The fields are copied here, on the GUI thread, so the worker needs no widget.
    TKReportMail mail;
    mail.Server = m_server;
    mail.Recipient = m_recipient;
    mail.Sender = m_email->text().trimmed();
    mail.Subject = QStringLiteral("[KORVA BUG] Auto reporting");
    mail.Body = MailBody();
    m_thread = new ReportMailThread(mail);
    // Connected before start, so that a send that ends at once is not missed. The signal is queued
    // to the dialog's thread, where sendDone may touch widgets.
    connect(m_thread, &QThread::finished, this, &ErrorDialog::sendDone);
    m_thread->start();
}

void ErrorDialog::sendDone()
{
    // The pointer is cleared first, so a failed send can be tried again. Result and error text are
    // copied out before the thread that holds them is deleted.
    ReportMailThread* thread = m_thread;
    m_thread = nullptr;
    const bool sent = thread && thread->Sent();
    const QString error = thread ? thread->ErrorText() : QString();
    delete thread;
    setControlsEnabled(true);
    QApplication::restoreOverrideCursor();
    if (sent)
        accept();
    else
        Dialogs().Information(this, tr("Fail to send report\n\n") + error);
    emit sendFinished(sent);
}

} // namespace korva
