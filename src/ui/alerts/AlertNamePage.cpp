/*
 * Edits the name, level and description of the wizard's working alert. LoadSettings copies them
 * into the controls, IsModified compares the two sides, ValidateSettings demands a name and
 * SaveSettings writes the values back. The type chosen earlier in the wizard decides which page
 * follows.
 */
#include "ui/alerts/AlertNamePage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include "ui/alerts/DiskUsagePage.h"
#include "ui/alerts/PerformanceSourcesPage.h"
#include "ui/alerts/ProcessUsagePage.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva {

AlertNamePage::AlertNamePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Alert Name")), m_name(new QLineEdit),
      m_level(new QComboBox), m_description(new QLineEdit)
{
    // The combo index is used as the level itself when loading, comparing and saving, so the items
    // must stay in level order with nothing put before them.
    for (int level = lvInfo; level <= lvCritical; ++level)
        m_level->addItem(AlertLevelText(level));
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Display Name:"), m_name), m_name);
    form->addRow(CaptionFor(tr("Alert Level:"), m_level), m_level);
    form->addRow(CaptionFor(tr("Description:"), m_description), m_description);
    Body()->addLayout(form);
    Body()->addStretch(1);
}

const WizardPageClass* AlertNamePage::NextPage()
{
    switch (OwnerWizard()->ChosenType()) {
    case atProcess:
        return WizardPageClassOf<ProcessUsagePage>();
    case atDisk:
        return WizardPageClassOf<DiskUsagePage>();
    // Performance alerts come here, and so does a type that is none of the known ones.
    default:
        return WizardPageClassOf<PerformanceSourcesPage>();
    }
}

bool AlertNamePage::IsModified()
{
    const TKAlert& a = WorkingCopy();
    return m_name->text() != a.DisplayName() || m_level->currentIndex() != a.Level() ||
           m_description->text() != a.Description();
}

bool AlertNamePage::ValidateSettings()
{
    // Trimmed for the test alone: three spaces are refused, while " cpu " passes and is saved with
    // its spaces.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    Refuse(this, tr("There is blank space"), m_name);
    return false;
}

void AlertNamePage::LoadSettings()
{
    const TKAlert& a = WorkingCopy();
    m_name->setText(a.DisplayName());
    // A level above lvCritical has no item and shows as index 0; IsModified() then reports a
    // change, because 0 differs from the stored level.
    m_level->setCurrentIndex(a.Level() <= lvCritical ? a.Level() : 0);
    m_description->setText(a.Description());
}

void AlertNamePage::SaveSettings()
{
    TKAlert& a = WorkingCopy();
    a.SetDisplayName(m_name->text());
    a.SetLevel(TKAlertLevel(m_level->currentIndex()));
    a.SetDescription(m_description->text());
}

} // namespace korva
