/*
 * Runs the wizard that creates or edits a host and applies the result to the host tree. The pages
 * write to a working copy and a group path inside the wizard; Run copies both out when it
 * finishes, and NewHost and EditHost then append, move or announce the host. PagesHost takes a
 * snapshot of what the pages hold at the moment.
 */
#include "ui/hosts/HostWizard.h"

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/WizardDialog.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/HostDisplayPage.h"
#include "ui/hosts/HostGroupPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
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

#include <functional>

namespace korva {

namespace {

} // namespace

// Run passes a pointer for new hosts too, so edit mode depends on the host not being empty, not on
// the pointer alone.
HostWizard::HostWizard(QWidget* parent, const TKHostItem* host, const QString& groupPath)
    : WizardDialog(parent), m_editMode(host && !host->IsEmpty()), m_groupPath(groupPath)
{
    if (m_editMode)
        m_host = *host;
    else // encrypted unless the user says otherwise: a plain login sends the password first
        SetHostUsesTls(m_host, true);
    setWindowTitle(tr("Host Wizard"));
    Painter().SetTitle(windowTitle());
}

void HostWizard::InitializeForm()
{
    WizardDialog::InitializeForm();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A new host already has its group from groupPath, so the group page is skipped and the wizard
    // opens on the page after it.
    if (m_editMode)
        ShowPage(WizardPageClassOf<HostGroupPage>());
    else
        ShowPage(WizardPageClassOf<HostDisplayPage>());
}

bool HostWizard::Run(QWidget* parent, TKHostItem& host, QString& groupPath)
{
    auto* wizard = NewForm<HostWizard>(parent, &host, groupPath);
    return RunModal(wizard, [&](HostWizard* done) {
        // The assignment goes through the caller's reference, so in EditHost the host in the tree
        // itself takes the new values.
        host = done->WorkingCopy();
        groupPath = done->GroupPath();
    });
}

TKHostItem* HostWizard::NewHost(QWidget* parent, const QString& groupPath)
{
    TKHostItem host;
    QString path = groupPath;
    if (!Run(parent, host, path))
        return nullptr;
    const TKHostNode node = ResolveGroupPath(path, HostRoot());
    // A path that leads to a host rather than a group falls back to the root as well.
    TKHostGroupItem* group = node.Group && !node.Host ? node.Group : HostRoot();
    // The earlier state is put back afterwards instead of false, so a lock that was already set
    // stays set.
    const bool locked = group->Locked;
    group->Locked = true;
    TKHostItem* added = group->Hosts.Add();
    *added = host;
    group->Locked = locked;
    // Announced once it is whole: the views follow and the tree is written.
    HostRoot()->Changed();
    // This is the item inside the group's collection, not the local host the wizard filled.
    return added;
}

bool HostWizard::EditHost(QWidget* parent, TKHostItem& host)
{
    TKHostGroupItem* old = host.ParentGroup();
    // The namespace is spelled out because the member GroupPath() hides the free function of that
    // name here.
    const QString oldPath = old ? korva::GroupPath({old, nullptr}) : QString();
    QString path = oldPath;
    if (!Run(parent, host, path))
        return false;
    // A host outside any collection has no place in the tree: its fields are updated already and
    // there is nothing to move or announce.
    if (!host.Collection())
        return true;
    // Moved into the chosen group, or changed where it is: one change of the tree either way,
    // which the views follow and the store writes.
    TKHostGroupItem* root = HostRoot();
    // An unchanged path yields an empty node, which sends the condition below straight to
    // Changed() without trying a move. The same happens when the new path does not name a group.
    const TKHostNode node = path == oldPath ? TKHostNode{} : ResolveGroupPath(path, root);
    if (!node.Group || node.Host || !MoveHostNode(root, {nullptr, &host}, node.Group))
        root->Changed();
    return true;
}

TKHostItem HostWizard::PagesHost()
{
    // Saving the pages writes into m_host and m_groupPath, so both are kept first and put back on
    // either way out, including when a page throws.
    const TKHostItem kept = m_host;
    const QString keptPath = m_groupPath;
    TKHostItem pages;
    try {
        SaveModifiedPages();
        pages = m_host;
    } catch (...) {
        m_host = kept;
        m_groupPath = keptPath;
        throw;
    }
    m_host = kept;
    m_groupPath = keptPath;
    return pages;
}

} // namespace korva
