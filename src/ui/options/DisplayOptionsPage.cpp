/*
 * Edits the process state colours, the alert level colours and the alert pop-up settings.
 * LoadSettings copies the display options into m_options and fills the widgets. Colour edits then
 * live in the two lists, while m_options keeps the loaded values for IsModified to compare with,
 * until SaveSettings writes the lists into it and copies it back. The pop-up settings have no copy
 * in the page: they are read from and written to the alert options directly. In both lists, row i
 * stands for colour i of the options.
 */
#include "ui/options/DisplayOptionsPage.h"

#include "alerts/KAlerts.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/framework/SettingsPage.h"
#include "ui/options/OptionPageBand.h"
#include "ui/widgets/ColorComboBox.h"
#include "ui/widgets/ColorListBox.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace korva {

namespace {

// A page: its title band on top, then its controls with the usual margins.
QVBoxLayout* pageLayout(QWidget* page, const QString& title, const QString& description)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new OptionPageBand(title, description));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 0);
    outer->addLayout(body, 1);
    return body;
}

// Name i labels entry i of StateColors, so the order must match the stored colours. The number of
// names also limits how many rows LoadSettings makes.
const char* const kStateNames[] = {
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Running"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Waiting uninterruptible disk sleep"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Traced or stopped"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Zombie"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Sleeping interruptible wait"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Paging"),
    QT_TRANSLATE_NOOP("korva::DisplayOptionsPage", "Dead")};

// A list just tall enough for its rows.
void fitToRows(QListWidget* list)
{
    // An empty list has no row to measure and keeps its height. Seven rows of 18 pixels with a
    // frame of 1 give 7 * 18 + 2 = 128.
    if (list->count() > 0)
        list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
}

} // namespace

DisplayOptionsPage::DisplayOptionsPage(QWidget* parent)
    : SettingsPage(parent), m_states(new ColorListBox), m_stateBox(new ColorComboBox),
      m_levels(new ColorListBox), m_levelBox(new ColorComboBox),
      m_desktop(CaptionedCheck(tr("Show alerts as desktop notifications"))),
      m_quiet(CaptionedCheck(tr("Quiet pop-ups: an alert that keeps holding pops up once"))),
      m_holdOff(new QSpinBox)
{
    QVBoxLayout* body = pageLayout(
        this, tr("Display Options"),
        tr("The colours of process states and of alert levels, and how fired alerts are shown."));
    auto addGroup = [body](const QString& caption, ColorListBox* list, ColorComboBox* chooser,
                           const QString& chooserName) {
        QGroupBox* group = TitledGroup(caption);
        auto* layout = new QVBoxLayout(group);
        NameControl(list, caption);
        NameControl(chooser, chooserName);
        layout->addWidget(list);
        layout->addWidget(chooser);
        body->addWidget(group);
    };
    addGroup(tr("Process State Colors"), m_states, m_stateBox, tr("Process state color"));
    body->addSpacing(6);
    addGroup(tr("Alert Level Colors"), m_levels, m_levelBox, tr("Alert level color"));
    body->addSpacing(6);
    QGroupBox* popups = TitledGroup(tr("Alert Pop-ups"));
    auto* popupLayout = new QVBoxLayout(popups);
    popupLayout->addWidget(m_desktop);
    popupLayout->addWidget(m_quiet);
    auto* holdOffRow = new QHBoxLayout;
    // The left margin of 20 indents the row under the quiet box, which switches it on and off.
    holdOffRow->setContentsMargins(20, 0, 0, 0);
    // From one minute to a day, 1440 minutes; a wait of zero cannot be entered.
    m_holdOff->setRange(1, 24 * 60);
    m_holdOff->setSuffix(tr(" min"));
    holdOffRow->addWidget(CaptionFor(tr("Pop up again after:"), m_holdOff));
    holdOffRow->addWidget(m_holdOff);
    holdOffRow->addStretch(1);
    popupLayout->addLayout(holdOffRow);
    body->addWidget(popups);
    body->addStretch(1);
    connect(m_quiet, &QCheckBox::toggled, m_holdOff, &QWidget::setEnabled);

    // Both list and chooser pairs get the same wiring: selecting a row loads its colour into the
    // chooser, and a colour picked there goes back to the current row. The lambdas capture the
    // pointers by value, so they stay usable after the loop variables are gone.
    for (auto [list, chooser] :
         {std::pair{m_states, m_stateBox}, std::pair{m_levels, m_levelBox}}) {
        connect(list, &QListWidget::currentRowChanged, chooser, [list, chooser](int row) {
            if (row >= 0)
                chooser->SetColor(list->Color(row));
        });
        // Only the list changes here; m_options keeps the old colour, which is how IsModified
        // notices the edit.
        connect(chooser, &ColorComboBox::ColorChanged, list, [list](uint32_t color) {
            if (list->currentRow() >= 0)
                list->SetColor(list->currentRow(), color);
        });
    }
}

