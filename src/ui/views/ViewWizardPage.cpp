/*
 * Builds what the wizard's pages have in common: a bold heading above a vertical layout. The view
 * being edited lives in the wizard, not in the page, so pages of one wizard work on the same copy.
 */
#include "ui/views/ViewWizardPage.h"

#include "ui/views/ViewWizard.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace korva {

ViewWizardPage::ViewWizardPage(WizardBase* wizard, QWidget* parent, const QString& heading)
    : WizardPage(wizard, parent), m_heading(new QLabel(heading)), m_body(new QVBoxLayout(this))
{
    setWindowTitle(heading);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_heading->setFont(font);
    m_heading->setAccessibleName(heading);
    m_body->addWidget(m_heading);
    m_body->addSpacing(12);
}

ViewWizard* ViewWizardPage::OwnerWizard() const
{
    // An unchecked cast: the page must have been made with a ViewWizard.
    return static_cast<ViewWizard*>(Wizard());
}

TKMultiViewItem& ViewWizardPage::WorkingCopy() const
{
    return OwnerWizard()->WorkingCopy();
}

} // namespace korva
