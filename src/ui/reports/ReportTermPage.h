#pragma once

#include "ui/reports/ReportWizardPage.h"

class QDateTimeEdit;

namespace korva {

// "Select Term": the period, from the start's day to the stop's day.
class ReportTermPage : public ReportWizardPage {
    Q_OBJECT
public:
    ReportTermPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Select Term"); }
    QString GetPageDescription() override { return tr("Select report term"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    // The start's day after the stop's day is refused; the same day passes at any times.
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QDateTimeEdit* StartEdit() const { return m_start; }
    QDateTimeEdit* StopEdit() const { return m_stop; }

private:
    QDateTimeEdit* m_start;
    QDateTimeEdit* m_stop;
};

} // namespace korva
