#pragma once

#include "reports/KReports.h"
#include "ui/framework/WizardPage.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace korva {

class ReportWizard;
class WizardBase;

// A page of the report wizard: a heading line, then the page's controls in Layout().
class ReportWizardPage : public WizardPage {
    Q_OBJECT
public:
    ReportWizardPage(WizardBase* wizard, QWidget* parent, const QString& caption,
                     const QString& heading);
    TKReport& WorkingCopy() const;
    QLabel* Heading() const { return m_heading; }

protected:
    QVBoxLayout* Layout() const { return m_layout; }

private:
    QLabel* m_heading;
    QVBoxLayout* m_layout;
};

} // namespace korva
