/*
 * Declares the wizard page that picks an alert's performance sources, held as four tick boxes and
 * exchanged with the working copy as one bit set.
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

// "Performance Sources": which of CPU, memory, disk I/O and network the alert watches.
class PerformanceSourcesPage : public AlertWizardPage {
    Q_OBJECT
public:
    PerformanceSourcesPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Performance Sources"); }
    QString GetPageDescription() override { return tr("Select performance sources"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    TKAlertSources ChosenSources() const;
    // The index is not checked, so it has to be from 0 to 3.
    QCheckBox* SourceBox(int source) const { return m_sources[source]; }

private:
    // One slot per source constant; a further source needs a larger array and another caption in
    // the constructor.
    QCheckBox* m_sources[4];
};

} // namespace korva
