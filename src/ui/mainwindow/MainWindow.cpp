/*
 * Runs the main window: trees of hosts and views on two tabs, with menus, toolbar, tray icon and
 * status bar around them. One table of named actions feeds the menus, toolbar and tray, and
 * handlers ask ViewsTabActive which tree they work on. The constructor builds widgets and signals;
 * InitializeForm must then bind the trees to their stores before they have anything to show.
 * Changes of selection, tab or open windows lead back to UpdateActions, which enables the actions.
 * Closing hides or minimises the window unless Shutdown has set m_shutdown, and the destructor
 * saves the placement.
 */
#include "ui/mainwindow/MainWindow.h"

#include "config/KCommandTools.h"
#include "config/KHosts.h"
#include "config/KOptions.h"
#include "config/KSettings.h"
#include "config/StoreNotifier.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utOptionPolicy.h"
#include "config/utViewTree.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"
#include "platform/utOSVersion.h"
#include "protocol/KFields.h"
#include "sessions/dmSessions.h"
#include "shell/utFormPlacements.h"
#include "shell/utGlobals.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/Icons.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/MultiInstanceWindow.h"
#include "ui/framework/OpenWindowList.h"
#include "ui/framework/UrlOpener.h"
#include "ui/framework/ViewerWindow.h"
#include "ui/hosts/GroupPickerDialog.h"
#include "ui/hosts/HostWizard.h"
#include "ui/hosts/HostsTree.h"
#include "ui/hosts/QuickConnectDialog.h"
#include "ui/mainwindow/AboutDialog.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/options/OptionsDialog.h"
#include "ui/tools/ToolParameterPrompt.h"
#include "ui/tools/ToolsDialog.h"
#include "ui/views/ViewWindow.h"
#include "ui/views/ViewWizard.h"
#include "ui/views/ViewsTree.h"
#include "update/utUpdateChecker.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QStatusBar>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <sys/sysinfo.h>
#include <utility>

namespace korva {

namespace {

// Counts just the entries of the window list that are a ViewerWindow; qobject_cast gives null for
// the others. rebuildWindowMenu lists those others too, so a menu can hold more windows than this
// number.
int openMonitorCount()
{
    int count = 0;
    OpenWindowList& forms = OpenWindowList::Instance();
    for (int i = 0; i < forms.Count(); ++i)
        if (qobject_cast<ViewerWindow*>(forms.Items(i)))
            ++count;
    return count;
}

// Help and the homepage: a web address, or a file (relative ones from the home folder).
void openAddress(QWidget* parent, const QString& address)
{
    // An address that cannot be parsed and one that nothing opens both fall through to the message
    // below.
    const QUrl url = QUrl::fromUserInput(address, HomeDir());
    if (url.isValid() && OpenUrl(url))
        return;
    // An invalid QUrl has no useful text, so the address is then shown as it was configured. A
    // file URL is shown as a plain path.
    const QString shown = url.isValid() ? url.toDisplayString(QUrl::PreferLocalFile) : address;
    // A free function has no tr of its own, so the class context is spelled out for the
    // translation to be found.
    Dialogs().Error(parent,
                    QCoreApplication::translate(
                        "korva::MainWindow",
                        "Nothing could open %1.\nOther addresses can be set in %2 (help_url= "
                        "and homepage_url=).")
                        .arg(shown, SettingsFileName()));
}

} // namespace

// The widgets start without a parent and get one when they are added to a layout, the tabs or the
// status bar, which then own them.
MainWindow::MainWindow(bool withTray)
    : m_hosts(new HostsTree), m_views(new ViewsTree), m_tabs(new QTabWidget),
      m_updateLine(new QLabel), m_statusImage(new QLabel), m_statusText(new QLabel)
{
    setWindowTitle(tr("KORVA Beta"));
    setObjectName(QStringLiteral("MainWindow"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Hidden means that no update is on offer. NotifyUpdate shows the line, and UpdateOfferClicked
    // relies on this state.
    m_updateLine->setVisible(false);
    m_updateLine->setWordWrap(true);
    m_updateLine->setMargin(4);
    m_updateLine->setObjectName(QStringLiteral("bxlUpdateNotifier"));
    m_updateLine->setCursor(Qt::PointingHandCursor);
    m_updateLine->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                          Qt::LinksAccessibleByKeyboard);
    connect(m_updateLine, &QLabel::linkActivated, this, &MainWindow::UpdateOfferClicked);
    layout->addWidget(m_updateLine);
    // The name is appended without a separator, so ProgramDir has to end in a slash.
    UpdaterPath = ProgramDir() + QStringLiteral("update");
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->addTab(m_hosts, ThemedIcon("network-server"), tr("Hosts"));
    m_tabs->addTab(m_views, ThemedIcon("utilities-system-monitor"), tr("Views"));
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);
    m_statusImage->setFixedWidth(20);
    statusBar()->addWidget(m_statusImage);
    statusBar()->addWidget(m_statusText, 1);

    // The order matters: menus and tray look the actions up by name, so the actions must exist
    // first. buildMenus also creates m_toolsMenu, which UpdateActions uses as soon as the signals
    // below are connected.
    buildActions();
    buildMenus();
    buildTray(withTray);
    // Tools that take their parameters at each start ask through the window.
    InstallToolParameterPrompt();

    connect(m_hosts, &QTreeWidget::currentItemChanged, this, [this] {
        UpdateActions();
        updateStatus();
    });
    // The pointer is dereferenced at once, so the tree must send the signal with a real host.
    connect(m_hosts, &HostsTree::OpenHost, this, [this](TKHostItem* host) { OpenHost(*host); });
    connect(m_views, &QTreeWidget::currentItemChanged, this, [this] {
        UpdateActions();
        updateStatus();
    });
    connect(m_views, &ViewsTree::OpenView, this,
            [this](TKMultiViewItem* view) { OpenViewWindow(*view); });
    // Connected only now because adding the first tab to an empty QTabWidget already emits
    // currentChanged, at a point where tabChanged would find no actions.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
    // The casts give both elements one type, which the braced list needs. Both trees share
    // showTreeMenu and pass themselves along so that it can tell them apart.
    for (QTreeWidget* tree :
         {static_cast<QTreeWidget*>(m_hosts), static_cast<QTreeWidget*>(m_views)}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](const QPoint& at) { showTreeMenu(tree, at); });
    }
    // Opening or closing a window can change the count behind Close All and Minimize All.
    connect(&OpenWindowList::Instance(), &OpenWindowList::listChanged, this,
            &MainWindow::UpdateActions);
    // The tool list is used here without a null test, so it has to exist before the window is
    // constructed.
    connect(CommandToolList()->Notifier(), &StoreNotifier::listChanged, this,
            &MainWindow::rebuildToolsMenu);

    FollowUpdateChecker(UpdateChecker());

    QRect work(0, 0, 1024, 768);
    // Without a screen the placement is worked out for an area of 1024 by 768.
    if (QScreen* screen = QApplication::primaryScreen())
        work = screen->availableGeometry();
    m_placement = std::make_unique<TFormPlacement>(work.size());
    m_placement->SetPath(QString());
    resize(m_placement->Bounds.size());
    move(m_placement->Bounds.topLeft());
    // The normal bounds are set first, so leaving the maximised state returns to them. A saved
    // minimised state is not applied: the window then opens at its normal bounds.
    if (m_placement->WindowState == TKWindowState::Maximized)
        setWindowState(Qt::WindowMaximized);
}

