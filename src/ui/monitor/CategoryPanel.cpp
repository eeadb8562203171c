/*
 * Fills four collapsible bars with the views a host offers and opens the chosen view in the
 * monitor window's viewer area. Each bar is backed by a registry of view classes and captions:
 * binding a connection rebuilds three registries from the host's options and log paths, then
 * redraws the bars from all four. The alerts registry is filled once at initialization, so that
 * step has to precede the first binding for its entries to appear. A log entry's caption is its
 * path, and that path is the key by which clicks, additions and deletions find the entry and its
 * open view.
 */
#include "ui/monitor/CategoryPanel.h"

#include "alerts/utAlertPolicy.h"
#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "shell/utParameters.h"
#include "ui/alerts/AlertHistoryListView.h"
#include "ui/alerts/AlertListView.h"
#include "ui/framework/CategoryForm.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormRegistry.h"
#include "ui/framework/Icons.h"
#include "ui/framework/Palette.h"
#include "ui/framework/ViewerForm.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/monitor/ViewRegistry.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/processes/ProcessStatisticsView.h"
#include "ui/monitor/syslog/SysLogListDialog.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/monitor/system/DevicesView.h"
#include "ui/monitor/system/SystemView.h"
#include "ui/reports/ReportListView.h"
#include "ui/widgets/CollapsibleBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QDockWidget>
#include <QFrame>
#include <QIcon>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <optional>

