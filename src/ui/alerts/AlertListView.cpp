/*
 * Shows one host's alerts as rows and runs the actions on them. The constructor builds the list,
 * the menu and the actions; BindConnection then settles the host, fills the model and connects the
 * host's change notifier to refresh(). Rows carry copies of alert data, so the actions on existing
 * alerts go from a row's creation time back to the real alert through IndexOfCreated. Which
 * actions are enabled depends on the bound host, the current row and the list's focus, and is
 * worked out again whenever one of these may have changed.
 */
#include "ui/alerts/AlertListView.h"

#include "alerts/utAlertPolicy.h"
#include "ui/alerts/AlertListModel.h"
#include "ui/alerts/AlertView.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace korva {

AlertListView::AlertListView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView),
      m_model(new AlertListModel(AlertListModel::Alerts, this)), m_menu(new QMenu(this))
{
    setWindowTitle(tr("Alert List"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->SetListModel(m_model);
    m_model->FitColumns(m_list->header());
    m_list->setAccessibleName(tr("Alert List"));
    // Focus changes and key presses go to the list, not to this form; the filter lets the form see
    // them.
    m_list->installEventFilter(this);

    // The object name matters: Action() finds an action by it, and updateActions() uses the result
    // without a null test. Renaming one here means renaming it there too.
    auto action = [this](const char* name, const QString& caption, const QString& hint,
                         const char* icon, void (AlertListView::*run)()) {
        auto* a = new QAction(ThemedIcon(icon), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, run);
        m_menu->addAction(a);
        return a;
    };
    action("actNewAlert", tr("New Alert"), tr("Create a new alert"), "dialog-warning",
           &AlertListView::NewAlert);
    action("actView", tr("View"), tr("Show alert properties"), "edit-find",
           &AlertListView::ViewAlert);
    action("actToggle", tr("Toggle"), tr("Change alert usage"), "", &AlertListView::ToggleAlerts);
    QAction* remove = action("actDelete", tr("Delete"), tr("Delete selected alert"), "edit-delete",
                             &AlertListView::DeleteAlerts);
    remove->setShortcut(QKeySequence::Delete);
    // Delete acts while the focus is in this form or a child of it. For that the action must
    // belong to the form as well as to the menu, hence the addAction() below.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(remove);
    action("actProperty", tr("Property"), tr("Edit alert properties"), "document-properties",
           &AlertListView::EditAlert);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu()->popup(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { ViewAlert(); });
    // Setting a model gives a view a new selection model, so this connection has to come after
    // SetListModel.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &AlertListView::updateActions);
    // With no host bound and no current row, all five actions start disabled.
    updateActions();
}

void AlertListView::InitializeForm()
{
    ViewerForm::InitializeForm();
    // Made on its first selection, after the window was bound: it binds itself.
    BindConnection();
}

void AlertListView::BindConnection()
{
    ViewerForm::BindConnection();
    const TKConnectionProviderItem* session = GetSession();
    // Without a session the form keeps what it shows. A repeated bind to the same host is skipped,
    // so its rows are not reloaded; m_bound is tested first because m_host means nothing until a
    // host was set.
    if (!session || (m_bound && SameHost(m_host, session->Host())))
        return;
    m_host = session->Host();
    // Must be set before refresh(): until then Alerts() returns null and no rows would be loaded.
    m_bound = true;
    refresh();
    if (StoreNotifier* notifier = AlertListNotifier(m_host))
        connect(notifier, &StoreNotifier::listChanged, this, &AlertListView::refresh,
                Qt::UniqueConnection);
}

TKAlertList* AlertListView::Alerts() const
{
    return m_bound ? GetAlertList(m_host) : nullptr;
}

// Without a list the present rows stay, but the actions are still brought up to date.
void AlertListView::refresh()
{
    if (const TKAlertList* list = Alerts())
        m_model->SetAlerts(*list);
    updateActions();
}

QAction* AlertListView::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

int AlertListView::focusedRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Creation times identify alerts even after the list or the row order changes, which row numbers
// do not.
QList<double> AlertListView::selectedCreated() const
{
    QList<double> created;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        created.append(m_model->Row(index.row()).Created);
    return created;
}

// View, Delete and Property need a current row and the keyboard focus in the list; Toggle needs
// just the current row. With a row current but the focus elsewhere, Toggle is enabled and the
// Delete key does nothing.
void AlertListView::updateActions()
{
    const bool focused = focusedRow() >= 0;
    const bool active = focused && m_list->hasFocus();
    Action(QStringLiteral("actView"))->setEnabled(active);
    Action(QStringLiteral("actDelete"))->setEnabled(active);
    Action(QStringLiteral("actProperty"))->setEnabled(active);
    Action(QStringLiteral("actToggle"))->setEnabled(focused);
    Action(QStringLiteral("actNewAlert"))->setEnabled(m_bound);
}

// The caption follows the focused row, the same one whose state decides in ToggleAlerts(). With no
// row it reads Disable.
QMenu* AlertListView::PopupMenu()
{
    updateActions();
    const int row = focusedRow();
    QAction* toggle = Action(QStringLiteral("actToggle"));
    toggle->setText(row >= 0 && !m_model->Row(row).Enabled ? tr("&Enable") : tr("&Disable"));
    return m_menu;
}

bool AlertListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updateActions();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return true keeps the list from handling the key as well. Without a current row the
            // key takes its normal way.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusedRow() >= 0) {
                ViewAlert();
                return true;
            }
        }
    }
    return ViewerForm::eventFilter(watched, event);
}

