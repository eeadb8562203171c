/*
 * Declares the last page of the host wizard: no page follows it and it takes no input, so it
 * reports no change, passes validation and saves nothing.
 */
#pragma once

#include "ui/hosts/HostWizardPage.h"

#include <QString>

class QWidget;

namespace korva {

class WizardBase;
struct WizardPageClass;

class HostFinishPage : public HostWizardPage {
    Q_OBJECT
public:
    HostFinishPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Finish"); }
    QString GetPageDescription() override { return tr("New host completed"); }
    const WizardPageClass* NextPage() override { return nullptr; }
    bool IsModified() override { return false; }
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override {}
};

} // namespace korva
