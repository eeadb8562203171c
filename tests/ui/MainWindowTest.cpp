/*
 * Exercises the console's main window, its hosts tree and its dialogs by changing the shared model
 * or triggering actions, then reading back widgets, stores, scripted dialog logs and files left by
 * small shell scripts. The host root, tool list, options, sessions and monitor timings are shared
 * by the whole process. A test therefore makes its temporary home first, refills the hosts it
 * needs, queues the dialog answers and then creates the window. Tests that alter timings, options,
 * openers or add tools put these back before they end. Effects that arrive through the event loop
 * or another process are awaited with the QTRY macros instead of being read once.
 */
#include "HttpServer.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/KSettings.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Folders.h"
#include "sessions/dmSessions.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/UrlOpener.h"
#include "ui/hosts/HostsTree.h"
#include "ui/mainwindow/AboutDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/options/GeneralOptionsPage.h"
#include "ui/options/OptionsDialog.h"
#include "ui/tools/ToolPropertiesDialog.h"
#include "ui/tools/ToolsDialog.h"
#include "update/utUpdateChecker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <utility>

using namespace korva;
using namespace korva::test;

namespace {

// The fixed values are relied on elsewhere: "admin" is what $USER expands to in
// toolAsksForItsParameters, and the "NAME server" description is what the status text shows for a
// focused host.
TKHostItem* addHost(TKHostGroupItem* group, const QString& name, const QString& address)
{
    TKHostItem* host = group->Hosts.Add();
    host->Name = name;
    host->Address = address;
    host->Username = QStringLiteral("admin");
    host->Description = name + QStringLiteral(" server");
    // Announced after the fields are set, so a tree bound to the model picks up the finished host.
    // treeFromTheModel adds "router" under an open window and finds it in the tree without asking
    // for a rebuild.
    host->Changed();
    return host;
}

// Hosts: Office (web, db, Lab (printer)), Home (nas).
void fillHosts()
{
    TKHostGroupItem* root = HostRoot();
    // The root outlives a test, so both its lists are emptied first. Otherwise the exact tree
    // shapes and the positions used below would depend on which test ran before.
    root->Groups.Clear();
    root->Hosts.Clear();
    TKHostGroupItem* office = root->Groups.Add();
    office->Name = QStringLiteral("Office");
    // Tests reach these entries by position, so the order of the calls matters: group 0 is Office
    // and group 1 is Home, Lab is group 0 of Office, and within Office web is host 0 and db is
    // host 1.
    TKHostGroupItem* lab = office->Groups.Add();
    lab->Name = QStringLiteral("Lab");
    addHost(lab, QStringLiteral("printer"), QStringLiteral("10.0.0.9"));
    addHost(office, QStringLiteral("web"), QStringLiteral("10.0.0.1"));
    addHost(office, QStringLiteral("db"), QStringLiteral("10.0.0.2"));
    TKHostGroupItem* home = root->Groups.Add();
    home->Name = QStringLiteral("Home");
    addHost(home, QStringLiteral("nas"), QStringLiteral("192.168.1.5"));
}

// Turns a node and what is below it into text lines, indented by two spaces a level, so that a
// whole tree can be compared in one step. The number in brackets comes from the item's data and is
// left out when it is 0. It counts direct children, groups and hosts alike: Home with New Group1,
// Lab and nas gives "Home (3)", although printer sits below Lab.
QStringList shape(QTreeWidgetItem* node, int depth = 0)
{
    QStringList lines;
    lines.append(QString(depth * 2, u' ') + node->text(0) +
                 (node->data(0, Qt::UserRole + 2).toInt() > 0
                      ? QStringLiteral(" (%1)").arg(node->data(0, Qt::UserRole + 2).toInt())
                      : QString()));
    for (int i = 0; i < node->childCount(); ++i)
        lines.append(shape(node->child(i), depth + 1));
    return lines;
}

// Joins the lines of the top-level nodes from top to bottom, each starting at depth 0. A tree
// without nodes gives an empty list.
QStringList shape(const HostsTree* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        lines.append(shape(tree->topLevelItem(i)));
    return lines;
}

// Keeps the order of the batch, since the place of a command in it is what a test looks at: Uptime
// has to come first in a poll.
QList<int> codes(const TKClientCommandItems& batch)
{
    QList<int> list;
    for (const TKClientCommandItem& item : batch)
        list.append(int(item.Command));
    return list;
}

// Looks through the whole tree for a node with exactly this label, without the count that shape()
// adds: "Office", not "Office (3)". The first match wins, so a test must keep the names it looks
// up unique. The result is null when nothing matches, and callers pass it on unchecked.
QTreeWidgetItem* find(HostsTree* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Sets an environment variable for as long as it lives.
class EnvironmentScope {
public:
    // The name is kept as a pointer and not copied, so it has to outlive the scope; the callers
    // pass string literals.
    EnvironmentScope(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        // The old value has already been taken by the initializers above, which run before this
        // line overwrites it.
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentScope()
    {
        // qgetenv gives an empty array both for an empty variable and for one that is not set. The
        // flag tells the two apart, so a variable that did not exist is removed again instead of
        // being left behind empty.
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

// A program that writes the arguments it was given, a line each, to its own path + ".out".
bool writeArgumentsProgram(const QString& path)
{
    // The script appends, so a second run adds its lines after those of the first. With no
    // arguments printf still writes one line end, which leaves a trace even of a run that was
    // given nothing.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.out\"\n") < 0)
        return false;
    // Closing puts the buffered text on disk and ends the write access before the script may be
    // started; Linux refuses to execute a file that is still open for writing.
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList writtenArguments(const QString& program)
{
    QFile file(program + QStringLiteral(".out"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast(); // after the last line's end
    return lines;
}

// The tool list as a fresh home folder gives it.
void freshToolList()
{
    CommandToolList()->Modified = false; // nothing of an earlier test is saved
    FinalizeCmdToolPolicy();
    // Called for its effect: the list is made again here, after the old one was finalized, and so
    // under the home folder and environment the calling test has set up by now. Callers therefore
    // make their TemporaryHome, and any change to PATH, before this.
    CommandToolList();
}

} // namespace

// Qt Test runs the private slots one after another; a slot ending in _data supplies rows, and the
// slot of the same name without the ending runs once for each row. The class has no fields, so
// what carries over between tests does so through the process-wide stores. Locals are destroyed in
// reverse order, which is why a window is declared after its home folder and scripted dialogs: it
// goes while they still exist.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the tree a new window builds from the hosts, the status text that follows the focus,
    // and that a later change in the model shows up by itself.
    void treeFromTheModel()
    {
        TemporaryHome home;
        fillHosts();
        // The argument concerns the tray icon: updateOffer passes its balloon flag here and then
        // expects Tray() to exist. The other tests pass false and do without one.
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        HostsTree* tree = window->Hosts();
        QCOMPARE(shape(tree), (QStringList{"Office (3)", "  Lab (1)", "    printer", "  web",
                                           "  db", "Home (1)", "  nas"}));
        // A new window starts with its first top-level node focused, which is why the status text
        // below is already "Office". A group shows its name there, a host its description.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(window->windowTitle(), QStringLiteral("KORVA Beta"));
        QCOMPARE(window->StatusText(), QStringLiteral("Office"));
        tree->FocusNode(find(tree, QStringLiteral("web")));
        QCOMPARE(window->StatusText(), QStringLiteral("web server"));
        // A TKHostNode names either a group or a host and leaves the other pointer null. Here it
        // is printer, reached through Office, then Lab, then the first host, and the path taken
        // from the tree node must equal the one taken from the model.
        QCOMPARE(tree->GroupPathOf(find(tree, QStringLiteral("printer"))),
                 GroupPath(TKHostNode{
                     nullptr, HostRoot()->Groups.Items(0)->Groups.Items(0)->Hosts.Items(0)}));

        // A change in the model rebuilds the tree.
        addHost(HostRoot()->Groups.Items(1), QStringLiteral("router"),
                QStringLiteral("192.168.1.1"));
        QCOMPARE(shape(tree).last(), QStringLiteral("  router"));
        QCOMPARE(shape(tree)[5], QStringLiteral("Home (2)"));
    }

    void actionsFollowTheFocus_data()
    {
        QTest::addColumn<QString>("focus");
        // Names the actions that must be on for the focus. The test compares in both directions,
        // so an action missing from a row must be off.
        QTest::addColumn<QStringList>("enabled");
        const QStringList all{"actHosts_Connect",    "actHosts_NewGroup", "actHosts_NewHost",
                              "actHosts_Rename",     "actHosts_Delete",   "actHosts_MoveToGroup",
                              "actHosts_Properties", "actFile_CloseAll"};
        // The first top-level group cannot be deleted, unlike Home in the next row. Neither of the
        // two can be moved to another group; that takes a subgroup or a host.
        QTest::newRow("first group")
            << "Office" << QStringList{"actHosts_NewGroup", "actHosts_NewHost", "actHosts_Rename"};
        QTest::newRow("other top-level group")
            << "Home"
            << QStringList{"actHosts_NewGroup", "actHosts_NewHost", "actHosts_Rename",
                           "actHosts_Delete"};
        QTest::newRow("subgroup") << "Lab"
                                  << QStringList{"actHosts_NewGroup", "actHosts_NewHost",
                                                 "actHosts_Rename", "actHosts_Delete",
                                                 "actHosts_MoveToGroup"};
        // With a host focused, New Group and New Host are off, while Connect and Properties come
        // on; the group rows have it the other way round.
        QTest::newRow("host") << "web"
                              << QStringList{"actHosts_Connect", "actHosts_Rename",
                                             "actHosts_Delete", "actHosts_MoveToGroup",
                                             "actHosts_Properties"};
        // An empty name stands for no current node. A new group can still be made then, but a new
        // host cannot.
        QTest::newRow("nothing") << "" << QStringList{"actHosts_NewGroup"};
    }
    void actionsFollowTheFocus()
    {
        QFETCH(QString, focus);
        QFETCH(QStringList, enabled);
        TemporaryHome home;
        fillHosts();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        HostsTree* tree = window->Hosts();
        tree->setCurrentItem(focus.isEmpty() ? nullptr : find(tree, focus));
        // The enabled states are worked out in here, so it has to come between the change of focus
        // and the checks.
        window->UpdateActions();
        // actFile_CloseAll is in none of the rows and so must be off in all of them, since no
        // monitor window is open in this test. openingAHostTwice covers the case where it is on.
        for (const char* name :
             {"actHosts_Connect", "actHosts_NewGroup", "actHosts_NewHost", "actHosts_Rename",
              "actHosts_Delete", "actHosts_MoveToGroup", "actHosts_Properties", "actFile_CloseAll"})
            QVERIFY2(window->Action(QString::fromLatin1(name))->isEnabled() ==
                         enabled.contains(QString::fromLatin1(name)),
                     name);
    }

    // "New Group", then numbered from 1, skipping numbers used anywhere below the parent.
    void newGroupNames()
    {
        TemporaryHome home;
        fillHosts();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        HostsTree* tree = window->Hosts();
        TKHostGroupItem* homeGroup = HostRoot()->Groups.Items(1);
        // Home has to be empty for the first group to get the plain name. With nas still in it the
        // first new group is called "New Group1", as otherViewsFollowTheEdits shows.
        homeGroup->Hosts.Clear();
        tree->Rebuild();
        // Home is focused again on each call because NewGroup makes the added node the current
        // one, and the next group would otherwise go elsewhere. The node comes back with its
        // editor open, which is closed here to accept the proposed name. The name is read from the
        // model and not from the label.
        auto newGroupUnder = [&] {
            tree->FocusNode(find(tree, QStringLiteral("Home")));
            QTreeWidgetItem* node = tree->NewGroup();
            tree->closePersistentEditor(node, 0);
            return HostsTree::GroupOf(node)->Name;
        };
        QCOMPARE(newGroupUnder(), QStringLiteral("New Group"));
        QCOMPARE(newGroupUnder(), QStringLiteral("New Group1"));
        // The taken number is on a host, in lower case and one level deeper than the new group.
        // The next name still skips it, so hosts and nested names count and case does not matter:
        // after "New Group" and "New Group1" comes "New Group3".
        addHost(homeGroup->Groups.Items(0), QStringLiteral("new group2"), QStringLiteral("x"));
        tree->Rebuild();
        QCOMPARE(newGroupUnder(), QStringLiteral("New Group3"));
        QCOMPARE(homeGroup->Groups.Count(), 3);
    }

    void renameAndDelete()
    {
        TemporaryHome home;
        fillHosts();
        // Stands in for the user: answers are taken in order from the lists a test fills, and what
        // was asked is logged in Asked as its kind, a colon and the text.
        ScriptedDialogsScope dialogs;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->show();
        HostsTree* tree = window->Hosts();
        QTreeWidgetItem* web = find(tree, QStringLiteral("web"));
        tree->StartRename(web);
        // Setting the text after StartRename acts as a typed name. An empty one is refused, and
        // the host in the model keeps "web".
        web->setText(0, QString());
        QCOMPARE(HostsTree::HostOf(web)->Name, QStringLiteral("web"));
        tree->StartRename(web);
        web->setText(0, QStringLiteral("www"));
        QCOMPARE(HostRoot()->Groups.Items(0)->Hosts.Items(0)->Name, QStringLiteral("www"));

        // The first node cannot go; others ask first.
        tree->FocusNode(tree->topLevelItem(0));
        // Refused without a question: the log compared below holds nothing but the two questions
        // about Lab.
        QVERIFY(!tree->DeleteFocused());
        tree->FocusNode(find(tree, QStringLiteral("Lab")));
        // One answer for each of the two attempts that follow: No leaves the group in place, Yes
        // removes it.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Yes};
        QVERIFY(!tree->DeleteFocused());
        QVERIFY(tree->DeleteFocused());
        QCOMPARE(dialogs->Asked, (QStringList{"question: Are you sure to delete [ Lab ] group?",
                                              "question: Are you sure to delete [ Lab ] group?"}));
        QCOMPARE(HostRoot()->Groups.Items(0)->Groups.Count(), 0);
        // The focus moves to Office, the parent of the deleted group. Its count drops from 3 to 2,
        // as web and db remain.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(shape(tree).first(), QStringLiteral("Office (2)"));
    }

    void moveRules()
    {
        TemporaryHome home;
        fillHosts();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        HostsTree* tree = window->Hosts();
        QTreeWidgetItem* office = find(tree, QStringLiteral("Office"));
        QTreeWidgetItem* lab = find(tree, QStringLiteral("Lab"));
        QTreeWidgetItem* homeNode = find(tree, QStringLiteral("Home"));
        // CanDrop only answers and moves nothing, so these checks can run one after another on the
        // same tree. Dropping a group into its own subgroup would cut both off from the root.
        QVERIFY(!tree->CanDrop(office, lab));                            // onto its own child
        QVERIFY(!tree->CanDrop(lab, office));                            // onto its current parent
        QVERIFY(!tree->CanDrop(lab, lab));                               // onto itself
        QVERIFY(!tree->CanDrop(lab, find(tree, QStringLiteral("web")))); // onto a host
        QVERIFY(tree->CanDrop(lab, homeNode));
        // Moving a host places it after those already in the target, so web ends up behind nas,
        // and it becomes the current node. The counts change on both sides: Office goes from 3 to
        // 2 and Home from 1 to 2.
        QVERIFY(tree->MoveNode(find(tree, QStringLiteral("web")), HostRoot()->Groups.Items(1)));
        QCOMPARE(shape(tree), (QStringList{"Office (2)", "  Lab (1)", "    printer", "  db",
                                           "Home (2)", "  nas", "  web"}));
        QCOMPARE(HostsTree::HostOf(tree->currentItem())->Name, QStringLiteral("web"));
    }

    // Another view's edits of the hosts change single nodes of a tree: the nodes that stay keep
    // their place for the view (its indexes, what is collapsed, the current node).
    void editsElsewhereKeepTheOtherNodes()
    {
        TemporaryHome home;
        fillHosts();
        // A bare tree without a main window, bound straight to the root. The edits below go
        // through the model and its helper functions and never through this tree, just as those of
        // another view would.
        HostsTree tree;
        tree.Bind(HostRoot());
        QTreeWidgetItem* lab = find(&tree, QStringLiteral("Lab"));
        QTreeWidgetItem* db = find(&tree, QStringLiteral("db"));
        // Collapsed and focused state exist only in the view. They are set before the edits so
        // that a full rebuild, which makes new nodes, would be noticed.
        lab->setExpanded(false);
        tree.FocusNode(db);
        // A persistent index follows its row when others are inserted or removed and turns invalid
        // once its own row goes. It is used to see that nas really left the view's model together
        // with Home.
        const QPersistentModelIndex nas(tree.indexFromItem(find(&tree, QStringLiteral("nas"))));
        TKHostGroupItem* office = HostRoot()->Groups.Items(0);

        TKHostItem* added = office->Hosts.Add();
        added->Name = QStringLiteral("mail");
        added->Changed();
        QCOMPARE(shape(&tree), (QStringList{"Office (4)", "  Lab (1)", "    printer", "  web",
                                            "  db", "  mail", "Home (1)", "  nas"}));
        // The pair names a group or a host, with the other left null: here the host web, in the
        // next call the group Home with everything in it.
        QVERIFY(RenameHostNode(HostRoot(), {nullptr, office->Hosts.Items(0)}, "www"));
        QVERIFY(DeleteHostNode(HostRoot(), {HostRoot()->Groups.Items(1), nullptr}));
        QCOMPARE(shape(&tree), (QStringList{"Office (4)", "  Lab (1)", "    printer", "  www",
                                            "  db", "  mail"}));
        QVERIFY(!nas.isValid());
        // Compares pointers, not names: the item must be the very one found before the edits. That
        // is how the test knows the tree changed single nodes instead of starting over.
        QCOMPARE(find(&tree, QStringLiteral("Lab")), lab);
        QVERIFY(!lab->isExpanded());
        QCOMPARE(tree.currentItem(), db);
        QCOMPARE(find(&tree, QStringLiteral("db")), db);
    }

    // The tree's own edits reach every other view of the hosts, which then shows what the tree
    // shows; the tree itself is not rebuilt under the node being edited.
    void otherViewsFollowTheEdits()
    {
        TemporaryHome home;
        fillHosts();
        ScriptedDialogsScope dialogs;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->show();
        HostsTree* tree = window->Hosts();
        // A second view of the same root, which stands for any other window showing the hosts.
        // After each edit its shape is compared with that of the edited tree.
        HostsTree other;
        other.Bind(HostRoot());

        QTreeWidgetItem* web = find(tree, QStringLiteral("web"));
        tree->StartRename(web);
        web->setText(0, QStringLiteral("www"));
        // Still the same item after the rename. Replacing it from inside its own edit would pull
        // the node away from under the editor.
        QCOMPARE(find(tree, QStringLiteral("www")), web);
        QCOMPARE(shape(&other), shape(tree));

        tree->FocusNode(find(tree, QStringLiteral("Home")));
        QTreeWidgetItem* added = tree->NewGroup();
        // The editor has to survive the update that adding the group sends to the views. The tree
        // being edited keeps its node and focus while the other one already shows the new group.
        QVERIFY(tree->IsEditing());
        QCOMPARE(tree->currentItem(), added);
        QCOMPARE(shape(&other), shape(tree));
        tree->closePersistentEditor(added, 0);

        QVERIFY(tree->MoveNode(find(tree, QStringLiteral("Lab")), HostRoot()->Groups.Items(1)));
        QCOMPARE(shape(&other), shape(tree));

        tree->FocusNode(find(tree, QStringLiteral("db")));
        dialogs->Buttons = {QMessageBox::Yes};
        QVERIFY(tree->DeleteFocused());
        QCOMPARE(shape(&other), shape(tree));
        // Groups are listed before hosts. Home counts its direct children New Group1, Lab and nas,
        // hence 3, and Office keeps only www once Lab has moved away and db is deleted. The new
        // group carries a number because Home already held nas.
        QCOMPARE(shape(tree), (QStringList{"Office (1)", "  www", "Home (3)", "  New Group1",
                                           "  Lab (1)", "    printer", "  nas"}));
    }

    void exportThenImport()
    {
        TemporaryHome home;
        fillHosts();
        ScriptedDialogsScope dialogs;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hosts.hst"));
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        // One answer for the save dialog and one for the open dialog, both naming the same file,
        // so the import reads what the export wrote.
        dialogs->Texts = {file, file};
        window->ExportHosts();
        // Emptying the model must empty the window's tree at once. This also makes sure that the
        // seven lines counted after the import come from the file and not from nodes left over.
        HostRoot()->Groups.Clear();
        QCOMPARE(window->Hosts()->topLevelItemCount(), 0);
        window->ImportHosts();
        QCOMPARE(shape(window->Hosts()).size(), 7);
        QCOMPARE(dialogs->Asked,
                 (QStringList{"save: Save Korva Hosts | Korva Hosts File (*.hst)",
                              "open: Open Korva Hosts | Korva Hosts File (*.hst)"}));
    }

    // A host with an open monitor window is brought to the front, not connected again.
    void openingAHostTwice()
    {
        TemporaryHome home;
        fillHosts();
        // One hour in milliseconds, so that no poll timer fires while the test runs. The timings
        // are shared by the process, are set before the monitor window is made and are put back at
        // the end.
        HostMonitor::DefaultTimings.PollMs = 3600 * 1000;
        // A copy by value, so the open connection is recognised by what the host contains and not
        // by its address in memory.
        TKHostItem host = *HostRoot()->Groups.Items(0)->Hosts.Items(0);
        TKConnectionProviderItem* provider = Sessions().Factory().AddProvider(host);
        std::unique_ptr<MonitorWindow> monitor(NewForm<MonitorWindow>());
        monitor->Bind(provider);
        monitor->showMinimized();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        // Taken after the monitor has its provider. The same count after OpenHost shows that no
        // second connection was made; the restored window shows that the existing one was brought
        // up instead.
        const int providers = int(Sessions().Factory().Providers().size());
        window->OpenHost(host);
        QCOMPARE(int(Sessions().Factory().Providers().size()), providers);
        QVERIFY(!monitor->isMinimized());
        window->UpdateActions();
        QVERIFY(window->Action(QStringLiteral("actFile_CloseAll"))->isEnabled());
        QVERIFY(window->TrayLeftMenu()->actions().first()->text() ==
                QStringLiteral("1 Connections"));
        monitor.reset();
        // Waits, because the provider need not be gone at the moment its window is destroyed. The
        // tray menu text is read after that.
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        QCOMPARE(window->TrayLeftMenu()->actions().first()->text(),
                 QStringLiteral("No Connections"));
        HostMonitor::DefaultTimings.PollMs = 10000;
    }

    // A host deleted, moved or renamed in the tree while its monitor window is open leaves no
    // dangling window: the window works on its own copies, and its remote logs reach the host
    // wherever it was moved (and nowhere when it is gone or has another name).
    void hostChangedUnderAnOpenMonitor_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("moved") << "moved";
        QTest::newRow("renamed") << "renamed";
    }
    void hostChangedUnderAnOpenMonitor()
    {
        QFETCH(QString, change);
        TemporaryHome home;
        fillHosts();
        ScriptedDialogsScope dialogs;
        HostMonitor::DefaultTimings.PollMs = 3600 * 1000;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        HostsTree* tree = window->Hosts();
        // Taken before the change, so it keeps the name web and stays usable when the host in the
        // tree is deleted or renamed. The lookups below all start from this copy.
        const TKHostItem copy = *HostRoot()->Groups.Items(0)->Hosts.Items(0); // web
        TKConnectionProviderItem* provider = Sessions().Factory().AddProvider(copy);
        // A QPointer turns null if the window goes away by itself. A plain pointer would dangle in
        // just the case this test is about.
        QPointer<MonitorWindow> monitor = NewForm<MonitorWindow>();
        monitor->Bind(provider);
        QTreeWidgetItem* web = find(tree, QStringLiteral("web"));
        if (change == u"deleted") {
            tree->FocusNode(web);
            dialogs->Buttons = {QMessageBox::Yes};
            QVERIFY(tree->DeleteFocused());
        } else if (change == u"moved") {
            QVERIFY(tree->MoveNode(web, HostRoot()->Groups.Items(1)));
        } else {
            tree->StartRename(web);
            web->setText(0, QStringLiteral("www"));
        }
        // The window still answers for its host and still polls it.
        QCOMPARE(FindMonitorWindow(copy), monitor.data());
        QCOMPARE(codes(monitor->PollBatch()).first(), int(TKClientCommand::Uptime));
        // Opening the host as it was must find the window that is already there, so the number of
        // providers stays at 1 whatever happened in the tree.
        window->OpenHost(copy);
        QCOMPARE(int(Sessions().Factory().Providers().size()), 1);
        // The log file is added to the window's own copy of the host. Closing the window in the
        // next line is what carries it back to the host in the tree, if that can still be found.
        AddSysLogFile(monitor->Host(), QStringLiteral("/var/log/auth.log"));
        delete monitor;
        TKHostItem* stored = FindEqualHost(copy, HostRoot());
        // A renamed host is another host to the tree's lookup (the name is part of its identity).
        QCOMPARE(stored == nullptr, change != u"moved");
        // Reached by the moved row alone, where the host now sits in Home and must have received
        // the log file. In the other two rows the lookup gives null and there is nothing to
        // receive it.
        if (stored) {
            QStringList logs;
            GetSysLogFiles(*stored, logs);
            QVERIFY(logs.contains(QStringLiteral("/var/log/auth.log")));
        }
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        HostMonitor::DefaultTimings.PollMs = 10000;
    }

    // A tool on a group runs on its own hosts, or on every host below it when the user says
    // so; "Do not ask" is kept and then the option decides.
    void toolOnAGroup()
    {
        TemporaryHome home;
        fillHosts();
        ScriptedDialogsScope dialogs;
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("ran"));
        // Handed to the tool list as a pointer and not deleted here; the test takes it out again
        // by its index at the end.
        auto* tool = new TKCommandTool;
        tool->Title = QStringLiteral("note");
        tool->Program = QStringLiteral("/bin/sh");
        // The address replaces $HOST before the shell sees the command, and the quotes keep
        // everything after -c together as one argument. Each host thus appends its address to the
        // file.
        tool->Parameters = QStringLiteral("-c \"echo $HOST >> %1\"").arg(out);
        const int index = CommandToolList()->Add(tool);
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        QVERIFY(window->ToolsMenu()->actions().last()->text() == QStringLiteral("note"));
        window->Hosts()->FocusNode(find(window->Hosts(), QStringLiteral("Office")));
        // The program is started once for each host and the runs may finish in any order, so the
        // lines are sorted before they are compared. A missing file reads as no lines, which lets
        // the checks poll until the output is complete.
        const auto ran = [&] {
            QFile file(out);
            QStringList lines;
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            lines.sort();
            return lines;
        };

        // The first run is answered No with the box unchecked and reaches web and db. The second
        // is answered Yes with the box checked and reaches printer as well. The third should not
        // ask; if it did, Cancel would be its answer and it would run nothing.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel};
        dialogs->Checks = {false, true};
        int optionChanges = 0;
        QObject::connect(OptionList()->Notifier(), &StoreNotifier::listChanged, window.get(),
                         [&] { ++optionChanges; });
        window->RunToolOnFocused(index);
        QTRY_COMPARE(ran(), (QStringList{"10.0.0.1", "10.0.0.2"}));
        // The tool appends, so the file is removed between runs. Otherwise the addresses of one
        // run would be counted with those of the next.
        QFile::remove(out);
        QCOMPARE(dialogs->Asked.last(),
                 QStringLiteral("question: Execute command recursively? [Do not ask again]"));
        window->RunToolOnFocused(index);
        QTRY_COMPARE(ran(), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.9"}));
        QFile::remove(out);
        // The box is kept even though the answer was Yes, but that answer itself is not: the
        // option for recursion stays off, so the next run covers the group's own hosts again.
        QVERIFY(GeneralOptions()->DoNotAskRecursiveTool);
        QCOMPARE(optionChanges, 1); // "Do not ask again" is saved like any option
        // No more question; the option (not recursive) decides.
        window->RunToolOnFocused(index);
        QTRY_COMPARE(ran(), (QStringList{"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(dialogs->Asked.size(), 2);
        // The option is shared by the process and is put back here, so that later tests get the
        // question again.
        GeneralOptions()->DoNotAskRecursiveTool = false;
        CommandToolList()->Delete(index);
    }

    // Options (View menu, tool bar, tray menu) and Organize Tools (Tools menu) open their
    // dialogs, and what is changed there lands in the stores; the Tools menu follows the list.
    void optionsAndOrganizeTools_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("action");
        QTest::newRow("options, View menu") << "&View"
                                            << "actView_Options";
        QTest::newRow("options, tool bar") << "tool bar"
                                           << "actView_Options";
        QTest::newRow("options, tray menu") << "tray"
                                            << "actView_Options";
        QTest::newRow("organize tools, Tools menu") << "&Tools"
                                                    << "actTool_Organize";
    }
    void optionsAndOrganizeTools()
    {
        QFETCH(QString, place);
        QFETCH(QString, action);
        TemporaryHome home;
        QTemporaryDir config;
        // Applied options write the logon entry: in a folder of the test's own.
        EnvironmentScope logon("XDG_CONFIG_HOME", config.path());
        ScriptedDialogsScope dialogs;
        // Starts from the default tools, so that "mtr" is not there yet and ends up last in the
        // Tools menu once it is added.
        freshToolList();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->show();
        // Gathers the actions of the one place named by the row. Menus are matched by their text
        // including the ampersand, so the row must spell it as the menu bar does. The action is
        // then picked by object name, which checks that the place really offers it.
        QList<QAction*> entries;
        if (place == QLatin1String("tool bar"))
            entries = window->findChild<QToolBar*>()->actions();
        else if (place == QLatin1String("tray"))
            entries = window->TrayRightMenu()->actions();
        else
            for (const QAction* menu : window->menuBar()->actions())
                if (menu->text() == place && menu->menu())
                    entries = menu->menu()->actions();
        QAction* entry = nullptr;
        for (QAction* candidate : entries)
            if (candidate->objectName() == action)
                entry = candidate;
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());

        // The dialog click below flips this option. The old value is kept both for the comparison
        // and for putting it back afterwards.
        const bool recursive = GeneralOptions()->RecursiveToolForGroup;
        QString opened;
        // Triggering the action blocks for as long as the modal dialog is open. This is therefore
        // queued beforehand and runs from the dialog's own event loop, where it acts as the user.
        // The captured locals are still alive then, as trigger() has not returned.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            opened = modal ? modal->windowTitle() : QString();
            if (auto* options = qobject_cast<OptionsDialog*>(modal)) {
                options->SelectPage(QStringLiteral("General"));
                if (auto* general = qobject_cast<GeneralOptionsPage*>(options->CurrentPage()))
                    general->CheckBox(GeneralOptionsPage::kRecursiveTool)->click();
                options->OkButton()->click();
            } else if (auto* tools = qobject_cast<ToolsDialog*>(modal)) {
                // The same arrangement one level deeper: the click on Add returns only when the
                // editor it opens has closed, so filling in the editor has to be queued before the
                // click.
                QTimer::singleShot(0, this, [] {
                    auto* editor =
                        qobject_cast<ToolPropertiesDialog*>(QApplication::activeModalWidget());
                    if (!editor)
                        return;
                    editor->TitleEdit()->setText(QStringLiteral("mtr"));
                    editor->ProgramEdit()->setText(QStringLiteral("/usr/bin/mtr"));
                    editor->WorkingDirEdit()->setText(QStringLiteral("/tmp"));
                    editor->ParametersEdit()->setText(QStringLiteral("$HOST"));
                    editor->OkButton()->click();
                });
                tools->Button(QStringLiteral("actTools_Add"))->click();
                tools->Button(QStringLiteral("actTools_Close"))->click();
            } else if (modal) {
                // A dialog of another kind is closed as well, so that trigger() returns and the
                // comparison of titles can fail instead of the test hanging.
                modal->close();
            }
        });
        entry->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(dialogs->Asked.isEmpty());
        if (action == QLatin1String("actView_Options")) {
            QCOMPARE(opened, QStringLiteral("Options"));
            QCOMPARE(GeneralOptions()->RecursiveToolForGroup, !recursive);
            GeneralOptions()->RecursiveToolForGroup = recursive;
            return;
        }
        QCOMPARE(opened, QStringLiteral("Tool Options"));
        const int index = CommandToolList()->FindToolByTitle(QStringLiteral("mtr"));
        QVERIFY(index >= 0);
        QCOMPARE(CommandToolList()->Tool(index)->Program, QStringLiteral("/usr/bin/mtr"));
        // The open window's menu shows the new tool without being rebuilt by the test, since it
        // follows the list.
        QCOMPARE(window->ToolsMenu()->actions().last()->text(), QStringLiteral("mtr"));
        CommandToolList()->Delete(index);
    }

    // A tool that takes its parameters at each start asks through the prompt the window
    // installs; the program gets the answer with its macros expanded. A cancelled prompt starts
    // nothing and says nothing more.
    void toolAsksForItsParameters_data()
    {
        QTest::addColumn<QString>("answer");        // null: cancelled
        QTest::addColumn<QStringList>("arguments"); // what the program got
        QTest::newRow("answered") << "-l $USER \"$HOST and more\""
                                  << QStringList{"-l", "admin", "10.0.0.1 and more"};
        QTest::newRow("cancelled") << QString() << QStringList{};
    }
    void toolAsksForItsParameters()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, arguments);
        TemporaryHome home;
        fillHosts();
        SetParameterPrompt({}); // none left from before: the window installs its own
        ScriptedDialogsScope dialogs;
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("args"));
        QVERIFY(writeArgumentsProgram(program));
        auto* tool = new TKCommandTool;
        tool->Title = QStringLiteral("args");
        tool->Program = program;
        tool->WorkingDir = dir.path();
        tool->PromptParameters = true;
        const int index = CommandToolList()->Add(tool);
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->Hosts()->FocusNode(find(window->Hosts(), QStringLiteral("web")));

        dialogs->Texts = {answer};
        window->RunToolOnFocused(index);
        const QString asked =
            QStringLiteral("input: Input parameters | Parameters of args for web:");
        QCOMPARE(dialogs->Asked, QStringList{asked});
        // That nothing was started cannot be awaited, so a second run with a known answer follows.
        // As the script appends, its complete output must then be "after" alone.
        if (answer.isNull()) {
            // Had the cancelled run started, its empty line would be first.
            dialogs->Texts = {QStringLiteral("after")};
            window->RunToolOnFocused(index);
            QCOMPARE(dialogs->Asked, (QStringList{asked, asked}));
            arguments = QStringList{"after"};
        }
        QTRY_COMPARE(writtenArguments(program), arguments);
        CommandToolList()->Delete(index);
    }

    // The default "ssh" tool runs ssh in the desktop's terminal; on a machine without either
    // it says which one is missing, once, even for a group of hosts.
    void defaultSshTool_data()
    {
        QTest::addColumn<QStringList>("installed"); // the programs in PATH
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("missing"); // empty: it starts
        QTest::newRow("no terminal") << QStringList{"ssh"} << "web"
                                     << "x-terminal-emulator";
        QTest::newRow("no ssh") << QStringList{"x-terminal-emulator"} << "web"
                                << "ssh";
        // Office has two hosts of its own, so two starts would fail for the same reason. The
        // single error checked below shows that the message is not repeated for each host.
        QTest::newRow("no ssh, a group") << QStringList{"x-terminal-emulator"} << "Office"
                                         << "ssh";
        QTest::newRow("both") << QStringList{"x-terminal-emulator", "ssh"} << "web"
                              << "";
    }
    void defaultSshTool()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, focus);
        QFETCH(QString, missing);
        TemporaryHome home;
        fillHosts();
        ScriptedDialogsScope dialogs;
        QTemporaryDir bin;
        for (const QString& name : installed)
            QVERIFY(writeArgumentsProgram(bin.filePath(name)));
        EnvironmentScope path("PATH", bin.path());
        freshToolList();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        const int ssh = CommandToolList()->FindToolByTitle(QStringLiteral("ssh"));
        QVERIFY(ssh >= 0);
        window->Hosts()->FocusNode(find(window->Hosts(), focus));
        dialogs->Buttons = {QMessageBox::No}; // a group's own hosts only
        dialogs->Checks = {false};
        window->RunToolOnFocused(ssh);
        // Questions are logged too, so the errors are filtered out by their prefix; the group row
        // also asks whether to run recursively.
        const QStringList errors = dialogs->Asked.filter(QStringLiteral("error: "));
        if (missing.isEmpty()) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QTRY_COMPARE(writtenArguments(bin.filePath(QStringLiteral("x-terminal-emulator"))),
                         (QStringList{"-e", "ssh", "10.0.0.1"}));
            return;
        }
        QCOMPARE(errors.size(), 1);
        // The name is looked for with its quotation marks, so that a mere "ssh" elsewhere in the
        // message would not count.
        QVERIFY2(errors.first().contains(u'"' + missing + u'"'), qPrintable(errors.first()));
    }

    // Help opens the installed manual, else the manual online; Korva Homepage the project's
    // address. settings.ini in the home folder may name others (a file from the home folder).
    void helpAndHomepage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("setting"); // a line of settings.ini
        QTest::addColumn<bool>("installed");  // a manual in the desktop's data folders
        QTest::addColumn<QString>("opened"); // "manual", "online", "homepage", "home/NAME", or this
        QTest::newRow("help, installed manual") << "actHelp_Help"
                                                << "" << true << "manual";
        QTest::newRow("help, none installed") << "actHelp_Help"
                                              << "" << false << "online";
        // A manual is installed in this row as well, so the setting has to win over it. The comma
        // belongs to the address and must come through uncut.
        QTest::newRow("help, set") << "actHelp_Help"
                                   << "help_url=https://docs.example.org/korva?page=1,2" << true
                                   << "https://docs.example.org/korva?page=1,2";
        QTest::newRow("help, a file set") << "actHelp_Help"
                                          << "help_url=manual.html" << true << "home/manual.html";
        QTest::newRow("homepage") << "actHelp_Homepage"
                                  << "" << true << "homepage";
        QTest::newRow("homepage, set")
            << "actHelp_Homepage"
            << "homepage_url=https://example.org/korva" << false << "https://example.org/korva";
    }
    void helpAndHomepage()
    {
        QFETCH(QString, action);
        QFETCH(QString, setting);
        QFETCH(bool, installed);
        QFETCH(QString, opened);
        TemporaryHome home;
        QTemporaryDir data;
        // Both data variables point into the test's folder, so a manual installed on the machine
        // cannot be picked up. Without the file made below, the window has to fall back to the
        // online address.
        EnvironmentScope dataHome("XDG_DATA_HOME", data.filePath(QStringLiteral("home")));
        EnvironmentScope dataDirs("XDG_DATA_DIRS", data.filePath(QStringLiteral("system")));
        const QString manual = data.filePath(QStringLiteral("system/doc/korva/README.html"));
        if (installed) {
            QVERIFY(QDir().mkpath(QFileInfo(manual).absolutePath()));
            QFile file(manual);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        {
            QFile file(home.filePath(QStringLiteral("manual.html")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QFile ini(SettingsFileName());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // Rows without a setting leave an empty line under the section. The surrounding block
            // closes both files, and so writes them out, before the window is created.
            ini.write("[General]\n" + setting.toUtf8() + "\n");
        }
        ScriptedDialogsScope dialogs;
        QList<QUrl> urls;
        bool opens = true;
        // Records the address instead of opening a browser. The opener is shared by the process
        // and refers to locals, so the previous one goes back in right after the trigger and
        // before a failing check could leave the function.
        const UrlOpener previous = InstallUrlOpener([&](const QUrl& url) {
            urls.append(url);
            return opens;
        });
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->Action(action)->trigger();
        InstallUrlOpener(previous);

        // Turns the short words of the rows into addresses. For "home/manual.html" the first five
        // characters are dropped and the rest is taken as a file in the home folder; anything not
        // recognised is used as an address as it stands.
        const QUrl expected =
            opened == QLatin1String("manual")     ? QUrl::fromLocalFile(manual)
            : opened == QLatin1String("online")   ? QUrl(QString::fromUtf8(kOnlineManual))
            : opened == QLatin1String("homepage") ? QUrl(QString::fromUtf8(kProjectHomepage))
            : opened.startsWith(QLatin1String("home/"))
                ? QUrl::fromLocalFile(home.filePath(opened.mid(5)))
                : QUrl(opened);
        QCOMPARE(urls, QList<QUrl>{expected});
        // Also covers the two built-in addresses: what is opened is either a local file or reached
        // over https.
        QVERIFY(expected.isLocalFile() || expected.scheme() == QLatin1String("https"));
        QVERIFY(dialogs->Asked.isEmpty());

        // When nothing takes the address, the user hears which one.
        opens = false;
        // Reports failure for the same action, so exactly one message must appear. It names a
        // local file by its path and not as a file URL, hence the form of the address in the
        // check.
        InstallUrlOpener([&](const QUrl&) { return opens; });
        window->Action(action)->trigger();
        InstallUrlOpener(previous);
        QCOMPARE(dialogs->Asked.size(), 1);
        QVERIFY2(dialogs->Asked.first().contains(expected.toString(QUrl::PreferLocalFile)),
                 qPrintable(dialogs->Asked.first()));
    }

    void closingHidesUntilExit()
    {
        TemporaryHome home;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->show();
        // An ordinary close is refused and the window stays alive. Shutdown() is what really ends
        // it.
        QVERIFY(!window->close());
        // No tray in the tests: the window waits minimised.
        QTRY_VERIFY(window->isMinimized());
        window->Shutdown();
        QVERIFY(!window->isVisible());
    }

    void placementDefaults()
    {
        TemporaryHome home;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        const QRect work = QApplication::primaryScreen()->availableGeometry();
        // With nothing saved in the fresh home folder the window goes to the lower right corner of
        // the work area, 20 pixels from both edges: 345 is 325 + 20 and 520 is 500 + 20. A work
        // area of 1920 by 1080 gives the position 1575, 560.
        QCOMPARE(window->Placement().Bounds,
                 QRect(work.width() - 345, work.height() - 520, 325, 500));
        QCOMPARE(window->size(), QSize(325, 500));
    }

    void aboutVersionLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        // With four parts the first two form the version and the last is the build, while the
        // third is not shown. With three parts the text is used unchanged and the word Beta is
        // left out.
        QTest::newRow("four parts") << "1.2.3.45"
                                    << "Beta Version 1.2 (Build 45)";
        QTest::newRow("three parts") << "0.1.0"
                                     << "Version 0.1.0";
    }
    void aboutVersionLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, line);
        QCOMPARE(AboutDialog::VersionLine(version), line);
    }

    // The daily check finds a newer file: the link line offers it; Yes starts the updater, any
    // other answer leaves the offer standing.
    void updateOffer_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("balloon"); // the tray's balloon clicked, not the link line
        QTest::addColumn<bool>("started");
        QTest::newRow("yes") << QMessageBox::Yes << false << true;
        QTest::newRow("no") << QMessageBox::No << false << false;
        QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
        QTest::newRow("balloon, yes") << QMessageBox::Yes << true << true;
        QTest::newRow("balloon, no") << QMessageBox::No << true << false;
    }
    void updateOffer()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, balloon);
        QFETCH(bool, started);
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        // Three separate folders: what the server offers, the installation to be updated, and the
        // cache. The cache variable is redirected too, so the user's own cache is not involved.
        QTemporaryDir served, program, cache;
        const EnvironmentScope cacheHome("XDG_CACHE_HOME", cache.path());
        // The key pair is split between the two sides: publisher.key is what publishUpdate is
        // given below, and update.pub goes into the program folder that the checker is pointed at.
        QVERIFY(makeSigningKey(served.filePath(QStringLiteral("publisher.key")),
                               program.filePath(QStringLiteral("update.pub"))));
        HttpServer server(served.path());
        QVERIFY(server.IsRunning());
        const QString manifest = served.filePath(QStringLiteral("manifest.xml"));
        const QString file = served.filePath(QStringLiteral("korva-data.bin"));
        // The length must agree with the 99 given as size in the manifest. The target there is the
        // program folder, which does not hold this file, and so there is something to offer.
        QVERIFY(writeFile(file, QByteArray(99, 'd'))); // not installed yet
        QVERIFY(writeFile(manifest, QStringLiteral("<update><item><type>0</type><source>%1korva-"
                                                   "data.bin</source><size>99</size><target>%2"
                                                   "</target></item></update>")
                                        .arg(server.Base(), program.path())
                                        .toUtf8()));
        // Comes after the manifest and the data file are written, as it works on both as they are
        // on disk. A change to either needs another call.
        QVERIFY(publishUpdate(served.filePath(QStringLiteral("publisher.key")), manifest, {file}));
        const QString updater = program.filePath(QStringLiteral("update"));
        QVERIFY(writeArgumentsProgram(updater));

        // Declared before the window that follows it, and therefore destroyed after it.
        TKUpdateChecker checker(server.Base() + QStringLiteral("manifest.xml"), 20, program.path());
        // A desktop with a tray, for the balloon.
        const auto trayAvailable = std::exchange(MainWindow::TrayAvailable, [] { return true; });
        // Puts the old check back on the way out, also when a failing comparison leaves the
        // function early.
        const auto restoreTray = qScopeGuard([&] { MainWindow::TrayAvailable = trayAvailable; });
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(balloon));
        window->UpdaterPath = updater;
        window->FollowUpdateChecker(&checker);
        window->show();
        if (balloon) {
            // A balloon that offered nothing asks nothing.
            QVERIFY(window->Tray());
            emit window->Tray()->messageClicked();
            QVERIFY(dialogs->Asked.isEmpty());
        }
        // No offer has arrived yet, so the line is still hidden. The wait after it lets the event
        // loop run until the checker has reported the newer file.
        QVERIFY(window->UpdateLine()->isHidden());
        QTRY_VERIFY(!window->UpdateLine()->isHidden());
        QVERIFY(window->UpdateLine()->text().contains(
            QLatin1String("There is new update version on the net. You can update 'Help &gt; "
                          "Check New Update' menu.")));
        dialogs->Buttons.push_back(answer);
        // Both ways lead to the same question, which must be asked exactly once; the click on the
        // balloon before the offer added nothing to the log.
        if (balloon)
            emit window->Tray()->messageClicked();
        else
            emit window->UpdateLine()->linkActivated(QStringLiteral("update"));
        QCOMPARE(dialogs->Asked, (QStringList{"question: Are you sure to update korva? If you want "
                                              "to update, you must shutdown korva first."}));
        // Yes takes the offer away along with starting the updater. After No or Cancel the line
        // stays, so the user can come back to it.
        QCOMPARE(window->UpdateLine()->isHidden(), started);
        if (started)
            QTRY_COMPARE(writtenArguments(updater), QStringList{QString()}); // no arguments
        else
            QVERIFY(!QFile::exists(updater + QStringLiteral(".out")));
    }

    // "Check New Update" starts the updater beside the console, or says there is none.
    void checkNewUpdate()
    {
        TemporaryHome home;
        ScriptedDialogsScope dialogs;
        QTemporaryDir program;
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        // Set by hand to a file that does not exist yet, so the first try has to report the
        // missing updater.
        window->UpdaterPath = program.filePath(QStringLiteral("update"));
        window->Action(QStringLiteral("actHelp_CheckUpdate"))->trigger();
        QCOMPARE(dialogs->Asked, QStringList{"information: Updater does not exist!"});
        // The same window finds the program on the next try, so its existence is looked up at each
        // trigger and not once at the start. The message count stays at 1, as a successful start
        // says nothing.
        QVERIFY(writeArgumentsProgram(window->UpdaterPath));
        window->Action(QStringLiteral("actHelp_CheckUpdate"))->trigger();
        QTRY_COMPARE(writtenArguments(window->UpdaterPath), QStringList{QString()});
        QCOMPARE(dialogs->Asked.size(), 1);
        // The updater of an installation is found beside its console.
        window.reset(NewForm<MainWindow>(false));
        // A new window is needed to see the default, since the path of the first one was replaced.
        // ProgramDir() is joined without a separator and so has to end with one.
        QCOMPARE(window->UpdaterPath, ProgramDir() + QStringLiteral("update"));
    }

    // A second console started while one runs asks the first to show itself and ends.
    void secondStartActivatesTheFirst()
    {
        // Runs the real program twice, in processes of its own, because starting a second copy
        // cannot be shown from inside one process.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both copies get the same environment, or they would not meet. The offscreen platform
        // makes a display unnecessary, and TMPDIR puts the lock file into this folder, where the
        // test can wait for it and where a console already running on the machine plays no part.
        env.insert(QStringLiteral("KORVA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), home.path());
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(KORVA_CONSOLE_BINARY), {});
        QVERIFY(first.waitForStarted());
        // The first copy listens once its window exists.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(home.path()).entryList({QStringLiteral("*.lock")}).isEmpty(),
                                 10000);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KORVA_CONSOLE_BINARY), {});
        // The second copy must end by itself and without an error while the first is still
        // running. Both are checked, as a crash of either would otherwise look like a handover.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        // Waits for the end, so that the process is gone before its QProcess and its home folder
        // are destroyed.
        QVERIFY(first.waitForFinished(10000));
    }
};

// The include that follows is required because the class with Q_OBJECT is declared in a .cpp file:
// the code moc generates for it has to be compiled here, after the class is known.
KORVA_TEST_CLASS(MainWindowTest)
#include "MainWindowTest.moc"
