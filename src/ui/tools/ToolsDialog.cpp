/*
 * Edits the list of command tools on a private copy, m_tools, and hands it back in one assignment
 * when the dialog is accepted. Row n of the list widget stands for tool n of the copy, so adding,
 * deleting and moving must change both alike, because editing goes by index. Selection changes
 * drive updateButtons(), which looks the buttons up by object name.
 */
#include "ui/tools/ToolsDialog.h"

#include "config/KCommandTools.h"
#include "config/utCmdToolPolicy.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/tools/ToolPropertiesDialog.h"
#include "ui/widgets/Controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace korva {

namespace {

// Decides whether an edit is worth applying. A field added to TKCommandTool has to be compared
// here too, or a change in that field alone would not reach the console's list.
bool sameTool(const TKCommandTool& a, const TKCommandTool& b)
{
    return a.Title == b.Title && a.Program == b.Program && a.WorkingDir == b.WorkingDir &&
           a.Parameters == b.Parameters && a.PromptParameters == b.PromptParameters;
}

} // namespace

ToolsDialog::ToolsDialog(QWidget* parent) : FormDialog(parent), m_list(new QListWidget)
{
    setWindowTitle(tr("Tool Options"));
    m_tools.Assign(CommandToolList());
    for (int i = 0; i < m_tools.Count(); ++i)
        m_list->addItem(m_tools.Tool(i)->Title);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QVBoxLayout;
    // The object names are the keys Button() searches by, and updateButtons() uses the result
    // directly, so renaming an entry means changing the lookups as well. QT_TR_NOOP only marks the
    // texts; tr() translates them in the loop.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } actions[] = {{"actTools_Add", QT_TR_NOOP("&Add"), QT_TR_NOOP("Add new tool")},
                   {"actTools_Edit", QT_TR_NOOP("&Edit"), QT_TR_NOOP("Edit selected tool")},
                   {"actTools_Delete", QT_TR_NOOP("&Delete"), QT_TR_NOOP("Delete selected tool")},
                   {"actTools_Up", QT_TR_NOOP("&Up"), QT_TR_NOOP("Move up selected tool")},
                   {"actTools_Down", QT_TR_NOOP("Dow&n"), QT_TR_NOOP("Move down selected tool")},
                   {"actTools_Close", QT_TR_NOOP("&Close"), QT_TR_NOOP("Close tool options")}};
    for (const auto& action : actions) {
        QPushButton* button = DialogButton(tr(action.caption), this);
        button->setObjectName(QString::fromLatin1(action.name));
        button->setToolTip(tr(action.hint));
        button->setStatusTip(tr(action.hint));
        if (QLatin1String(action.name) == QLatin1String("actTools_Up"))
            buttons->addSpacing(12);
        if (QLatin1String(action.name) == QLatin1String("actTools_Close"))
            buttons->addStretch(1);
        buttons->addWidget(button);
    }

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(CaptionFor(tr("&Tools:"), m_list));
    listColumn->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
    resize(400, 400);

    connect(Button(QStringLiteral("actTools_Add")), &QPushButton::clicked, this,
            &ToolsDialog::AddTool);
    connect(Button(QStringLiteral("actTools_Edit")), &QPushButton::clicked, this,
            &ToolsDialog::EditTool);
    connect(Button(QStringLiteral("actTools_Delete")), &QPushButton::clicked, this,
            &ToolsDialog::DeleteTool);
    connect(Button(QStringLiteral("actTools_Up")), &QPushButton::clicked, this,
            [this] { MoveTool(-1); });
    connect(Button(QStringLiteral("actTools_Down")), &QPushButton::clicked, this,
            [this] { MoveTool(1); });
    connect(Button(QStringLiteral("actTools_Close")), &QPushButton::clicked, this,
            &ToolsDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ToolsDialog::EditTool);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ToolsDialog::updateButtons);
    // Sets the buttons for the initial state, before any selection signal has come.
    updateButtons();
}

bool ToolsDialog::Run(QWidget* parent)
{
    return RunModal(NewForm<ToolsDialog>(parent));
}

QPushButton* ToolsDialog::Button(const QString& action) const
{
    return findChild<QPushButton*>(action);
}

void ToolsDialog::accept()
{
    ApplyTools();
    FormDialog::accept();
}

bool ToolsDialog::ApplyTools()
{
    TKCommandToolList* tools = CommandToolList();
    bool differs = tools->Count() != m_tools.Count();
    // The loop runs only when the counts match, so i is valid in both lists. Tools are compared by
    // position, so a changed order counts as a difference too.
    for (int i = 0; i < m_tools.Count() && !differs; ++i)
        differs = !sameTool(*tools->Tool(i), *m_tools.Tool(i));
    if (differs)
        tools->Assign(&m_tools); // one notification: the tool menus rebuild once
    return differs;
}

void ToolsDialog::updateButtons()
{
    // The current row can outlive the selection, for example after a Ctrl+click deselects it, so
    // without a selected item the row counts as -1.
    const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
    const int count = m_list->count();
    Button(QStringLiteral("actTools_Delete"))->setEnabled(row >= 0);
    Button(QStringLiteral("actTools_Edit"))->setEnabled(row >= 0);
    // With three tools, row 0 allows only Down, row 1 both and row 2 only Up; a single tool allows
    // neither.
    Button(QStringLiteral("actTools_Up"))->setEnabled(count >= 2 && row > 0);
    Button(QStringLiteral("actTools_Down"))->setEnabled(row >= 0 && row < count - 1);
}

void ToolsDialog::AddTool()
{
    auto tool = std::make_unique<TKCommandTool>();
    if (!ToolPropertiesDialog::Edit(this, *tool))
        return;
    // The title is read before release() empties the pointer. Until then the unique_ptr owns the
    // tool, so a cancelled edit frees it.
    m_list->addItem(tool->Title);
    m_tools.Add(tool.release());
    m_list->setCurrentRow(m_list->count() - 1);
}

void ToolsDialog::EditTool()
{
    const int row = m_list->currentRow();
    // A double-click gets here without passing the Edit button, so its enabled state is no guard.
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    if (ToolPropertiesDialog::Edit(this, *m_tools.Tool(row)))
        m_list->item(row)->setText(m_tools.Tool(row)->Title);
}

void ToolsDialog::DeleteTool()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    m_tools.Delete(row);
    // takeItem() hands the item over to the caller, who has to delete it.
    delete m_list->takeItem(row);
    // The states depend on both row and count, which a removal changes, so they are worked out
    // again here.
    updateButtons();
}

void ToolsDialog::MoveTool(int by)
{
    const int row = m_list->currentRow();
    const int to = row + by;
    // The row needs its own test: with no current row, -1 moved by 1 gives 0, which looks like a
    // valid target.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    m_tools.Move(row, to);
    // The item is taken out before it is inserted, so the target index applies to the shortened
    // list. Moving B down in A B C leaves A C, and inserting at 2 gives A C B.
    m_list->insertItem(to, m_list->takeItem(row));
    m_list->setCurrentRow(to);
}

} // namespace korva
