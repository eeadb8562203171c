/*
 * Declares a wizard page that displays an alert and edits nothing: the overrides supply fixed
 * answers except for LoadSettings, which fills the text box.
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

// "Information": the alert the pages describe, as its text reads.
class AlertInfoPage : public AlertWizardPage {
    Q_OBJECT
public:
    AlertInfoPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Information"); }
    QString GetPageDescription() override { return tr("View new alert information"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QPlainTextEdit* TextBox() const { return m_text; }

private:
    // Created in the constructor and not replaced later, so TextBox returns the same pointer
    // throughout the page's life.
    QPlainTextEdit* m_text;
};

} // namespace korva