namespace korva {

namespace {

// The one path DeleteRemoteLog refuses to remove; choosing it in the dialog ends the command with
// nothing changed.
const QString kMessages = QStringLiteral("/var/log/messages");

} // namespace

CategoryPanel::CategoryPanel(QWidget* parent) : CategoryForm(parent)
{
    setWindowTitle(GetTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea;
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, SideBarColor(background));
    content->setPalette(background);
    auto* bars = new QVBoxLayout(content);
    bars->setContentsMargins(0, 0, 0, 6);
    bars->setSpacing(0);
    // The order must match enum Bar, because the loop index picks the title, the widget and the
    // registry alike. QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them
    // up.
    const char* const titles[] = {QT_TR_NOOP("Monitor"), QT_TR_NOOP("Alerts"),
                                  QT_TR_NOOP("System Log"), QT_TR_NOOP("Reports")};
    for (int bar = 0; bar < kBars; ++bar) {
        m_bars[bar] = new CollapsibleBar(tr(titles[bar]));
        // Bars start hidden, and fillBars shows the ones whose registry has entries.
        m_bars[bar]->setVisible(false);
        bars->addWidget(m_bars[bar]);
        connect(m_bars[bar], &CollapsibleBar::ItemClicked, this, &CategoryPanel::ItemClicked);
    }
    bars->addStretch(1);
    scroller->setWidget(content);
    layout->addWidget(scroller);

    CollapsibleBar* logs = m_bars[bSysLog];
    // With this policy Qt builds the context menu from the widget's own actions, so adding the two
    // actions below is enough and no menu slot is needed.
    logs->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(tr("Add SysLog"), logs);
    auto* remove = new QAction(tr("Delete SysLog"), logs);
    connect(add, &QAction::triggered, this, &CategoryPanel::AddRemoteLog);
    connect(remove, &QAction::triggered, this, &CategoryPanel::DeleteRemoteLog);
    logs->addAction(add);
    logs->addAction(remove);
}

// These two entries don't depend on the host. BindConnection leaves this registry alone, so
// clearing it there would lose them for good.
void CategoryPanel::InitializeForm()
{
    CategoryForm::InitializeForm();
    m_registries[bAlerts].RegisterForm(FormClassOf<AlertHistoryListView>(), tr("Histories"));
    m_registries[bAlerts].RegisterForm(FormClassOf<AlertListView>(), tr("Lists"));
}

// Null when the monitor form is missing or is of another class, so callers test the result before
// using it.
MonitorWindow* CategoryPanel::container() const
{
    return qobject_cast<MonitorWindow*>(MonitorForm());
}

// Rebuilds the registries first, then the bars, then opens views, since the later steps read what
// the earlier ones left. It also runs without a session or window: the bars are still refreshed,
// but no view is opened.
void CategoryPanel::BindConnection()
{
    CategoryForm::BindConnection();
    MonitorWindow* window = container();
    TKConnectionProviderItem* session = GetSession();
    TKHostOption options;
    options.Categories = 0; // without a connection only the views every host has
    if (session)
        options = session->Host().Options;

    FormRegistry& monitor = m_registries[bMonitor];
    monitor.Clear();
    // A view without a caption gets no entry. A negative Category means every host has the view:
    // -1 passes even when Categories is 0, while 0 or above needs that category among the host's
    // options.
    for (const MonitorView& view : MonitorViews())
        if (view.Caption && (view.Category < 0 || options.Has(TKHostCategory(view.Category))))
            monitor.RegisterForm(view.Class, MonitorViewCaption(view));
    FormRegistry& logs = m_registries[bSysLog];
    logs.Clear();
    if (options.Has(hcSyslog) && window) {
        QStringList paths;
        GetSysLogFiles(window->Host(), paths);
        for (const QString& path : paths)
            logs.RegisterForm(FormClassOf<SysLogView>(), path);
    }
    FormRegistry& reports = m_registries[bReports];
    reports.Clear();
    if (session) // the definitions belong to a host
        reports.RegisterForm(FormClassOf<ReportListView>(), tr("Reports List"));
    fillBars();

    // isVisibleTo ignores whether the panel itself is on screen, so the logs open even while the
    // panel is hidden. fillBars has already set the bar's visibility from the registry count.
    if (m_bars[bSysLog]->isVisibleTo(this))
        for (int i = 0; i < logs.Count(); ++i)
            openLogView(logs.Items(i)->Caption);
    if (!window)
        return;
    // Runs backwards so that the first registered view is handled last: three entries go 2, 1, 0.
    for (int i = monitor.Count() - 1; i >= 0; --i)
        if (ViewerForm* form = ShowViewerForm(window->GetViewerHost(), monitor.Items(i)->Class))
            form->BindConnection();
    // Read after the loop, so the information shown matches the view that ended up in front.
    if (ViewerForm* front = qobject_cast<ViewerForm*>(window->ViewerArea()->currentWidget()))
        window->ShowInformation(front->GetTitle(), front->GetDescription());
}

void CategoryPanel::fillBars()
{
    // The views of the other bars share their bar's picture.
    const char* const barIcons[] = {"utilities-system-monitor", "dialog-warning", "text-x-generic",
                                    "x-office-document"};
    for (int bar = 0; bar < kBars; ++bar) {
        CollapsibleBar* widget = m_bars[bar];
        const FormRegistry& registry = m_registries[bar];
        // Painting is suspended while the items are replaced, so the half-filled bar isn't drawn.
        widget->setUpdatesEnabled(false);
        widget->Clear();
        for (int i = 0; i < registry.Count(); ++i) {
            const FormRegistryEntry* entry = registry.Items(i);
            QIcon icon = ViewIcon(entry->Class);
            if (icon.isNull())
                icon = ThemedIcon(barIcons[bar]);
            widget->AddItem(entry->Caption, icon, entry->Class);
        }
        widget->setUpdatesEnabled(true);
        widget->setVisible(registry.Count() > 0);
    }
}

// Opens at most one view per log path; a path that already has a view is left as it is.
void CategoryPanel::openLogView(const QString& path)
{
    MonitorWindow* window = container();
    if (!window || window->LogView(path))
        return;
    // The cast relies on the class requested here being SysLogView.
    auto* form = static_cast<SysLogView*>(
        CreateViewerForm(FormClassOf<SysLogView>(), window->GetViewerHost()));
    if (!form)
        return;
    form->SetupLog(path);
    window->ShowInformation(form->GetTitle(), form->GetDescription());
}

void CategoryPanel::ItemClicked(const FormClass* formClass, const QString& caption)
{
    MonitorWindow* window = container();
    if (!window)
        return;
    ViewerForm* form = nullptr;
    // All log entries share one class, so only the caption, which is the path, tells them apart.
    // Other views are found by class alone.
    if (formClass == FormClassOf<SysLogView>()) {
        form = window->LogView(caption);
        BringViewerForm(form);
    } else {
        form = ShowViewerForm(window->GetViewerHost(), formClass);
    }
    if (form)
        window->ShowInformation(form->GetTitle(), form->GetDescription());
}

void CategoryPanel::AddRemoteLog()
{
    MonitorWindow* window = container();
    if (!window)
        return;
    const std::optional<QString> answer = Dialogs().InputText(
        window, tr("Input SysLog"), tr("Log path: (e.g. /var/log/messages)"), QString());
    // A cancelled dialog and a blank answer both become an empty path, which ends the command.
    const QString path = answer.value_or(QString()).trimmed();
    if (path.isEmpty() || !AddSysLogFile(window->Host(), path))
        return;
    const FormClass* logClass = FormClassOf<SysLogView>();
    // The lookup keeps a path already listed from getting a second entry. The new item is appended
    // to the bar directly, without a rebuild by fillBars.
    if (m_registries[bSysLog].IndexOfForm(logClass, path) < 0) {
        m_registries[bSysLog].RegisterForm(logClass, path);
        m_bars[bSysLog]->AddItem(path, ViewIcon(logClass), logClass);
    }
    openLogView(path);
}

void CategoryPanel::DeleteRemoteLog()
{
    MonitorWindow* window = container();
    if (!window)
        return;
    QStringList paths;
    if (GetSysLogFiles(window->Host(), paths) < 1)
        return;
    const QString path = SysLogListDialog::Choose(window, paths);
    if (path.isEmpty() || path == kMessages)
        return;
    const FormClass* logClass = FormClassOf<SysLogView>();
    if (const int at = m_registries[bSysLog].IndexOfForm(logClass, path); at >= 0)
        m_registries[bSysLog].Delete(at);
    m_bars[bSysLog]->DeleteItem(path);
    // Deleting null does nothing, so a path without an open view needs no test. The view goes
    // before the monitor forgets the log, so none is left showing a forgotten path.
    delete window->LogView(path);
    RemoveSysLogFile(window->Host(), path);
    window->Monitor().ForgetLog(path);
}

} // namespace korva
