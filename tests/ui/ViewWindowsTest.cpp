/*
 * Checks the views side of the console through real widgets: the Views tab and its commands, the
 * wizard and row editor, and the view window with its sessions, panels and drags. The tests share
 * the process-wide ViewRoot() and HostRoot() trees, which fillTrees() refills and cleanup()
 * empties. Modal dialogs are driven by callbacks that whenShown() queues ahead of the call that
 * opens them, while questions take their answers from the scripted dialogs. Hosts are either fake
 * agents with a scripted exchange or loopback addresses whose port refuses the connection.
 */
#include "FakeAgent.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utViewTree.h"
#include "sessions/HostMonitor.h"
#include "sessions/dmSessions.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/CpuChart.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/OpenWindowList.h"
#include "ui/hosts/ConnectingDialog.h"
#include "ui/hosts/GroupPickerDialog.h"
#include "ui/hosts/GroupPickerTree.h"
#include "ui/hosts/HostsTree.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/monitor/cpu/CpuPanel.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/views/ViewDisplayPage.h"
#include "ui/views/ViewPanel.h"
#include "ui/views/ViewRowDialog.h"
#include "ui/views/ViewRowStrip.h"
#include "ui/views/ViewRowsPage.h"
#include "ui/views/ViewWindow.h"
#include "ui/views/ViewWizard.h"
#include "ui/views/ViewsTree.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

// The user name and password are the ones the scripted agent in reconnects() expects in its auth
// line, so a change here has to be made there as well.
TKHostItem hostAt(const QString& name, quint16 port)
{
    TKHostItem host;
    host.Name = name;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = port;
    host.Username = QStringLiteral("admin");
    host.Password = QStringLiteral("secret");
    return host;
}

// The row owns the new panel. The host is copied first and its category mask then overwritten, so
// the panel shows exactly one category whatever the host had: bit 1 gives the mask 2. The mask has
// eight bits, so the bit must be 0 to 7.
TKViewItem* addPanel(TKViewItem* row, const TKHostItem& host, int bit)
{
    TKViewItem* panel = row->Items.Add();
    panel->Host = host;
    panel->Host.Options.Categories = uint8_t(1u << bit);
    return panel;
}

// A view whose rows hold the given numbers of panels, each the processors of a host nobody
// answers for (port 1 refuses at once).
void makeView(TKMultiViewItem& view, const QList<int>& rows)
{
    view.Name = QStringLiteral("Farm");
    int n = 0;
    for (int count : rows) {
        TKViewItem* row = view.Rows.Add();
        for (int i = 0; i < count; ++i) {
            ++n;
            TKViewItem* panel = addPanel(row, hostAt(QStringLiteral("h%1").arg(n), 1), hcCpu);
            panel->Host.Address = QStringLiteral("127.0.0.%1").arg(n);
        }
    }
}

// The console's views: Views (web), Spare (). And its hosts: Office (web, db).
void fillTrees()
{
    // The roots outlive a test, so both are emptied before they are filled. A window that is to
    // show this data has to be made afterwards.
    TKMultiViewGroupItem* root = ViewRoot();
    root->Groups.Clear();
    root->Views.Clear();
    TKMultiViewGroupItem* views = root->Groups.Add();
    views->Name = QStringLiteral("Views");
    TKMultiViewItem* web = views->Views.Add();
    web->Name = QStringLiteral("web");
    addPanel(web->Rows.Add(), hostAt(QStringLiteral("web"), 1), hcMemory);
    root->Groups.Add()->Name = QStringLiteral("Spare");

    TKHostGroupItem* hosts = HostRoot();
    hosts->Groups.Clear();
    hosts->Hosts.Clear();
    TKHostGroupItem* office = hosts->Groups.Add();
    office->Name = QStringLiteral("Office");
    *office->Hosts.Add() = hostAt(QStringLiteral("web"), 8801);
    *office->Hosts.Add() = hostAt(QStringLiteral("db"), 8802);
    // With an address of its own, db can be told from web in the lines of the row editor, which
    // name the address and not the host.
    office->Hosts.Items(1)->Address = QStringLiteral("127.0.0.2");
}

// The number in brackets comes from the node's data in role UserRole + 2 and is left out when it
// is 0. Children follow their parent, two blanks deeper per level, so a group Views holding web
// becomes "Views (1)" and "  web".
QStringList shape(QTreeWidgetItem* node, int depth = 0)
{
    const int count = node->data(0, Qt::UserRole + 2).toInt();
    QStringList lines{QString(depth * 2, u' ') + node->text(0) +
                      (count > 0 ? QStringLiteral(" (%1)").arg(count) : QString())};
    for (int i = 0; i < node->childCount(); ++i)
        lines.append(shape(node->child(i), depth + 1));
    return lines;
}

QStringList shape(const QTreeWidget* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        lines.append(shape(tree->topLevelItem(i)));
    return lines;
}

