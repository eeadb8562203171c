/*
 * Declares the wizard page for the CPU bound, whose overrides move one range between its editor
 * and the wizard's working copy.
 */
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

// "Cpu Usage": the bound of the host's CPU use, in percent.
class CpuUsagePage : public AlertWizardPage {
    Q_OBJECT
public:
    CpuUsagePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Cpu Usage"); }
    QString GetPageDescription() override { return tr("Input Cpu Usage"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    RangeEditor* Total() const { return m_total; }

private:
    // Belongs to the page through Qt's parent link once it is in the layout, so it needs no
    // delete.
    RangeEditor* m_total;
};

} // namespace korva
