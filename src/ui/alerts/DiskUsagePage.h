#pragma once

#include "ui/alerts/AlertWizardPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace korva {

class RangeEditor;
struct WizardPageClass;

// "Disk Usage": a partition of the host and the used size above which the alert fires.
class DiskUsagePage : public AlertWizardPage {
    Q_OBJECT
public:
    DiskUsagePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Disk Usage"); }
    QString GetPageDescription() override { return tr("Input disk limit usage"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QComboBox* PartitionBox() const { return m_partition; }
    QLineEdit* LimitEdit() const { return m_limit; }
    QLabel* SizeLabel() const { return m_size; }
    // How often a size is divided by 1024 to show it (at most four times), and its unit.
    static int Divisions(int64_t bytes);
    static QString UnitText(int divisions);

private:
    void showSize();
    int unitDivisions() const;

    QComboBox* m_partition;
    QLineEdit* m_limit;
    QLabel* m_size;
};

} // namespace korva
