#include "ui/hosts/HostDisplayPage.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/HostConnectionPage.h"
#include "ui/hosts/HostWizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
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
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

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

void refuse(QWidget* parent, const QString& message, QWidget* focus)
{
    Dialogs().Information(parent, message);
    if (focus)
        focus->setFocus();
}

} // namespace

HostDisplayPage::HostDisplayPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Host Display"), tr("Input Host Display")),
      m_name(new QLineEdit), m_description(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* form = new QFormLayout;
    form->addRow(captionFor(tr("Display &Name:"), m_name), m_name);
    form->addRow(captionFor(tr("&Description:"), m_description), m_description);
    layout->addLayout(form);
    layout->addStretch(1);
}

const WizardPageClass* HostDisplayPage::NextPage()
{
    return WizardPageClassOf<HostConnectionPage>();
}

bool HostDisplayPage::IsModified()
{
    return m_name->text() != WorkingCopy().Name ||
           m_description->text() != WorkingCopy().Description;
}

bool HostDisplayPage::ValidateSettings()
{
    if (!m_name->text().trimmed().isEmpty())
        return true;
    refuse(this, tr("There is blank space"), m_name);
    return false;
}

void HostDisplayPage::LoadSettings()
{
    m_name->setText(WorkingCopy().Name);
    m_description->setText(WorkingCopy().Description);
}

void HostDisplayPage::SaveSettings()
{
    WorkingCopy().Name = m_name->text();
    WorkingCopy().Description = m_description->text();
}

} // namespace korva