void DisplayOptionsPage::LoadSettings()
{
    m_options.Assign(DisplayOptions());
    // The lists are made once, from the copy as the page is created.
    m_states->clear();
    // Stops at the shorter of the stored colours and the names. With nine stored colours, seven
    // rows are made, and SaveSettings later leaves entries 7 and 8 as they were loaded.
    for (int i = 0; i < m_options.Process.StateColors.Count() && i < int(std::size(kStateNames));
         ++i)
        m_states->AddColor(tr(kStateNames[i]), m_options.Process.StateColors.Get(i));
    m_levels->clear();
    for (int i = 0; i < m_options.Alerts.LevelColors.Count(); ++i)
        m_levels->AddColor(AlertLevelLongText(i), m_options.Alerts.LevelColors.Get(i));
    // Needs the rows in place, since the height comes from their number and size.
    fitToRows(m_states);
    fitToRows(m_levels);
    // Selecting the first row of each list also gives its chooser a starting colour.
    m_states->setCurrentRow(0);
    m_levels->setCurrentRow(0);
    const TKAlertNotifyOptions& notify = AlertNotifyOptions();
    m_desktop->setChecked(notify.DesktopNotifications);
    m_quiet->setChecked(notify.QuietPopups);
    m_holdOff->setValue(notify.HoldOffMinutes);
    // Set directly because toggled is not emitted when the box already has the loaded state: an
    // unchecked box loaded as unchecked would otherwise leave the spin box enabled.
    m_holdOff->setEnabled(notify.QuietPopups);
}

// Compares values instead of keeping a flag, so a colour that is changed and then set back counts
// as unmodified. The pop-up settings are compared with the alert options in force at the time of
// the call, not with those read by LoadSettings.
bool DisplayOptionsPage::IsModified()
{
    // The row count is a valid bound for the stored colours, because LoadSettings makes rows only
    // for colours that exist.
    for (int i = 0; i < m_states->count(); ++i)
        if (m_states->Color(i) != m_options.Process.StateColors.Get(i))
            return true;
    for (int i = 0; i < m_levels->count(); ++i)
        if (m_levels->Color(i) != m_options.Alerts.LevelColors.Get(i))
            return true;
    const TKAlertNotifyOptions& notify = AlertNotifyOptions();
    return m_desktop->isChecked() != notify.DesktopNotifications ||
           m_quiet->isChecked() != notify.QuietPopups ||
           m_holdOff->value() != notify.HoldOffMinutes;
}

void DisplayOptionsPage::SaveSettings()
{
    // Starts from a new object rather than the current settings, so a field added to the alert
    // options has to be filled in here as well.
    TKAlertNotifyOptions notify;
    notify.DesktopNotifications = m_desktop->isChecked();
    notify.QuietPopups = m_quiet->isChecked();
    notify.HoldOffMinutes = m_holdOff->value();
    SetAlertNotifyOptions(notify);
    // Writing the lists into m_options also renews the base for IsModified, so the colours count
    // as unmodified after a save until the next edit.
    for (int i = 0; i < m_states->count(); ++i)
        m_options.Process.StateColors.Set(i, m_states->Color(i));
    for (int i = 0; i < m_levels->count(); ++i)
        m_options.Alerts.LevelColors.Set(i, m_levels->Color(i));
    DisplayOptions()->Assign(&m_options);
}

} // namespace korva
