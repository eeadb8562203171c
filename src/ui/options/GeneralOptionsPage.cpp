/*
 * Shows the general options as five check boxes and writes them back to the shared
 * GeneralOptions(). LoadSettings takes the shared options into m_options and showCopy puts them on
 * the boxes. IsModified then compares the boxes with m_options, and SaveSettings moves the boxes
 * into m_options and on to the shared object. LoadSettings has to run before IsModified means
 * anything, since m_options is the baseline.
 */
#include "ui/options/GeneralOptionsPage.h"

#include "alerts/KAlerts.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/framework/SettingsPage.h"
#include "ui/options/OptionPageBand.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace korva {

namespace {

// A page: its title band on top, then its controls with the usual margins.
QVBoxLayout* pageLayout(QWidget* page, const QString& title, const QString& description)
{
    // The outer layout has no margins or spacing, so the band reaches the page's edges; the nested
    // body layout brings the margins back for the controls. The body is owned by the outer layout,
    // and the caller just fills it.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new OptionPageBand(title, description));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 0);
    outer->addLayout(body, 1);
    return body;
}

} // namespace

GeneralOptionsPage::GeneralOptionsPage(QWidget* parent) : SettingsPage(parent)
{
    QVBoxLayout* body = pageLayout(this, tr("General Options"),
                                   tr("How Korva starts and how it runs command "
                                      "tools on a group of hosts."));
    m_checks[kAutoRun] = CaptionedCheck(tr("Automatically run Korva when I log in"));
    m_checks[kOpenMainWindow] = CaptionedCheck(tr("Open Korva main window when Korva starts"));
    m_checks[kCloseReportDialog] = CaptionedCheck(tr("Close dialog when reporting completed"));
    m_checks[kRecursiveTool] = CaptionedCheck(tr("Recursively execute tool for group"));
    m_checks[kDoNotAsk] = CaptionedCheck(tr("Don't ask to execute tool for group recursively"));
    for (int i = 0; i < kChecks; ++i) {
        // The main window box belongs to the logon box above it.
        if (i == kOpenMainWindow) {
            auto* indented = new QHBoxLayout;
            indented->setContentsMargins(20, 0, 0, 0);
            indented->addWidget(m_checks[i]);
            body->addLayout(indented);
        } else {
            body->addWidget(m_checks[i]);
        }
        // The gaps split the boxes into three groups: 0 and 1 for the start, 2 for reports, 3 and
        // 4 for group tools.
        if (i == kOpenMainWindow || i == kCloseReportDialog)
            body->addSpacing(10);
    }
    body->addStretch(1);
    connect(m_checks[kAutoRun], &QCheckBox::toggled, m_checks[kOpenMainWindow],
            &QWidget::setEnabled);
}

void GeneralOptionsPage::showCopy()
{
    // The values must stand in the order of the enum, because the loop pairs them with the boxes
    // by index. IsModified repeats the same list.
    const bool values[kChecks] = {m_options.AutoRunAtLogon, m_options.OpenMainWindowOnStart,
                                  m_options.CloseDialogWhenReportCompleted,
                                  m_options.RecursiveToolForGroup, m_options.DoNotAskRecursiveTool};
    for (int i = 0; i < kChecks; ++i)
        m_checks[i]->setChecked(values[i]);
    // Needed besides the toggled connection: setChecked emits nothing when the state stays the
    // same. A new box is unchecked, so loading AutoRunAtLogon as false would otherwise leave the
    // main window box enabled.
    m_checks[kOpenMainWindow]->setEnabled(m_options.AutoRunAtLogon);
}

void GeneralOptionsPage::LoadSettings()
{
    m_options.Assign(GeneralOptions());
    showCopy();
}

bool GeneralOptionsPage::IsModified()
{
    // Compares with the page's copy, not with GeneralOptions(), so a change made to the shared
    // options elsewhere goes unnoticed until the next LoadSettings.
    const bool values[kChecks] = {m_options.AutoRunAtLogon, m_options.OpenMainWindowOnStart,
                                  m_options.CloseDialogWhenReportCompleted,
                                  m_options.RecursiveToolForGroup, m_options.DoNotAskRecursiveTool};
    for (int i = 0; i < kChecks; ++i)
        if (m_checks[i]->isChecked() != values[i])
            return true;
    return false;
}

void GeneralOptionsPage::SaveSettings()
{
    m_options.AutoRunAtLogon = m_checks[kAutoRun]->isChecked();
    // A disabled box keeps its tick, so this choice is stored even while the logon box is off.
    m_options.OpenMainWindowOnStart = m_checks[kOpenMainWindow]->isChecked();
    m_options.CloseDialogWhenReportCompleted = m_checks[kCloseReportDialog]->isChecked();
    m_options.RecursiveToolForGroup = m_checks[kRecursiveTool]->isChecked();
    m_options.DoNotAskRecursiveTool = m_checks[kDoNotAsk]->isChecked();
    GeneralOptions()->Assign(&m_options);
}

} // namespace korva
