#include "ui/reports/ReportFinishPage.h"

#include <QVBoxLayout>

namespace korva {

ReportFinishPage::ReportFinishPage(WizardBase* wizard, QWidget* parent)
    : ReportWizardPage(wizard, parent, tr("Report Finish"), tr("Finish report wizard"))
{
    Layout()->addStretch(1);
}

} // namespace korva
