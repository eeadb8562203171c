#pragma once

#include "ui/reports/ReportWizardPage.h"

class QListWidget;
class QPushButton;

namespace korva {

// "Select Data": the kinds of data to fetch and report (processes are not offered).
class ReportDataPage : public ReportWizardPage {
    Q_OBJECT
public:
    // The kinds offered, in this order: system load, CPU, memory, disk, network.
    static constexpr int kOffered = 5;

    ReportDataPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Select Data"); }
    QString GetPageDescription() override { return tr("Select report datas"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    // The kinds become exactly the ticked ones.
    void SaveSettings() override;
    QListWidget* Kinds() const { return m_kinds; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    // Item kind ticked or not.
    void SetTicked(TKPmdKind kind, bool ticked);

private:
    TKPmdKinds ticked() const;

    QListWidget* m_kinds;
    QPushButton* m_selectAll;
};

} // namespace korva
