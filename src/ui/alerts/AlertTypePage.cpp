/*
 * Lets the user pick the alert's type with one radio button per type and stores it in the wizard's
 * working copy. The name page follows whatever the choice.
 */
#include "ui/alerts/AlertTypePage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include "ui/alerts/AlertNamePage.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QButtonGroup>

namespace korva {

AlertTypePage::AlertTypePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Select Alert Type"))
{
    auto* group = new QButtonGroup(this);
    // The type value serves as array index and button id, so the types from atPerformance to
    // atDisk must fit the three places of m_types.
    for (int type = atPerformance; type <= atDisk; ++type) {
        m_types[type] = new QRadioButton(AlertTypeText(type));
        group->addButton(m_types[type], type);
        Body()->addWidget(m_types[type]);
    }
    Body()->addStretch(1);
}

const WizardPageClass* AlertTypePage::NextPage()
{
    return WizardPageClassOf<AlertNamePage>();
}

int AlertTypePage::ChosenType() const
{
    for (int type = atPerformance; type <= atDisk; ++type)
        if (m_types[type]->isChecked())
            return type;
    return -1;
}

bool AlertTypePage::IsModified()
{
    const int chosen = ChosenType();
    // For a new alert any choice counts as a change, even one equal to the type the working copy
    // already has.
    return chosen >= 0 && (chosen != WorkingCopy().AlertType() || !OwnerWizard()->EditMode());
}

bool AlertTypePage::ValidateSettings()
{
    if (ChosenType() >= 0)
        return true;
    Refuse(this, tr("Select alert type"), m_types[0]);
    return false;
}

// When editing, a type above atDisk has no button and selects the first one.
void AlertTypePage::LoadSettings()
{
    // A new alert has no type until the user picks one.
    if (OwnerWizard()->EditMode())
        m_types[WorkingCopy().AlertType() <= atDisk ? WorkingCopy().AlertType() : 0]->setChecked(
            true);
}

void AlertTypePage::SaveSettings()
{
    // Relies on ValidateSettings() having passed, as ChosenType() is -1 without a choice.
    WorkingCopy().SetAlertType(TKAlertType(ChosenType()));
}

} // namespace korva