MainWindow::~MainWindow()
{
    // The checker's callback holds this window's pointer, so it is taken off before the window
    // goes away.
    FollowUpdateChecker(nullptr);
    // Minimised is tested first because a window can carry the minimised and maximised flags
    // together; it then counts as minimised.
    const TKWindowState state = isMinimized()   ? TKWindowState::Minimized
                                : isMaximized() ? TKWindowState::Maximized
                                                : TKWindowState::Normal;
    m_placement->Capture(isVisible(), state, geometry());
    m_placement->Save();
}

// Second stage of the setup, to be run after the constructor: it needs the actions, menus and
// trees made there, and the host and view roots.
void MainWindow::InitializeForm()
{
    FormInterface::InitializeForm();
    m_hosts->Bind(HostRoot());
    m_views->Bind(ViewRoot());
    // Called by hand because the first tab became current before the signal was connected. Without
    // it the Hosts tab would still offer Create New View.
    tabChanged();
    m_hosts->setFocus();
    rebuildToolsMenu();
    UpdateActions();
    updateStatus();
}

void MainWindow::ApplyOptions()
{
    // Without general options nothing is changed. Otherwise the path of the running program is
    // passed along with the flag.
    if (const TKOptionGeneral* general = GeneralOptions())
        KeepRunAtLogon(QApplication::applicationFilePath(), general->AutoRunAtLogon);
}

