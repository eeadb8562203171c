/*
 * Gives the alert wizard's pages their common frame and input checks. A derived page adds its
 * controls below the heading, loads them from the working copy and saves them back to it. Its
 * validation calls CheckBounds or CheckNumber, which stop at the first failure, so the user sees
 * one message at a time.
 */
#include "ui/alerts/AlertWizardPage.h"

#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/widgets/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korva {

AlertWizardPage::AlertWizardPage(WizardBase* wizard, QWidget* parent, const QString& heading)
    : WizardPage(wizard, parent), m_heading(new QLabel(heading)), m_body(new QVBoxLayout(this))
{
    setWindowTitle(heading);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_heading->setFont(font);
    m_heading->setAccessibleName(heading);
    m_body->addWidget(m_heading);
    m_body->addSpacing(10);
}

// The cast is unchecked: these pages may only be created with an AlertWizard as their wizard.
// Derived constructors already call this, so the base class must know the wizard by then.
AlertWizard* AlertWizardPage::OwnerWizard() const
{
    return static_cast<AlertWizard*>(Wizard());
}

TKAlert& AlertWizardPage::WorkingCopy() const
{
    return OwnerWizard()->WorkingCopy();
}

bool AlertWizardPage::CheckNumber(QLineEdit* edit, qint64 low, qint64 high, const QString& message)
{
    if (!edit->isEnabled())
        return true;
    bool ok = false;
    qint64 value = edit->text().toLongLong(&ok);
    // Text that is empty, not a number or too large for 64 bits becomes -1, which is refused as
    // long as low is 0 or more.
    if (!ok)
        value = -1;
    if (value >= low && value <= high)
        return true;
    Refuse(this, message, edit);
    return false;
}

bool AlertWizardPage::CheckRange(RangeEditor* range)
{
    if (range->StartIgnored() || range->StopIgnored())
        return true;
    const TKAlertRange r = range->Range();
    if (r.Start > r.Stop) {
        Refuse(this, tr("Start value must be less than stop value"), range->StartEdit());
        return false;
    }
    // Equal bounds make sense only as a single value: 50 <= x <= 50 still admits 50, while 50 < x
    // < 50 admits nothing.
    if (r.Start == r.Stop &&
        !(r.StartSign == r.StopSign && (r.StartSign == asEqual || r.StartSign == asLessEqual))) {
        Refuse(this, tr("Select correct sign"), range->StartSign());
        return false;
    }
    return true;
}

bool AlertWizardPage::CheckBounds(RangeEditor* range, bool required, qint64 startLow,
                                  qint64 startHigh, const QString& startMessage, qint64 stopLow,
                                  qint64 stopHigh, const QString& stopMessage)
{
    if (!range->isEnabled())
        return true;
    if (range->BothIgnored()) {
        if (!required)
            return true;
        Refuse(this, tr("Range must be exists"), range->StartSign());
        return false;
    }
    // The order matters: CheckRange compares the two numbers only after each has passed its own
    // limits.
    return CheckNumber(range->StartEdit(), startLow, startHigh, startMessage) &&
           CheckNumber(range->StopEdit(), stopLow, stopHigh, stopMessage) && CheckRange(range);
}

// Compares signs and bounds only; a difference in Enabled alone does not count.
bool AlertWizardPage::Differs(const TKAlertRange& stored, const RangeEditor* editor)
{
    const TKAlertRange shown = editor->Range();
    return stored.StartSign != shown.StartSign || stored.StopSign != shown.StopSign ||
           stored.Start != shown.Start || stored.Stop != shown.Stop;
}

} // namespace korva
