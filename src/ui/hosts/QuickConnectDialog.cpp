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
      m_password(NewPasswordEdit()), m_port(NewPortEdit()), m_ok(CaptionedButton(tr("&Ok")))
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
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    QPushButton* cancel = CaptionedButton(tr("&Cancel"));
    layout->addLayout(ButtonRow({m_ok, cancel}));
    setFixedSize(QSize(430, 180).expandedTo(sizeHint()));

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool QuickConnectDialog::CanAccept()
{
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
}

bool QuickConnectDialog::Run(QWidget* parent, TKHostItem& host)
{
    return RunModal(NewForm<QuickConnectDialog>(parent),
                    [&](QuickConnectDialog* done) { done->AssignTo(host); });
}

} // namespace korva
