/*
 * Declares the wizard page for a host's display name and description, whose load and save
 * overrides exchange the two texts with the wizard's working copy.
 */
#pragma once

#include "ui/hosts/HostWizardPage.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace korva {

class WizardBase;
struct WizardPageClass;

class HostDisplayPage : public HostWizardPage {
    Q_OBJECT
public:
    HostDisplayPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Host Display"); }
    QString GetPageDescription() override { return tr("Input host display"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }

private:
    // Both edits are created without a parent; the page's layout hands them to the page, which
    // then owns them.
    QLineEdit* m_name;
    QLineEdit* m_description;
};

} // namespace korva
