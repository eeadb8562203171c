#pragma once

#include "ui/framework/FormClass.h"
#include "ui/framework/SettingsPage.h"

#include <QString>

class QWidget;

namespace korva {

class WizardBase;
struct WizardPageClass;

// One page. IsModified compares its controls with the working copy, ValidateSettings checks
// them (showing its message and focusing the control on failure), LoadSettings fills them from
// the working copy (also when the page is made), SaveSettings writes them into it.
class WizardPage : public SettingsPage {
    Q_OBJECT
public:
    // wizard: the owner, through which the page reaches the working copy; parent: where the
    // page is shown.
    WizardPage(WizardBase* wizard, QWidget* parent);

    bool HasNextPage() { return NextPage() != nullptr; }
    virtual QString GetPageDescription() { return {}; }
    // The page that follows; none on the last page.
    virtual const WizardPageClass* NextPage() = 0;
    virtual QString GetPageTitle() { return FormClassName(*metaObject()); }

    WizardBase* Wizard() const { return m_wizard; }

private:
    WizardBase* m_wizard;
};

} // namespace korva
