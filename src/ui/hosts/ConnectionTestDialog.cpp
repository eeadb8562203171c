/*
 * Tries one login on a separate worker and writes its course as lines in a text box.
 * InitializeForm prints the host's settings and starts the worker; commandsFinished prints the
 * outcome and enables OK. The dialog works on its own copy of the host, which receives a newly
 * trusted fingerprint, and Run copies that fingerprint back to the caller. Both done and the
 * destructor call stopWorker, so the worker is gone before the widgets its callbacks write to.
 */
#include "ui/hosts/ConnectionTestDialog.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "platform/TlsClient.h"
#include "protocol/KClient.h"
#include "protocol/KClientCommands.h"
#include "protocol/KClientThread.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/hosts/CertificateTrust.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace korva {

namespace {

// The system's short date and long time, without the zone the long form may carry.
QString localDateTime(const QDateTime& moment)
{
    // The zone is the letter t in a Qt time format: "HH:mm:ss t" loses it and simplified() then
    // trims the space left behind, giving "HH:mm:ss".
    const QLocale locale = QLocale::system();
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(u't');
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(moment.time(), time.simplified());
}

} // namespace

int ConnectionTestDialog::ConnectTimeout = 0;

int ConnectionTestDialog::ReplyTimeout = 0;

ConnectionTestDialog::ConnectionTestDialog(QWidget* parent, const TKHostItem& host)
    : FormDialog(parent), m_host(host), m_text(new QPlainTextEdit),
      m_ok(CaptionedButton(tr("&Ok"))), m_cancel(CaptionedButton(tr("&Cancel")))
{
    setWindowTitle(tr("Test Connect"));
    resize(500, 450);
    auto* layout = new QVBoxLayout(this);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(tr("Test Connect"));
    layout->addWidget(m_text, 1);
    layout->addLayout(ButtonRow({m_ok, m_cancel}));
    m_ok->setEnabled(false);
    // OK also closes the window after a failed login, but as a rejection.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_success ? accept() : reject(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ConnectionTestDialog::~ConnectionTestDialog()
{
    stopWorker();
}

void ConnectionTestDialog::InitializeForm()
{
    FormDialog::InitializeForm();
    m_text->appendPlainText(
        tr("Connect to: %1 (%2)").arg(m_host.Name, localDateTime(QDateTime::currentDateTime())));
    m_text->appendPlainText(tr("Host: %1").arg(m_host.Address));
    m_text->appendPlainText(tr("Port: %1").arg(m_host.Port));
    m_text->appendPlainText(tr("Username: %1").arg(m_host.Username));
    // One asterisk stands for each character, so a password of six characters prints as "******".
    m_text->appendPlainText(tr("Password: %1").arg(QString(m_host.Password.size(), u'*')));
    m_text->appendPlainText(tr("TLS: %1").arg(HostUsesTls(m_host) ? tr("Yes") : tr("No")));
    m_text->appendPlainText(QString());

    m_worker = std::make_unique<TKClientThread>();
    m_worker->SetHostItem(m_host);
    // SetTimeouts takes both deadlines at once, so one left at 0 is filled with the socket's
    // default. With ConnectTimeout 2000 and ReplyTimeout 0 the client gets 2000 and
    // kDefaultReplyTimeoutMs; with both at 0 the call is skipped.
    if (ConnectTimeout > 0 || ReplyTimeout > 0)
        m_worker->Client()->SetTimeouts(
            ConnectTimeout > 0 ? ConnectTimeout : TcpSocket::kDefaultConnectTimeoutMs,
            ReplyTimeout > 0 ? ReplyTimeout : TcpSocket::kDefaultReplyTimeoutMs);
    // Both callbacks are set before ExecuteCommands, so the login cannot ask or finish without a
    // handler. They touch widgets, which Qt allows only on the GUI thread.
    m_worker->OnCommandsFinished = [this](TKClientThread*) { commandsFinished(); };
    m_worker->OnTrustCertificate = [this](TKClientThread*, const TlsPeer& peer) {
        if (!AskTrustCertificate(this, m_host, peer))
            return false;
        // Only the dialog's copy is pinned here; the caller's host changes in Run.
        SetHostTlsFingerprint(m_host, peer.fingerprint);
        m_text->appendPlainText(tr("Certificate: trusted, fingerprint pinned"));
        return true;
    };
    m_worker->ExecuteCommands({TKClientCommandItem{TKClientCommand::Login, false, {}}});
}

void ConnectionTestDialog::commandsFinished()
{
    m_success = !m_worker->LastCommandFailed();
    m_finished = true;
    // The encryption line appears only after a success. A failure prints the worker's error text
    // if there is one, so the result line may stand alone.
    if (m_success) {
        const TKClient& client = *m_worker->Client();
        m_text->appendPlainText(
            tr("Encryption: %1")
                .arg(client.Encrypted() ? TlsDescription(client.TlsInfo()) : tr("None")));
    } else if (!m_worker->ErrorText().isEmpty()) {
        m_text->appendPlainText(m_worker->ErrorText().trimmed());
    }
    m_text->appendPlainText(m_success ? tr("Result: Succeeded") : tr("Result: Failed"));
    // Enabling comes before focusing, as a disabled button cannot take the focus.
    m_ok->setEnabled(true);
    m_ok->setFocus();
}

void ConnectionTestDialog::stopWorker()
{
    // The destructor usually comes after done, and this second call then finds no worker.
    if (!m_worker)
        return;
    // Cleared before the abort, so that a login ended by closing the window does not report a
    // result into it.
    m_worker->OnCommandsFinished = nullptr;
    const TKClientState state = m_worker->State();
    if (state == TKClientState::Connecting || state == TKClientState::Executing)
        m_worker->Abort();
    // Ends the thread, waiting for it, and the agent connection with it.
    m_worker.reset();
}

void ConnectionTestDialog::done(int result)
{
    // Stopping the worker leaves m_success and m_host as they are, so Run can still read them from
    // the closed dialog.
    stopWorker();
    FormDialog::done(result);
}

QStringList ConnectionTestDialog::Lines() const
{
    return m_text->toPlainText().split(u'\n');
}

bool ConnectionTestDialog::Run(QWidget* parent, TKHostItem& host)
{
    bool passed = false;
    RunModal(NewForm<ConnectionTestDialog>(parent, host), [&](ConnectionTestDialog* done) {
        passed = done->Succeeded();
        // The dialog's host began as a copy of this one, so without a newly trusted certificate
        // the same fingerprint is written back. The address and the other fields are not copied.
        SetHostTlsFingerprint(host, HostTlsFingerprint(done->Host()));
    });
    return passed;
}

} // namespace korva
