/*
 * Declares the wizard page that holds a single line edit for the report name; loading, checking
 * and saving all work on that one field.
 */
#pragma once

#include "ui/reports/ReportWizardPage.h"

class QLineEdit;

namespace korva {

// "Introduce": the definition's name.
class ReportDisplayPage : public ReportWizardPage {
    Q_OBJECT
public:
    ReportDisplayPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Report Name"); }
    QString GetPageDescription() override { return tr("Input new report name"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QLineEdit* NameEdit() const { return m_name; }

private:
    // Holds the typed name until SaveSettings hands it to the working copy.
    QLineEdit* m_name;
};

} // namespace korva
