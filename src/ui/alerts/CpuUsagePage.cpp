/*
 * Edits the CPU bound of the working copy through a single range editor. LoadSettings fills the
 * editor, IsModified compares it with the stored range, and SaveSettings writes it back once it
 * differs. The following page depends on which other performance sources are chosen.
 */
#include "ui/alerts/CpuUsagePage.h"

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

CpuUsagePage::CpuUsagePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Cpu Usage")), m_total(new RangeEditor(tr("Cpu Usage")))
{
    Body()->addWidget(new QLabel(tr("Input cpu usage from 0 to 100 percent")));
    Body()->addSpacing(6);
    Body()->addWidget(m_total);
    Body()->addStretch(1);
}

const WizardPageClass* CpuUsagePage::NextPage()
{
    return OwnerWizard()->SourcePageAfter(srcCpu);
}

bool CpuUsagePage::IsModified()
{
    return Differs(WorkingCopy().CpuCondition.Total, m_total);
}

bool CpuUsagePage::ValidateSettings()
{
    // The range is required, so ignoring both sides is refused. The limits differ by one to leave
    // room for a range: 0 to 1 and 99 to 100 are the extremes.
    return CheckBounds(m_total, true, 0, 99, tr("Lowest value is from 0 to 99"), 1, 100,
                       tr("Highest value is from 1 to 100"));
}

void CpuUsagePage::LoadSettings()
{
    m_total->SetRange(WorkingCopy().CpuCondition.Total);
}

void CpuUsagePage::SaveSettings()
{
    TKCpuCondition& cpu = WorkingCopy().CpuCondition;
    cpu.Total = m_total->Range();
    // Loops over pointers so that the flags change in the working copy itself.
    for (TKAlertRange* reserved : {&cpu.Reserved1, &cpu.Reserved2, &cpu.Reserved3})
        reserved->Enabled = false;
}

} // namespace korva