// Turns a local table into QAction objects owned by the window. The name becomes the object name,
// by which Action finds the entry later, so renaming one means changing each place that looks it
// up.
void MainWindow::buildActions()
{
    struct Def {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence key;
        QIcon icon;
        std::function<void()> run;
    };
    // QT_TR_NOOP only marks the texts for extraction; they are translated by tr in the loop below.
    // The table can be local because connect keeps its own copy of each run function.
    const Def defs[] = {
        {"actFile_QuickConnect",
         QT_TR_NOOP("Quick Connect"),
         QT_TR_NOOP("Quick Connect"),
         {},
         ThemedIcon("network-connect"),
         [this] { quickConnect(); }},
        {"actFile_CloseAll",
         QT_TR_NOOP("Close All"),
         QT_TR_NOOP("Close All Windows"),
         {},
         {},
         [] { OpenWindowList::Instance().CloseAll(); }},
        {"actFile_ExportHosts",
         QT_TR_NOOP("Export Hosts"),
         QT_TR_NOOP("Export Hosts"),
         {},
         {},
         [this] { ExportHosts(); }},
        {"actFile_ImportHosts",
         QT_TR_NOOP("Import Hosts"),
         QT_TR_NOOP("Import Hosts"),
         {},
         {},
         [this] { ImportHosts(); }},
        {"actFile_Close",
         QT_TR_NOOP("Close"),
         QT_TR_NOOP("Close Korva and go to tray"),
         {},
         {},
         [this] { close(); }},
        {"actHosts_Connect",
         QT_TR_NOOP("Connect"),
         QT_TR_NOOP("Connect selected host"),
         {},
         ThemedIcon("network-connect"),
         [this] {
             // The same action opens a view or a host depending on the tab. With a group or
             // nothing selected, both lookups give null and nothing happens.
             if (ViewsTabActive()) {
                 if (TKMultiViewItem* view = ViewsTree::ViewOf(m_views->currentItem()))
                     OpenViewWindow(*view);
             } else if (TKHostItem* host = HostsTree::HostOf(m_hosts->currentItem())) {
                 OpenHost(*host);
             }
         }},
        {"actHosts_NewGroup", QT_TR_NOOP("Create New Group"), QT_TR_NOOP("Create New Group"),
         QKeySequence(Qt::Key_Insert), ThemedIcon("folder-new"),
         [this] {
             if (ViewsTabActive())
                 m_views->NewGroup();
             else
                 m_hosts->NewGroup();
         }},
        {"actHosts_NewHost",
         QT_TR_NOOP("Create New Host"),
         QT_TR_NOOP("Create New Host"),
         {},
         ThemedIcon("list-add"),
         [this] { newHost(); }},
        {"actHosts_NewView",
         QT_TR_NOOP("Create New View"),
         QT_TR_NOOP("Create New View"),
         {},
         ThemedIcon("utilities-system-monitor"),
         [this] { newView(); }},
        {"actHosts_Rename",
         QT_TR_NOOP("Rename"),
         QT_TR_NOOP("Rename selected group or host"),
         QKeySequence(Qt::Key_F2),
         {},
         [this] {
             // currentItem is null when nothing is selected; UpdateActions disables Rename for
             // that case.
             if (ViewsTabActive())
                 m_views->StartRename(m_views->currentItem());
             else
                 m_hosts->StartRename(m_hosts->currentItem());
         }},
        {"actHosts_Delete", QT_TR_NOOP("Delete"), QT_TR_NOOP("Delete selected group or host"),
         QKeySequence(Qt::Key_Delete), ThemedIcon("edit-delete"),
         [this] {
             // The question to the user and the refusal to delete the first node are in the trees'
             // DeleteFocused, not here.
             if (ViewsTabActive())
                 m_views->DeleteFocused();
             else
                 m_hosts->DeleteFocused();
         }},
        {"actHosts_MoveToGroup",
         QT_TR_NOOP("Move To Group"),
         QT_TR_NOOP("Move a selected group or host to group"),
         {},
         {},
         [this] { moveToGroup(); }},
        {"actHosts_Properties", QT_TR_NOOP("Properties"), QT_TR_NOOP("Show Properties"),
         QKeySequence(Qt::ALT | Qt::Key_Return), ThemedIcon("document-properties"),
         [this] { properties(); }},
        {"actView_Options",
         QT_TR_NOOP("Options"),
         QT_TR_NOOP("Show Options"),
         {},
         ThemedIcon("preferences-system"),
         [this] { OptionsDialog::Run(this); }},
        {"actTool_Organize",
         QT_TR_NOOP("Organize Tools"),
         QT_TR_NOOP("Organize Tools"),
         {},
         {},
         [this] { ToolsDialog::Run(this); }},
        {"actWindow_MinimizeAll",
         QT_TR_NOOP("Minimize All"),
         QT_TR_NOOP("Minimize all windows"),
         {},
         {},
         [] { OpenWindowList::Instance().MinimizeAll(); }},
        {"actHelp_Help", QT_TR_NOOP("Help"), QT_TR_NOOP("Show Help"), QKeySequence::HelpContents,
         ThemedIcon("help-contents"), [this] { openAddress(this, HelpAddress()); }},
        {"actHelp_Homepage",
         QT_TR_NOOP("Korva Homepage"),
         QT_TR_NOOP("Korva Homepage"),
         {},
         {},
         [this] { openAddress(this, HomepageAddress()); }},
        {"actHelp_CheckUpdate",
         QT_TR_NOOP("Check New Update"),
         QT_TR_NOOP("Check new update exists"),
         {},
         {},
         [this] { checkNewUpdate(); }},
        {"actHelp_AboutKorva",
         QT_TR_NOOP("About Korva"),
         QT_TR_NOOP("About Korva"),
         {},
         {},
         [this] { RunModal(NewForm<AboutDialog>(this)); }},
        {"actShowThemeMenus",
         QT_TR_NOOP("Themes"),
         QT_TR_NOOP("Themes"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
         {},
         [this] { showThemeMenu(); }},
        {"actTray_Exit",
         QT_TR_NOOP("Exit"),
         QT_TR_NOOP("Shut down Korva"),
         {},
         {},
         [this] { Shutdown(); }},
        {"actTray_Open",
         QT_TR_NOOP("Open Korva"),
         QT_TR_NOOP("Open Korva"),
         {},
         {},
         [this] { ShowFromTray(); }},
    };
    for (const Def& d : defs) {
        auto* a = new QAction(d.icon, tr(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setToolTip(tr(d.hint));
        a->setStatusTip(tr(d.hint));
        // Entries written with {} have an empty key sequence and get no shortcut.
        if (!d.key.isEmpty()) {
            a->setShortcut(d.key);
            // The keys work wherever the focus is within this window, but not in other top-level
            // windows such as the monitors.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, d.run);
        // Adding the action to the window itself makes its shortcut work even if no menu holds it.
        // The Themes action is such a case: it is placed in no menu here and answers to
        // Ctrl+Shift+T.
        addAction(a);
    }
}

void MainWindow::buildMenus()
{
    // The names must match the table in buildActions exactly, since a name that is not found gives
    // a null action.
    auto a = [this](const char* name) { return Action(QString::fromLatin1(name)); };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(a("actFile_QuickConnect"));
    file->addAction(a("actFile_CloseAll"));
    file->addSeparator();
    file->addAction(a("actFile_ExportHosts"));
    file->addAction(a("actFile_ImportHosts"));
    file->addSeparator();
    file->addAction(a("actFile_Close"));
    QMenu* hosts = menuBar()->addMenu(tr("&Hosts"));
    hosts->addAction(a("actHosts_Connect"));
    hosts->addSeparator();
    hosts->addAction(a("actHosts_NewGroup"));
    hosts->addAction(a("actHosts_NewHost"));
    hosts->addAction(a("actHosts_NewView"));
    hosts->addSeparator();
    hosts->addAction(a("actHosts_Rename"));
    hosts->addAction(a("actHosts_Delete"));
    hosts->addSeparator();
    hosts->addAction(a("actHosts_MoveToGroup"));
    // One menu object serves the Hosts menu, the menu bar and the tree's context menu. Refilling
    // or disabling it once therefore takes effect in all three places. Its parent is the window,
    // because addMenu does not take ownership of an existing menu.
    m_toolsMenu = new QMenu(tr("&Tools"), this);
    hosts->addMenu(m_toolsMenu);
    hosts->addSeparator();
    hosts->addAction(a("actHosts_Properties"));

    auto* tools = new QToolBar(tr("Toolbar"), this);
    tools->setObjectName(QStringLiteral("bxtToolbar"));
    tools->setIconSize(QSize(16, 16));
    for (const char* name :
         {"actFile_QuickConnect", "actHosts_NewGroup", "actHosts_NewHost", "actHosts_NewView",
          "actHosts_Delete", "actHosts_Properties", "actView_Options"})
        tools->addAction(a(name));
    addToolBar(tools);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    // Qt keeps this action in step with the toolbar, even when the toolbar is hidden by other
    // means. The two toggles below are plain actions that start checked and pass their state on.
    QAction* toolbarToggle = tools->toggleViewAction();
    toolbarToggle->setText(tr("Toolbar"));
    view->addAction(toolbarToggle);
    auto* statusToggle = new QAction(tr("Status Bar"), this);
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
    view->addAction(statusToggle);
    auto* tabToggle = new QAction(tr("Tab"), this);
    tabToggle->setCheckable(true);
    tabToggle->setChecked(true);
    // Hides just the strip of tabs. The current page stays, and ViewsTabActive keeps its answer.
    connect(tabToggle, &QAction::toggled, m_tabs->tabBar(), &QWidget::setVisible);
    view->addAction(tabToggle);
    view->addSeparator();
    view->addAction(a("actView_Options"));

    menuBar()->addMenu(m_toolsMenu);
    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    m_windowMenu->addAction(a("actWindow_MinimizeAll"));
    m_windowMenu->addSeparator();
    // Filled anew each time it opens, so titles and the active mark are current. The 2 stands for
    // Minimize All and the separator, which stay.
    connect(m_windowMenu, &QMenu::aboutToShow, this,
            [this] { rebuildWindowMenu(m_windowMenu, 2); });
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(a("actHelp_Help"));
    help->addSeparator();
    help->addAction(a("actHelp_Homepage"));
    help->addAction(a("actHelp_CheckUpdate"));
    help->addSeparator();
    help->addAction(a("actHelp_AboutKorva"));
}

void MainWindow::buildTray(bool withTray)
{
    // Both menus are built even without a tray icon, so TrayLeftMenu can be called either way.
    m_trayRight = new QMenu(this);
    m_trayRight->addAction(Action(QStringLiteral("actHelp_Homepage")));
    m_trayRight->addAction(Action(QStringLiteral("actView_Options")));
    m_trayRight->addAction(Action(QStringLiteral("actTray_Open")));
    m_trayRight->setDefaultAction(Action(QStringLiteral("actTray_Open")));
    m_trayRight->addSeparator();
    m_trayRight->addAction(Action(QStringLiteral("actTray_Exit")));
    m_trayLeft = new QMenu(this);
    // Leaving here means m_tray is not created. closeEvent, changeEvent and NotifyUpdate test it
    // to choose between the tray and the plain window.
    if (!withTray || !TrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(ProgramIcon(), this);
    m_tray->setToolTip(QStringLiteral("Korva"));
    m_tray->setContextMenu(m_trayRight);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click opens the window, and a single click pops up the left menu at the
                // pointer. The right menu needs no case here because setContextMenu handles it.
                if (reason == QSystemTrayIcon::DoubleClick) {
                    if (isMinimized())
                        showNormal();
                    ShowFromTray();
                } else if (reason == QSystemTrayIcon::Trigger) {
                    TrayLeftMenu()->popup(QCursor::pos());
                }
            });
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
        ShowFromTray();
        // exchange reads the flag and clears it in one step, so one balloon leads to the update
        // question at most once. A click without the flag just brings up the window.
        if (std::exchange(m_updateBalloon, false))
            UpdateOfferClicked();
    });
    m_tray->show();
}

// Builds the menu afresh on each call, so the count and the window list are those of the moment.
// The returned menu stays owned by the window.
QMenu* MainWindow::TrayLeftMenu()
{
    // clear deletes the actions that belong to this menu, such as the label and window entries.
    // The shared ones have the main window as parent and survive.
    m_trayLeft->clear();
    const int count = openMonitorCount();
    auto* label = new QAction(count == 0 ? tr("No Connections") : tr("%1 Connections").arg(count),
                              m_trayLeft);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Disabled because it serves as a heading and has nothing to run.
    label->setEnabled(false);
    m_trayLeft->addAction(label);
    m_trayLeft->addAction(Action(QStringLiteral("actTray_Open")));
    m_trayLeft->setDefaultAction(Action(QStringLiteral("actTray_Open")));
    m_trayLeft->addAction(Action(QStringLiteral("actWindow_MinimizeAll")));
    // The three fixed entries are the label, Open Korva and Minimize All.
    rebuildWindowMenu(m_trayLeft, 3);
    return m_trayLeft;
}

// Keeps the first fixedEntries actions of menu and replaces what follows with one checkable entry
// per open window. The caller must pass the exact number of its own leading entries, separators
// included.
void MainWindow::rebuildWindowMenu(QMenu* menu, int fixedEntries)
{
    const QList<QAction*> actions = menu->actions();
    // The loop walks a copy of the list, because deleting an action also takes it out of the menu
    // and would shift the indexes. The parent test spares actions that the menu merely shows, such
    // as those of the main window.
    for (int i = fixedEntries; i < actions.size(); ++i)
        if (actions[i]->parent() == menu)
            delete actions[i];
    OpenWindowList& forms = OpenWindowList::Instance();
    // With three fixed entries and two open windows the menu ends up with six actions: three, a
    // separator and two. The next call deletes indexes 3 to 5 and starts again from three. With no
    // windows, no separator is added.
    if (forms.Count() > 0 && menu->actions().size() == fixedEntries)
        menu->addSeparator();
    for (int i = 0; i < forms.Count(); ++i) {
        MultiInstanceWindow* form = forms.Items(i);
        auto* entry = new QAction(form->windowTitle(), menu);
        entry->setCheckable(true);
        entry->setChecked(form == forms.ActiveForm());
        // The window is the context object of the connection. If it is destroyed while the menu
        // still lists it, the connection goes too, and the captured pointer is not used.
        connect(entry, &QAction::triggered, form,
                [form] { OpenWindowList::Instance().Activate(form); });
        menu->addAction(entry);
    }
}

// Runs at startup and on each change of the tool list. A missing or empty list leaves Organize
// Tools as the only entry, without a separator.
void MainWindow::rebuildToolsMenu()
{
    // The old tool entries belong to this menu and are deleted; Organize Tools belongs to the
    // window and can be added again.
    m_toolsMenu->clear();
    m_toolsMenu->addAction(Action(QStringLiteral("actTool_Organize")));
    const TKCommandToolList* tools = CommandToolList();
    if (!tools || tools->Count() == 0)
        return;
    m_toolsMenu->addSeparator();
    for (int i = 0; i < tools->Count(); ++i) {
        const auto* tool = static_cast<const TKCommandTool*>(tools->Items(i));
        QAction* entry = m_toolsMenu->addAction(tool->Title);
        // Captures the position and not the tool pointer, so a tool deleted later leaves nothing
        // dangling. RunToolOnFocused checks the index against the list once more.
        connect(entry, &QAction::triggered, this, [this, i] { RunToolOnFocused(i); });
    }
}

QAction* MainWindow::Action(const QString& name) const
{
    // Searches the window's children by the object names set in buildActions and gives null for an
    // unknown name.
    return findChild<QAction*>(name);
}

bool MainWindow::ViewsTabActive() const
{
    // Compares the page itself, so the answer does not depend on the order of the tabs.
    return m_tabs->currentWidget() == m_views;
}

// Derives each enabled state from the current node of the visible tree. For a nested host,
// Connect, Rename, Move To Group and Properties are on, while New Group and New Host are off. For
// a top-level group, New Group, New Host and Rename are on, but Move To Group is off since it has
// no parent.
void MainWindow::UpdateActions()
{
    const bool views = ViewsTabActive();
    QTreeWidget* tree = views ? static_cast<QTreeWidget*>(m_views) : m_hosts;
    QTreeWidgetItem* node = tree->currentItem();
    // Without a node both group and leaf are false, which leaves New Group as the only tree action
    // still enabled.
    const bool group = node && (views ? ViewsTree::KindOf(node) == ViewsTree::nkGroup
                                      : HostsTree::KindOf(node) == HostsTree::nkGroup);
    // A host on the Hosts tab, a view on the Views tab.
    const bool leaf = node && !group;
    // Delete is held back during a rename, when the node's name is still open in the editor.
    const bool editing = views ? m_views->IsEditing() : m_hosts->IsEditing();
    const bool windows = openMonitorCount() > 0;
    auto set = [this](const char* name, bool on) {
        Action(QString::fromLatin1(name))->setEnabled(on);
    };
    set("actFile_CloseAll", windows);
    set("actWindow_MinimizeAll", windows);
    set("actHosts_Connect", leaf);
    set("actHosts_NewGroup", !node || group);
    set("actHosts_NewHost", !views && group);
    set("actHosts_NewView", views && group);
    set("actHosts_Rename", node != nullptr);
    set("actHosts_Delete", node && !editing && node != tree->topLevelItem(0));
    set("actHosts_MoveToGroup", node && node->parent() != nullptr);
    set("actHosts_Properties", leaf);
    // Tools run on hosts, so the whole menu is off on the Views tab.
    m_toolsMenu->setEnabled(!views);
}

// Shows the current node of the visible tree. A node is either a group or a leaf, so the two
// lookups are tried in turn, and when neither answers, the image and text of the previous node are
// cleared.
void MainWindow::updateStatus()
{
    if (ViewsTabActive()) {
        QTreeWidgetItem* node = m_views->currentItem();
        if (TKMultiViewGroupItem* group = ViewsTree::GroupOf(node)) {
            m_statusImage->setPixmap(ThemedIcon("folder").pixmap(16, 16));
            m_statusText->setText(group->Name);
        } else if (TKMultiViewItem* view = ViewsTree::ViewOf(node)) {
            m_statusImage->setPixmap(ThemedIcon("utilities-system-monitor").pixmap(16, 16));
            m_statusText->setText(view->Name);
        } else {
            m_statusImage->clear();
            m_statusText->clear();
        }
        return;
    }
    QTreeWidgetItem* node = m_hosts->currentItem();
    // A group is shown by its name, a host by its description and not its address.
    if (TKHostGroupItem* group = HostsTree::GroupOf(node)) {
        m_statusImage->setPixmap(ThemedIcon("folder").pixmap(16, 16));
        m_statusText->setText(group->Name);
    } else if (TKHostItem* host = HostsTree::HostOf(node)) {
        m_statusImage->setPixmap(ThemedIcon("computer").pixmap(16, 16));
        m_statusText->setText(host->Description);
    } else {
        m_statusImage->clear();
        m_statusText->clear();
    }
}

// Fits the actions to the visible tab. Visibility is set here and enabling in UpdateActions;
// showTreeMenu reads the visibility to leave out what belongs to the other tab.
void MainWindow::tabChanged()
{
    const bool views = ViewsTabActive();
    Action(QStringLiteral("actFile_QuickConnect"))->setVisible(!views);
    Action(QStringLiteral("actHosts_NewHost"))->setVisible(!views);
    Action(QStringLiteral("actHosts_NewView"))->setVisible(views);
    // One export action and one import action serve both tabs. Just the caption changes here; the
    // handlers look at the tab themselves.
    Action(QStringLiteral("actFile_ExportHosts"))
        ->setText(views ? tr("Export Views") : tr("Export Hosts"));
    Action(QStringLiteral("actFile_ImportHosts"))
        ->setText(views ? tr("Import Views") : tr("Import Hosts"));
    m_tabs->currentWidget()->setFocus();
    UpdateActions();
    updateStatus();
}

void MainWindow::showTreeMenu(QTreeWidget* tree, const QPoint& at)
{
    // A request from the tree that is not on the current tab is dropped, since the actions would
    // work on the other tree.
    if (m_tabs->currentWidget() != tree)
        return;
    QTreeWidgetItem* node = tree->itemAt(at);
    if (node) {
        // The actions work on the current item, so the clicked node has to become current before
        // the menu opens. A click on empty space leaves the current item alone and gives the group
        // form of the menu.
        tree->setCurrentItem(node);
        node->setSelected(true);
    }
    QMenu menu;
    const bool leaf = node && (tree == m_views ? ViewsTree::KindOf(node) == ViewsTree::nkView
                                               : HostsTree::KindOf(node) == HostsTree::nkHost);
    auto add = [&](const char* name) {
        // Hidden actions are skipped, so Create New Host is missing on the Views tab and Create
        // New View on the Hosts tab.
        if (QAction* action = Action(QString::fromLatin1(name)); action->isVisible())
            menu.addAction(action);
    };
    if (leaf) {
        add("actHosts_Connect");
        menu.addSeparator();
        add("actHosts_Delete");
        add("actHosts_Rename");
    } else {
        add("actHosts_NewGroup");
        add("actHosts_NewHost");
        add("actHosts_NewView");
        menu.addSeparator();
        add("actHosts_Delete");
        add("actHosts_Rename");
    }
    menu.addSeparator();
    add("actHosts_MoveToGroup");
    // The menu is only linked in, not handed over, so it outlives the local menu that is destroyed
    // at the end of this function.
    menu.addMenu(m_toolsMenu);
    if (leaf) {
        menu.addSeparator();
        add("actHosts_Properties");
    }
    // Refreshed just before showing, because clicking the node that is already current sends no
    // signal, while a rename may have begun or ended since the last update.
    UpdateActions();
    menu.exec(tree->viewport()->mapToGlobal(at));
}

QString MainWindow::StatusText() const
{
    return m_statusText->text();
}

// Brings an existing monitor window of the host to the front instead of opening a second one; a
// new connection is made only when none is found.
void MainWindow::OpenHost(const TKHostItem& host)
{
    if (MonitorWindow* window = FindMonitorWindow(host)) {
        // show alone would leave a minimised window minimised.
        if (window->isMinimized())
            window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    Sessions().OpenConnection(host, false, true);
}

void MainWindow::ShowFromTray()
{
    // The window may be both hidden and minimised, since changeEvent hides it after minimising.
    // show would then bring it back minimised, so showNormal is used.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// Passing null just detaches. The previous checker is released before the new one is stored, so it
// no longer calls into this window.
void MainWindow::FollowUpdateChecker(TKUpdateChecker* checker)
{
    if (m_checker)
        m_checker->OnNotify = nullptr;
    m_checker = checker;
    if (m_checker)
        m_checker->OnNotify = [this] { NotifyUpdate(); };
}

void MainWindow::NotifyUpdate()
{
    const QString text = tr("There is new update version on the net. You can update 'Help > "
                            "Check New Update' menu.");
    // The text contains a greater-than sign and goes into rich text, so it is escaped. The
    // accessible name gets the plain text without the link.
    m_updateLine->setText(QStringLiteral("<a href=\"update\">%1</a>").arg(text.toHtmlEscaped()));
    m_updateLine->setAccessibleName(text);
    m_updateLine->show();
    if (m_tray) {
        // Marks the balloon as an update offer, so that a click on it goes on to
        // UpdateOfferClicked. The 10000 is a display time in milliseconds, ten seconds.
        m_updateBalloon = true;
        m_tray->showMessage(tr("Korva update available"), text, QSystemTrayIcon::Information,
                            10000);
    }
}

void MainWindow::UpdateOfferClicked()
{
    // isHidden asks whether the line itself was hidden. isVisible would also be false while the
    // whole window sits in the tray, and a click on the balloon would then be lost.
    if (m_updateLine->isHidden())
        return;
    if (Dialogs().Question(this,
                           tr("Are you sure to update korva? If you want to update, you must "
                              "shutdown korva first."),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return;
    // Goes through the Help action, so both ways in end in checkNewUpdate. The line is hidden
    // afterwards whether or not an updater was found; a No or Cancel above leaves it in place.
    Action(QStringLiteral("actHelp_CheckUpdate"))->trigger();
    m_updateLine->hide();
}

// isExecutable is false both for a missing file and for one without the right to execute, so both
// cases lead to the message.
void MainWindow::checkNewUpdate()
{
    // The console keeps running: the updater asks for it to close when it replaces it.
    if (QFileInfo(UpdaterPath).isExecutable())
        OpenDocument(UpdaterPath);
    else
        Dialogs().Information(this, tr("Updater does not exist!"));
}

void MainWindow::Shutdown()
{
    // Must be set before close, because closeEvent otherwise refuses and sends the window to the
    // tray. quit then ends the event loop even if other windows are open.
    m_shutdown = true;
    close();
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_shutdown) {
        event->accept();
        return;
    }
    // The console lives on in the tray; without a tray it waits minimised.
    event->ignore();
    if (m_tray)
        hide();
    else
        showMinimized();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The hide is queued so that it runs after the state change has been handled and not in the
    // middle of it. Without a tray icon the window stays minimised, since nothing would be left to
    // bring it back with.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray)
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

// Saves the store that belongs to the visible tab. An empty file name means the user cancelled. An
// Error is logged and shown, and the window carries on.
void MainWindow::ExportHosts()
{
    if (ViewsTabActive()) {
        const QString name = Dialogs().SaveFileName(
            this, tr("Save Korva Views"), tr("Korva Views File (*.hvt)"), QStringLiteral("hvt"));
        if (name.isEmpty())
            return;
        try {
            korva::ExportViews(name);
        } catch (const Error& e) {
            WriteLog(QStringLiteral("fmHostContainer: ExportViewsExecute: Fail to save view list"),
                     e);
            Dialogs().Error(this, e.message());
        }
        return;
    }
    const QString name = Dialogs().SaveFileName(
        this, tr("Save Korva Hosts"), tr("Korva Hosts File (*.hst)"), QStringLiteral("hst"));
    if (name.isEmpty())
        return;
    try {
        // The namespace is needed here: the bare name would find this member function, which takes
        // no arguments.
        korva::ExportHosts(name);
    } catch (const Error& e) {
        WriteLog(QStringLiteral("fmHostContainer: ExportHostsExecute: Fail to save host list"), e);
        Dialogs().Error(this, e.message());
    }
}

// Loads a file into the store of the visible tab. Cancelling, or naming a file that does not
// exist, returns without a message.
void MainWindow::ImportHosts()
{
    if (ViewsTabActive()) {
        const QString name =
            Dialogs().OpenFileName(this, tr("Open Korva Views"), tr("Korva Views File (*.hvt)"));
        if (name.isEmpty() || !QFile::exists(name))
            return;
        try {
            korva::ImportViews(name);
        } catch (const Error& e) {
            WriteLog(QStringLiteral("fmHostContainer: ImportViewsExecute: Failto load view list"),
                     e);
            Dialogs().Error(this, e.message());
        }
        // Runs after a failed import as well, so the tree shows whatever the store holds by then.
        m_views->Rebuild();
        m_views->expandAll();
        return;
    }
    const QString name =
        Dialogs().OpenFileName(this, tr("Open Korva Hosts"), tr("Korva Hosts File (*.hst)"));
    if (name.isEmpty() || !QFile::exists(name))
        return;
    try {
        korva::ImportHosts(name);
    } catch (const Error& e) {
        WriteLog(QStringLiteral("fmHostContainer: ImportHostsExecute: Fail to load host list"), e);
        Dialogs().Error(this, e.message());
    }
    // As on the Views tab, the tree is brought in line even when the import failed. No expandAll
    // is needed, as new group nodes come expanded.
    m_hosts->Rebuild();
}

// Runs one tool on the focused host, or on the hosts that ToolTargets picks for the focused group.
// The index comes from a menu entry and is checked against the list as it is now.
void MainWindow::RunToolOnFocused(int toolIndex)
{
    const TKCommandToolList* tools = CommandToolList();
    // Tools run on hosts: the Views tab has none.
    if (ViewsTabActive() || !tools || toolIndex < 0 || toolIndex >= tools->Count())
        return;
    const auto* tool = static_cast<const TKCommandTool*>(tools->Items(toolIndex));
    const TKHostNode node = m_hosts->NodeOf(m_hosts->currentItem());
    if (!node.IsValid())
        return;
    TKOptionGeneral* general = GeneralOptions();
    // The stored option is the starting value. It stands for a single host, and for a group when
    // the question is switched off; otherwise the answer below replaces it.
    bool recursive = general && general->RecursiveToolForGroup;
    // Only a group has anything below it to ask about.
    if (!node.Host && general && !general->DoNotAskRecursiveTool) {
        bool doNotAsk = false;
        const QMessageBox::StandardButton answer =
            Dialogs().QuestionWithCheck(this, tr("Execute command recursively?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        tr("Do not ask again"), doNotAsk);
        // Cancel or closing the box ends here, before the check box is looked at, so a tick is
        // kept only together with Yes or No.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        if (doNotAsk != general->DoNotAskRecursiveTool) {
            general->DoNotAskRecursiveTool = doNotAsk;
            general->Changed(); // saved like any other option change
        }
        recursive = answer == QMessageBox::Yes;
    }
    // A cancelled prompt ends the run on every host; so does a failed start, which the next
    // host would only repeat.
    for (TKHostItem* host : ToolTargets(node, recursive)) {
        QString error;
        if (RunTool(*tool, host, &error))
            continue;
        // A cancelled prompt leaves the text empty and ends the run without a message.
        if (!error.isEmpty())
            Dialogs().Error(this, error);
        break;
    }
}

void MainWindow::showThemeMenu()
{
    QMenu menu;
    // name is captured by value because the entries run from exec, after the loop and its list of
    // names are gone. The choice is applied to the running program and not stored here.
    for (const QString& name : QStyleFactory::keys())
        menu.addAction(name, [name] { QApplication::setStyle(name); });
    menu.exec(m_hosts->mapToGlobal(QPoint(0, 0)));
}

void MainWindow::newHost()
{
    QTreeWidgetItem* node = m_hosts->currentItem();
    // A new host needs a group to go into, so nothing happens when a host or no node is current.
    if (!HostsTree::GroupOf(node))
        return;
    TKHostItem* host = HostWizard::NewHost(this, m_hosts->GroupPathOf(node));
    if (!host)
        return;
    // The tree must take in the new host before NodeFor can find a node for it.
    m_hosts->Rebuild();
    m_hosts->FocusNode(m_hosts->NodeFor(host));
}

void MainWindow::moveToGroup()
{
    if (ViewsTabActive()) {
        QTreeWidgetItem* node = m_views->currentItem();
        // A node without a parent is at the top level and has no group to be moved out of.
        if (!node || !node->parent())
            return;
        // path goes in as the present group, where the picker starts, and comes back as the chosen
        // one. A false result means the user cancelled, and nothing moves.
        QString path = m_views->GroupPathOf(node->parent());
        if (!GroupPickerDialog::BrowseViewGroup(this, path))
            return;
        const TKViewNode target = ResolveViewGroupPath(path, ViewRoot());
        // The path is resolved against the store, and nothing moves when it leads to no group.
        // MoveNode still has its own say on whether the move is allowed.
        if (target.Group)
            m_views->MoveNode(node, target.Group);
        return;
    }
    QTreeWidgetItem* node = m_hosts->currentItem();
    if (!node || !node->parent())
        return;
    // Same steps as for views, with the host tree, picker and root.
    QString path = m_hosts->GroupPathOf(node->parent());
    if (!GroupPickerDialog::BrowseHostGroup(this, path))
        return;
    const TKHostNode target = ResolveGroupPath(path, HostRoot());
    if (target.Group)
        m_hosts->MoveNode(node, target.Group);
}

void MainWindow::properties()
{
    if (ViewsTabActive()) {
        TKMultiViewItem* view = ViewsTree::ViewOf(m_views->currentItem());
        if (!view)
            return;
        // The wizard works on a copy, so cancelling leaves the stored view as it was. Only an
        // accepted edit is assigned back.
        TKMultiViewItem edited;
        edited.Assign(*view);
        if (!ViewWizard::Run(this, edited))
            return;
        view->Assign(edited);
        // The change reaches the views file and every view of the tree.
        if (ViewRoot()->OnChange)
            ViewRoot()->OnChange();
        m_views->FocusNode(m_views->NodeFor(view));
        return;
    }
    TKHostItem* host = HostsTree::HostOf(m_hosts->currentItem());
    // Unlike a view, the host is handed to its wizard directly, and false means there is nothing
    // to refresh.
    if (!host || !HostWizard::EditHost(this, *host))
        return;
    // Rebuild first brings the nodes in line with the edited host, then the focus returns to it.
    m_hosts->Rebuild();
    m_hosts->FocusNode(m_hosts->NodeFor(host));
}

// The wizard fills a local view that is added to the current group only when accepted; cancelling
// simply discards it.
void MainWindow::newView()
{
    TKMultiViewGroupItem* group = ViewsTree::GroupOf(m_views->currentItem());
    if (!group)
        return;
    TKMultiViewItem view;
    if (ViewWizard::Run(this, view))
        m_views->AddView(group, view);
}

void MainWindow::quickConnect()
{
    // A host used once: never stored.
    TKHostItem host;
    // Goes straight to the session without the search OpenHost makes, so no window that is already
    // open is brought forward instead.
    if (QuickConnectDialog::Run(this, host))
        Sessions().OpenConnection(host, false, true);
}

} // namespace korva
