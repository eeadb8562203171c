/*
 * Edits the report's name, the wizard step before the choice of data. The text moves between the
 * line edit and the DisplayName of the wizard's working copy.
 */
#include "ui/reports/ReportDisplayPage.h"

#include "ui/framework/WizardPageClass.h"
#include "ui/reports/ReportDataPage.h"
#include "ui/widgets/Controls.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korva {

ReportDisplayPage::ReportDisplayPage(WizardBase* wizard, QWidget* parent)
    : ReportWizardPage(wizard, parent, tr("Introduce"),
                       tr("Create new report.  Input report name.")),
      m_name(new QLineEdit)
{
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Display &Name:"), m_name), m_name);
    Layout()->addLayout(form);
    Layout()->addStretch(1);
}

const WizardPageClass* ReportDisplayPage::NextPage()
{
    return WizardPageClassOf<ReportDataPage>();
}

bool ReportDisplayPage::IsModified()
{
    // An exact comparison: a change of case or an added blank counts as modified.
    return m_name->text() != WorkingCopy().DisplayName;
}

bool ReportDisplayPage::ValidateSettings()
{
    // Trimming serves this test alone. A name of blanks is refused, while "  Weekly " passes and
    // is saved with its blanks.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    Refuse(this, tr("There is blank space"), m_name);
    return false;
}

void ReportDisplayPage::LoadSettings()
{
    m_name->setText(WorkingCopy().DisplayName);
}

void ReportDisplayPage::SaveSettings()
{
    WorkingCopy().DisplayName = m_name->text(); // as typed
}

} // namespace korva
