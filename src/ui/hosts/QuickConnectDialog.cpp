/*
 * Asks for the address, port, login and encryption of a single connection and writes them into a
 * host record that the caller owns. Run shows the form, the OK button accepts it only when
 * CanAccept finds no blank field, and AssignTo then copies the fields into the record. The TLS
 * check box drives both the note shown below it and the encryption set on the host.
 */
#include "ui/hosts/QuickConnectDialog.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace korva {

QuickConnectDialog::QuickConnectDialog(QWidget* parent)
    : FormDialog(parent), m_address(new QLineEdit), m_username(new QLineEdit),
      m_password(NewPasswordEdit()), m_port(NewPortEdit()),
      m_tls(new QCheckBox(tr("&Encrypt the connection (TLS)"))), m_trust(new QLabel),
      m_ok(CaptionedButton(tr("&Ok")))
{
    setWindowTitle(tr("Quick Connect"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" %1 ").arg(tr("Host Information")));
    group->setAccessibleName(AccessibleText(group->title()));
    auto* grid = new QGridLayout(group);
    m_port->setMaximumWidth(70);
    grid->addWidget(CaptionFor(tr("Host:"), m_address), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(CaptionFor(tr("Port:"), m_port), 0, 2);
    grid->addWidget(m_port, 0, 3);
    grid->addWidget(CaptionFor(tr("User:"), m_username), 1, 0);
    grid->addWidget(m_username, 1, 1, 1, 3);
    grid->addWidget(CaptionFor(tr("Password:"), m_password), 2, 0);
    grid->addWidget(m_password, 2, 1, 1, 3);
    // Encrypted unless the user says otherwise: agents may take no login in the clear, and a
    // password should not cross the network readable.
    m_tls->setChecked(true);
    // The caption carries an ampersand for its shortcut key, so the accessible name is given
    // separately without it.
    m_tls->setAccessibleName(tr("Encrypt the connection (TLS)"));
    grid->addWidget(new QLabel(tr("Encryption:")), 3, 0);
    grid->addWidget(m_tls, 3, 1, 1, 3);
    m_trust->setWordWrap(true);
    m_trust->setAccessibleName(tr("Certificate"));
    grid->addWidget(m_trust, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    QPushButton* cancel = CaptionedButton(tr("&Cancel"));
    layout->addLayout(ButtonRow({m_ok, cancel}));
    const auto showTrust = [this] { m_trust->setText(TrustNote()); };
    connect(m_tls, &QCheckBox::toggled, this, showTrust);
    // setChecked ran before the connection was made, so no signal has filled the label yet; this
    // first call does.
    showTrust();
    // 430 by 250 is the smallest size. expandedTo takes the larger of each dimension, so a size
    // hint of 460 by 240 gives 460 by 250 and longer translations still fit.
    setFixedSize(QSize(430, 250).expandedTo(sizeHint()));

    // With a blank field accept is not reached, so the dialog stays open and keeps what was typed.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString QuickConnectDialog::TrustNote() const
{
    // Nothing is pinned for a host used once: the certificate is shown when it connects.
    return m_tls->isChecked() ? tr("A certificate no authority vouches for is shown when "
                                   "connecting, to trust or refuse")
                              : tr("Not encrypted: the password crosses the network readable");
}

bool QuickConnectDialog::CanAccept()
{
    // The order of this list decides which blank field is reported: with port and password both
    // empty, the port is named first.
    if (QLineEdit* blank = FirstBlank({m_address, m_port, m_username, m_password})) {
        Refuse(this, tr("Input host information correctly"), blank);
        return false;
    }
    return true;
}

void QuickConnectDialog::AssignTo(TKHostItem& host) const
{
    host.Address = m_address->text();
    // Only a paste brings anything but digits here; such a port reads as 0.
    host.Port = m_port->text().trimmed().toInt();
    host.Username = m_username->text();
    host.Password = m_password->text();
    // Set in both cases, so clearing the box also turns off encryption that host had before.
    SetHostUsesTls(host, m_tls->isChecked());
}

bool QuickConnectDialog::Run(QWidget* parent, TKHostItem& host)
{
    // host is captured by reference and written only in this callback; until it runs, the caller's
    // record keeps its old values.
    return RunModal(NewForm<QuickConnectDialog>(parent),
                    [&](QuickConnectDialog* done) { done->AssignTo(host); });
}

} // namespace korva
