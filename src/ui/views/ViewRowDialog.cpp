/*
 * Edits the panels of one row on a private copy, so cancelling leaves the caller's row as it was.
 * Run() loads the copy, shows the dialog and assigns the copy back on OK. The add step combines
 * the current host with the selected categories into panels of one category each. Line i of the
 * panel list always stands for item i of the row, and adding, deleting and refilling all rely on
 * that match.
 */
#include "ui/views/ViewRowDialog.h"

#include "config/utHostPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/ModalRun.h"
#include "ui/hosts/HostsTree.h"
#include "ui/widgets/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace korva {

ViewRowDialog::ViewRowDialog(QWidget* parent)
    : FormDialog(parent), m_hosts(new HostsTree(nullptr, false, true)),
      m_categories(new QListWidget), m_panels(new QListWidget),
      m_add(CaptionedButton(tr("&Add ->"))), m_delete(CaptionedButton(tr("<- &Delete"))),
      m_ok(CaptionedButton(tr("&Ok")))
{
    setObjectName(QStringLiteral("ViewRowDialog"));
    setWindowTitle(tr("MultiView Config"));
    resize(720, 420);
    // Captions go in by bit number, and AddSelected() uses the bit as the list row. An entry put
    // in between or a sorted list would add the wrong categories.
    for (int bit = hcSystemLoad; bit <= hcSyslog; ++bit)
        m_categories->addItem(TKHostOption::CategoryCaption(bit));
    m_categories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_panels->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* grid = new QGridLayout;
    grid->addWidget(CaptionFor(tr("&Hosts:"), m_hosts), 0, 0);
    grid->addWidget(m_hosts, 1, 0);
    grid->addWidget(CaptionFor(tr("&Datas"), m_categories), 0, 1);
    grid->addWidget(m_categories, 1, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_add);
    middle->addWidget(m_delete);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 2);
    grid->addWidget(CaptionFor(tr("Con&figure"), m_panels), 0, 3);
    grid->addWidget(m_panels, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    QPushButton* cancel = CaptionedButton(tr("&Cancel"));
    layout->addLayout(ButtonRow({m_ok, cancel}));

    connect(m_add, &QPushButton::clicked, this, &ViewRowDialog::AddSelected);
    connect(m_delete, &QPushButton::clicked, this, &ViewRowDialog::DeleteSelected);
    connect(m_categories, &QListWidget::itemDoubleClicked, this, &ViewRowDialog::AddSelected);
    connect(m_panels, &QListWidget::itemDoubleClicked, this, &ViewRowDialog::DeleteSelected);
    // The button asks rowsGiven() and not CanAccept(), whose focus rule is there for Enter.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (rowsGiven())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_hosts, &QTreeWidget::currentItemChanged, this, &ViewRowDialog::updateControls);
    connect(m_panels, &QListWidget::itemSelectionChanged, this, &ViewRowDialog::updateControls);
}

void ViewRowDialog::InitializeForm()
{
    FormDialog::InitializeForm();
    m_hosts->Bind(HostRoot());
    m_hosts->expandAll();
    updateControls();
}

// The row is assigned in the callback, while the dialog with the edited copy still exists.
bool ViewRowDialog::Run(QWidget* parent, TKViewItem& row)
{
    auto* dialog = NewForm<ViewRowDialog>(parent);
    dialog->SetRow(row);
    return RunModal(dialog, [&](ViewRowDialog* done) { row.Assign(done->Row()); });
}

void ViewRowDialog::SetRow(const TKViewItem& row)
{
    m_row.Assign(row);
    fillPanels();
}

// A log path goes in front only when the system log is what the panel shows, that is when its bit
// is set and no lower one is. The mask (1 << hcSyslog) - 1 covers just the lower bits: for a bit
// number of 6 it is 63.
QString ViewRowDialog::PanelLine(const TKViewItem& panel)
{
    // The lowest category decides what a panel shows.
    if (panel.Host.Options.Has(hcSyslog) &&
        (panel.Host.Options.Categories & ((1u << hcSyslog) - 1)) == 0)
        return GetSysLogOfView(panel.Host) + QLatin1Char(' ') + PanelCaption(panel);
    return PanelCaption(panel);
}

