/*
 * Lets the user edit an alert's percent bounds for physical memory and swap. Two range editors
 * hold the edits between LoadSettings, which fills them from the wizard's working copy, and
 * SaveSettings, which writes them back. In between, IsModified compares the two sides and
 * ValidateSettings checks the editors.
 */
#include "ui/alerts/MemoryUsagePage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva {

MemoryUsagePage::MemoryUsagePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Memory Usage")),
      m_physical(new RangeEditor(tr("Physical"))), m_swap(new RangeEditor(tr("Swap")))
{
    Body()->addWidget(new QLabel(tr("Input memory usage from 0 to 100 percent")));
    Body()->addSpacing(6);
    Body()->addWidget(m_physical);
    Body()->addWidget(m_swap);
    Body()->addStretch(1);
}

const WizardPageClass* MemoryUsagePage::NextPage()
{
    return OwnerWizard()->SourcePageAfter(srcMemory);
}

bool MemoryUsagePage::IsModified()
{
    const TKMemoryCondition& m = WorkingCopy().MemoryCondition;
    return Differs(m.Physical, m_physical) || Differs(m.Swap, m_swap);
}

bool MemoryUsagePage::ValidateSettings()
{
    // The limits of the highest value lie one above those of the lowest, so a lowest value of 99
    // still has 100 above it. Swap is checked once physical memory has passed.
    return CheckBounds(m_physical, true, 0, 99, tr("Lowest value is from 0 to 99"), 1, 100,
                       tr("Highest value is from 1 to 100")) &&
           CheckBounds(m_swap, false, 0, 99, tr("Lowest value is from 0 to 99"), 1, 100,
                       tr("Highest value is from 1 to 100"));
}

void MemoryUsagePage::LoadSettings()
{
    m_physical->SetRange(WorkingCopy().MemoryCondition.Physical);
    m_swap->SetRange(WorkingCopy().MemoryCondition.Swap);
}

void MemoryUsagePage::SaveSettings()
{
    // Range() marks its result as enabled, so saving switches both ranges on, whatever signs are
    // chosen.
    WorkingCopy().MemoryCondition.Physical = m_physical->Range();
    WorkingCopy().MemoryCondition.Swap = m_swap->Range();
}

} // namespace korva
