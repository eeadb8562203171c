/*
 * Declares the wizard page for the CPU and memory bounds of a process alert. It writes to the same
 * CpuCondition and MemoryCondition fields of the working copy that hold an alert's general CPU and
 * memory bounds.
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

// "Cpu and Memory Usage": the bounds of a process's CPU and memory use, in percent.
class ProcessResourcePage : public AlertWizardPage {
    Q_OBJECT
public:
    ProcessResourcePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Cpu and Memory Usage"); }
    QString GetPageDescription() override { return tr("Input cpu and memory usage of process"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QCheckBox* CheckBox() const { return m_check; }
    RangeEditor* Cpu() const { return m_cpu; }
    RangeEditor* Memory() const { return m_memory; }

private:
    // One tick for both editors: it enables or disables them together and is saved to both
    // conditions.
    QCheckBox* m_check;
    RangeEditor* m_cpu;
    RangeEditor* m_memory;
};

} // namespace korva
