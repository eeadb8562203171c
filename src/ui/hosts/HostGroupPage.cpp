#include "ui/hosts/HostGroupPage.h"
#include "ui/hosts/HostWizard.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/GroupPickerTree.h"
#include "ui/hosts/HostDisplayPage.h"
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

HostGroupPage::HostGroupPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Target Folder"), tr("Welcome to Host Wizard")),
      m_tree(new GroupPickerTree)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(8);
    layout->addWidget(captionFor(tr("&Target Group:"), m_tree));
    layout->addWidget(m_tree, 1);
    m_tree->BindHosts(HostRoot(), false);
}

const WizardPageClass* HostGroupPage::NextPage()
{
    return WizardPageClassOf<HostDisplayPage>();
}

bool HostGroupPage::ValidateSettings()
{
    if (m_tree->FocusedIsGroup())
        return true;
    refuse(this, tr("Select group folder"), m_tree);
    return false;
}

void HostGroupPage::LoadSettings()
{
    const QString path = OwnerWizard()->GroupPath();
    if (!path.isEmpty() && m_tree->SelectPath(path))
        m_tree->setFocus();
}

void HostGroupPage::SaveSettings()
{
    OwnerWizard()->SetGroupPath(m_tree->FocusedPath());
}

} // namespace korva
