/*
 * Edits an alert's process condition: a process name, the smallest and largest number that may
 * run, and a zombie switch. The ticks for the two counts are not stored as such: SaveSettings
 * encodes them in the signs of the running-count range, and LoadSettings and IsModified decode
 * them from there. ValidateSettings goes through the name, the ticks, blank edits, the number
 * limits and the order of the two counts, and stops at the first failure.
 */
#include "ui/alerts/ProcessUsagePage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include "ui/alerts/ProcessResourcePage.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QRegularExpressionValidator>

namespace korva {

namespace {

// Makes a right-aligned edit for a count, wide enough for ten zeros plus 12 pixels. The validator
// takes up to ten digits, and 9999999999 does not fit in 32 bits, so the text is read with
// toLongLong. The validator is a child of the edit and is deleted with it.
QLineEdit* countEdit()
{
    auto* edit = new QLineEdit;
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    return edit;
}

} // namespace

ProcessUsagePage::ProcessUsagePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Process Usage")), m_name(new QComboBox),
      m_useMin(CaptionedCheck(tr("Min:"))), m_min(countEdit()),
      m_useMax(CaptionedCheck(tr("Max:"))), m_max(countEdit()),
      m_zombie(CaptionedCheck(tr("Alert when process state is zombie")))
{
    m_name->setEditable(true);
    // A typed name is not added to the list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(OwnerWizard()->Records().Processes);
    // Adding items to an empty combo box selects the first one; -1 clears that, so no process is
    // preset.
    m_name->setCurrentIndex(-1);
    NameControl(m_min, tr("Min"));
    NameControl(m_max, tr("Max"));
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Process Name:"), m_name), m_name);
    Body()->addLayout(form);
    Body()->addSpacing(6);
    auto* grid = new QGridLayout;
    grid->addWidget(m_useMin, 0, 0);
    grid->addWidget(m_min, 0, 1);
    grid->addWidget(new QLabel(tr("If value is less than min, alert it.")), 0, 2);
    grid->addWidget(m_useMax, 1, 0);
    grid->addWidget(m_max, 1, 1);
    grid->addWidget(new QLabel(tr("If value is greater than max, alert it.")), 1, 2);
    grid->setColumnStretch(2, 1);
    Body()->addLayout(grid);
    Body()->addSpacing(6);
    Body()->addWidget(m_zombie);
    Body()->addStretch(1);
    connect(m_useMin, &QCheckBox::toggled, m_min, &QWidget::setEnabled);
    connect(m_useMax, &QCheckBox::toggled, m_max, &QWidget::setEnabled);
}

const WizardPageClass* ProcessUsagePage::NextPage()
{
    return WizardPageClassOf<ProcessResourcePage>();
}

bool ProcessUsagePage::IsModified()
{
    const TKProcessCondition& p = WorkingCopy().ProcessCondition;
    const TKAlertRange& r = p.RunningCount;
    // A tick stands for a sign other than asIgnore, so ticks are compared with signs. The numbers
    // are compared only while their box is ticked, because SaveSettings does not store the text of
    // an unticked one.
    return m_name->currentText() != p.ProcessName || m_zombie->isChecked() != p.NotifyZombie ||
           m_useMin->isChecked() != (r.StartSign != asIgnore) ||
           m_useMax->isChecked() != (r.StopSign != asIgnore) ||
           (m_useMin->isChecked() && m_min->text().toLongLong() != r.Start) ||
           (m_useMax->isChecked() && m_max->text().toLongLong() != r.Stop);
}

bool ProcessUsagePage::ValidateSettings()
{
    // Trimmed for this test, so a name made of spaces alone is refused.
    if (m_name->currentText().trimmed().isEmpty()) {
        Refuse(this, tr("There is blank space"), m_name);
        return false;
    }
    if (!m_useMin->isChecked() && !m_useMax->isChecked()) {
        Refuse(this, tr("Check must be exists"), m_useMin);
        return false;
    }
    for (auto [box, edit] : {std::pair{m_useMin, m_min}, std::pair{m_useMax, m_max}})
        if (box->isChecked() && edit->text().isEmpty()) {
            Refuse(this, tr("There is blank space"), edit);
            return false;
        }
    if (!CheckNumber(m_min, 1, 2147483645, tr("Min value start from 1")) ||
        !CheckNumber(m_max, 2, 2147483646, tr("Max value start to 2")))
        return false;
    // Compared as numbers, since as text "10" sorts before "9". Equal counts are refused too: 5
    // and 5 fail, 5 and 6 pass.
    if (m_useMin->isChecked() && m_useMax->isChecked() &&
        m_min->text().toLongLong() >= m_max->text().toLongLong()) {
        Refuse(this, tr("Max value less than Min value!! or Same value!!"), m_max);
        return false;
    }
    return true;
}

void ProcessUsagePage::LoadSettings()
{
    const TKProcessCondition& p = WorkingCopy().ProcessCondition;
    m_name->setCurrentText(p.ProcessName);
    const TKAlertRange& r = p.RunningCount;
    // A new alert starts with both boxes unticked, whatever signs the working copy holds. An
    // edited one takes its ticks from the stored signs. The ticks are set first because the lines
    // below read them back.
    m_useMin->setChecked(r.StartSign != asIgnore && OwnerWizard()->EditMode());
    m_useMax->setChecked(r.StopSign != asIgnore && OwnerWizard()->EditMode());
    // Set directly, as toggled is not emitted when a tick keeps its state.
    m_min->setEnabled(m_useMin->isChecked());
    m_max->setEnabled(m_useMax->isChecked());
    m_min->setText(m_useMin->isChecked() ? QString::number(r.Start) : QString());
    m_max->setText(m_useMax->isChecked() ? QString::number(r.Stop) : QString());
    m_zombie->setChecked(p.NotifyZombie);
}

void ProcessUsagePage::SaveSettings()
{
    TKProcessCondition& p = WorkingCopy().ProcessCondition;
    p.ProcessName = m_name->currentText();
    p.NotifyZombie = m_zombie->isChecked();
    TKAlertRange& r = p.RunningCount;
    // Stored as enabled without a condition, since ValidateSettings refuses a page with neither
    // bound ticked.
    r.Enabled = true;
    // An unticked bound becomes 0 with the sign asIgnore, and it is the sign that LoadSettings
    // reads as unticked. With Min ticked at 2 and Max unticked, Start is 2 with asGreater and Stop
    // is 0 with asIgnore.
    r.Start = m_useMin->isChecked() ? m_min->text().toLongLong() : 0;
    r.Stop = m_useMax->isChecked() ? m_max->text().toLongLong() : 0;
    r.StartSign = m_useMin->isChecked() ? asGreater : asIgnore;
    r.StopSign = m_useMax->isChecked() ? asLess : asIgnore;
}

} // namespace korva
