/*
 * Takes an interactive connection from login to an open monitor window while a small status window
 * shows its progress. Install fills the sessions hooks; the one for connecting creates a window,
 * and Bind ties its notifier to the provider. Each changed signal refreshes the status text, while
 * the end of a command batch leads first to loginDone, which starts the inventory, and then to
 * inventoryDone, which opens the monitor. The flag m_inventoryRunning tells the two ends apart. A
 * failure at either stage goes through fail, which reports it and closes the window.
 */
#include "ui/hosts/ConnectingDialog.h"

#include "config/KHosts.h"
#include "platform/Error.h"
#include "platform/TlsClient.h"
#include "platform/utLog.h"
#include "protocol/KClient.h"
#include "protocol/KClientCommands.h"
#include "protocol/KClientThread.h"
#include "sessions/KConnections.h"
#include "sessions/dmSessions.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/hosts/CertificateTrust.h"
#include "ui/monitor/MonitorWindow.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

namespace {

// The batch after the login: floppy, input, I/O port and PCI devices, modules, processors.
constexpr uint32_t kInventoryMask = 2016;

} // namespace

ConnectingDialog::ConnectingDialog(QWidget* parent)
    : FormDialog(parent), m_host(new QLabel), m_cancel(new QPushButton(tr("&Cancel")))
{
    // Nothing keeps a pointer to the window that Install creates, so closing it has to delete it
    // as well.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Connecting..."));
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
    m_status.SetTitle(tr("Connecting..."));
    m_status.SetDescription(QString());
    layout->addWidget(m_host);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // The size is fixed while the host label is still empty, so a long address set later by Bind
    // does not widen the window.
    setFixedSize(sizeHint());

    connect(&m_notifier, &TKConnectionNotifier::changed, this, &ConnectingDialog::progress);
    connect(&m_notifier, &TKConnectionNotifier::commandsDone, this, [this] {
        if (m_inventoryRunning)
            inventoryDone();
        else
            loginDone();
    });
    // The provider is aborted before the window goes, since closing alone does not stop the
    // connection here; with no provider bound the button just closes.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (TKConnectionProviderItem* provider = m_notifier.Provider())
            provider->Abort();
        close();
    });
}

ConnectingDialog::~ConnectingDialog() = default;

void ConnectingDialog::Install()
{
    // activeWindow() is null when no window of the application has the focus, and the question
    // then has no parent.
    Sessions().Factory().TrustCertificate = [](const TKHostItem& host, const TlsPeer& peer) {
        return AskTrustCertificate(QApplication::activeWindow(), host, peer);
    };
    Sessions().ShowConnecting = [](TKConnectionProviderItem* provider) {
        auto* window = NewForm<ConnectingDialog>();
        window->Bind(provider);
        window->show();
    };
    // Connections opened silently (the sessions of view windows) say here that they failed.
    Sessions().ShowError = [](const QString& message) {
        Dialogs().Error(QApplication::activeWindow(), message);
    };
}

void ConnectingDialog::Bind(TKConnectionProviderItem* provider)
{
    // A null provider is accepted: the host label stays empty and the handlers return early.
    m_notifier.SetProvider(provider);
    m_host->setText(provider ? provider->Host().Address : QString());
}

QString ConnectingDialog::HostText() const
{
    return m_host->text();
}

void ConnectingDialog::progress()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (!provider)
        return;
    m_status.SetDescription(ClientStateText(provider->State()) + u' ' +
                            ClientCommandText(provider->CurrentCommand()));
}

void ConnectingDialog::loginDone()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    if (!provider)
        return;
    if (provider->LastCommandFailed()) {
        fail(provider->ErrorText(), provider->ErrorText());
        return;
    }
    // Set before the batch starts, so that its end goes to inventoryDone and not to loginDone a
    // second time.
    m_inventoryRunning = true;
    provider->ExecuteMask(kInventoryMask);
}

void ConnectingDialog::inventoryDone()
{
    TKConnectionProviderItem* provider = m_notifier.Provider();
    // A batch end with a current command of 0 is ignored and leaves the window open.
    if (!provider || provider->CurrentCommand() == 0)
        return;
    // Opening the monitor is inside the try too, so an Error thrown there is logged and shown
    // instead of escaping through the signal that called this slot.
    try {
        if (!provider->LastCommandFailed()) {
            OpenMonitorWindow(provider);
        } else {
            const TKReply reply = provider->LastReply();
            QStringList lines;
            for (qsizetype i = 0; i < reply.Text.size(); ++i)
                lines.append(QString::fromUtf8(reply.Text.at(i)));
            // Reply lines "a" and "b" give "Failed", "a" and "b" on three lines.
            const QString text = tr("Failed\r\n%1").arg(lines.join(QStringLiteral("\r\n")));
            fail(text, text);
            // fail has already closed the window, so the close at the end is skipped.
            return;
        }
    } catch (const Error& e) {
        WriteLog(QStringLiteral("fmHostConnecting: InternalCommandsDone: excepted"), e);
        fail(tr("Failed"), tr("Failed\n%1").arg(e.message()));
        return;
    }
    close();
}

void ConnectingDialog::fail(const QString& status, const QString& message)
{
    // The topmost hint goes first, because a window kept on top could cover the error box.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    m_status.SetDescription(status);
    Dialogs().Error(this, message);
    close();
}

} // namespace korva
