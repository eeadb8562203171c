/*
 * Lets the user set up syslog filtering, either by a list of process names or by one keyword with
 * match options. The mode fixes which of the two tabs is shown, but both are built, so the setters
 * and getters work in either mode. The lists are filled through setters, and the result is read
 * back through FilterList(), or Keyword() and Flags(). Names the user adds, from the known
 * processes or the input box, pass through addEntry(), which keeps out duplicates.
 */
#include "ui/monitor/syslog/SysLogFilterDialog.h"

#include "protocol/KFields.h"
#include "sessions/KSysLogMsg.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormDialog.h"
#include "ui/widgets/Controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

namespace {

// A group's title keeps a space either side, clear of the frame line.
QString padded(const QString& title)
{
    return QLatin1Char(' ') + title + QLatin1Char(' ');
}

// Compares whole names with regard to case, so cron and Cron, or cron and crond, count as
// different entries.
bool containsExactly(const QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name)
            return true;
    return false;
}

} // namespace

// Any mode but scMessage is taken as scProcess, so the later tests have just two cases to deal
// with.
SysLogFilterDialog::SysLogFilterDialog(QWidget* parent, int mode)
    : FormDialog(parent), m_mode(mode == scMessage ? scMessage : scProcess),
      m_tabs(new QTabWidget(this))
{
    setWindowTitle(tr("Filtering Setting"));

    // Process: the known processes on the left, the chosen ones on the right.
    auto* processTab = new QWidget;
    auto* current = TitledGroup(padded(tr("Current Process")), processTab);
    m_processList = new QListWidget(current);
    m_processList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NameControl(m_processList, tr("Current Process"));
    (new QVBoxLayout(current))->addWidget(m_processList);

    auto* input = TitledGroup(padded(tr("Input Process")), processTab);
    m_inputEdit = new QLineEdit(input);
    NameControl(m_inputEdit, tr("Input Process"));
    (new QVBoxLayout(input))->addWidget(m_inputEdit);

    auto* filter = TitledGroup(padded(tr("Filter Process")), processTab);
    m_filterList = new QListWidget(filter);
    m_filterList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NameControl(m_filterList, tr("Filter Process"));
    (new QVBoxLayout(filter))->addWidget(m_filterList);

    m_add = DialogButton(QStringLiteral("=>"), processTab);
    m_add->setAccessibleDescription(tr("Add to the filter processes"));
    m_delete = DialogButton(QStringLiteral("<="), processTab);
    m_delete->setAccessibleDescription(tr("Delete from the filter processes"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(current, 1);
    left->addWidget(input);
    auto* processLayout = new QHBoxLayout(processTab);
    processLayout->addLayout(left, 1);
    processLayout->addLayout(buttons);
    processLayout->addWidget(filter, 1);

    // Message: one keyword and how it is matched.
    auto* messageTab = new QWidget;
    auto* keywordLabel = new QLabel(tr("Keyword:"), messageTab);
    m_keywordEdit = new QLineEdit(messageTab);
    keywordLabel->setBuddy(m_keywordEdit);
    NameControl(m_keywordEdit, tr("Keyword:"));
    auto* options = TitledGroup(padded(tr("Options")), messageTab);
    m_caseSensitive = new QCheckBox(tr("Case sensitive"), options);
    NameControl(m_caseSensitive, m_caseSensitive->text());
    m_wholeWord = new QCheckBox(tr("Whole word only"), options);
    NameControl(m_wholeWord, m_wholeWord->text());
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_caseSensitive);
    optionsLayout->addWidget(m_wholeWord);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(keywordLabel);
    keywordRow->addWidget(m_keywordEdit, 1);
    auto* messageLayout = new QVBoxLayout(messageTab);
    messageLayout->addLayout(keywordRow);
    messageLayout->addWidget(options);
    messageLayout->addStretch();

    m_tabs->addTab(processTab, tr("Process"));
    m_tabs->addTab(messageTab, tr("Message"));
    // The numbers follow the order of the addTab() calls above. In process mode shown is 0 and tab
    // 1 is hidden; in message mode shown is 1, and 1 - 1 = 0 hides the process tab.
    const int shown = m_mode == scProcess ? 0 : 1;
    m_tabs->setTabVisible(1 - shown, false);
    m_tabs->setCurrentIndex(shown);

    m_ok = DialogButton(tr("OK"), this);
    m_cancel = DialogButton(tr("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(m_mode == scProcess ? QSize(520, 380) : QSize(380, 220));

    connect(m_add, &QPushButton::clicked, this, &SysLogFilterDialog::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &SysLogFilterDialog::deleteClicked);
    // A double click adds the selected known processes and leaves the input box out of it, while
    // the add button looks at the box first.
    connect(m_processList, &QListWidget::itemDoubleClicked, this, &SysLogFilterDialog::addSelected);
    connect(m_ok, &QPushButton::clicked, this, &SysLogFilterDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SysLogFilterDialog::SetProcesses(const QStringList& known)
{
    m_processList->clear();
    m_processList->addItems(known);
}

// Replaces the list as given, without the duplicate check of addEntry().
void SysLogFilterDialog::SetFilterList(const QStringList& chosen)
{
    m_filterList->clear();
    m_filterList->addItems(chosen);
}

QStringList SysLogFilterDialog::FilterList() const
{
    QStringList names;
    for (int i = 0; i < m_filterList->count(); ++i)
        names.append(m_filterList->item(i)->text());
    return names;
}

// The trimming in okClicked() is only for its own test, so blanks around the word are returned as
// well.
QString SysLogFilterDialog::Keyword() const
{
    return m_keywordEdit->text();
}

// The two options are joined with a bitwise or; with neither box checked the result is 0.
int SysLogFilterDialog::Flags() const
{
    return (m_caseSensitive->isChecked() ? sfCaseSensitive : 0) |
           (m_wholeWord->isChecked() ? sfWholeWord : 0);
}

void SysLogFilterDialog::addEntry(const QString& name)
{
    if (!containsExactly(m_filterList, name))
        m_filterList->addItem(name);
}

// The names are copied, not moved: they stay in the known list, and adding one a second time
// changes nothing.
void SysLogFilterDialog::addSelected()
{
    for (int i = 0; i < m_processList->count(); ++i)
        if (m_processList->item(i)->isSelected())
            addEntry(m_processList->item(i)->text());
}

// Typed text goes before the selection: with a name in the box only that name is added, and the
// selection counts just when the box is empty or blank. The box is cleared even if the name was
// already listed.
void SysLogFilterDialog::addClicked()
{
    const QString input = m_inputEdit->text().trimmed();
    if (input.isEmpty()) {
        addSelected();
        return;
    }
    addEntry(input);
    m_inputEdit->clear();
}

void SysLogFilterDialog::deleteClicked()
{
    if (m_filterList->selectedItems().isEmpty())
        return;
    const auto answer = Dialogs().Question(
        this, tr("Are you sure you want to delete the selected filtered processes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes)
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The call to selectedItems()
    // returns a list of its own, so the loop is not disturbed as the widget shrinks.
    qDeleteAll(m_filterList->selectedItems());
}

// Only message mode has something to check; an empty filter list is accepted in process mode. The
// button calls accept() directly, as CanAccept() is false for this dialog.
void SysLogFilterDialog::okClicked()
{
    if (m_mode == scMessage && m_keywordEdit->text().trimmed().isEmpty()) {
        Dialogs().Information(this, tr("The keyword string cannot be blank"));
        return;
    }
    accept();
}

} // namespace korva
