/*
 * Declares the wizard page that holds a view's name and description and leads on to the rows page.
 */
#pragma once

#include "ui/views/ViewWizardPage.h"

class QLineEdit;

namespace korva {

struct WizardPageClass;

// "MultiView Display": the view's name and description.
class ViewDisplayPage : public ViewWizardPage {
    Q_OBJECT
public:
    ViewDisplayPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("MultiView Display"); }
    QString GetPageDescription() override { return tr("Input multiview display name"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }

private:
    // Both edits belong to Qt's widget tree once they are in the form layout, so the page does not
    // delete them.
    QLineEdit* m_name;
    QLineEdit* m_description;
};

} // namespace korva
