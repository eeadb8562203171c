/*
 * Declares the wizard page on which the alert's type is chosen; the choice is read from the
 * buttons themselves, with no separate field to keep in step.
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

// "Select Alert Type": performance, process or disk.
class AlertTypePage : public AlertWizardPage {
    Q_OBJECT
public:
    AlertTypePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Select Alert Type"); }
    QString GetPageDescription() override
    {
        return tr("Select new alert type \r\n\r\n1. Performance is system performance alert "
                  "\r\n\r\n2. Process can detect custom process changing \r\n\r\n3. Disk can "
                  "detect partition changing");
    }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    // Refuses to go on until a type is chosen, which SaveSettings() counts on.
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The type chosen, or -1.
    int ChosenType() const;
    // The type is used as index unchecked and must be 0 to 2.
    QRadioButton* TypeButton(int type) const { return m_types[type]; }

private:
    // Indexed by type value; filled in the constructor.
    QRadioButton* m_types[3];
};

} // namespace korva
