/*
 * Lists a view's rows and lets the user add, edit, delete and reorder them. The page works on its
 * own rows, filled from the wizard's working copy at the first load and written back on save. Each
 * change goes to these rows first and then rebuilds the list through fill(), so that list line i
 * matches row i. Row contents are edited in ViewRowDialog on a further copy.
 */
#include "ui/views/ViewRowsPage.h"

#include "ui/framework/DialogService.h"
#include "ui/views/ViewRowDialog.h"
#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace korva {

ViewRowsPage::ViewRowsPage(WizardBase* wizard, QWidget* parent)
    : ViewWizardPage(wizard, parent, tr("Multiview Configuration")), m_list(new QListWidget),
      m_add(CaptionedButton(tr("&Add"))), m_edit(CaptionedButton(tr("&Edit"))),
      m_delete(CaptionedButton(tr("&Delete"))), m_up(CaptionedButton(tr("&Up"))),
      m_down(CaptionedButton(tr("Do&wn")))
{
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Body()->addWidget(CaptionFor(tr("Con&figuration Rows:"), m_list));
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_delete, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch(1);
    row->addLayout(buttons);
    Body()->addLayout(row, 1);

    connect(m_add, &QPushButton::clicked, this, &ViewRowsPage::AddRow);
    connect(m_edit, &QPushButton::clicked, this, &ViewRowsPage::EditRow);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ViewRowsPage::EditRow);
    connect(m_delete, &QPushButton::clicked, this, &ViewRowsPage::DeleteRows);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ViewRowsPage::updateButtons);
}

QString ViewRowsPage::RowLine(const TKViewItem& row)
{
    QStringList captions;
    for (int i = 0; i < row.Items.Count(); ++i)
        captions.append(ViewRowDialog::PanelLine(*row.Items.Items(i)));
    return captions.join(QStringLiteral(", "));
}

// Compares row by row in order, so moving a row up or down counts as a change even when the set of
// rows is the same.
bool ViewRowsPage::IsModified()
{
    const TKViewItems& stored = WorkingCopy().Rows;
    if (stored.Count() != m_rows.Items.Count())
        return true;
    for (int i = 0; i < stored.Count(); ++i)
        if (!SameViewItem(*stored.Items(i), *m_rows.Items.Items(i)))
            return true;
    return false;
}

bool ViewRowsPage::ValidateSettings()
{
    if (m_rows.Items.Count() > 0)
        return true;
    Refuse(this, tr("Configure multiview rows"), m_add);
    return false;
}

void ViewRowsPage::LoadSettings()
{
    // The rows do not follow from the pages before: what was edited here stays when the user
    // goes back a page and returns.
    if (std::exchange(m_loaded, true))
        return;
    m_rows.Items.Clear();
    const TKViewItems& stored = WorkingCopy().Rows;
    for (int i = 0; i < stored.Count(); ++i)
        m_rows.Items.Add()->Assign(*stored.Items(i));
    fill(0);
}

void ViewRowsPage::SaveSettings()
{
    // The stored rows are replaced as a whole with copies; the page keeps its own and can be
    // edited and saved again.
    TKViewItems& stored = WorkingCopy().Rows;
    stored.Clear();
    for (int i = 0; i < m_rows.Items.Count(); ++i)
        stored.Add()->Assign(*m_rows.Items.Items(i));
}

// Rebuilds all lines and makes the given row current, which also selects it. An index outside the
// list, such as 0 when it is empty, leaves no current row.
void ViewRowsPage::fill(int current)
{
    m_list->clear();
    for (int i = 0; i < m_rows.Items.Count(); ++i)
        m_list->addItem(RowLine(*m_rows.Items.Items(i)));
    if (current >= 0 && current < m_list->count())
        m_list->setCurrentRow(current);
    // Needed for an empty list too, where no new selection would trigger the update.
    updateButtons();
}

void ViewRowsPage::updateButtons()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = m_list->currentRow();
    // Edit, Up and Down work on a single row, so they are off when several are selected; Delete
    // takes any number.
    const bool one = selected.size() == 1 && row >= 0;
    m_edit->setEnabled(one);
    m_delete->setEnabled(!selected.isEmpty());
    m_up->setEnabled(one && row > 0);
    // Stops at the last row: of three rows, row 2 fails 2 < 2.
    m_down->setEnabled(one && row < m_list->count() - 1);
}

void ViewRowsPage::AddRow()
{
    TKViewItem row;
    if (!ViewRowDialog::Run(this, row))
        return;
    m_rows.Items.Add()->Assign(row);
    fill(m_rows.Items.Count() - 1);
}

void ViewRowsPage::EditRow()
{
    const int at = m_list->currentRow();
    // A double click gets here without passing the Edit button's enabled state, so the index is
    // checked again.
    if (at < 0 || at >= m_rows.Items.Count())
        return;
    TKViewItem row;
    // The dialog gets a copy, and the stored row changes only after OK.
    row.Assign(*m_rows.Items.Items(at));
    if (!ViewRowDialog::Run(this, row))
        return;
    m_rows.Items.Items(at)->Assign(row);
    fill(at);
}

void ViewRowsPage::DeleteRows()
{
    if (m_list->selectedItems().isEmpty())
        return;
    if (Dialogs().Question(this, tr("Are you sure to delete selected rows?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return;
    // Backwards, since each deletion moves the later rows down by one while the list still shows
    // the old numbering.
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (m_list->item(i)->isSelected())
            m_rows.Items.Delete(i);
    fill(0);
}

// Does nothing when there is no current row or the move would leave the list, so Up on the first
// row is harmless.
void ViewRowsPage::MoveRow(int step)
{
    const int at = m_list->currentRow();
    const int to = at + step;
    if (at < 0 || to < 0 || to >= m_rows.Items.Count())
        return;
    TKViewItem* row = m_rows.Items.Items(at);
    // The row is taken out but stays alive, to be put back at its new place. The target needs no
    // correction: for A, B, C and A moved down, B, C remain and inserting at 1 gives B, A, C.
    m_rows.Items.Extract(row);
    m_rows.Items.Insert(row, to);
    fill(to);
}

} // namespace korva
