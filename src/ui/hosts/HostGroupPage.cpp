/*
 * Lets the user pick the group a host belongs to. The choice travels as a path string in the
 * wizard, apart from the working copy of the host, and HostWizard resolves that path to a group
 * after the wizard has finished. In edit mode this is the first page shown; the display page comes
 * next.
 */
#include "ui/hosts/HostGroupPage.h"
#include "ui/hosts/HostWizard.h"
#include "ui/widgets/Controls.h"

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

HostGroupPage::HostGroupPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Target Folder"), tr("Welcome to Host Wizard")),
      m_tree(new GroupPickerTree)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addSpacing(8);
    layout->addWidget(CaptionFor(tr("&Target Group:"), m_tree));
    layout->addWidget(m_tree, 1);
    m_tree->BindHosts(HostRoot(), false);
}

const WizardPageClass* HostGroupPage::NextPage()
{
    return WizardPageClassOf<HostDisplayPage>();
}

bool HostGroupPage::ValidateSettings()
{
    // Only a group can receive the host, so the page is refused while the focus is on something
    // else.
    if (m_tree->FocusedIsGroup())
        return true;
    Refuse(this, tr("Select group folder"), m_tree);
    return false;
}

void HostGroupPage::LoadSettings()
{
    const QString path = OwnerWizard()->GroupPath();
    // The tree takes the keyboard focus only when the stored path could be selected; an empty or
    // unknown path leaves the focus alone.
    if (!path.isEmpty() && m_tree->SelectPath(path))
        m_tree->setFocus();
}

void HostGroupPage::SaveSettings()
{
    OwnerWizard()->SetGroupPath(m_tree->FocusedPath());
}

} // namespace korva
