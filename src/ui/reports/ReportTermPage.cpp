/*
 * Lets the user choose the start and stop of a report's period in two date and time pickers.
 * LoadSettings fills them from the wizard's working copy and SaveSettings writes them back,
 * converting between QDateTime and the day numbers the definition holds. ReportFinishPage comes
 * next.
 */
#include "ui/reports/ReportTermPage.h"

#include "config/utSerializer.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/reports/ReportFinishPage.h"
#include "ui/widgets/Controls.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace korva {

namespace {

QDateTimeEdit* newPicker()
{
    auto* picker = new QDateTimeEdit;
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QStringLiteral(" ") +
                             QLocale().timeFormat(QLocale::ShortFormat));
    return picker;
}

} // namespace

ReportTermPage::ReportTermPage(WizardBase* wizard, QWidget* parent)
    : ReportWizardPage(wizard, parent, tr("Select Term"), tr("Select report term")),
      m_start(newPicker()), m_stop(newPicker())
{
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("&Start Date:"), m_start), m_start);
    form->addRow(CaptionFor(tr("S&top Date:"), m_stop), m_stop);
    Layout()->addLayout(form);
    Layout()->addStretch(1);
}

const WizardPageClass* ReportTermPage::NextPage()
{
    return WizardPageClassOf<ReportFinishPage>();
}

// Converts the stored values the way LoadSettings does and compares them with the pickers, so the
// answer means something only after the page has been loaded.
bool ReportTermPage::IsModified()
{
    return m_start->dateTime() != DaysToDateTime(WorkingCopy().StartDate) ||
           m_stop->dateTime() != DaysToDateTime(WorkingCopy().StopDate);
}

bool ReportTermPage::ValidateSettings()
{
    // Compares days without times: 10 March 18:00 to 10 March 08:00 passes, 11 March to 10 March
    // is refused.
    if (m_start->date() <= m_stop->date())
        return true;
    Refuse(this, tr("Invalid start date"), m_start);
    return false;
}

void ReportTermPage::LoadSettings()
{
    m_start->setDateTime(DaysToDateTime(WorkingCopy().StartDate));
    m_stop->setDateTime(DaysToDateTime(WorkingCopy().StopDate));
}

void ReportTermPage::SaveSettings()
{
    WorkingCopy().StartDate = DateTimeToDays(m_start->dateTime());
    WorkingCopy().StopDate = DateTimeToDays(m_stop->dateTime());
}

} // namespace korva
