/*
 * Edits the display name and description of the host the wizard is working on. Text passes between
 * the two line edits and the wizard's working copy in LoadSettings and SaveSettings, so typing
 * alone changes nothing outside the page. ValidateSettings guards the name, and the connection
 * page follows.
 */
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
#include "ui/widgets/Controls.h"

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

HostDisplayPage::HostDisplayPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Host Display"), tr("Input Host Display")),
      m_name(new QLineEdit), m_description(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(12);
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Display &Name:"), m_name), m_name);
    form->addRow(CaptionFor(tr("&Description:"), m_description), m_description);
    layout->addLayout(form);
    layout->addStretch(1);
}

const WizardPageClass* HostDisplayPage::NextPage()
{
    return WizardPageClassOf<HostConnectionPage>();
}

bool HostDisplayPage::IsModified()
{
    // The raw texts are compared, so adding a single space already counts as a change.
    return m_name->text() != WorkingCopy().Name ||
           m_description->text() != WorkingCopy().Description;
}

bool HostDisplayPage::ValidateSettings()
{
    // Trimming serves this check alone: a name of three spaces is refused, while one with a
    // leading space passes and is saved with that space. The description may stay empty.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    Refuse(this, tr("There is blank space"), m_name);
    return false;
}

void HostDisplayPage::LoadSettings()
{
    // In edit mode the working copy starts as a copy of the edited host, so the fields show its
    // present values.
    m_name->setText(WorkingCopy().Name);
    m_description->setText(WorkingCopy().Description);
}

void HostDisplayPage::SaveSettings()
{
    WorkingCopy().Name = m_name->text();
    WorkingCopy().Description = m_description->text();
}

} // namespace korva
