/*
 * Shows the alert history of one host in a list and lets the user open or delete entries.
 * BindConnection picks the host from the session, fills the model and subscribes to the store's
 * change signal, after which refresh copies the store into the model on each change. Viewing and
 * deleting go back from a row to the store entry by name, creation time and occurrence time, since
 * row numbers follow the sorting and not the store. The two actions are enabled by focus and
 * current row, which updateActions checks again on each such event.
 */
#include "ui/alerts/AlertHistoryListView.h"

#include "alerts/utAlertPolicy.h"
#include "ui/alerts/AlertListModel.h"
#include "ui/alerts/AlertView.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <tuple>

namespace korva {

AlertHistoryListView::AlertHistoryListView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView),
      m_model(new AlertListModel(AlertListModel::History, this)), m_menu(new QMenu(this))
{
    setWindowTitle(tr("Alert History List"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->SetListModel(m_model);
    m_model->FitColumns(m_list->header());
    m_list->setAccessibleName(tr("Alert History List"));
    // Focus changes and the Enter keys arrive at the list, not at this form; the filter lets the
    // form see them first.
    m_list->installEventFilter(this);

    auto* view = new QAction(ThemedIcon("edit-find"), tr("View"), this);
    view->setObjectName(QStringLiteral("actView"));
    view->setStatusTip(tr("Show alert history properties"));
    view->setToolTip(view->statusTip());
    connect(view, &QAction::triggered, this, &AlertHistoryListView::ViewHistory);
    auto* remove = new QAction(ThemedIcon("edit-delete"), tr("Delete"), this);
    remove->setObjectName(QStringLiteral("actDelete"));
    remove->setStatusTip(tr("Delete selected alert history"));
    remove->setToolTip(remove->statusTip());
    remove->setShortcut(QKeySequence::Delete);
    // Limits the Delete key to this form and its children, so that it does not fire while another
    // part of the window has the focus.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works through the widgets its action is added to; the form is the one whose
    // children the context above covers.
    addAction(remove);
    connect(remove, &QAction::triggered, this, &AlertHistoryListView::DeleteHistories);
    m_menu->addAction(view);
    m_menu->addAction(remove);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu()->popup(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { ViewHistory(); });
    // A Qt view gets a new selection model when its model is set, so this connection has to come
    // after SetListModel.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &AlertHistoryListView::updateActions);
    // Looks the actions up by object name without a null check, so it must run after both have
    // been created and named.
    updateActions();
}

void AlertHistoryListView::InitializeForm()
{
    ViewerForm::InitializeForm();
    BindConnection();
}

void AlertHistoryListView::BindConnection()
{
    ViewerForm::BindConnection();
    const TKConnectionProviderItem* session = GetSession();
    // Without a session, or with the host already bound, nothing changes: a repeated call neither
    // reloads the list nor subscribes again.
    if (!session || (m_bound && SameHost(m_host, session->Host())))
        return;
    m_host = session->Host();
    m_bound = true;
    refresh();
    // UniqueConnection matters when the form goes from host A to B and back to A: the link to A's
    // notifier made the first time is still there, and a second would refresh twice for each
    // change.
    if (StoreNotifier* notifier = AlertHistoryListNotifier(m_host))
        connect(notifier, &StoreNotifier::listChanged, this, &AlertHistoryListView::refresh,
                Qt::UniqueConnection);
}

void AlertHistoryListView::ApplyOptions()
{
    // The level colours are read as rows are painted.
    m_list->viewport()->update();
}

TKAlertHistoryList* AlertHistoryListView::Histories() const
{
    // Null until the first binding, because m_host names no host before that; callers have to test
    // the result.
    return m_bound ? GetAlertHistoryList(m_host) : nullptr;
}

void AlertHistoryListView::refresh()
{
    if (const TKAlertHistoryList* list = Histories())
        m_model->SetHistory(*list);
    updateActions();
}

QAction* AlertHistoryListView::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

int AlertHistoryListView::focusedRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void AlertHistoryListView::updateActions()
{
    const bool active = focusedRow() >= 0 && m_list->hasFocus();
    Action(QStringLiteral("actView"))->setEnabled(active);
    Action(QStringLiteral("actDelete"))->setEnabled(active);
}

QMenu* AlertHistoryListView::PopupMenu()
{
    // Sets the enabled states before the menu is handed out, so it opens with the current ones.
    updateActions();
    return m_menu;
}

bool AlertHistoryListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list) {
        // Focus events are just observed and go on to the base class, so the list still handles
        // them.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updateActions();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Covers the main and the keypad Enter key. Returning true stops the event, so the
            // list does not act on the same key press as well.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusedRow() >= 0) {
                ViewHistory();
                return true;
            }
        }
    }
    return ViewerForm::eventFilter(watched, event);
}

void AlertHistoryListView::ViewHistory()
{
    TKAlertHistoryList* list = Histories();
    const int row = focusedRow();
    if (!list || row < 0)
        return;
    const AlertRow& r = m_model->Row(row);
    // Asks the store again instead of trusting the row: an entry that is gone gives a negative
    // index and no window opens.
    const int at = list->IndexOfHistory(r.Name, r.Created, r.Occurred);
    if (at >= 0)
        AlertView::ViewHistory(m_host, *list->Histories(at));
}

void AlertHistoryListView::DeleteHistories()
{
    TKAlertHistoryList* list = Histories();
    if (!list || focusedRow() < 0)
        return;
    // No is the default button, so pressing Enter at once keeps the entries.
    if (Dialogs().Question(this, tr("Are you sure to delete alert?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Copies the identifying values of all selected rows before the first deletion. Row numbers
    // and references into the model could change as soon as the store reports a change.
    QList<std::tuple<QString, double, double>> chosen;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        const AlertRow& r = m_model->Row(index.row());
        chosen.append({r.Name, r.Created, r.Occurred});
    }
    list->BeginUpdate();
    // Each index is looked up just before its use, because deleting one entry can shift the
    // others. An entry removed in the meantime is skipped.
    for (const auto& [name, created, occurred] : chosen)
        if (const int at = list->IndexOfHistory(name, created, occurred); at >= 0)
            list->Delete(at);
    list->EndUpdate();
    // Puts the current row back at the top, so the actions have a row to work on; an emptied list
    // is left without one.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

} // namespace korva
