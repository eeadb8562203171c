/*
 * Shows a read-only text summary of the alert described by the wizard's pages. LoadSettings builds
 * a temporary alert from those pages and prints it; the page has no input of its own, so
 * validation succeeds and saving does nothing.
 */
#include "ui/alerts/AlertInfoPage.h"

#include "alerts/KAlertText.h"
#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace korva {

AlertInfoPage::AlertInfoPage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Information")), m_text(new QPlainTextEdit)
{
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Body()->addWidget(CaptionFor(tr("New alert information"), m_text));
    Body()->addWidget(m_text, 1);
}

const WizardPageClass* AlertInfoPage::NextPage()
{
    // No page follows this one.
    return nullptr;
}

bool AlertInfoPage::IsModified()
{
    return false;
}

bool AlertInfoPage::ValidateSettings()
{
    return true;
}

void AlertInfoPage::LoadSettings()
{
    TKAlert alert;
    // Collecting the pages' values can throw. The summary then falls back to the working copy, so
    // the page still has an alert to show.
    try {
        OwnerWizard()->PagesAlert(alert);
    } catch (...) {
        alert.Assign(&WorkingCopy());
    }
    // Turns CR LF pairs into single line feeds for the text box.
    m_text->setPlainText(AlertText(alert).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void AlertInfoPage::SaveSettings() {}

} // namespace korva
