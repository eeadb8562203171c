/*
 * Shows a host's report definitions as a list and runs the menu, key and double-click actions on
 * the focused row. BindConnection takes the host from the session, follows the change notice of
 * its list and calls Refresh, which copies that list into m_reports and hands the copy to m_model.
 * Delete and edit work on the host's own list, not on the copy, and the notice brings the result
 * back through Refresh. A row is tied to its definition by display name and creation time, because
 * a shown row number is not an index into either list.
 */
#include "ui/reports/ReportListView.h"

#include "reports/utReportPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"
#include "ui/reports/ReportPrepareDialog.h"
#include "ui/reports/ReportRunDialog.h"
#include "ui/reports/ReportWizard.h"
#include "ui/reports/replay/ReplayWindow.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace korva {

ReportListView::ReportListView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_menu(new QMenu(this))
{
    setWindowTitle(GetTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->SetListModel(&m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(GetTitle());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QAction* create = addAction("actNewReport", tr("New Report"), tr("Create new report"),
                                &ReportListView::NewReport);
    m_menu->addSeparator();
    addAction("actReport", tr("Report"), tr("Print or save report"),
              &ReportListView::PrepareReport);
    addAction("actReplay", tr("Replay"), tr("Replay Report Result"), &ReportListView::ReplayReport);
    m_menu->addSeparator();
    QAction* remove = addAction("actDelete", tr("Delete"), tr("Delete selected report"),
                                &ReportListView::DeleteReport);
    remove->setShortcut(QKeySequence::Delete);
    // Limits the Delete key to focus in this form or its children; with Qt's default window
    // context it would also fire from other widgets of the same window.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_menu->addSeparator();
    addAction("actProperty", tr("Property"), tr("Edit report properties"),
              &ReportListView::EditReport);
    addAction("actRefresh", tr("Refresh"), tr("Refresh report data"), &ReportListView::RunReport);
    create->setIcon(ThemedIcon("x-office-document"));
    m_menu->setToolTipsVisible(true);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The enabled states are brought up to date before the menu shows them.
        updateActions();
        // For a scroll area Qt reports the position in viewport coordinates, so the viewport does
        // the mapping.
        m_menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        updateActions();
        if (Action(QStringLiteral("actProperty"))->isEnabled())
            EditReport();
    });
    m_list->installEventFilter(this);
    // The selection model goes with the model the view shows, so this connection has to come after
    // SetListModel.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ReportListView::updateActions);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ReportListView::updateActions);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &ReportListView::updateActions);
    updateActions();
}

ReportListView::~ReportListView()
{
    // Cut before the members are destroyed: QObject would drop the connection only in its own
    // destructor, when m_model and m_reports, which Refresh uses, are already gone.
    disconnect(m_following);
}

void ReportListView::InitializeForm()
{
    ViewerForm::InitializeForm();
    BindConnection();
}

// Makes the action a direct child of the form under its object name, which is how Action() finds
// it. The order of the calls in the constructor is the order in the menu.
QAction* ReportListView::addAction(const char* name, const QString& caption, const QString& hint,
                                   void (ReportListView::*run)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (run)
        connect(action, &QAction::triggered, this, run);
    m_menu->addAction(action);
    // Its key works while the list has the focus.
    QWidget::addAction(action);
    return action;
}

QAction* ReportListView::Action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Without a session the form keeps the host and rows it has. For the same user name and address,
// while the notice is still connected, nothing is rebuilt and m_host stays as it was; otherwise
// the old connection is cut before the new host is taken, so one host at most is followed.
void ReportListView::BindConnection()
{
    ViewerForm::BindConnection();
    TKConnectionProviderItem* session = GetSession();
    if (!session)
        return;
    const TKHostItem& host = session->Host();
    if (m_following && host.Username == m_host.Username && host.Address == m_host.Address)
        return;
    disconnect(m_following);
    m_host = host;
    GetReportList(m_host); // registers the host's list, so there is something to follow
    if (StoreNotifier* notifier = ReportListNotifier(m_host))
        m_following =
            connect(notifier, &StoreNotifier::listChanged, this, &ReportListView::Refresh);
    Refresh();
}

