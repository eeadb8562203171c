/*
 * Edits the CPU and memory bounds of a process alert under one tick box. The alert has no single
 * field for that box: SaveSettings writes it to the Enabled flags of the CPU total and of physical
 * memory, and LoadSettings reads it back from the CPU flag. The page also fixes the alert's
 * sources to CPU and memory, so there is no choice of sources here.
 */
#include "ui/alerts/ProcessResourcePage.h"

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

ProcessResourcePage::ProcessResourcePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Cpu and Memory Usage")),
      m_check(CaptionedCheck(tr("Check resource usage"))), m_cpu(new RangeEditor(tr("Cpu Usage"))),
      m_memory(new RangeEditor(tr("Memory Usage")))
{
    m_check->setChecked(true);
    Body()->addWidget(m_check);
    Body()->addSpacing(6);
    Body()->addWidget(m_cpu);
    Body()->addWidget(m_memory);
    Body()->addStretch(1);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_cpu->setEnabled(on);
        m_memory->setEnabled(on);
    });
}

const WizardPageClass* ProcessResourcePage::NextPage()
{
    return WizardPageClassOf<AlertInfoPage>();
}

bool ProcessResourcePage::IsModified()
{
    const TKAlert& a = WorkingCopy();
    // The source set counts as well: an alert whose sources are not exactly CPU and memory reads
    // as modified even with equal bounds, since saving would change it.
    return a.Sources() != (AlertSourceBit(srcCpu) | AlertSourceBit(srcMemory)) ||
           a.CpuCondition.Total.Enabled != m_check->isChecked() ||
           a.MemoryCondition.Physical.Enabled != m_check->isChecked() ||
           Differs(a.CpuCondition.Total, m_cpu) || Differs(a.MemoryCondition.Physical, m_memory);
}

bool ProcessResourcePage::ValidateSettings()
{
    return CheckBounds(m_cpu, true, 0, 99, tr("Lowest value is from 0 to 99"), 1, 100,
                       tr("Highest value is from 1 to 100")) &&
           CheckBounds(m_memory, false, 0, 99, tr("Lowest value is from 0 to 99"), 1, 100,
                       tr("Highest value is from 1 to 100"));
}

void ProcessResourcePage::LoadSettings()
{
    const TKAlert& a = WorkingCopy();
    // A new alert checks the usage; an edited one as it was stored.
    const bool on = !OwnerWizard()->EditMode() || a.CpuCondition.Total.Enabled;
    m_check->setChecked(on);
    // The constructor ticks the box, so loading a tick may emit no toggled signal. The editors are
    // therefore set directly.
    m_cpu->setEnabled(on);
    m_memory->setEnabled(on);
    m_cpu->SetRange(a.CpuCondition.Total);
    m_memory->SetRange(a.MemoryCondition.Physical);
}

void ProcessResourcePage::SaveSettings()
{
    TKAlert& a = WorkingCopy();
    a.SetSources(AlertSourceBit(srcCpu) | AlertSourceBit(srcMemory));
    TKCpuCondition& cpu = a.CpuCondition;
    cpu.Total = m_cpu->Range();
    // Has to follow the assignment from Range(), which returns Enabled as true whatever the box
    // says.
    cpu.Total.Enabled = m_check->isChecked();
    // The page has no editors for these ranges, nor for swap below, so they are switched off. Only
    // the flag changes; their signs and values stay as they were.
    for (TKAlertRange* reserved : {&cpu.Reserved1, &cpu.Reserved2, &cpu.Reserved3})
        reserved->Enabled = false;
    a.MemoryCondition.Physical = m_memory->Range();
    a.MemoryCondition.Physical.Enabled = m_check->isChecked();
    a.MemoryCondition.Swap.Enabled = false;
}

} // namespace korva
