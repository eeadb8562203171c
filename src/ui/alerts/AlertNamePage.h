/*
 * Declares the wizard page for an alert's name, level and description, which moves these values
 * between its controls and the wizard's working copy.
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

// "Alert Name": name, level and description.
class AlertNamePage : public AlertWizardPage {
    Q_OBJECT
public:
    AlertNamePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Alert Name"); }
    QString GetPageDescription() override { return tr("Input new alert name"); }
    // Depends on the wizard's chosen type, so the type must be settled before this is asked.
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* LevelBox() const { return m_level; }
    QLineEdit* DescriptionEdit() const { return m_description; }

private:
    QLineEdit* m_name;
    // Its index stands for the alert level.
    QComboBox* m_level;
    QLineEdit* m_description;
};

} // namespace korva
