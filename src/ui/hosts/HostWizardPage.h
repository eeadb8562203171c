#pragma once

#include "config/KHosts.h"
#include "ui/framework/WizardPage.h"

class QLabel;
class QString;
class QWidget;

namespace korva {

class HostWizard;
class WizardBase;

// The pages share a heading line at the top.
class HostWizardPage : public WizardPage {
    Q_OBJECT
public:
    HostWizardPage(WizardBase* wizard, QWidget* parent, const QString& caption,
                   const QString& heading);
    HostWizard* OwnerWizard() const;
    TKHostItem& WorkingCopy() const;
    QLabel* Heading() const { return m_heading; }

protected:
    QLabel* m_heading;
};

} // namespace korva