void ReportListView::Refresh()
{
    m_reports.Silent = true;
    // The copy is refilled before the model sees it, since a model reset runs updateActions, which
    // looks the focused row up in m_reports. With no address, or no list for the host, it stays
    // empty and the view shows no rows.
    m_reports.Clear();
    if (!m_host.Address.isEmpty())
        if (const TKReportList* list = GetReportList(m_host)) {
            m_reports.Assign(list);
            m_reports.Modified = false;
        }
    m_list->setUpdatesEnabled(false);
    m_model.SetReports(&m_reports);
    m_list->setUpdatesEnabled(true);
    // Gives the row actions something to work on when no row is current: with three definitions
    // and no focus, row 0 becomes current. An existing current row is left alone.
    if (m_model.rowCount() > 0 && !m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_model.index(0, 0));
    updateActions();
}

bool ReportListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            updateActions();
            if (Action(QStringLiteral("actProperty"))->isEnabled())
                EditReport();
            // Enter on a current row is consumed even when editing is disabled, so the list does
            // not handle it as well.
            return true;
        }
    }
    return ViewerForm::eventFilter(watched, event);
}

// The result points into m_reports, which Refresh clears and refills, so it must not be kept
// across anything that can run the event loop. The lookup goes by name and creation time because
// sorting moves rows: the newest of three definitions can be shown in row 0 while it is at index 2
// in m_reports.
TKReport* ReportListView::FocusedReport() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return nullptr;
    const ReportRow row = m_model.Row(current.row());
    const int at = m_reports.IndexOfReport(row.DisplayName, row.Created);
    return at >= 0 ? m_reports.Reports(at) : nullptr;
}

void ReportListView::updateActions()
{
    const bool focused = FocusedReport() != nullptr;
    // "actNewReport" is left out because it needs no focused row. Each name here must belong to an
    // action made in the constructor, as the result of Action() is used without a null check.
    for (const char* name : {"actReport", "actReplay", "actDelete", "actProperty", "actRefresh"})
        Action(QString::fromLatin1(name))->setEnabled(focused);
}

void ReportListView::NewReport()
{
    QWidget* owner = MonitorForm() ? static_cast<QWidget*>(MonitorForm()) : window();
    ReportWizard::NewReport(owner, m_host);
}

void ReportListView::PrepareReport()
{
    if (const TKReport* report = FocusedReport())
        ReportPrepareDialog::Prepare(window(), m_host, *report);
}

void ReportListView::ReplayReport()
{
    if (const TKReport* report = FocusedReport())
        ReplayWindow::Open(window(), m_host, *report);
}

// Bound to "actRefresh": it fetches the data of the focused definition again, whereas Refresh()
// only reloads the list of definitions.
void ReportListView::RunReport()
{
    if (const TKReport* report = FocusedReport())
        ReportRunDialog::RunModeless(window(), m_host, *report);
}

void ReportListView::DeleteReport()
{
    const TKReport* report = FocusedReport();
    if (!report)
        return;
    // Copied out before the question is shown: a change notice arriving meanwhile refills
    // m_reports, and report may then point to nothing.
    const QString name = report->DisplayName;
    const double created = report->Created;
    if (Dialogs().Question(this, tr("Are you sure to delete report?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The host's own list: its change notice refreshes this view. The data file stays.
    if (TKReportList* list = GetReportList(m_host))
        list->Delete(list->IndexOfReport(name, created));
}

void ReportListView::EditReport()
{
    TKReport* report = FocusedReport();
    if (!report)
        return;
    const QString name = report->DisplayName;
    const double created = report->Created;
    // The wizard runs its own event loop, in which this form can be destroyed; alive is tested
    // before any member is used again.
    QPointer<ReportListView> alive(this);
    QWidget* owner = MonitorForm() ? static_cast<QWidget*>(MonitorForm()) : window();
    TKReport edited;
    // The wizard writes into a local copy, so a Refresh during the edit cannot take its target
    // away.
    edited.Assign(report);
    if (!ReportWizard::Run(owner, m_host, &edited) || !alive)
        return;
    TKReportList* list = GetReportList(m_host);
    // Looked up by the values from before the edit: a definition renamed from "Daily" to "Weekly"
    // is still stored as "Daily" here. If it was removed in the meantime, the edit is dropped.
    const int at = list ? list->IndexOfReport(name, created) : -1;
    if (at < 0)
        return;
    list->Reports(at)->Assign(&edited);
    // Marks the list for writing; its notice shows the new values here and in every other
    // window of the host.
    list->Changed();
}

} // namespace korva
