/*
 * Declares the wizard page that selects the host's group in a tree and hands its path to the
 * wizard.
 */
#pragma once

#include "ui/hosts/HostWizardPage.h"

#include <QString>

class QWidget;

namespace korva {

class GroupPickerTree;
class WizardBase;
struct WizardPageClass;

class HostGroupPage : public HostWizardPage {
    Q_OBJECT
public:
    HostGroupPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Target Group"); }
    QString GetPageDescription() override { return tr("Select new host's group"); }
    const WizardPageClass* NextPage() override;
    // No comparison with the stored path is made: the page counts as changed even when the focused
    // group is the one it loaded.
    bool IsModified() override { return true; }
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    GroupPickerTree* Tree() const { return m_tree; }

private:
    GroupPickerTree* m_tree;
};

} // namespace korva
