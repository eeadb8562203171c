/*
 * Declares the page that edits a TKOptionGeneral through an array of check boxes indexed by one
 * enum.
 */
#pragma once

#include "config/KOptions.h"
#include "ui/framework/SettingsPage.h"

class QCheckBox;
class QWidget;

namespace korva {

// "General": start at logon and the command tools' group rule.
class GeneralOptionsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralOptionsPage(QWidget* parent = nullptr);
    bool IsModified() override;
    bool ValidateSettings() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    // kChecks stays last: it is the count, 5, and sizes m_checks. The caller of CheckBox must pass
    // an index below it.
    enum { kAutoRun, kOpenMainWindow, kCloseReportDialog, kRecursiveTool, kDoNotAsk, kChecks };
    QCheckBox* CheckBox(int i) const { return m_checks[i]; }

private:
    void showCopy();
    TKOptionGeneral m_options;
    QCheckBox* m_checks[kChecks];
};

} // namespace korva
