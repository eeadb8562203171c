/*
 * Shows a login in progress in a small non-modal window and opens the monitor window once the
 * login and the inventory batch after it have succeeded. Install() puts two functions into the
 * sessions module: one asks about certificates, the other creates and binds a window for a
 * provider. From then on the notifier drives the window: changed refreshes the status line, and
 * commandsDone ends first the login and then the inventory. Success, failure and Cancel all lead
 * to close(), which also deletes the window.
 */
#include "views/KHostConnecting.h"

#include "platform/Error.h"
#include "platform/utLog.h"
#include "sessions/dmSessions.h"
#include "views/KDialogs.h"
#include "views/KMonitorWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// The batch after the login: floppy, input, I/O port and PCI devices, modules, processors.
constexpr uint32_t kInventoryMask = 2016;

} // namespace

TKF_Host_Connecting::TKF_Host_Connecting(QWidget* parent)
    : TKDialogFormBase(parent), m_host(new QLabel),
      m_cancel(new QPushButton(QStringLiteral("&Cancel")))
{
    // Install() creates the window without a parent and keeps no pointer to it, so closing is what
    // frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Connecting..."));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* painted = new QWidget;
    painted->setMinimumSize(320, 72);
    layout->addWidget(painted);
    QFont heading = m_status.TitleFont();
    heading.setPointSize(10);
    m_status.SetTitleFont(heading);
    m_status.SetPaintBox(painted);
    m_status.SetTitle(QStringLiteral("Connecting..."));
    m_status.SetDescription(QString());
    layout->addWidget(m_host);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // The size is fixed after the layout is filled, because sizeHint() is computed from its
    // contents.
    setFixedSize(sizeHint());

    connect(&m_notifier, &TKConnectionNotifier::changed, this, &TKF_Host_Connecting::progress);
    connect(&m_notifier, &TKConnectionNotifier::commandsDone, this, [this] {
        if (m_inventoryRunning)
            inventoryDone();
        else
            loginDone();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (TKConnectionProviderItem* provider = m_notifier.Provider())
            provider->Abort();
        close();
    });
}

TKF_Host_Connecting::~TKF_Host_Connecting() = default;

bool AskTrustCertificate(QWidget* parent, const TKHostItem& host, const TlsPeer& peer)
{
    // A host without a name is shown by its address in both places, and a port of 0 or less as the
    // client's default port.
    const QString text =
        QStringLiteral("The agent of \"%1\" (%2:%3) presents a certificate that no certificate "
                       "authority of this computer vouches for (%4).\n\n"
                       "SHA-256 fingerprint of its certificate:\n%5\n\n"
                       "Compare it with the fingerprint on that host: korva-agent prints it when "
                       "it makes its certificate and logs it at every start. A different "
                       "fingerprint means someone may be listening in between.\n\n"
                       "Trust this certificate for this host from now on?")
            .arg(host.Name.isEmpty() ? host.Address : host.Name, host.Address)
            .arg(host.Port > 0 ? host.Port : TKClient::kDefaultPort)
            .arg(peer.verifyError, FingerprintBlock(peer.fingerprint));
    // Enter must not trust a certificate: the user is to compare the fingerprint first.
    return Dialogs().Question(parent, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void TKF_Host_Connecting::Install()
{
    // The hook is given no window, so the question is placed over whichever window of the
    // application is active.
    Sessions().Factory().TrustCertificate = [](const TKHostItem& host, const TlsPeer& peer) {
        return AskTrustCertificate(QApplication::activeWindow(), host, peer);
    };
    Sessions().ShowConnecting = [](TKConnectionProviderItem* provider) {
        auto* window = NewForm<TKF_Host_Connecting>();
        window->Bind(provider);
        window->show();
    };
}

void TKF_Host_Connecting::Bind(TKConnectionProviderItem* provider)
{
    m_notifier.SetProvider(provider);
    m_host->setText(provider ? provider->Host().Address : QString());
}

QString TKF_Host_Connecting::HostText() const
{
    return m_host->text();
}

void TKF_Host_Connecting::progress()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (!provider)
        return;
    m_status.SetDescription(ClientStateText(provider->State()) + u' ' +
                            ClientCommandText(provider->CurrentCommand()));
}

void TKF_Host_Connecting::loginDone()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (!provider)
        return;
    // A failed login ends here, and the inventory is not requested.
    if (provider->LastCommandFailed()) {
        fail(provider->ErrorText(), provider->ErrorText());
        return;
    }
    // Set before the batch starts, so that even an end signalled at once goes to inventoryDone()
    // and not back here. The mask 2016 is 0x7E0, which sets bits 5 to 10.
    m_inventoryRunning = true;
    provider->ExecuteMask(kInventoryMask);
}

void TKF_Host_Connecting::inventoryDone()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (!provider || provider->CurrentCommand() == 0)
        return;
    // An Error thrown while the monitor window opens ends like a failed batch: it is shown and
    // this window closes, but it is logged as well.
    try {
        if (!provider->LastCommandFailed()) {
            OpenMonitorWindow(provider);
        } else {
            const TKReply reply = provider->LastReply();
            QStringList lines;
            for (qsizetype i = 0; i < reply.Text.size(); ++i)
                lines.append(QString::fromUtf8(reply.Text.at(i)));
            const QString text = QStringLiteral("Failed\r\n") + lines.join(QStringLiteral("\r\n"));
            fail(text, text);
            return;
        }
    } catch (const Error& e) {
        WriteLog(QStringLiteral("fmHostConnecting: InternalCommandsDone: excepted"), e);
        fail(QStringLiteral("Failed"), QStringLiteral("Failed\n") + e.message());
        return;
    }
    // Reached only after success: the failure branches return because fail() has already closed
    // the window.
    close();
}

void TKF_Host_Connecting::fail(const QString& status, const QString& message)
{
    // A window that stays on top could cover the error message, so the flag is dropped first.
    // close() comes last because it lets the window be deleted.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    m_status.SetDescription(status);
    Dialogs().Error(this, message);
    close();
}

} // namespace korva
