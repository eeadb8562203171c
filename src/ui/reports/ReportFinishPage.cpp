#include "ui/reports/ReportFinishPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korva {

ReportFinishPage::ReportFinishPage(WizardBase* wizard, QWidget* parent)
    : ReportWizardPage(wizard, parent, tr("Report Finish"), tr("Finish report wizard"))
{
    // The download at the finish can take a while: say so before the user presses the button.
    auto* hint = new QLabel(tr("Finish downloads the report data of the chosen period from the "
                               "host now; the report is kept once its data has arrived."));
    hint->setWordWrap(true);
    Layout()->addWidget(hint);
    Layout()->addStretch(1);
}

} // namespace korva
