/*
 * Declares the wizard page for an alert's memory bounds. SaveSettings writes whatever the editors
 * show, so LoadSettings has to run first, or the stored bounds are replaced by the editors'
 * initial state.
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

// "Memory Usage": the bounds of physical memory and swap used, in percent.
class MemoryUsagePage : public AlertWizardPage {
    Q_OBJECT
public:
    MemoryUsagePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Memory Usage"); }
    QString GetPageDescription() override { return tr("Input Memory Usage"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    RangeEditor* Physical() const { return m_physical; }
    RangeEditor* Swap() const { return m_swap; }

private:
    // Created in the constructor and not replaced later, so the accessors keep returning the same
    // editors.
    RangeEditor* m_physical;
    RangeEditor* m_swap;
};

} // namespace korva
