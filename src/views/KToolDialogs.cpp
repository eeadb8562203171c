/*
 * Edits command tools in two nested modal dialogs, so that a change passes through two copies
 * before it reaches the console's list. The outer dialog shows its own tool list in a list widget
 * and pairs the two by row number, so adding, deleting and moving must change both alike. Add and
 * Edit hand a single tool to the inner dialog, which validates its fields into its own copy and
 * gives that back only when accepted. Accepting the outer dialog compares the whole list with the
 * console's and assigns it if they differ; ending it any other way drops the edits with the
 * dialog.
 */
#include "views/KToolDialogs.h"

#include "config/utCmdToolPolicy.h"
#include "views/KDialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// Holds the bare macro of a list item, apart from the padded text the item displays.
constexpr int kMacroRole = Qt::UserRole;

// The macros a tool's parameters may hold, as the command tools expand them.
const std::pair<const char*, const char*> kMacros[] = {{"$HOST", "Host Address"},
                                                       {"$PORT", "Host Port"},
                                                       {"$USER", "Host Username"},
                                                       {"$PASS", "Host Password"}};

// Derives the accessible name from the visible caption by dropping the mnemonic and the colon:
// "&Working Dir:" becomes "Working Dir". It works on a copy because remove changes the string in
// place.
void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(QString(caption).remove(u'&').remove(u':').trimmed());
}

QPushButton* newButton(const QString& caption, QWidget* parent = nullptr)
{
    auto* button = new QPushButton(caption, parent);
    nameControl(button, caption);
    // Enter belongs to the dialog's own rule, never to a default button.
    button->setAutoDefault(false);
    return button;
}

// A caption that moves the focus to its control with its mnemonic.
QLabel* newLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    // The caption names the control it belongs to, not the label itself.
    nameControl(buddy, caption);
    return label;
}

// Compares each field that the property dialog can edit. A field left out here would let a change
// to it alone pass as no difference, and ApplyTools would then drop it.
bool sameTool(const TKCommandTool& a, const TKCommandTool& b)
{
    return a.Title == b.Title && a.Program == b.Program && a.WorkingDir == b.WorkingDir &&
           a.Parameters == b.Parameters && a.PromptParameters == b.PromptParameters;
}

} // namespace

// --- "Tool Property" -----------------------------------------------------------------------------

TKF_Host_Tools_Property::TKF_Host_Tools_Property(QWidget* parent)
    : TKDialogFormBase(parent), m_title(new QLineEdit), m_program(new QLineEdit),
      m_workingDir(new QLineEdit), m_parameters(new QLineEdit),
      m_prompt(new QCheckBox(QStringLiteral("&Prompt to input parameters"))),
      m_macros(new QListWidget), m_ok(newButton(QStringLiteral("&Ok"))),
      m_cancel(newButton(QStringLiteral("&Cancel")))
{
    setWindowTitle(QStringLiteral("Tool Property"));
    nameControl(m_prompt, m_prompt->text());
    QPushButton* browse = newButton(QStringLiteral("&Browse"));
    QPushButton* insert = newButton(QStringLiteral("&Insert"));

    // The descriptions line up behind the macros in a fixed-pitch font.
    m_macros->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The macro is padded to ten characters and followed by a space, so "$HOST" gets six spaces in
    // all and each description starts at the same column.
    for (const auto& [macro, description] : kMacros) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 %2").arg(QLatin1String(macro), -10).arg(QLatin1String(description)),
            m_macros);
        item->setData(kMacroRole, QString::fromLatin1(macro));
    }
    // With a row current from the start, "Insert" works before the user has touched the list.
    m_macros->setCurrentRow(0);
    const int rows = int(std::size(kMacros));
    // Fits the list to its rows without scrolling: four rows of 17 pixels and a frame of 1 give 4
    // * 17 + 2 + 2 = 72. The font and the items must be set before this, since the row height is
    // measured from the first item.
    m_macros->setFixedHeight(m_macros->sizeHintForRow(0) * rows + 2 * m_macros->frameWidth() + 2);

    auto* grid = new QGridLayout;
    grid->addWidget(newLabel(QStringLiteral("&Title:"), m_title), 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("P&rogram:"), m_program), 1, 0);
    grid->addWidget(m_program, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("&Working Dir:"), m_workingDir), 2, 0);
    grid->addWidget(m_workingDir, 2, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("P&arameters:"), m_parameters), 3, 0);
    grid->addWidget(m_parameters, 3, 1, 1, 2);
    grid->addWidget(m_prompt, 4, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("&Macro:"), m_macros), 5, 0, Qt::AlignTop);
    grid->addWidget(m_macros, 5, 1);
    grid->addWidget(insert, 5, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The controls were created without a parent; installing this layout and nesting the others in
    // it makes them children of the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(500, 300);

    // A tool that prompts for its parameters has no use for stored ones, so checking the box greys
    // the field and clearing it enables the field again.
    connect(m_prompt, &QCheckBox::toggled, m_parameters, &QWidget::setDisabled);
    connect(insert, &QPushButton::clicked, this, &TKF_Host_Tools_Property::InsertMacro);
    connect(m_macros, &QListWidget::itemDoubleClicked, this, &TKF_Host_Tools_Property::InsertMacro);
    connect(browse, &QPushButton::clicked, this, &TKF_Host_Tools_Property::BrowseProgram);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TKF_Host_Tools_Property::Edit(QWidget* parent, TKCommandTool& tool)
{
    // The parent may take the dialog with it while the modal run lasts.
    QPointer<TKF_Host_Tools_Property> dialog = NewForm<TKF_Host_Tools_Property>(parent);
    dialog->SetTool(tool);
    // The pointer is tested after exec returns, so a dialog destroyed during the run counts as not
    // confirmed and is not read.
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    if (ok)
        tool.Assign(&dialog->Tool());
    // Comes after the Assign, because Tool() refers to a member of the dialog. If the dialog is
    // already gone the pointer is null and the delete does nothing.
    delete dialog;
    return ok;
}

void TKF_Host_Tools_Property::SetTool(const TKCommandTool& tool)
{
    m_tool.Assign(&tool);
    m_title->setText(tool.Title);
    m_program->setText(tool.Program);
    m_workingDir->setText(tool.WorkingDir);
    m_parameters->setText(tool.Parameters);
    m_prompt->setChecked(tool.PromptParameters);
    // The box emits toggled only when its state changes, so the field is also set directly to
    // match the tool.
    m_parameters->setDisabled(tool.PromptParameters);
}

// Nothing is written to the copy until every required field has passed, so a failed check leaves
// it as it was. Trimming serves only the blank test: a title of spaces is refused, but " top " is
// stored with its spaces.
bool TKF_Host_Tools_Property::CanAccept()
{
    QList<QLineEdit*> required = {m_title, m_program, m_workingDir};
    // Parameters may stay blank when they are prompted for; whatever the field holds is still
    // stored below.
    if (!m_prompt->isChecked())
        required.append(m_parameters);
    for (QLineEdit* edit : required)
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            Dialogs().Information(this, QStringLiteral("There is blank space"));
            return false;
        }
    m_tool.Title = m_title->text();
    m_tool.Program = m_program->text();
    m_tool.WorkingDir = m_workingDir->text();
    m_tool.Parameters = m_parameters->text();
    m_tool.PromptParameters = m_prompt->isChecked();
    return true;
}

