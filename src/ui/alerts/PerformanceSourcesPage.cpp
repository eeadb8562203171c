/*
 * Chooses which performance sources an alert watches, with one tick box per source. ChosenSources
 * turns the ticks into a bit set, and the change test, the check and the save all work from that
 * set, while LoadSettings spreads the stored set back over the boxes.
 */
#include "ui/alerts/PerformanceSourcesPage.h"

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

PerformanceSourcesPage::PerformanceSourcesPage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Performance Sources"))
{
    // Kept in the order of the source constants: a constant from srcCpu to srcNetwork indexes both
    // this array and m_sources, so it must lie from 0 to 3.
    const QString captions[] = {tr("Cpu Usage"), tr("Memory Usage"), tr("Disk IO"),
                                tr("Network IO")};
    for (int source = srcCpu; source <= srcNetwork; ++source) {
        m_sources[source] = CaptionedCheck(captions[source]);
        Body()->addWidget(m_sources[source]);
    }
    Body()->addStretch(1);
}

const WizardPageClass* PerformanceSourcesPage::NextPage()
{
    // -1 lies before the first source; the memory page, by contrast, passes its own constant.
    return OwnerWizard()->SourcePageAfter(-1);
}

TKAlertSources PerformanceSourcesPage::ChosenSources() const
{
    // Ticks for CPU and network give AlertSourceBit(srcCpu) | AlertSourceBit(srcNetwork). With no
    // tick the result stays 0, which ValidateSettings refuses.
    TKAlertSources sources = 0;
    for (int source = srcCpu; source <= srcNetwork; ++source)
        if (m_sources[source]->isChecked())
            sources |= AlertSourceBit(TKAlertSource(source));
    return sources;
}

bool PerformanceSourcesPage::IsModified()
{
    return ChosenSources() != WorkingCopy().Sources();
}

bool PerformanceSourcesPage::ValidateSettings()
{
    if (ChosenSources() != 0)
        return true;
    Refuse(this, tr("Select Performance Source"), m_sources[0]);
    return false;
}

void PerformanceSourcesPage::LoadSettings()
{
    for (int source = srcCpu; source <= srcNetwork; ++source)
        m_sources[source]->setChecked(WorkingCopy().HasSource(TKAlertSource(source)));
}

void PerformanceSourcesPage::SaveSettings()
{
    WorkingCopy().SetSources(ChosenSources());
}

} // namespace korva
