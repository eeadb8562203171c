#pragma once

#include "config/KMultiView.h"
#include "ui/framework/WizardPage.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace korva {

class ViewWizard;
class WizardBase;

// What the view wizard's pages share: a heading and the working copy.
class ViewWizardPage : public WizardPage {
    Q_OBJECT
public:
    ViewWizardPage(WizardBase* wizard, QWidget* parent, const QString& heading);
    ViewWizard* OwnerWizard() const;
    TKMultiViewItem& WorkingCopy() const;
    QLabel* Heading() const { return m_heading; }

protected:
    // The page's layout, the heading on top.
    QVBoxLayout* Body() const { return m_body; }

private:
    QLabel* m_heading;
    QVBoxLayout* m_body;
};

} // namespace korva
