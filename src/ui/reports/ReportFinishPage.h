#pragma once

#include "ui/reports/ReportWizardPage.h"

namespace korva {

// "Report Finish": nothing to set; finishing downloads the data.
class ReportFinishPage : public ReportWizardPage {
    Q_OBJECT
public:
    ReportFinishPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Report Finish"); }
    QString GetPageDescription() override { return tr("Report finish"); }
    const WizardPageClass* NextPage() override { return nullptr; }
    // Always, so finishing never fails for want of a change.
    bool IsModified() override { return true; }
    bool ValidateSettings() override { return true; }
    void LoadSettings() override {}
    void SaveSettings() override {}
};

} // namespace korva