void AlertListView::NewAlert()
{
    TKConnectionProviderItem* session = GetSession();
    if (!session)
        return;
    AlertWizard::NewAlert(window(), session);
}

void AlertListView::ViewAlert()
{
    TKAlertList* list = Alerts();
    const int row = focusedRow();
    if (!list || row < 0)
        return;
    // The alert may have left the list since the row was filled; a negative index then means there
    // is nothing to show.
    const int at = list->IndexOfCreated(m_model->Row(row).Created);
    if (at >= 0)
        AlertView::ViewAlert(m_host, *list->Alerts(at));
}

void AlertListView::ToggleAlerts()
{
    TKAlertList* list = Alerts();
    const int row = focusedRow();
    if (!list || row < 0)
        return;
    // The whole selection gets one state, the opposite of the focused row's. If the focused alert
    // is enabled and the selection also holds a disabled one, both end up disabled.
    const bool enable = !m_model->Row(row).Enabled;
    // Marked modified, but not told to the other windows.
    const bool silent = list->Silent;
    list->Silent = true;
    for (double created : selectedCreated())
        if (const int at = list->IndexOfCreated(created); at >= 0)
            list->Alerts(at)->SetEnabled(enable);
    // The earlier value is put back, not false, so a list that was already silent stays so.
    list->Silent = silent;
    SaveAlertListsSoon();
    // The silent change is not announced, so this view has to reload its own rows.
    refresh();
}

void AlertListView::DeleteAlerts()
{
    TKAlertList* list = Alerts();
    if (!list || focusedRow() < 0)
        return;
    // One question covers the whole selection, and any answer but Yes leaves the list alone.
    if (Dialogs().Question(this, tr("Are you sure to delete alert?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Collected before the first removal, since a change of the list may reload the rows.
    // Positions are looked up anew for each time because a removal shifts the ones behind it:
    // after deleting at 2, the alert from 3 stands at 2.
    const QList<double> created = selectedCreated();
    list->BeginUpdate();
    for (double c : created)
        if (const int at = list->IndexOfCreated(c); at >= 0)
            list->Delete(at);
    list->EndUpdate();
}

void AlertListView::EditAlert()
{
    TKAlertList* list = Alerts();
    const int row = focusedRow();
    TKConnectionProviderItem* session = GetSession();
    if (!list || row < 0 || !session)
        return;
    const int at = list->IndexOfCreated(m_model->Row(row).Created);
    if (at >= 0)
        AlertWizard::EditAlert(window(), session, *list->Alerts(at));
}

} // namespace korva
