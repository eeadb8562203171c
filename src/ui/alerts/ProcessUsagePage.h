/*
 * Declares the wizard page for an alert's process condition. Each count is a pair of a tick box
 * and an edit, and the edit's text matters only while its box is ticked.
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

// "Process Usage": a process name, the least and most of it that may run, and zombies.
class ProcessUsagePage : public AlertWizardPage {
    Q_OBJECT
public:
    ProcessUsagePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Process Usage"); }
    QString GetPageDescription() override { return tr("Input process usage"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QComboBox* NameBox() const { return m_name; }
    QCheckBox* UseMin() const { return m_useMin; }
    QLineEdit* MinEdit() const { return m_min; }
    QCheckBox* UseMax() const { return m_useMax; }
    QLineEdit* MaxEdit() const { return m_max; }
    QCheckBox* ZombieBox() const { return m_zombie; }

private:
    // Editable, so the text may name a process that is not in the list. Read currentText, not the
    // index.
    QComboBox* m_name;
    QCheckBox* m_useMin;
    // May be empty; toLongLong then gives 0, which is why ValidateSettings tests for blank text
    // before it compares the counts.
    QLineEdit* m_min;
    QCheckBox* m_useMax;
    QLineEdit* m_max;
    QCheckBox* m_zombie;
};

} // namespace korva
