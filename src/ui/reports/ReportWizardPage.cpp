/*
 * Gives the report wizard's pages a bold, enlarged heading and a layout below it for their own
 * controls.
 */
#include "ui/reports/ReportWizardPage.h"

#include "ui/reports/ReportWizard.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace korva {

ReportWizardPage::ReportWizardPage(WizardBase* wizard, QWidget* parent, const QString& caption,
                                   const QString& heading)
    : WizardPage(wizard, parent), m_heading(new QLabel(heading)), m_layout(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_heading->setFont(font);
    m_heading->setWordWrap(true);
    m_heading->setAccessibleName(heading);
    m_layout->addWidget(m_heading);
    m_layout->addSpacing(12);
}

// The cast is unchecked, so these pages must belong to a ReportWizard. Changes through the
// reference reach its working copy directly.
TKReport& ReportWizardPage::WorkingCopy() const
{
    return static_cast<ReportWizard*>(Wizard())->WorkingCopy();
}

} // namespace korva