void ViewRowDialog::fillPanels()
{
    m_panels->clear();
    for (int i = 0; i < m_row.Items.Count(); ++i)
        m_panels->addItem(PanelLine(*m_row.Items.Items(i)));
    updateControls();
}

// Adding needs a host as the current tree item, not a folder or nothing; deleting needs a selected
// panel. Must run after each change that does not raise a selection or current item signal, such
// as a refill.
void ViewRowDialog::updateControls()
{
    const bool host = HostsTree::HostOf(m_hosts->currentItem()) != nullptr;
    m_categories->setEnabled(host);
    m_add->setEnabled(host);
    m_delete->setEnabled(!m_panels->selectedItems().isEmpty());
}

// Makes one panel for each selected category of the current host, and leaves exactly the panels it
// added or found again selected.
void ViewRowDialog::AddSelected()
{
    TKHostItem* host = HostsTree::HostOf(m_hosts->currentItem());
    if (!host)
        return;
    QList<int> bits;
    for (int bit = hcSystemLoad; bit <= hcSyslog; ++bit)
        if (m_categories->item(bit)->isSelected())
            bits.append(bit);
    // The old selection goes first, so that Delete straight after Add hits only what this call
    // touched.
    m_panels->clearSelection();
    for (const int bit : bits) {
        QString path;
        if (bit == hcSyslog) {
            const std::optional<QString> answer = Dialogs().InputText(
                this, tr("Input SysLog"), tr("Log Path: (e.g. /var/log/messages)"), QString());
            // Cancel and a blank answer both end up as an empty path, which skips the log but not
            // the other categories.
            path = answer.value_or(QString()).trimmed();
            if (path.isEmpty())
                continue;
            // Kept with the host too, so the next row of it starts from the same log.
            SetSysLogOfView(*host, path);
            host->Changed();
        }
        // A panel counts as present when host and category match and, for a system log, the path
        // too. Two different logs of one host can therefore stand side by side, while the same log
        // twice just selects the first.
        int existing = -1;
        for (int i = 0; i < m_row.Items.Count() && existing < 0; ++i) {
            const TKViewItem* panel = m_row.Items.Items(i);
            if (SameHost(panel->Host, *host) && panel->Host.Options.Categories == (1u << bit) &&
                (bit != hcSyslog || GetSysLogOfView(panel->Host) == path))
                existing = i;
        }
        if (existing < 0) {
            TKViewItem* panel = m_row.Items.Add();
            // The whole host is copied first, then its categories are replaced by the single bit;
            // the other order would bring the host's own categories back.
            panel->Host = *host;
            panel->Host.Options.Categories = uint8_t(1u << bit);
            if (bit == hcSyslog)
                SetSysLogOfView(panel->Host, path);
            m_panels->addItem(PanelLine(*panel));
            existing = m_row.Items.Count() - 1;
        }
        m_panels->item(existing)->setSelected(true);
    }
    updateControls();
}

void ViewRowDialog::DeleteSelected()
{
    if (m_panels->selectedItems().isEmpty())
        return;
    if (Dialogs().Question(this, tr("Are you sure to delete selected view?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return;
    // Runs from the end so that deleting does not shift the items still to be checked: with 1 and
    // 3 selected, 3 goes first and 1 keeps its index. The list itself stays unchanged until
    // fillPanels().
    for (int i = m_panels->count() - 1; i >= 0; --i)
        if (m_panels->item(i)->isSelected())
            m_row.Items.Delete(i);
    fillPanels();
}

bool ViewRowDialog::CanAccept()
{
    // Enter in the categories adds them, as a double click does.
    if (m_categories->hasFocus()) {
        // The answer is false even when panels were added, so the dialog stays open for more.
        AddSelected();
        return false;
    }
    return rowsGiven();
}

bool ViewRowDialog::rowsGiven()
{
    if (m_row.Items.Count() > 0)
        return true;
    Refuse(this, tr("Configure multiview rows"), m_categories);
    return false;
}

} // namespace korva
