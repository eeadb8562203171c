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

namespace {

QString accessibleText(const QString& caption)
{
    QString text = QString(caption).remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A caption over or beside its control: the caption's key focuses the control, and the control
// carries the caption as its accessible name.
QLabel* captionFor(const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    control->setAccessibleName(accessibleText(caption));
    return label;
}

QPushButton* button(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setAccessibleName(accessibleText(caption));
    return b;
}

// Keeps only digits and backspace of what is typed; keys that type nothing (arrows, Tab) pass.
class TKDigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QLineEdit* portEdit()
{
    auto* edit = new QLineEdit(QStringLiteral("8888"));
    edit->installEventFilter(new TKDigitKeys(edit));
    return edit;
}

QLineEdit* passwordEdit()
{
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The first of edits that is empty after trimming, or null.
QLineEdit* firstBlank(std::initializer_list<QLineEdit*> edits)
{
    for (QLineEdit* edit : edits)
        if (edit->text().trimmed().isEmpty())
            return edit;
    return nullptr;
}

void refuse(QWidget* parent, const QString& message, QWidget* focus)
{
    Dialogs().Information(parent, message);
    if (focus)
        focus->setFocus();
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

} // namespace

QuickConnectDialog::QuickConnectDialog(QWidget* parent)
    : FormDialog(parent), m_address(new QLineEdit), m_username(new QLineEdit),
      m_password(passwordEdit()), m_port(portEdit()), m_ok(button(tr("&Ok")))
{
    setWindowTitle(tr("Quick Connect"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" %1 ").arg(tr("Host Information")));
    group->setAccessibleName(accessibleText(group->title()));
    auto* grid = new QGridLayout(group);
    m_port->setMaximumWidth(70);
    grid->addWidget(captionFor(tr("Host:"), m_address), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(captionFor(tr("Port:"), m_port), 0, 2);
    grid->addWidget(m_port, 0, 3);
    grid->addWidget(captionFor(tr("User:"), m_username), 1, 0);
    grid->addWidget(m_username, 1, 1, 1, 3);
    grid->addWidget(captionFor(tr("Password:"), m_password), 2, 0);
    grid->addWidget(m_password, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    QPushButton* cancel = button(tr("&Cancel"));
    layout->addLayout(buttonRow({m_ok, cancel}));
    setFixedSize(QSize(430, 180).expandedTo(sizeHint()));

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool QuickConnectDialog::CanAccept()
{
    if (QLineEdit* blank = firstBlank({m_address, m_port, m_username, m_password})) {
        refuse(this, tr("Input host information correctly"), blank);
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
