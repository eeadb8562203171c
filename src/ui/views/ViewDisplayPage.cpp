/*
 * Edits a view's name and description in two line edits. Text goes from the wizard's working copy
 * into the edits on load and back on save; in between the working copy stays as it was, which is
 * what lets IsModified() compare the two.
 */
#include "ui/views/ViewDisplayPage.h"

#include "ui/framework/WizardPageClass.h"
#include "ui/views/ViewRowsPage.h"
#include "ui/widgets/Controls.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korva {

ViewDisplayPage::ViewDisplayPage(WizardBase* wizard, QWidget* parent)
    : ViewWizardPage(wizard, parent, tr("MultiView Display")), m_name(new QLineEdit),
      m_description(new QLineEdit)
{
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Display &Name:"), m_name), m_name);
    form->addRow(CaptionFor(tr("&Description:"), m_description), m_description);
    Body()->addLayout(form);
    Body()->addStretch(1);
}

const WizardPageClass* ViewDisplayPage::NextPage()
{
    return WizardPageClassOf<ViewRowsPage>();
}

bool ViewDisplayPage::IsModified()
{
    return m_name->text() != WorkingCopy().Name ||
           m_description->text() != WorkingCopy().Description;
}

bool ViewDisplayPage::ValidateSettings()
{
    // Trimming serves the test alone: a name of three spaces is refused, while " Web " passes and
    // SaveSettings() stores it with its spaces.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    Refuse(this, tr("There is blank space"), m_name);
    return false;
}

void ViewDisplayPage::LoadSettings()
{
    m_name->setText(WorkingCopy().Name);
    m_description->setText(WorkingCopy().Description);
}

void ViewDisplayPage::SaveSettings()
{
    WorkingCopy().Name = m_name->text();
    WorkingCopy().Description = m_description->text();
}

} // namespace korva