void TKF_Host_Tools_Property::InsertMacro()
{
    const QListWidgetItem* item = m_macros->currentItem();
    if (!item)
        return;
    // Takes the macro from the item data, since the item text also carries the padding and the
    // description.
    const QString macro = item->data(kMacroRole).toString();
    // A macro only means something in parameters that are used.
    m_prompt->setChecked(false);
    // A macro goes in at the cursor after a space: with "-h" and the cursor at its end, "$HOST"
    // gives "-h $HOST". An empty field gets no leading space.
    if (m_parameters->text().isEmpty())
        m_parameters->setText(macro);
    else
        m_parameters->insert(u' ' + macro);
    // The field can take the focus because clearing the box above has enabled it.
    m_parameters->setFocus();
}

void TKF_Host_Tools_Property::BrowseProgram()
{
    // The file dialog starts at the current program, or at the working folder while no program is
    // entered.
    const QString start = m_program->text().isEmpty() ? m_workingDir->text() : m_program->text();
    const QString file = Dialogs().OpenFileName(this, QStringLiteral("Browse Program"),
                                                QStringLiteral("Programs (*)"), start);
    // An empty name means no file was chosen, and both fields keep their text.
    if (file.isEmpty())
        return;
    m_program->setText(file);
    // Replaces any folder already entered: "/usr/bin/top" sets "/usr/bin".
    m_workingDir->setText(QFileInfo(file).absolutePath());
}

// --- "Tool Options" ------------------------------------------------------------------------------

