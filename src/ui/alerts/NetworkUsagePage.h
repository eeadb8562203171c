/*
 * Declares the wizard page for an alert's network condition. LoadSettings has to run before
 * IsModified and SaveSettings, because both work from the widgets and would otherwise take their
 * initial state for the user's choice.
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

// "Network Usage": an interface of the host and the bounds of bytes received and sent.
class NetworkUsagePage : public AlertWizardPage {
    Q_OBJECT
public:
    NetworkUsagePage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Network Usage"); }
    QString GetPageDescription() override { return tr("Input network usage"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QComboBox* InterfaceBox() const { return m_interface; }
    QCheckBox* UseReceived() const { return m_useReceived; }
    QCheckBox* UseSent() const { return m_useSent; }
    RangeEditor* Received() const { return m_received; }
    RangeEditor* Sent() const { return m_sent; }

private:
    QComboBox* m_interface;
    // The tick is kept in the Enabled flag of the stored range; a RangeEditor neither shows nor
    // changes that flag.
    QCheckBox* m_useReceived;
    QCheckBox* m_useSent;
    RangeEditor* m_received;
    RangeEditor* m_sent;
};

} // namespace korva
