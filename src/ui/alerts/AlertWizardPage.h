#pragma once

#include "alerts/KAlerts.h"
#include "ui/framework/WizardPage.h"

#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace korva {

class AlertWizard;
class RangeEditor;
class WizardBase;

// What the alert wizard's pages share: a heading, the working copy, and the checks of values
// and ranges.
class AlertWizardPage : public WizardPage {
    Q_OBJECT
public:
    AlertWizardPage(WizardBase* wizard, QWidget* parent, const QString& heading);
    AlertWizard* OwnerWizard() const;
    TKAlert& WorkingCopy() const;
    QLabel* Heading() const { return m_heading; }

protected:
    // The page's layout, the heading on top.
    QVBoxLayout* Body() const { return m_body; }
    // An enabled edit whose number (-1 when not a number) lies outside [low, high] shows the
    // message and takes the focus; a disabled edit passes.
    bool CheckNumber(QLineEdit* edit, qint64 low, qint64 high, const QString& message);
    // Both sides used: Start above Stop, or Start equal to Stop unless both signs are "=" or
    // both "<=", is refused. A side "Ignore" passes.
    bool CheckRange(RangeEditor* range);
    // A range that must bound something: not both sides "Ignore", start and stop within their
    // limits, and the range check.
    bool CheckBounds(RangeEditor* range, bool required, qint64 startLow, qint64 startHigh,
                     const QString& startMessage, qint64 stopLow, qint64 stopHigh,
                     const QString& stopMessage);
    // The stored range differs from the editor's.
    static bool Differs(const TKAlertRange& stored, const RangeEditor* editor);

private:
    QLabel* m_heading;
    QVBoxLayout* m_body;
};

} // namespace korva