// Looks at every depth for the exact text and returns the first hit, or null when there is none.
// Names should be unique in the tree searched, else a later node of the same name is not reached.
QTreeWidgetItem* find(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Drives the next modal dialog once its event loop runs; whatever the driver leaves open is
// cancelled, so a failed check inside it never leaves the test waiting.
template <typename Dialog> void whenShown(std::function<void(Dialog*)> drive)
{
    // The callback waits for the event loop of the dialog that is about to open, so whenShown()
    // must be called before the statement that opens it. Called from inside a driver it works the
    // same way for a second dialog on top of the first.
    QTimer::singleShot(0, qApp, [drive] {
        // The driver may accept the dialog and thereby end it, so the pointer is a guarded one
        // that turns null when the dialog is deleted.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal.data());
        // The keys reach the window's shortcuts once it is active.
        if (dialog && QTest::qWaitForWindowActive(dialog))
            drive(dialog);
        else
            QTest::qFail("the expected dialog is not shown", __FILE__, __LINE__);
        if (auto* open = qobject_cast<QDialog*>(modal.data()); open && open->isVisible())
            open->reject();
    });
}

// In the row editor: focuses the host of that name and selects the categories.
void pick(ViewRowDialog* dialog, const QString& host, const QList<int>& bits)
{
    // The host is focused first because the focused node decides whether categories can be chosen.
    // The old selection is then cleared, since categories left from an earlier pick would be added
    // again.
    dialog->Hosts()->FocusNode(find(dialog->Hosts(), host));
    dialog->Categories()->clearSelection();
    for (int bit : bits)
        dialog->Categories()->item(bit)->setSelected(true);
}

QStringList lines(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The texts come in the order of the list, not in the order in which the lines were selected.
QStringList selectedLines(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return texts;
}

QList<int> rowCounts(const ViewWindow* window)
{
    QList<int> counts;
    for (int i = 0; i < window->RowCount(); ++i)
        counts.append(window->Row(i)->PanelCount());
    return counts;
}

// The commands become plain numbers, so a whole batch can be compared with an expected QList<int>,
// order included.
QList<int> codes(const TKClientCommandItems& batch)
{
    QList<int> list;
    for (const TKClientCommandItem& item : batch)
        list.append(int(item.Command));
    return list;
}

// Closes a view window for good, answering its question.
void closeForGood(ScriptedDialogsScope& dialogs, QPointer<ViewWindow>& window)
{
    // With the window already gone no question would come, and an answer queued here would be
    // taken by a later dialog.
    if (!window)
        return;
    // The answer goes to the end of the queue, so a test must have used up its own answers before
    // it calls this.
    dialogs->Buttons.push_back(QMessageBox::Yes);
    window->close();
    // The window may be deleted by the event loop after close() has returned, hence the wait. A
    // failure leaves this helper but not the test that called it.
    QTRY_VERIFY(window.isNull());
}

// The main window over the trees of fillTrees(), its Views tab in front.
struct ViewsTab {
    // Members are destroyed in reverse order, so the window goes while the temporary home and the
    // scripted dialogs still exist.
    TemporaryHome home;
    ScriptedDialogsScope dialogs;
    std::unique_ptr<MainWindow> window;
    ViewsTree* tree = nullptr;
    ViewsTab()
    {
        // Filled before the window is made, so its tree is built from this data and needs no
        // change notice.
        fillTrees();
        window.reset(NewForm<MainWindow>(false));
        tree = window->Views();
        window->Tabs()->setCurrentWidget(tree);
    }
};

} // namespace

class ViewWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // An interval of an hour keeps timed polls out of the tests. The value is static and has to be
    // in place before a window starts its sessions.
    void init() { ViewWindow::PollInterval = 3600 * 1000; }
    void cleanup()
    {
        // Runs after a failed test too, so neither the long interval nor the shared trees reach
        // the next one.
        ViewWindow::PollInterval = TKSession::kPollInterval;
        ViewRoot()->Groups.Clear();
        ViewRoot()->Views.Clear();
        HostRoot()->Groups.Clear();
        HostRoot()->Hosts.Clear();
    }

    // The Views tab shows the views tree; the commands follow the tab.
    void viewsTab()
    {
        TemporaryHome home;
        fillTrees();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        ViewsTree* tree = window->Views();
        QCOMPARE(shape(tree), (QStringList{"Views (1)", "  web", "Spare"}));
        auto action = [&](const char* name) { return window->Action(QString::fromLatin1(name)); };
        // Checked before the tab is changed, which shows that the window starts with the commands
        // of the Hosts tab.
        QVERIFY(!action("actHosts_NewView")->isVisible());
        window->Tabs()->setCurrentWidget(tree);
        QVERIFY(window->ViewsTabActive());
        QVERIFY(action("actHosts_NewView")->isVisible());
        QVERIFY(!action("actHosts_NewHost")->isVisible());
        QVERIFY(!action("actFile_QuickConnect")->isVisible());
        QCOMPARE(action("actFile_ExportHosts")->text(), QStringLiteral("Export Views"));
        QCOMPARE(action("actFile_ImportHosts")->text(), QStringLiteral("Import Views"));
        QVERIFY(!window->ToolsMenu()->isEnabled());
        QCOMPARE(window->StatusText(), QStringLiteral("Views"));
        // With a group focused a view can be created but nothing connected. With a view focused it
        // is the other way round, as a view does not hold views.
        QVERIFY(action("actHosts_NewView")->isEnabled());
        QVERIFY(!action("actHosts_Connect")->isEnabled());
        tree->FocusNode(find(tree, QStringLiteral("web")));
        QCOMPARE(window->StatusText(), QStringLiteral("web"));
        QVERIFY(!action("actHosts_NewView")->isEnabled());
        QVERIFY(action("actHosts_Connect")->isEnabled());
        QVERIFY(action("actHosts_Properties")->isEnabled());
        QVERIFY(action("actHosts_MoveToGroup")->isEnabled());
        // A change of the views elsewhere rebuilds the tree.
        ViewRoot()->Groups.Items(1)->Views.Add()->Name = QStringLiteral("db");
        // Called after the name is set, so the rebuilt tree shows db and not a blank line.
        ViewRoot()->Groups.Changed();
        QCOMPARE(shape(tree), (QStringList{"Views (1)", "  web", "Spare (1)", "  db"}));

        // Going back has to undo the change: the host commands return, the view commands
        // disappear, and the export text and the Tools menu are as before.
        window->Tabs()->setCurrentWidget(window->Hosts());
        QVERIFY(action("actHosts_NewHost")->isVisible());
        QVERIFY(!action("actHosts_NewView")->isVisible());
        QCOMPARE(action("actFile_ExportHosts")->text(), QStringLiteral("Export Hosts"));
        QVERIFY(window->ToolsMenu()->isEnabled());
    }

    void treeCommands_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer"); // the question's answer, 0: none asked
        // Empty means that no name is edited. A single blank is a real attempt to rename, and the
        // last row expects it to be turned down.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<QString>("focused");

        const QStringList before{"Views (1)", "  web", "Spare"};
        QTest::newRow("delete a view") << "web"
                                       << "actHosts_Delete" << int(QMessageBox::Yes) << ""
                                       << "question: Are you sure to delete [ web ] view?"
                                       << QStringList{"Views", "Spare"} << "Views";
        QTest::newRow("No keeps the view")
            << "web"
            << "actHosts_Delete" << int(QMessageBox::No) << ""
            << "question: Are you sure to delete [ web ] view?" << before << "web";
        // After the deletion the focus is expected on Views, the group that is left.
        QTest::newRow("delete a group") << "Spare"
                                        << "actHosts_Delete" << int(QMessageBox::Yes) << ""
                                        << "question: Are you sure to delete [ Spare ] group?"
                                        << QStringList{"Views (1)", "  web"} << "Views";
        // The empty question text means that no dialog may appear at all, not even one that is
        // answered with No.
        QTest::newRow("the first node stays") << "Views"
                                              << "actHosts_Delete" << 0 << ""
                                              << "" << before << "Views";
        // The new group is placed inside the focused one and becomes current. The bracketed number
        // counts it, so Spare turns into "Spare (1)" without holding a view.
        QTest::newRow("new group")
            << "Spare"
            << "actHosts_NewGroup" << 0 << ""
            << "" << QStringList{"Views (1)", "  web", "Spare (1)", "  New Group"} << "New Group";
        QTest::newRow("rename a view") << "web"
                                       << "actHosts_Rename" << 0 << "www"
                                       << "" << QStringList{"Views (1)", "  www", "Spare"} << "www";
        QTest::newRow("rename to blank keeps the name") << "web"
                                                        << "actHosts_Rename" << 0 << " "
                                                        << "" << before << "web";
    }
    void treeCommands()
    {
        QFETCH(QString, focus);
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(QString, asked);
        QFETCH(QStringList, shape);
        QFETCH(QString, focused);
        ViewsTab tab;
        tab.tree->FocusNode(find(tab.tree, focus));
        if (answer)
            tab.dialogs->Buttons = {QMessageBox::StandardButton(answer)};
        // Brings the commands in line with the node focused just before, so the one triggered next
        // is not still in the state of the earlier focus.
        tab.window->UpdateActions();
        tab.window->Action(action)->trigger();
        if (!typed.isEmpty()) {
            QVERIFY(tab.tree->IsEditing());
            // Setting the item's text stands in for typing into the editor; the tree sees the item
            // change and either takes the name over or puts the old one back.
            tab.tree->currentItem()->setText(0, typed);
        }
        QCOMPARE(tab.dialogs->Asked, asked.isEmpty() ? QStringList() : QStringList{asked});
        // The fetched list hides the function of the same name, so the function is called with its
        // global qualifier.
        QCOMPARE(::shape(tab.tree), shape);
        QCOMPARE(tab.tree->currentItem()->text(0), focused);
        // The model holds what the tree shows.
        QStringList names;
        // Walks the model in the order the tree shows it: the group, its subgroups, then its
        // views. One level of subgroups is enough for the shapes of these rows.
        for (int i = 0; i < ViewRoot()->Groups.Count(); ++i) {
            const TKMultiViewGroupItem* group = ViewRoot()->Groups.Items(i);
            names.append(group->Name);
            for (int j = 0; j < group->Groups.Count(); ++j)
                names.append(group->Groups.Items(j)->Name);
            for (int j = 0; j < group->Views.Count(); ++j)
                names.append(group->Views.Items(j)->Name);
        }
        // Takes the indent and the count off the expected lines, so "Views (1)" becomes "Views"
        // and "  web" becomes "web", which are the plain names the model holds.
        QStringList shown = shape;
        for (QString& line : shown)
            line = line.trimmed().section(QStringLiteral(" ("), 0, 0);
        QCOMPARE(names, shown);
    }

    void moveToGroupAndDrop()
    {
        ViewsTab tab;
        tab.tree->FocusNode(find(tab.tree, QStringLiteral("web")));
        // Queued before the command is triggered, because triggering it opens the picker and does
        // not return until that is closed. The picker has to start on the group the view is in
        // now.
        whenShown<GroupPickerDialog>([](GroupPickerDialog* picker) {
            QCOMPARE(picker->Tree()->FocusedPath(), QStringLiteral("\"Views\""));
            QVERIFY(picker->Tree()->SelectPath(QStringLiteral("\"Spare\"")));
            picker->OkButton()->click();
        });
        tab.window->Action(QStringLiteral("actHosts_MoveToGroup"))->trigger();
        QCOMPARE(shape(tab.tree), (QStringList{"Views", "Spare (1)", "  web"}));
        QCOMPARE(tab.tree->currentItem()->text(0), QStringLiteral("web"));
        QCOMPARE(ViewRoot()->Groups.Items(1)->Views.Items(0)->Name, QStringLiteral("web"));
        // A drop on the group the node is in, or a group on its own child, is refused.
        QVERIFY(!tab.tree->CanDrop(find(tab.tree, QStringLiteral("web")),
                                   find(tab.tree, QStringLiteral("Spare"))));
        // The view was moved to Spare above, so Views has become a permitted target for it again.
        QVERIFY(tab.tree->CanDrop(find(tab.tree, QStringLiteral("web")),
                                  find(tab.tree, QStringLiteral("Views"))));
        QVERIFY(!tab.tree->CanDrop(find(tab.tree, QStringLiteral("Spare")),
                                   find(tab.tree, QStringLiteral("web"))));
    }

    void dragNodeToGroup_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("onto");
        // The data then has the tree's own format but a content that names none of its nodes, so
        // the format alone must not be enough.
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QStringList>("after");
        const QStringList unchanged{"Views (1)", "  web", "Spare"};
        QTest::newRow("a view to another group")
            << "web"
            << "Spare" << false << QStringList{"Views", "Spare (1)", "  web"};
        QTest::newRow("a view onto its own group") << "web"
                                                   << "Views" << false << unchanged;
        QTest::newRow("a group onto a view") << "Spare"
                                             << "web" << false << unchanged;
        QTest::newRow("a drag from elsewhere") << "web"
                                               << "Spare" << true << unchanged;
    }
    void dragNodeToGroup()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, onto);
        QFETCH(bool, foreign);
        QFETCH(QStringList, after);
        ViewsTab tab;
        // The drag is aimed at positions of items, which are meaningful once the window is shown
        // and laid out.
        tab.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.window.get()));
        QWidget* port = tab.tree->viewport();
        // The tree starts the drag itself; this platform ends it at once, so the drag's data is
        // taken from it and carried to the target by hand.
        const QPoint from = tab.tree->visualItemRect(find(tab.tree, dragged)).center();
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        // The first move arms the drag, the next one beyond the drag distance starts it.
        const QPoint away = from + QPoint(0, 3 * QApplication::startDragDistance());
        for (const QPoint& to : {from + QPoint(0, 1), away}) {
            // The event is built by hand so that it reports the left button as held during the
            // move, which is what makes the move a pull.
            QMouseEvent pull(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(port, &pull);
        }
        // The finished drag is looked up as a child of the tree and its data copied before further
        // events are sent, since the drag object need not last.
        QDrag* drag = tab.tree->findChild<QDrag*>();
        QVERIFY(drag && drag->mimeData());
        QMimeData data;
        data.setData(ViewsTree::NodeMimeType,
                     foreign ? QByteArray("12345")
                             : drag->mimeData()->data(ViewsTree::NodeMimeType));
        QCOMPARE(tab.tree->DraggedNode(&data) != nullptr, !foreign);
        QTest::mouseRelease(port, Qt::LeftButton, {}, away);

        const QPoint at = tab.tree->visualItemRect(find(tab.tree, onto)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &enter);
        // Entering the tree asks just whether the data names one of its nodes. Whether the node
        // under the pointer is a fitting target is decided by the move event below, so a view held
        // over its own group is accepted here and refused there.
        QCOMPARE(enter.isAccepted(), !foreign);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        // The unchanged shape has three lines and begins with "Views (1)", which gives false.
        // After a move the first line is "Views", so the second half of the condition gives true
        // although there are still three lines.
        const bool moves = after.size() != 3 || after.front() != u"Views (1)";
        QCOMPARE(move.isAccepted(), moves);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even after a refused move, so the drop handler has to refuse by itself
        // and leave the tree as it was.
        QApplication::sendEvent(port, &drop);
        QCOMPARE(shape(tab.tree), after);
        if (moves) {
            QCOMPARE(tab.tree->currentItem()->text(0), dragged);
            QCOMPARE(ViewRoot()->Groups.Items(1)->Views.Items(0)->Name, dragged);
        }
    }

    void connectOpensTheViewWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Connect") << "connect";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "double click";
    }
    void connectOpensTheViewWindow()
    {
        QFETCH(QString, how);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        // A view without rows opens a window with no sessions, so the three ways to open it are
        // tested without an agent.
        ViewRoot()->Groups.Items(0)->Views.Items(0)->Rows.Clear(); // no connection needed
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->show();
        ViewsTree* tree = window->Views();
        window->Tabs()->setCurrentWidget(tree);
        QTreeWidgetItem* node = find(tree, QStringLiteral("web"));
        // Connect and Enter work on the focused node. The double click goes to the position of the
        // item instead.
        tree->FocusNode(node);
        if (how == u"connect") {
            window->Action(QStringLiteral("actHosts_Connect"))->trigger();
        } else if (how == u"enter") {
            QTest::keyClick(tree, Qt::Key_Return);
        } else {
            const QPoint at = tree->visualItemRect(node).center();
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(OpenWindowList::Instance().Count(), 1);
        QPointer<ViewWindow> view = qobject_cast<ViewWindow*>(OpenWindowList::Instance().Items(0));
        QVERIFY(view);
        QCOMPARE(view->windowTitle(),
                 QStringLiteral("web (0 Viewers of 0 Connection) - MultiView"));
        QVERIFY(view->isMaximized());
        // The window works on its own copy: deleting the view leaves it as it was.
        dialogs->Buttons = {QMessageBox::Yes};
        // Takes the Yes queued above. The view window stays open although its view is gone from
        // the tree, and its name is read from the window's own copy.
        window->Action(QStringLiteral("actHosts_Delete"))->trigger();
        QCOMPARE(ViewRoot()->Groups.Items(0)->Views.Count(), 0);
        QCOMPARE(view->View().Name, QStringLiteral("web"));
        closeForGood(dialogs, view);
    }

    // Properties edits the focused view; Create New View adds one to the focused group.
    void wizardFromTheTree()
    {
        ViewsTab tab;
        tab.tree->FocusNode(find(tab.tree, QStringLiteral("web")));
        whenShown<ViewWizard>([](ViewWizard* wizard) {
            auto* display = qobject_cast<ViewDisplayPage*>(wizard->CurrentPage());
            QVERIFY(display);
            QCOMPARE(display->NameEdit()->text(), QStringLiteral("web"));
            display->NameEdit()->setText(QStringLiteral("web farm"));
            // The first click leads from the name page to the rows page, the second one finishes
            // the wizard there.
            wizard->NextButton()->click();
            wizard->NextButton()->click();
        });
        tab.window->Action(QStringLiteral("actHosts_Properties"))->trigger();
        QCOMPARE(shape(tab.tree), (QStringList{"Views (1)", "  web farm", "Spare"}));
        // Changing the name must not cost the view its row, although the wizard hands back a whole
        // view.
        QCOMPARE(ViewRoot()->Groups.Items(0)->Views.Items(0)->Rows.Count(), 1);

        // The focused group receives the new view, so it has to be chosen before the command is
        // triggered.
        tab.tree->FocusNode(find(tab.tree, QStringLiteral("Spare")));
        whenShown<ViewWizard>([](ViewWizard* wizard) {
            auto* display = qobject_cast<ViewDisplayPage*>(wizard->CurrentPage());
            QVERIFY(display);
            QCOMPARE(display->NameEdit()->text(), QString());
            display->NameEdit()->setText(QStringLiteral("db"));
            wizard->NextButton()->click();
            auto* rows = qobject_cast<ViewRowsPage*>(wizard->CurrentPage());
            QVERIFY(rows);
            // Queued from inside the wizard's driver, ahead of the Add click that opens the row
            // editor. It runs in the editor's event loop while the click below has not returned
            // yet.
            whenShown<ViewRowDialog>([](ViewRowDialog* editor) {
                pick(editor, QStringLiteral("db"), {hcDisk});
                editor->AddButton()->click();
                editor->OkButton()->click();
            });
            rows->AddButton()->click();
            QCOMPARE(rows->RowList()->count(), 1);
            wizard->NextButton()->click();
        });
        tab.window->Action(QStringLiteral("actHosts_NewView"))->trigger();
        QCOMPARE(shape(tab.tree), (QStringList{"Views (1)", "  web farm", "Spare (1)", "  db"}));
        QCOMPARE(tab.tree->currentItem()->text(0), QStringLiteral("db"));
        const TKMultiViewItem* added = ViewRoot()->Groups.Items(1)->Views.Items(0);
        QCOMPARE(added->Rows.Count(), 1);
        QCOMPARE(added->Rows.Items(0)->Items.Items(0)->Host.Options.Categories,
                 uint8_t(1u << hcDisk));
        // This is the address of db in the hosts tree, which shows that the panel was given the
        // data of the host picked there.
        QCOMPARE(added->Rows.Items(0)->Items.Items(0)->Host.Address, QStringLiteral("127.0.0.2"));
    }

    void exportAndImport()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->Tabs()->setCurrentWidget(window->Views());
        const QString file = home.filePath(QStringLiteral("mine.hvt"));
        // Answers the file dialog. The answer is used up by the export, so the import further down
        // needs the same path queued once more.
        dialogs->Texts = {file};
        window->Action(QStringLiteral("actFile_ExportHosts"))->trigger();
        QVERIFY(QFile::exists(file));
        // Deleting the group also takes it out of its parent's list, but the tree is told by the
        // separate Changed() call.
        delete ViewRoot()->Groups.Items(1);
        ViewRoot()->Groups.Changed();
        QCOMPARE(shape(window->Views()), (QStringList{"Views (1)", "  web"}));
        dialogs->Texts = {file};
        window->Action(QStringLiteral("actFile_ImportHosts"))->trigger();
        QCOMPARE(dialogs->Asked,
                 (QStringList{"save: Save Korva Views | Korva Views File (*.hvt)",
                              "open: Open Korva Views | Korva Views File (*.hvt)"}));
        // The file holds both groups while one of them is still present. The import brings Spare
        // back and does not leave Views or web twice.
        QCOMPARE(shape(window->Views()), (QStringList{"Views (1)", "  web", "Spare"}));
        // The hosts are not touched.
        QCOMPARE(HostRoot()->Groups.Items(0)->Hosts.Count(), 2);
    }

    void wizardChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withRow");
        // The message that stops the wizard. Empty means that it must finish, so the expected
        // result of Run() is derived from this column.
        QTest::addColumn<QString>("refused");
        QTest::newRow("blank name") << "  " << true << "information: There is blank space";
        QTest::newRow("no rows") << "mine" << false << "information: Configure multiview rows";
        QTest::newRow("finished") << "mine" << true << "";
    }
    void wizardChecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, withRow);
        QFETCH(QString, refused);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        TKMultiViewItem view;
        bool shownTitle = false;
        whenShown<ViewWizard>([&](ViewWizard* wizard) {
            // Kept in a variable and checked after Run(), which also proves that the driver ran at
            // all: it stays false if no wizard appeared.
            shownTitle = wizard->windowTitle() == QStringLiteral("MultiView Wizard");
            auto* display = qobject_cast<ViewDisplayPage*>(wizard->CurrentPage());
            display->NameEdit()->setText(name);
            display->DescriptionEdit()->setText(QStringLiteral("all of it"));
            wizard->NextButton()->click();
            auto* rows = qobject_cast<ViewRowsPage*>(wizard->CurrentPage());
            // A blank name keeps the wizard on its first page, so there is no rows page to go on
            // with. The wizard is left open, whenShown() cancels it, and Run() returns false.
            if (!rows)
                return;
            QCOMPARE(wizard->NextButton()->text(), QStringLiteral("&Finish"));
            if (withRow) {
                whenShown<ViewRowDialog>([](ViewRowDialog* editor) {
                    pick(editor, QStringLiteral("web"), {hcCpu, hcMemory});
                    editor->AddButton()->click();
                    editor->OkButton()->click();
                });
                rows->AddButton()->click();
            }
            // Without a row this click brings the message and the wizard stays open, to be
            // cancelled by whenShown() as well.
            wizard->NextButton()->click();
        });
        const bool finished = ViewWizard::Run(nullptr, view);
        QVERIFY(shownTitle);
        QCOMPARE(finished, refused.isEmpty());
        QCOMPARE(dialogs->Asked, refused.isEmpty() ? QStringList() : QStringList{refused});
        if (finished) {
            QCOMPARE(view.Name, name);
            QCOMPARE(view.Description, QStringLiteral("all of it"));
            QCOMPARE(view.Rows.Count(), 1);
            QCOMPARE(view.Rows.Items(0)->Items.Count(), 2);
        } else {
            // A wizard that was not finished must not write into the caller's view, not even the
            // name and description typed on its first page.
            QVERIFY(view.IsEmpty());
        }
    }

    // The rows page of an existing view: lines, order, deletion; the result replaces the rows.
    void wizardRows()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        TKMultiViewItem view;
        view.Name = QStringLiteral("pair");
        const TKHostItem web = hostAt(QStringLiteral("web"), 8801);
        TKHostItem db = hostAt(QStringLiteral("db"), 8802);
        db.Address = QStringLiteral("127.0.0.2");
        addPanel(view.Rows.Add(), web, hcCpu);
        // A row with two panels is shown as one line, with the panels joined by a comma. A log
        // panel puts its path in front.
        TKViewItem* second = view.Rows.Add();
        addPanel(second, db, hcMemory);
        SetSysLogOfView(addPanel(second, db, hcSyslog)->Host, QStringLiteral("/var/log/a"));
        addPanel(view.Rows.Add(), db, hcDisk);
        // The Delete button is pressed twice below; the first question is refused and the second
        // one confirmed.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Yes};
        whenShown<ViewWizard>([](ViewWizard* wizard) {
            wizard->NextButton()->click();
            auto* rows = qobject_cast<ViewRowsPage*>(wizard->CurrentPage());
            QVERIFY(rows);
            QListWidget* list = rows->RowList();
            QCOMPARE(lines(list),
                     (QStringList{"Cpu of 127.0.0.1",
                                  "Memory of 127.0.0.2, /var/log/a Syslog of 127.0.0.2",
                                  "Disk of 127.0.0.2"}));
            // Filling the list from the view does not count as a change; the first move below
            // does.
            QVERIFY(!rows->IsModified());
            list->setCurrentRow(0);
            QVERIFY(!rows->UpButton()->isEnabled());
            rows->DownButton()->click();
            QCOMPARE(list->currentRow(), 1);
            QCOMPARE(list->item(1)->text(), QStringLiteral("Cpu of 127.0.0.1"));
            QVERIFY(rows->IsModified());
            list->setCurrentRow(2);
            QVERIFY(!rows->DownButton()->isEnabled());
            // After the first move the order is Memory with Syslog, Cpu, Disk. Moving the third
            // line up changes places with Cpu, which gives Memory with Syslog, Disk, Cpu.
            rows->UpButton()->click();
            QCOMPARE(lines(list),
                     (QStringList{"Memory of 127.0.0.2, /var/log/a Syslog of 127.0.0.2",
                                  "Disk of 127.0.0.2", "Cpu of 127.0.0.1"}));
            list->clearSelection();
            // The first and last lines are selected with a gap between them, so the deletion has
            // to cope with positions that shift. Disk, in the middle, must be what remains.
            list->item(0)->setSelected(true);
            list->item(2)->setSelected(true);
            rows->DeleteButton()->click(); // No
            QCOMPARE(list->count(), 3);
            rows->DeleteButton()->click(); // Yes
            QCOMPARE(lines(list), QStringList{"Disk of 127.0.0.2"});
            wizard->NextButton()->click();
        });
        QVERIFY(ViewWizard::Run(nullptr, view));
        QCOMPARE(dialogs->Asked, QStringList(2, "question: Are you sure to delete selected rows?"));
        QCOMPARE(view.Name, QStringLiteral("pair"));
        QCOMPARE(view.Rows.Count(), 1);
        // The caller's view has three rows before the wizard and one after it, so the result is
        // not added to the old rows.
        QCOMPARE(view.Rows.Items(0)->Items.Items(0)->Host.Options.Categories,
                 uint8_t(1u << hcDisk));
    }

    void rowEditorAdds_data()
    {
        // The part before the colon is the host's name, the part behind it positions in the
        // category list. "web:5,6" focuses web and selects the entries 5 and 6, Process and
        // Syslog.
        QTest::addColumn<QStringList>("adds");  // each: host and category bits
        QTest::addColumn<QStringList>("paths"); // the log paths asked for, in order
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("selected");

        QTest::newRow("two categories of a host")
            << QStringList{"web:1,2"} << QStringList()
            << QStringList{"Cpu of 127.0.0.1", "Memory of 127.0.0.1"}
            << QStringList{"Cpu of 127.0.0.1", "Memory of 127.0.0.1"};
        // A panel that exists already is selected and not added twice, so there are still two
        // lines and the selection shrinks to Cpu.
        QTest::newRow("the same again selects the panel")
            << QStringList{"web:1,2", "web:1"} << QStringList()
            << QStringList{"Cpu of 127.0.0.1", "Memory of 127.0.0.1"}
            << QStringList{"Cpu of 127.0.0.1"};
        QTest::newRow("another host's same category")
            << QStringList{"web:1", "db:1"} << QStringList()
            << QStringList{"Cpu of 127.0.0.1", "Cpu of 127.0.0.2"}
            << QStringList{"Cpu of 127.0.0.2"};
        QTest::newRow("two logs of a host")
            << QStringList{"web:6", "web:6"} << QStringList{"/var/log/a", "/var/log/b"}
            << QStringList{"/var/log/a Syslog of 127.0.0.1", "/var/log/b Syslog of 127.0.0.1"}
            << QStringList{"/var/log/b Syslog of 127.0.0.1"};
        // The second path differs from the first by blanks around it. It is compared after
        // trimming, so it finds the panel made before.
        QTest::newRow("the same log again")
            << QStringList{"web:6", "web:6"} << QStringList{"/var/log/a", " /var/log/a "}
            << QStringList{"/var/log/a Syslog of 127.0.0.1"}
            << QStringList{"/var/log/a Syslog of 127.0.0.1"};
        QTest::newRow("a blank path skips the log")
            << QStringList{"web:5,6"} << QStringList{"  "} << QStringList{"Process of 127.0.0.1"}
            << QStringList{"Process of 127.0.0.1"};
        // A null string stands for a cancelled input dialog, the blanks in the row above for one
        // that was confirmed empty. Both leave the log out, while the other categories picked with
        // it are still added.
        QTest::newRow("a cancelled path skips the log")
            << QStringList{"web:6"} << QStringList{QString()} << QStringList() << QStringList();
    }
    void rowEditorAdds()
    {
        QFETCH(QStringList, adds);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, selected);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        dialogs->Texts = std::deque<QString>(paths.begin(), paths.end());
        // The editor is made but not run as a modal dialog, so the test can work on it directly
        // without a queued driver.
        std::unique_ptr<ViewRowDialog> editor(NewForm<ViewRowDialog>(nullptr));
        QCOMPARE(editor->windowTitle(), QStringLiteral("MultiView Config"));
        QCOMPARE(editor->Categories()->count(), 7);
        // Only a host offers its categories.
        editor->Hosts()->FocusNode(find(editor->Hosts(), QStringLiteral("Office")));
        QVERIFY(!editor->Categories()->isEnabled());
        QVERIFY(!editor->AddButton()->isEnabled());
        for (const QString& add : adds) {
            QList<int> bits;
            // For "web:5,6" section() gives "5,6", and split() makes the numbers 5 and 6 of it.
            for (const QString& bit : add.section(u':', 1).split(u','))
                bits.append(bit.toInt());
            pick(editor.get(), add.section(u':', 0, 0), bits);
            QVERIFY(editor->AddButton()->isEnabled());
            editor->AddButton()->click();
        }
        QCOMPARE(::lines(editor->Panels()), lines);
        QCOMPARE(selectedLines(editor->Panels()), selected);
        // One question for each prepared path: a question too many or a path left unused would
        // both show here.
        QCOMPARE(dialogs->Asked.size(), paths.size());
        for (const QString& asked : std::as_const(dialogs->Asked))
            QCOMPARE(asked,
                     QStringLiteral("input: Input SysLog | Log Path: (e.g. /var/log/messages)"));
        // A log's path is the panel's, and kept with the host of the tree.
        for (int i = 0; i < editor->Row().Items.Count(); ++i) {
            // Panels and lines are in the same order, so the index of a panel also finds its line.
            const TKHostItem& host = editor->Row().Items.Items(i)->Host;
            if (host.Options.Has(hcSyslog)) {
                QVERIFY(lines[i].startsWith(GetSysLogOfView(host) + u' '));
                // The host in the tree remembers the path entered last. With two logs that is
                // /var/log/b, while the first panel keeps /var/log/a of its own.
                QCOMPARE(GetSysLogOfView(*HostRoot()->Groups.Items(0)->Hosts.Items(0)),
                         paths.last().trimmed());
            }
        }
    }

    void rowEditorDeletesAndChecks()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        TKViewItem row;
        addPanel(&row, hostAt(QStringLiteral("web"), 8801), hcCpu);
        addPanel(&row, hostAt(QStringLiteral("web"), 8801), hcDisk);
        // Used by the two Delete clicks: No must leave both panels in place, Yes removes them.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Yes};
        whenShown<ViewRowDialog>([&](ViewRowDialog* editor) {
            QCOMPARE(lines(editor->Panels()),
                     (QStringList{"Cpu of 127.0.0.1", "Disk of 127.0.0.1"}));
            editor->Panels()->selectAll();
            editor->DeleteButton()->click();
            QCOMPARE(editor->Panels()->count(), 2);
            editor->DeleteButton()->click();
            QCOMPARE(editor->Panels()->count(), 0);
            // With no panel left, OK brings a message and the editor stays open, so the test can
            // add a panel and try again.
            editor->OkButton()->click();
            QVERIFY(editor->isVisible());
            pick(editor, QStringLiteral("db"), {hcNetwork});
            // Enter in the categories adds, as a double click does.
            editor->Categories()->setFocus();
            QTest::keyClick(editor->Categories(), Qt::Key_Return);
            QCOMPARE(lines(editor->Panels()), QStringList{"Network of 127.0.0.2"});
            editor->OkButton()->click();
        });
        QVERIFY(ViewRowDialog::Run(nullptr, row));
        QCOMPARE(dialogs->Asked, (QStringList{"question: Are you sure to delete selected view?",
                                              "question: Are you sure to delete selected view?",
                                              "information: Configure multiview rows"}));
        // Both old panels are gone from the caller's row and the one added for db has taken their
        // place.
        QCOMPARE(row.Items.Count(), 1);
        QCOMPARE(row.Items.Items(0)->Host.Address, QStringLiteral("127.0.0.2"));
    }

    // Two rows holding panels of one host: one connection for it, polling what both show.
    void viewWindowOverTwoHosts()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        FakeAgent first;
        first.login();
        // In the replies a dash behind the code means that more lines follow, and a blank marks
        // the last one. The line "200--1" is therefore a continued line whose first field is -1.
        first.expect("cstatp").lines(
            {"200-cpu", "200--1\t10.0\t0.0\t5.0\t85.0", "200 0\t10.0\t0.0\t5.0\t85.0"});
        first.expect("dinfo").lines(
            {"200-parts",
             "200 "
             "/dev/sda1\t/\text4\t8\t1\t1000\t4096\t250\t200\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"});
        first.start();
        FakeAgent second;
        second.login();
        second.expect("minfo").lines(
            {"200-mem",
             QByteArray("200 4000000\t200000\t200000\t3200000") + QByteArray("\t0").repeated(18)});
        // The two logs are expected in the order of their panels: first the path set for one
        // panel, then the path used for the panel without one.
        second.expect("syslog /var/log/auth.log")
            .lines({"200-log", "200-Jan  5 10:15:02 db sshd[9]: accepted", "200 end"});
        second.expect("syslog /var/log/messages")
            .lines({"200-log", "200-Jan  5 10:15:03 db cron[1]: ran", "200 end"});
        second.start();

        TKMultiViewItem view;
        view.Name = QStringLiteral("Pair");
        const TKHostItem web = hostAt(QStringLiteral("web"), first.port());
        const TKHostItem db = hostAt(QStringLiteral("db"), second.port());
        TKViewItem* top = view.Rows.Add();
        addPanel(top, web, hcCpu);
        addPanel(top, db, hcMemory);
        TKViewItem* bottom = view.Rows.Add();
        addPanel(bottom, web, hcDisk);
        SetSysLogOfView(addPanel(bottom, db, hcSyslog)->Host, QStringLiteral("/var/log/auth.log"));
        addPanel(bottom, db, hcSyslog); // no path of its own: the system's main log

        QPointer<ViewWindow> window = OpenViewWindow(view);
        // Five panels make five viewers, but they name just two hosts, so there are two
        // connections.
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Pair (5 Viewers of 2 Connection) - MultiView"));
        QCOMPARE(window->Sessions().Count(), 2);
        TKSession* webSession = window->Sessions().Session(0);
        QCOMPARE(webSession->PanelCount(), 2);
        // The session asks for the union of what its panels show. Cpu and Disk stand in different
        // rows, yet both bits are set in the one mask.
        QCOMPARE(webSession->Notifier().Provider()->Host().Options.Categories,
                 uint8_t((1u << hcCpu) | (1u << hcDisk)));
        // Both commands travel in one batch, in the order the first fake agent expects them.
        QCOMPARE(codes(webSession->PollBatch()),
                 (QList<int>{int(TKClientCommand::CpuStatP), int(TKClientCommand::PartitionInfo)}));
        // The panels are listed row by row: 0 and 1 are the upper row, 2 to 4 the lower one.
        const QList<ViewPanel*> panels = window->Panels();
        QCOMPARE(panels.size(), 5);
        QCOMPARE(panels[0]->Caption(), QStringLiteral("Cpu of admin@127.0.0.1"));
        QVERIFY(qobject_cast<CpuStatsView*>(panels[0]->Viewer()));
        QVERIFY(qobject_cast<MemoryStatsView*>(panels[1]->Viewer()));
        QVERIFY(qobject_cast<PartitionsView*>(panels[2]->Viewer()));
        QCOMPARE(panels[1]->Session(), window->Sessions().Session(1));
        // Maximized, each row its share of the height.
        QVERIFY(window->isMaximized());
        // A height that cannot be halved evenly leaves one row a pixel taller, hence the
        // tolerance.
        QVERIFY(qAbs(window->Row(0)->height() - window->Row(1)->height()) <= 1);
        QVERIFY(window->Row(0)->height() > 100);
        // The polls reach the viewers of each panel.
        auto* cpu = static_cast<CpuStatsView*>(panels[0]->Viewer());
        QTRY_COMPARE(cpu->Panels().size(), 1);
        QStringList logs;
        // Skips the first three panels and takes the two logs. The wait on each one lets its reply
        // arrive before its text is read.
        for (ViewPanel* panel : panels.mid(3)) {
            auto* log = qobject_cast<SysLogView*>(panel->Viewer());
            QVERIFY(log);
            logs.append(log->Path());
            QTRY_VERIFY(!log->ResumeText().isEmpty());
            logs.append(QString::fromLatin1(log->ResumeText()));
        }
        QCOMPARE(logs, (QStringList{"/var/log/auth.log", "Jan  5 10:15:02 db sshd[9]: accepted",
                                    "/var/log/messages", "Jan  5 10:15:03 db cron[1]: ran"}));
        // Waits until both sessions run their poll timer, so the window is closed between two
        // polls and not in the middle of an exchange.
        QTRY_VERIFY(webSession->PollTimerActive());
        QTRY_VERIFY(window->Sessions().Session(1)->PollTimerActive());
        closeForGood(dialogs, window);
        // The limit given to waitDone() is short because QTRY_VERIFY repeats the call and lets
        // events run in between, which the closing connections may need.
        QTRY_VERIFY(first.waitDone(10));
        QTRY_VERIFY(second.waitDone(10));
        QCOMPARE(first.failures(), QStringList());
        QCOMPARE(second.failures(), QStringList());
    }

    // A session whose agent went away connects again; its panels say so meanwhile, and the
    // viewers follow the new connection.
    void reconnects()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        FakeAgent agent;
        agent.login();
        const QList<QByteArray> cpu{"200-cpu", "200--1\t10.0\t0.0\t5.0\t85.0",
                                    "200 0\t10.0\t0.0\t5.0\t85.0"};
        agent.expect("cstatp").lines(cpu);
        // The agent drops the connection after one answered poll. The client does not look for
        // this by itself here; the second poll below runs into it.
        agent.hangUp();
        // The second connection, with its login spelled out, must repeat the same greeting and
        // authentication before the agent answers another poll.
        agent.accept()
            .line("korva-agent 1.0 test")
            .expect("auth admin secret")
            .line("200 Login OK")
            .expect("view")
            .line("200 view");
        agent.expect("cstatp").lines(cpu);
        agent.stall();
        agent.start();
        // With an hour until the first retry, the session stays disconnected until the test asks
        // for the new connection, so the caption can be checked in between. The timings are shared
        // defaults and are set before the window opens.
        HostMonitor::DefaultTimings.FirstRetryMs = HostMonitor::DefaultTimings.MaxRetryMs =
            3600 * 1000;
        // The guard restores the defaults on every way out, including a failed check, which
        // returns from the function early.
        const auto restore = qScopeGuard([] { HostMonitor::DefaultTimings = TKMonitorTimings(); });
        TKMultiViewItem view;
        view.Name = QStringLiteral("One");
        addPanel(view.Rows.Add(), hostAt(QStringLiteral("web"), agent.port()), hcCpu);
        QPointer<ViewWindow> window = OpenViewWindow(view);
        ViewPanel* panel = window->Panels().first();
        auto* stats = qobject_cast<CpuStatsView*>(panel->Viewer());
        TKSession* session = window->Sessions().Session(0);
        QTRY_COMPARE(stats->Panels().size(), 1);
        QTRY_VERIFY(session->PollTimerActive());
        // One answered poll has put one point into the chart. This is the number the second
        // connection has to build on.
        QCOMPARE(stats->Panels()[0]->HistoryChart()->Series(0)->Count(), 1);

        session->Poll(); // finds the connection gone
        QTRY_COMPARE(panel->Caption(), QStringLiteral("Disconnected Cpu of admin@127.0.0.1"));
        session->Monitor().Reconnect();
        // Two points mean that the chart of the first connection went on after the reconnect. A
        // viewer made anew would start again with one.
        QTRY_COMPARE(stats->Panels()[0]->HistoryChart()->Series(0)->Count(), 2);
        QCOMPARE(panel->Caption(), QStringLiteral("Cpu of admin@127.0.0.1"));
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(agent.failures(), QStringList());
        closeForGood(dialogs, window);
    }

    // A host that cannot be reached is said once, as the console says it.
    void connectFailureIsShown()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        ConnectingDialog::Install();
        // The dialog's hooks are set on the shared Sessions() object. They are taken out again on
        // leaving, or later tests would get its error and connecting dialogs.
        const auto restore = qScopeGuard([] {
            Sessions().ShowError = nullptr;
            Sessions().ShowConnecting = nullptr;
            Sessions().Factory().TrustCertificate = nullptr;
        });
        TKMultiViewItem view;
        // A single panel on port 1 means a single failing connection, so the list of dialogs must
        // hold exactly one entry.
        makeView(view, {1});
        QPointer<ViewWindow> window = OpenViewWindow(view);
        QTRY_COMPARE(dialogs->Asked, QStringList{"error: admin@127.0.0.1 connect failed"});
        QVERIFY(window->isVisible());
        closeForGood(dialogs, window);
    }

    void panelsShareTheClientArea()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        TKMultiViewItem view;
        makeView(view, {3, 1});
        QPointer<ViewWindow> window = NewForm<ViewWindow>();
        // Built by hand and not with OpenViewWindow(), which shows the window maximized; this test
        // needs sizes it can set.
        window->Build(view);
        window->resize(900, 600);
        window->show();
        QTRY_COMPARE(window->centralWidget()->width(), 900);
        // Three panels share 900 pixels, 300 for each. The single panel of the second row gets the
        // whole 900.
        QTRY_COMPARE(window->Row(0)->Panel(0)->width(), 300);
        for (ViewPanel* panel : window->Panels().mid(0, 3))
            QCOMPARE(panel->width(), 300);
        QCOMPARE(window->Row(1)->Panel(0)->width(), 900);
        // The rows share the height; the user may move the line between them.
        QSplitter* rows = window->RowSplitter();
        const int client = window->centralWidget()->height();
        const int first = window->Row(0)->height();
        // Both rows and the handle between them must fill the height exactly, without a gap or an
        // overlap.
        QCOMPARE(first + rows->handleWidth() + window->Row(1)->height(), client);
        QVERIFY(qAbs(first - window->Row(1)->height()) <= 1);
        // A resize shares the new width the same way; the last row takes the new height.
        window->resize(1200, 800);
        // The new width of 1200 is again split in three, 400 each. The window is 200 pixels
        // higher, and so is its client area.
        QTRY_COMPARE(window->Row(0)->Panel(2)->width(), 400);
        QTRY_COMPARE(window->centralWidget()->height(), client + 200);
        // The first row keeps its height, so the 200 pixels go to the second one.
        QCOMPARE(window->Row(0)->height(), first);
        QCOMPARE(window->Row(1)->height(), client + 200 - first - rows->handleWidth());
        closeForGood(dialogs, window);
    }

    void dragBetweenRows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<int>>("after");
        // Every row except the target needs at least two panels for a move. Here row 0 has two and
        // row 1, which has one, is the target, so the move is allowed.
        QTest::newRow("to a row of one") << QList<int>{2, 1} << 0 << 1 << true << QList<int>{1, 2};
        QTest::newRow("the last of a row stays")
            << QList<int>{2, 1} << 1 << 0 << false << QList<int>{2, 1};
        // Rows 0 and 1 would allow the move, but row 2, which takes no part in it, holds a single
        // panel and blocks it.
        QTest::newRow("every other row needs two")
            << QList<int>{2, 2, 1} << 0 << 1 << false << QList<int>{2, 2, 1};
        // One panel goes from row 1 to row 0, so 2 and 2 become 3 and 1.
        QTest::newRow("between rows of two")
            << QList<int>{2, 2} << 1 << 0 << true << QList<int>{3, 1};
    }
    void dragBetweenRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, fromRow);
        QFETCH(int, toRow);
        QFETCH(bool, accepted);
        QFETCH(QList<int>, after);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        TKMultiViewItem view;
        makeView(view, rows);
        QPointer<ViewWindow> window = NewForm<ViewWindow>();
        window->Build(view);
        window->resize(900, 600);
        window->show();
        ViewPanel* dragged = window->Row(fromRow)->Panel(0);
        ViewRowStrip* target = window->Row(toRow);
        // Pulling the caption starts the drag; this platform ends it at once, so its data is
        // carried to the target by hand.
        QLabel* caption = dragged->CaptionBar();
        const QPoint grip(5, caption->height() / 2);
        QTest::mousePress(caption, Qt::LeftButton, {}, grip);
        const QPoint away = grip + QPoint(3 * QApplication::startDragDistance(), 0);
        // As in the tree test, the move has to report the held button, and it goes further than
        // the drag distance so that the pull counts as a drag.
        QMouseEvent pull(QEvent::MouseMove, away, caption->mapToGlobal(away), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &pull);
        QDrag* drag = dragged->findChild<QDrag*>();
        QVERIFY(drag && drag->mimeData());
        QMimeData data;
        // Takes the panel's identification from the real drag, so the test does not need to know
        // how it is written.
        data.setData(ViewPanel::MimeType, drag->mimeData()->data(ViewPanel::MimeType));
        // Two pixels from the right edge. The position of the pointer decides the place in the
        // row, and here that is the last one.
        const QPoint at(target->width() - 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Unlike the tree, the row decides as soon as the drag enters, because the numbers of
        // panels are known by then.
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Also sent when entering was refused: the counts below must then be the same as at the
        // start.
        QApplication::sendEvent(target, &drop);
        QCOMPARE(rowCounts(window), after);
        if (accepted) {
            // Dropped at the right end: the panel is the row's last, and keeps its viewer.
            QCOMPARE(target->Panel(target->PanelCount() - 1), dragged);
            // The panel itself moves to the new parent and is not made again, so its viewer is
            // still there and visible.
            QCOMPARE(dragged->parentWidget(), target);
            QVERIFY(dragged->Viewer()->isVisibleTo(window));
        }
        // Something that is no panel of this window is never taken.
        QMimeData foreign;
        foreign.setData(ViewPanel::MimeType, QByteArray("12345"));
        QDragEnterEvent stranger(at, Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &stranger);
        QVERIFY(!stranger.isAccepted());
        closeForGood(dialogs, window);
    }

    void closeAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }
    void closeAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        TKMultiViewItem view;
        makeView(view, {1, 1});
        // Providers of windows closed by earlier tests may still be on their way out. Waiting for
        // an empty list makes the count of 2 below belong to this window alone.
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        QPointer<ViewWindow> window = OpenViewWindow(view);
        const int providers = int(Sessions().Factory().Providers().size());
        QCOMPARE(providers, 2);
        dialogs->Buttons = {QMessageBox::StandardButton(answer)};
        // close() returns false when the window refuses to close, so the answer can be checked
        // without waiting.
        QCOMPARE(window->close(), closes);
        QCOMPARE(dialogs->Asked, QStringList{"question: Are you sure to close multiview?"});
        if (closes) {
            QTRY_VERIFY(window.isNull());
            QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
            return;
        }
        // After a refusal nothing may have been taken down yet: the window, both sessions, both
        // providers and the attachment of the first session have to be as before the question.
        QVERIFY(window->isVisible());
        QCOMPARE(window->Sessions().Count(), 2);
        QCOMPARE(int(Sessions().Factory().Providers().size()), 2);
        QVERIFY(window->Sessions().Session(0)->Notifier().IsAttached());
        closeForGood(dialogs, window);
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
    }

    // View windows are listed, counted, minimized and closed with the monitor windows.
    void multipleInstanceWindows()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        fillTrees();
        std::unique_ptr<MainWindow> main(NewForm<MainWindow>(false));
        TKMultiViewItem view;
        // Views without rows open no connection, so two windows can be listed and closed without
        // agents.
        view.Name = QStringLiteral("Empty");
        QPointer<ViewWindow> first = OpenViewWindow(view);
        view.Name = QStringLiteral("Other");
        QPointer<ViewWindow> second = OpenViewWindow(view);
        main->UpdateActions();
        QVERIFY(main->Action(QStringLiteral("actFile_CloseAll"))->isEnabled());
        // The signal is sent by hand so that the menu brings its entries up to date. Opening the
        // menu itself would need someone to close it again.
        emit main->WindowMenu()->aboutToShow();
        QStringList entries;
        for (QAction* action : main->WindowMenu()->actions())
            if (!action->isSeparator())
                entries.append(action->text());
        QCOMPARE(entries,
                 (QStringList{"Minimize All", "Empty (0 Viewers of 0 Connection) - MultiView",
                              "Other (0 Viewers of 0 Connection) - MultiView"}));
        // The two windows are counted as connections here although neither has a session.
        QCOMPARE(main->TrayLeftMenu()->actions().first()->text(), QStringLiteral("2 Connections"));
        main->Action(QStringLiteral("actWindow_MinimizeAll"))->trigger();
        QVERIFY(first->isMinimized());
        QVERIFY(second->isMinimized());
        // The answers go to the windows in the order they were opened: Yes closes the first one,
        // and No keeps the second one, which is then the one left in the list.
        dialogs->Buttons = {QMessageBox::Yes, QMessageBox::No};
        main->Action(QStringLiteral("actFile_CloseAll"))->trigger();
        QTRY_VERIFY(first.isNull());
        QVERIFY(second);
        QCOMPARE(OpenWindowList::Instance().Count(), 1);
        closeForGood(dialogs, second);
        // The state of the commands is brought up to date by this call, after the last window has
        // left the list.
        main->UpdateActions();
        QVERIFY(!main->Action(QStringLiteral("actFile_CloseAll"))->isEnabled());
    }
};

// As the class stands in a .cpp file, its meta-object code, with the table of test functions that
// QTest goes through, comes in with the .moc include below.
KORVA_TEST_CLASS(ViewWindowsTest)
#include "ViewWindowsTest.moc"