TKF_Host_Tools::TKF_Host_Tools(QWidget* parent) : TKDialogFormBase(parent), m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("Tool Options"));
    // From here on the dialog changes only this copy. The rows are added in its order, so row i
    // shows tool i.
    m_tools.Assign(CommandToolList());
    for (int i = 0; i < m_tools.Count(); ++i)
        m_list->addItem(m_tools.Tool(i)->Title);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QVBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } actions[] = {{"actTools_Add", "&Add", "Add new tool"},
                   {"actTools_Edit", "&Edit", "Edit selected tool"},
                   {"actTools_Delete", "&Delete", "Delete selected tool"},
                   {"actTools_Up", "&Up", "Move up selected tool"},
                   {"actTools_Down", "Dow&n", "Move down selected tool"},
                   {"actTools_Close", "&Close", "Close tool options"}};
    for (const auto& action : actions) {
        QPushButton* button = newButton(QString::fromLatin1(action.caption), this);
        // Button() finds the buttons by this name, and its callers use the result without a null
        // check, so a name changed here must change there too.
        button->setObjectName(QString::fromLatin1(action.name));
        button->setToolTip(QString::fromLatin1(action.hint));
        button->setStatusTip(QString::fromLatin1(action.hint));
        if (QLatin1String(action.name) == QLatin1String("actTools_Up"))
            buttons->addSpacing(12);
        if (QLatin1String(action.name) == QLatin1String("actTools_Close"))
            buttons->addStretch(1);
        buttons->addWidget(button);
    }

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(newLabel(QStringLiteral("&Tools:"), m_list));
    listColumn->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
    resize(400, 400);

    connect(Button(QStringLiteral("actTools_Add")), &QPushButton::clicked, this,
            &TKF_Host_Tools::AddTool);
    connect(Button(QStringLiteral("actTools_Edit")), &QPushButton::clicked, this,
            &TKF_Host_Tools::EditTool);
    connect(Button(QStringLiteral("actTools_Delete")), &QPushButton::clicked, this,
            &TKF_Host_Tools::DeleteTool);
    connect(Button(QStringLiteral("actTools_Up")), &QPushButton::clicked, this,
            [this] { MoveTool(-1); });
    connect(Button(QStringLiteral("actTools_Down")), &QPushButton::clicked, this,
            [this] { MoveTool(1); });
    connect(Button(QStringLiteral("actTools_Close")), &QPushButton::clicked, this,
            &TKF_Host_Tools::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TKF_Host_Tools::EditTool);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TKF_Host_Tools::updateButtons);
    // No row is selected yet, so this turns Edit, Delete, Up and Down off. It has to follow the
    // creation of the buttons it looks up.
    updateButtons();
}

// By the time exec returns Accepted, accept() has already applied the list, so nothing needs to be
// read from the dialog afterwards.
bool TKF_Host_Tools::Run(QWidget* parent)
{
    QPointer<TKF_Host_Tools> dialog = NewForm<TKF_Host_Tools>(parent);
    const bool ok = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return ok;
}

QPushButton* TKF_Host_Tools::Button(const QString& action) const
{
    return findChild<QPushButton*>(action);
}

// Closes with an accepted result whether or not ApplyTools found a difference.
void TKF_Host_Tools::accept()
{
    ApplyTools();
    TKDialogFormBase::accept();
}

bool TKF_Host_Tools::ApplyTools()
{
    TKCommandToolList* tools = CommandToolList();
    // Different counts settle the comparison and skip the loop, so neither list is indexed past
    // its end. Order matters too: the same tools with two of them swapped count as a difference.
    bool differs = tools->Count() != m_tools.Count();
    for (int i = 0; i < m_tools.Count() && !differs; ++i)
        differs = !sameTool(*tools->Tool(i), *m_tools.Tool(i));
    if (differs)
        tools->Assign(&m_tools); // one notification: the tool menus rebuild once
    return differs;
}

void TKF_Host_Tools::updateButtons()
{
    // A row can stay current without being selected, so the selection decides and -1 stands for
    // none. With three tools and row 2 selected, Up is enabled and Down is not, as 2 < 2 fails.
    const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
    const int count = m_list->count();
    Button(QStringLiteral("actTools_Delete"))->setEnabled(row >= 0);
    Button(QStringLiteral("actTools_Edit"))->setEnabled(row >= 0);
    Button(QStringLiteral("actTools_Up"))->setEnabled(count >= 2 && row > 0);
    Button(QStringLiteral("actTools_Down"))->setEnabled(row >= 0 && row < count - 1);
}

void TKF_Host_Tools::AddTool()
{
    // The new tool is freed on its own if the dialog is cancelled; once confirmed, release() hands
    // it to the list.
    auto tool = std::make_unique<TKCommandTool>();
    if (!TKF_Host_Tools_Property::Edit(this, *tool))
        return;
    m_list->addItem(tool->Title);
    m_tools.Add(tool.release());
    // Selects the new last row, which also updates the buttons through the selection signal.
    m_list->setCurrentRow(m_list->count() - 1);
}

void TKF_Host_Tools::EditTool()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    // Edit changes the tool in place and only when confirmed, so just the title shown in the row
    // needs refreshing.
    if (TKF_Host_Tools_Property::Edit(this, *m_tools.Tool(row)))
        m_list->item(row)->setText(m_tools.Tool(row)->Title);
}

void TKF_Host_Tools::DeleteTool()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    m_tools.Delete(row);
    delete m_list->takeItem(row);
    // Called once the item is gone, so that the new count is used: going from two tools to one
    // must turn both Up and Down off.
    updateButtons();
}

void TKF_Host_Tools::MoveTool(int by)
{
    const int row = m_list->currentRow();
    const int to = row + by;
    // Rejects a missing current row and moves past either end, so the first tool cannot go up nor
    // the last one down.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    m_tools.Move(row, to);
    // The item is taken out before the insertion, so the target counts in the shortened list.
    // Moving row 1 of three down leaves two items and inserts at 2, the end.
    m_list->insertItem(to, m_list->takeItem(row));
    // Taking the item out disturbs the current row, so the moved tool is selected again and can be
    // moved further with repeated clicks.
    m_list->setCurrentRow(to);
}

} // namespace korva
