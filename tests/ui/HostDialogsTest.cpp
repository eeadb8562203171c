/*
 * Exercises the host dialogs the way a user does, by setting fields, clicking and pressing keys,
 * then compares the host, the group path or the host tree with what should have been written.
 * Modal dialogs block their caller, so a test first queues a driver with whenShown() and then
 * makes the blocking call. Message boxes go through ScriptedDialogsScope: a test puts the answers
 * in Buttons and reads the questions back from Asked. HostTree fills the global host tree and
 * counts its broadcasts. Connection tests run against a scripted FakeAgent or a RealAgent. Tree
 * roots, test deadlines and the RunTest hook are shared between tests, so whoever changes them
 * puts them back.
 */
#include "FakeAgent.h"
#include "RealAgent.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "protocol/KClientThread.h"
#include "sessions/KConnections.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/WizardPage.h"
#include "ui/hosts/CertificateTrust.h"
#include "ui/hosts/ConnectionTestDialog.h"
#include "ui/hosts/GroupPickerDialog.h"
#include "ui/hosts/GroupPickerTree.h"
#include "ui/hosts/HostConnectionPage.h"
#include "ui/hosts/HostDisplayPage.h"
#include "ui/hosts/HostFinishPage.h"
#include "ui/hosts/HostGroupPage.h"
#include "ui/hosts/HostMonitoringPage.h"
#include "ui/hosts/HostWizard.h"
#include "ui/hosts/QuickConnectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korva;
using namespace korva::test;

namespace {

// Paths as the pickers take and return them: names in double quotes, outermost group first,
// separated by commas. The root is not part of a path, so a top-level group is a single quoted
// name.
const QString kHostsPath = QStringLiteral("\"Hosts\"");
const QString kLinuxPath = QStringLiteral("\"Hosts\",\"Linux\"");
const QString kLabPath = QStringLiteral("\"Lab\"");

// The hosts tree: "Hosts" holding the group "Linux" and the host "web1", then "Lab".
struct HostTree {
    // Clears first, so that nothing left in the global roots can show up in the node lists the
    // tests compare. The listener is connected last: Broadcasts then starts at 0 after the tree is
    // built, and tests can compare it with exact numbers.
    HostTree()
    {
        Clear();
        TKHostGroupItem* root = HostRoot();
        Hosts = root->Groups.Add();
        Hosts->Name = QStringLiteral("Hosts");
        Linux = Hosts->Groups.Add();
        Linux->Name = QStringLiteral("Linux");
        Web = Hosts->Hosts.Add();
        Web->Name = QStringLiteral("web1");
        Web->Description = QStringLiteral("Web server");
        Web->Address = QStringLiteral("10.0.0.5");
        Web->Username = QStringLiteral("root");
        Web->Password = QStringLiteral("pw");
        // Bit 0 is set next to two real categories although no check box on the monitoring page
        // stands for it. Tests use it to see that an edit carries over the bits it does not show.
        Web->Options.Categories = uint8_t(1u << hcCpu | 1u << hcMemory | 1u);
        Lab = root->Groups.Add();
        Lab->Name = QStringLiteral("Lab");
        QObject::connect(HostsNotifier(), &StoreNotifier::listChanged, &Receiver,
                         [this] { ++Broadcasts; });
    }
    // Runs also when a failed check returns early from a test, so the global roots are emptied
    // either way.
    ~HostTree() { Clear(); }
    static void Clear()
    {
        HostRoot()->Groups.Clear();
        HostRoot()->Hosts.Clear();
    }
    // Pointers into the tree under HostRoot(), which HostTree does not delete through them. They
    // must not be used after Clear().
    TKHostGroupItem* Hosts;
    TKHostGroupItem* Linux;
    TKHostGroupItem* Lab;
    TKHostItem* Web;
    int Broadcasts = 0;
    // Context object of the listChanged connection. It is declared after Broadcasts and so
    // destroyed before it, which ends the connection while the counter still exists. The
    // destructor body runs earlier still, so a broadcast caused by Clear() finds both alive.
    QObject Receiver;
};

// Drives the next modal dialog once its event loop runs. Whatever the driver leaves open is
// cancelled, so a failed check inside it never leaves the test waiting.
template <typename Dialog> void whenShown(std::function<void(Dialog*)> drive)
{
    // A timer of 0 ms fires as soon as an event loop runs, here the loop of the dialog itself.
    // That is why whenShown() has to be called before the call that opens the dialog. Drivers may
    // capture the test's locals by reference, since the blocking call does not return before they
    // have run.
    QTimer::singleShot(0, qApp, [drive] {
        // The driver may close the dialog and thereby have it destroyed. The QPointer turns null
        // in that case, and the cast after the driver yields null instead of reaching into a dead
        // widget.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal.data());
        // The keys reach the window's shortcuts once it is active.
        if (dialog && QTest::qWaitForWindowActive(dialog))
            drive(dialog);
        else
            QTest::qFail("the expected dialog is not shown and active", __FILE__, __LINE__);
        // A failed QCOMPARE or QVERIFY returns from the driver lambda alone, so control still
        // arrives here. A modal dialog of an unexpected class is rejected too. The "refused,
        // Enter" row of testConnect counts on this step: its dialog is meant to stay open, and
        // this is what closes it.
        if (auto* open = qobject_cast<QDialog*>(modal.data()); open && open->isVisible())
            open->reject();
    });
}

// Null when the current page is of another class, so the tests use it both to reach a page and to
// check which page the wizard is on.
template <typename Page> Page* page(HostWizard* wizard)
{
    return qobject_cast<Page*>(wizard->CurrentPage());
}

// Puts the texts in directly instead of typing them, so a filter on typed characters has no say.
// The TLS box is left as the page set it.
void fillConnection(HostConnectionPage* page, const QString& address, const QString& port,
                    const QString& user, const QString& password)
{
    page->HostEdit()->setText(address);
    page->PortEdit()->setText(port);
    page->UsernameEdit()->setText(user);
    page->PasswordEdit()->setText(password);
}

// The wizard on page class name, every page before it passed.
bool goTo(HostWizard* wizard, const char* pageClass)
{
    // Five rounds are enough for the longest way, from the group page over display, connection and
    // monitoring to the finish page: the class is compared before each step, so the fifth round
    // looks at the fifth page. When a page refuses to be left, the rounds run out and the result
    // is false.
    for (int i = 0; i < 5; ++i) {
        if (FormClassName(*wizard->CurrentPage()->metaObject()) == QLatin1String(pageClass))
            return true;
        wizard->GoNext();
    }
    return false;
}

// Flattens the tree in display order, two spaces of indent for each ancestor and the entry count
// in brackets when it is not zero. "Linux" without entries inside "Hosts" gives "  Linux"; "Hosts"
// with two entries gives "Hosts (2)".
QStringList nodeTexts(const QTreeWidget* tree)
{
    QStringList texts;
    // The iterator takes a non-const tree, hence the cast; the walk only reads.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        QString text = (*it)->text(0);
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            text.prepend(u"  ");
        if (const int count = GroupPickerTree::Count(*it))
            text += QStringLiteral(" (%1)").arg(count);
        texts.append(text);
    }
    return texts;
}

// A host on the loopback address for the FakeAgent tests. The user has to stay "admin" and the
// name "web", because the scripted login line and the expected dialog lines spell them out.
TKHostItem agentHost(quint16 port, const QString& password)
{
    TKHostItem host;
    host.Name = QStringLiteral("web");
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = port;
    host.Username = QStringLiteral("admin");
    host.Password = password;
    return host;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner named with "_data" once for
// each row that partner adds. A failed check returns from the function it stands in, so cleaning
// up is left to destructors and cleanup().
class HostDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls this after each test row, failed ones included. The deadlines are static members,
    // so the ten minutes of closingAbortsTheLogin or the 300 ms of testConnect would otherwise
    // carry over into the next test.
    void cleanup()
    {
        ConnectionTestDialog::ConnectTimeout = 0;
        ConnectionTestDialog::ReplyTimeout = 0;
    }

    // The trees of the pickers: groups then hosts in collection order, entry counts, host
    // hints, and a rebuild on every broadcast that keeps the focused node.
    void pickerTree()
    {
        HostTree hosts;
        GroupPickerTree tree;
        tree.BindHosts(HostRoot(), false);
        // "Hosts" counts 2 because the group "Linux" and the host "web1" both count. "Linux" and
        // "Lab" are empty and show no number.
        QCOMPARE(nodeTexts(&tree), (QStringList{"Hosts (2)", "  Linux", "  web1", "Lab"}));
        QVERIFY(tree.SelectPath(QStringLiteral("\"Hosts\",\"web1\"")));
        // The hint is built as user@address:port, a blank line and the description. HostTree sets
        // no port, so 8888 is the default of a new host.
        QCOMPARE(tree.currentItem()->toolTip(0),
                 QStringLiteral("root@10.0.0.5:8888\n\nWeb server"));
        QVERIFY(!tree.FocusedIsGroup());
        // A path that does not resolve is reported by the result. The valid selection after it
        // sets the focus that the rebuild below has to keep.
        QVERIFY(!tree.SelectPath(QStringLiteral("\"Hosts\",\"nowhere\"")));
        QVERIFY(tree.SelectPath(kLinuxPath));
        QCOMPARE(tree.FocusedPath(), kLinuxPath);
        QVERIFY(tree.FocusedIsGroup());

        // The new group is added and named while Lab is locked. Changed() comes after the
        // unlocking, when the name is in place, so the rebuild it sets off shows "Rack 1".
        hosts.Lab->Locked = true;
        hosts.Lab->Groups.Add()->Name = QStringLiteral("Rack 1");
        hosts.Lab->Locked = false;
        hosts.Lab->Changed(); // broadcasts
        QCOMPARE(nodeTexts(&tree),
                 (QStringList{"Hosts (2)", "  Linux", "  web1", "Lab (1)", "  Rack 1"}));
        QCOMPARE(tree.FocusedPath(), kLinuxPath);

        GroupPickerTree groups;
        // With true the picker lists groups alone, and the counts follow: "Hosts" drops from 2 to
        // 1 because "web1" is neither shown nor counted.
        groups.BindHosts(HostRoot(), true);
        QCOMPARE(nodeTexts(&groups), (QStringList{"Hosts (1)", "  Linux", "Lab (1)", "  Rack 1"}));
    }

    // Each failing field names the problem and takes the focus; the wizard stays on the page.
    void wizardChecks_data()
    {
        // The meaning of value depends on the page. It is a tree path on the group page, where
        // empty means nothing focused, and the text of the edit on the display and connection
        // pages; the monitoring page ignores it. The field column picks the edit on the connection
        // page and is just a label elsewhere.
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString blank = QStringLiteral("There is blank space");
        QTest::newRow("a host as target") << "HostGroupPage"
                                          << "tree"
                                          << "\"Hosts\",\"web1\""
                                          << "Select group folder";
        QTest::newRow("no target") << "HostGroupPage"
                                   << "tree"
                                   << ""
                                   << "Select group folder";
        // Spaces and tabs alone count as blank, so the check has to look past whitespace and not
        // just for an empty text.
        QTest::newRow("blank name") << "HostDisplayPage"
                                    << "name"
                                    << " \t " << blank;
        QTest::newRow("blank host") << "HostConnectionPage"
                                    << "host"
                                    << "  " << blank;
        QTest::newRow("blank port") << "HostConnectionPage"
                                    << "port"
                                    << "" << blank;
        QTest::newRow("blank username") << "HostConnectionPage"
                                        << "username"
                                        << " " << blank;
        QTest::newRow("blank password") << "HostConnectionPage"
                                        << "password"
                                        << " " << blank;
        // This text gets into the edit through setText(). Typing would drop the letter, as
        // portTakesDigitsOnly shows, so this row covers the check made when the page is left.
        QTest::newRow("port not a number") << "HostConnectionPage"
                                           << "port"
                                           << "80a"
                                           << "Port number is digit";
        QTest::newRow("no data") << "HostMonitoringPage"
                                 << "boxes"
                                 << ""
                                 << "Empty selection";
    }
    void wizardChecks()
    {
        QFETCH(QString, pageClass);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // Passing an existing host opens the wizard in edit mode on the group page, with valid
        // values on each page. goTo() can then reach the page under test without filling anything
        // in.
        std::unique_ptr<HostWizard> wizard(NewForm<HostWizard>(nullptr, hosts.Web, kHostsPath));
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        QVERIFY(goTo(wizard.get(), qPrintable(pageClass)));
        // Nothing may have been asked on the way, so the single message compared at the end must
        // come from the field spoiled below.
        QCOMPARE(dialogs->Asked, QStringList());

        QWidget* failing = nullptr;
        // One branch runs, since page() is null for the classes that are not current. Each branch
        // sets failing to the widget that should get the focus.
        if (auto* target = page<HostGroupPage>(wizard.get())) {
            failing = target->Tree();
            if (value.isEmpty())
                target->Tree()->setCurrentItem(nullptr);
            else
                QVERIFY(target->Tree()->SelectPath(value));
        } else if (auto* display = page<HostDisplayPage>(wizard.get())) {
            failing = display->NameEdit();
        } else if (auto* connection = page<HostConnectionPage>(wizard.get())) {
            const QHash<QString, QLineEdit*> edits{{"host", connection->HostEdit()},
                                                   {"port", connection->PortEdit()},
                                                   {"username", connection->UsernameEdit()},
                                                   {"password", connection->PasswordEdit()}};
            // An unknown field name gives a null pointer here, which the QVERIFY below catches.
            failing = edits.value(field);
        } else if (auto* monitor = page<HostMonitoringPage>(wizard.get())) {
            // With all the boxes cleared there is no single wrong one; the page is expected to put
            // the focus on the first.
            for (int category = hcCpu; category <= hcSyslog; ++category)
                monitor->CategoryBox(category)->setChecked(false);
            failing = monitor->CategoryBox(hcCpu);
        }
        QVERIFY(failing);
        // Applies to the display and connection pages only. The tree and the check boxes have been
        // put into their failing state above, and the cast is null for them.
        if (auto* edit = qobject_cast<QLineEdit*>(failing))
            edit->setText(value);
        WizardPage* before = wizard->CurrentPage();
        // Takes the focus away from the field first. Without this step the field might have it
        // already, and the last check would pass even if the page did not move the focus.
        wizard->NextButton()->setFocus();
        wizard->GoNext();
        QCOMPARE(wizard->CurrentPage(), before);
        QCOMPARE(dialogs->Asked, QStringList{"information: " + message});
        // focusWidget() of a window names the child that has or would get the focus, so the check
        // does not depend on the window being the active one.
        QCOMPARE(wizard->focusWidget(), failing);
    }

    // A new host starts on the display page; leaving the connection page untested asks, and
    // only Yes goes on. A confirmed page does not ask again until its fields change; edit mode
    // never asks.
    void untestedConnectionAsks()
    {
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // A null host means a new one. The group comes from the path given, so there is no target
        // page in front of the display page.
        std::unique_ptr<HostWizard> wizard(NewForm<HostWizard>(nullptr, nullptr, kLinuxPath));
        auto* display = page<HostDisplayPage>(wizard.get());
        QVERIFY(display);
        QVERIFY(!wizard->EditMode());
        // The display page is the first one for a new host, so going back has to leave the wizard
        // where it is.
        wizard->GoPrevious();
        QCOMPARE(wizard->CurrentPage(), display);
        display->NameEdit()->setText(QStringLiteral("db1"));
        wizard->GoNext();
        auto* connection = page<HostConnectionPage>(wizard.get());
        QVERIFY(connection);
        QCOMPARE(connection->PortEdit()->text(), QStringLiteral("8888"));
        fillConnection(connection, "10.0.0.9", "8888", "root", "pw");

        const QString question =
            QStringLiteral("question: Test not tried or succeeded!! Continue?");
        // Cancel has to hold the page just as No does. The answer is set anew before each step,
        // because each attempt asks again.
        for (QMessageBox::StandardButton refusal : {QMessageBox::No, QMessageBox::Cancel}) {
            dialogs->Buttons = {refusal};
            wizard->GoNext();
            QCOMPARE(wizard->CurrentPage(), connection);
        }
        dialogs->Buttons = {QMessageBox::Yes};
        wizard->GoNext();
        QVERIFY(page<HostMonitoringPage>(wizard.get()));
        // Three questions so far: refused with No, refused with Cancel, accepted with Yes.
        QCOMPARE(dialogs->Asked, QStringList(3, question));

        // Back and forward again with unchanged fields: the earlier Yes still holds and the count
        // stays at 3.
        wizard->GoPrevious();
        wizard->GoNext();
        QCOMPARE(dialogs->Asked.size(), 3);
        // Changing the address takes the earlier Yes away, so the next step raises the count to 4.
        wizard->GoPrevious();
        connection->HostEdit()->setText(QStringLiteral("10.0.0.10"));
        dialogs->Buttons = {QMessageBox::Yes};
        wizard->GoNext();
        QCOMPARE(dialogs->Asked.size(), 4);
        QVERIFY(page<HostMonitoringPage>(wizard.get()));

        // Editing "web1" passes the connection page without any test having been run, and the
        // count stays at 4.
        std::unique_ptr<HostWizard> editing(NewForm<HostWizard>(nullptr, hosts.Web, kHostsPath));
        QVERIFY(goTo(editing.get(), "HostMonitoringPage"));
        QCOMPARE(dialogs->Asked.size(), 4);
    }

    // "Test Co&nnect" tests the host the pages describe, without touching the working copy;
    // a passed test is not run again, and the page is left without a question even when its
    // fields change afterwards.
    void testConnectButton_data()
    {
        QTest::addColumn<bool>("passes");
        QTest::newRow("passed") << true;
        QTest::newRow("failed") << false;
    }
    void testConnectButton()
    {
        QFETCH(bool, passes);
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // RunTest is a static hook that the page calls for its test. Replacing it keeps the test
        // free of dialogs and network and lets it record the host it is given.
        const auto original = HostConnectionPage::RunTest;
        QList<TKHostItem> tested;
        HostConnectionPage::RunTest = [&](QWidget*, TKHostItem& host) {
            // Stores a copy, so the values can be compared after the call has ended.
            tested.append(host);
            return passes;
        };
        std::unique_ptr<HostWizard> wizard(NewForm<HostWizard>(nullptr, nullptr, kLinuxPath));
        page<HostDisplayPage>(wizard.get())->NameEdit()->setText(QStringLiteral("db1"));
        wizard->GoNext();
        auto* connection = page<HostConnectionPage>(wizard.get());
        fillConnection(connection, "10.0.0.9", "9000", "root", "pw");
        connection->TestButton()->click();
        connection->TestButton()->click();
        // Put back before the first check. A failed check returns at once and would leave behind a
        // hook that refers to the locals of a finished test.
        HostConnectionPage::RunTest = original;

        // Two clicks, but a passed test is not repeated: 1 call when it passes, 2 when it fails.
        QCOMPARE(tested.size(), passes ? 1 : 2);
        const TKHostItem& host = tested.first();
        QCOMPARE(host.Name, QStringLiteral("db1"));
        QCOMPARE(host.Address, QStringLiteral("10.0.0.9"));
        QCOMPARE(host.Port, 9000);
        QCOMPARE(host.Username, QStringLiteral("root"));
        QCOMPARE(host.Password, QStringLiteral("pw"));
        // The working copy is still empty and has the default port 8888, although the page shows
        // 9000. The tested host was therefore put together from the pages.
        QVERIFY(wizard->WorkingCopy().IsEmpty());
        QCOMPARE(wizard->WorkingCopy().Port, 8888);
        QCOMPARE(connection->TestPassed(), passes);

        connection->PasswordEdit()->setText(QStringLiteral("changed"));
        // Only the failed row is asked a question, so only that row needs an answer. No keeps it
        // on the connection page, which is what the next check expects.
        if (!passes)
            dialogs->Buttons = {QMessageBox::No};
        wizard->GoNext();
        QCOMPARE(page<HostMonitoringPage>(wizard.get()) != nullptr, passes);
        QCOMPARE(dialogs->Asked.size(), passes ? 0 : 1);
        // Fields that differ from the working copy clear the mark when asked.
        QVERIFY(connection->IsModified());
        QVERIFY(!connection->TestPassed());
    }

    // "Create New Host": the pages fill a host that goes into the focused group, announced once
    // it is whole (so the tree is written).
    void newHost()
    {
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // One answer for one question, the one about the untested connection. The count is checked
        // at the end.
        dialogs->Buttons = {QMessageBox::Yes};
        // Queued before NewHost(), which returns only when the wizard has been closed.
        whenShown<HostWizard>([](HostWizard* wizard) {
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Host Wizard"));
            auto* display = page<HostDisplayPage>(wizard);
            QVERIFY(display);
            QCOMPARE(wizard->Painter().Title(), QStringLiteral("Host Display"));
            QCOMPARE(wizard->Painter().Description(), QStringLiteral("Input host display"));
            display->NameEdit()->setText(QStringLiteral("db1"));
            // The trailing space is deliberate input: descriptions are stored as typed, without
            // trimming, and the stored text is compared with the space in it.
            display->DescriptionEdit()->setText(QStringLiteral("Database "));
            wizard->NextButton()->click();
            auto* connection = page<HostConnectionPage>(wizard);
            QVERIFY(connection);
            QVERIFY(connection->TlsBox()->isChecked()); // a new host is encrypted by default
            fillConnection(connection, "10.0.0.9", "9000", "root", "pw");
            // Return in an edit works like the Next button. It leaves the connection page and
            // brings up the question that Yes answers.
            QTest::keyClick(connection->HostEdit(), Qt::Key_Return);
            auto* monitor = page<HostMonitoringPage>(wizard);
            QVERIFY(monitor);
            for (int category = hcCpu; category <= hcSyslog; ++category)
                QVERIFY(monitor->CategoryBox(category)->isChecked());
            monitor->CategoryBox(hcProcess)->setChecked(false);
            wizard->NextButton()->click();
            auto* finish = page<HostFinishPage>(wizard);
            QVERIFY(finish);
            QCOMPARE(finish->Heading()->text(), QStringLiteral("New host registration completed"));
            // The Next button serves as the Finish button on the last page, so the click below
            // completes the wizard.
            QCOMPARE(wizard->NextButton()->text(), QStringLiteral("&Finish"));
            wizard->NextButton()->click();
        });
        TKHostItem* added = HostWizard::NewHost(nullptr, kLinuxPath);
        QVERIFY(added);
        QCOMPARE(hosts.Linux->Hosts.Count(), 1);
        QCOMPARE(hosts.Linux->Hosts.Items(0), added);
        QCOMPARE(added->Name, QStringLiteral("db1"));
        QCOMPARE(added->Description, QStringLiteral("Database "));
        QCOMPARE(added->Address, QStringLiteral("10.0.0.9"));
        QCOMPARE(added->Port, 9000);
        QCOMPARE(added->Username, QStringLiteral("root"));
        QCOMPARE(added->Password, QStringLiteral("pw"));
        // 0x7F has bits 0 to 6 set: the six category boxes and bit 0, which has no box. Clearing
        // the process bit leaves what the driver ticked.
        QCOMPARE(added->Options.Categories, uint8_t(0x7F & ~(1u << hcProcess)));
        QVERIFY(HostUsesTls(*added));
        // One broadcast for the whole host. More would mean that the tree was announced while the
        // host was still incomplete.
        QCOMPARE(hosts.Broadcasts, 1);
        QCOMPARE(dialogs->Asked.size(), 1);

        // Cancelled: nothing is added.
        whenShown<HostWizard>([](HostWizard* wizard) {
            page<HostDisplayPage>(wizard)->NameEdit()->setText(QStringLiteral("x"));
            QTest::keyClick(wizard, Qt::Key_Escape);
        });
        // The broadcast count and the host count below stay at 1 from the first run, so the
        // cancelled wizard left no trace.
        QCOMPARE(HostWizard::NewHost(nullptr, kLinuxPath), nullptr);
        QCOMPARE(hosts.Linux->Hosts.Count(), 1);
        QCOMPARE(hosts.Broadcasts, 1);
    }

    // "Properties": the wizard starts on the target page with the host's group; finishing
    // without a change succeeds; another group moves the host there. A finished edit is one
    // change of the tree (so the tree is written), a cancelled one none.
    void editHost_data()
    {
        QTest::addColumn<QString>("target");      // empty: the group is left as it is
        QTest::addColumn<QString>("description"); // empty: left as it is
        QTest::addColumn<bool>("cancel");
        QTest::newRow("unchanged") << ""
                                   << "" << false;
        QTest::newRow("moved and described") << kLabPath << "Front web" << false;
        QTest::newRow("cancelled") << kLabPath << "Front web" << true;
    }
    void editHost()
    {
        QFETCH(QString, target);
        QFETCH(QString, description);
        QFETCH(bool, cancel);
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        whenShown<HostWizard>([&](HostWizard* wizard) {
            auto* targetPage = page<HostGroupPage>(wizard);
            QVERIFY(targetPage);
            QCOMPARE(targetPage->Tree()->FocusedPath(), kHostsPath);
            QCOMPARE(wizard->Painter().Title(), QStringLiteral("Target Group"));
            // Selecting another group only changes the page. The host itself moves when the wizard
            // is finished, as the cancelled row shows.
            if (!target.isEmpty())
                QVERIFY(targetPage->Tree()->SelectPath(target));
            wizard->GoNext();
            auto* display = page<HostDisplayPage>(wizard);
            QVERIFY(display);
            QCOMPARE(display->NameEdit()->text(), QStringLiteral("web1"));
            if (!description.isEmpty())
                display->DescriptionEdit()->setText(description);
            // Three steps lead from the display page over connection and monitoring to the finish
            // page. Edit mode asks nothing on the way, which the empty Asked list confirms.
            for (int i = 0; i < 3; ++i)
                wizard->GoNext();
            auto* finish = page<HostFinishPage>(wizard);
            QVERIFY(finish);
            QCOMPARE(finish->Heading()->text(), QStringLiteral("Host edit completed"));
            // Cancels on the last page, after all the pages have been passed, so it also proves
            // that leaving a page does not write into the host.
            if (cancel)
                wizard->CancelButton()->click();
            else
                wizard->NextButton()->click();
        });
        // The same pointer is used before and after the edit: a move to another group has to keep
        // the item itself and change only its parent.
        TKHostItem* web = hosts.Web;
        QCOMPARE(HostWizard::EditHost(nullptr, *web), !cancel);
        QCOMPARE(dialogs->Asked, QStringList());
        // Finishing broadcasts once even when nothing was changed; cancelling does not broadcast.
        QCOMPARE(hosts.Broadcasts, cancel ? 0 : 1);
        const bool moved = !cancel && !target.isEmpty();
        QCOMPARE(web->ParentGroup(), moved ? hosts.Lab : hosts.Hosts);
        QCOMPARE(hosts.Hosts->Hosts.Count(), moved ? 0 : 1);
        QCOMPARE(web->Description,
                 !cancel && !description.isEmpty() ? description : QStringLiteral("Web server"));
        QCOMPARE(web->Address, QStringLiteral("10.0.0.5"));
        // The monitoring page was passed without a click, so the two categories and bit 0 must
        // come out exactly as HostTree set them.
        QCOMPARE(web->Options.Categories, uint8_t(1u << hcCpu | 1u << hcMemory | 1u));
    }

    // The connection page's encryption: the check box, the pinned fingerprint and forgetting
    // it reach the host on Finish only.
    void encryptionSettings_data()
    {
        // The Before columns set up the host and the After columns say what it holds once the
        // wizard has closed. In the cancelled row both pairs are the same, whatever was clicked.
        QTest::addColumn<bool>("tlsBefore");
        QTest::addColumn<bool>("pinBefore");
        QTest::addColumn<QString>("action"); // "check", "uncheck", "forget"
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("tlsAfter");
        QTest::addColumn<bool>("pinAfter");
        QTest::newRow("turned on") << false << false << "check" << false << true << false;
        QTest::newRow("turned off, the pin kept")
            << true << true << "uncheck" << false << false << true;
        QTest::newRow("pin forgotten") << true << true << "forget" << false << true << false;
        QTest::newRow("forgotten, cancelled") << true << true << "forget" << true << true << true;
    }
    void encryptionSettings()
    {
        QFETCH(bool, tlsBefore);
        QFETCH(bool, pinBefore);
        QFETCH(QString, action);
        QFETCH(bool, cancel);
        QFETCH(bool, tlsAfter);
        QFETCH(bool, pinAfter);
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // Brought into the normalized form, because that form is what the page and the host are
        // compared with.
        const QString pin = NormalizeFingerprint(QString(64, QLatin1Char('c')));
        SetHostUsesTls(*hosts.Web, tlsBefore);
        SetHostTlsFingerprint(*hosts.Web, pinBefore ? pin : QString());
        whenShown<HostWizard>([&](HostWizard* wizard) {
            QVERIFY(goTo(wizard, "HostConnectionPage"));
            auto* connection = page<HostConnectionPage>(wizard);
            QCOMPARE(connection->TlsBox()->isChecked(), tlsBefore);
            QCOMPARE(connection->Fingerprint(), pinBefore ? pin : QString());
            QCOMPARE(connection->ForgetButton()->isEnabled(), pinBefore);
            // The page breaks the fingerprint over several lines for display, so the line breaks
            // are taken out before comparing.
            if (pinBefore)
                QCOMPARE(connection->FingerprintText().remove(u'\n'), pin);
            if (action == u"forget") {
                connection->ForgetButton()->click();
                // Forgetting shows at once on the page: the pin is empty, the button is disabled
                // and the text changes. The host keeps its pin until Finish, which the cancelled
                // row checks.
                QVERIFY(connection->Fingerprint().isEmpty());
                QVERIFY(!connection->ForgetButton()->isEnabled());
                QVERIFY(connection->FingerprintText().startsWith(QStringLiteral("None pinned")));
            } else {
                connection->TlsBox()->setChecked(action == u"check");
            }
            // Walks on from the connection page to the finish page. The host's values are valid
            // and edit mode asks no question, so each step advances.
            while (!page<HostFinishPage>(wizard))
                wizard->GoNext();
            (cancel ? wizard->CancelButton() : wizard->NextButton())->click();
        });
        QCOMPARE(HostWizard::EditHost(nullptr, *hosts.Web), !cancel);
        QCOMPARE(HostUsesTls(*hosts.Web), tlsAfter);
        QCOMPARE(HostTlsFingerprint(*hosts.Web), pinAfter ? pin : QString());
        QCOMPARE(dialogs->Asked, QStringList());
    }

    // "Test Connect" of an encrypted host against the real agent: the certificate is asked about,
    // the test says how the connection was encrypted, and the page takes the pin.
    void testConnectPinsTheTrustedCertificate()
    {
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        // The single Yes is for the question about the certificate.
        dialogs->Buttons = {QMessageBox::Yes};
        RealAgent agent;
        // The fingerprint returned here, before the agent starts, is the reference for the
        // question, the page and the host further down.
        const QString fingerprint = agent.enableTls(true);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        std::unique_ptr<HostWizard> wizard(NewForm<HostWizard>(nullptr, nullptr, kLinuxPath));
        page<HostDisplayPage>(wizard.get())->NameEdit()->setText(QStringLiteral("db1"));
        wizard->GoNext();
        auto* connection = page<HostConnectionPage>(wizard.get());
        fillConnection(connection, "127.0.0.1", QString::number(agent.port()),
                       QLatin1String(RealAgent::kUser), QLatin1String(RealAgent::kPassword));
        connection->TlsBox()->setChecked(true);
        // Declared outside the driver so that a failed login can be reported with the lines the
        // dialog showed.
        QStringList lines;
        // RunTest is not replaced here, so the button opens the real connection test dialog. The
        // driver has to be queued before the click, which blocks until that dialog is closed.
        whenShown<ConnectionTestDialog>([&](ConnectionTestDialog* dialog) {
            QTRY_VERIFY_WITH_TIMEOUT(dialog->Finished(), 10000);
            lines = dialog->Lines();
            dialog->OkButton()->click();
        });
        connection->TestButton()->click();
        QVERIFY2(connection->TestPassed(), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("TLS: Yes")));
        QVERIFY(lines.contains(QStringLiteral("Certificate: trusted, fingerprint pinned")));
        // The rest of the line is not fixed, so only the beginning up to the protocol version is
        // compared.
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [](const QString& l) {
                                 return l.startsWith(
                                     QStringLiteral("Encryption: Encrypted (TLSv1.3, "));
                             }),
                 qPrintable(lines.join(u'|')));
        QCOMPARE(dialogs->Asked.size(), 1);
        QVERIFY(dialogs->Asked.first().contains(FingerprintBlock(fingerprint)));
        QCOMPARE(connection->Fingerprint(), fingerprint);
        // The page's pin goes into the host with the other fields.
        QCOMPARE(HostTlsFingerprint(wizard->PagesHost()), fingerprint);
    }

    // The wizard's result reaches the caller's host and group path on OK only.
    void runAssignsOnOkOnly()
    {
        HostTree hosts;
        ScriptedDialogsScope dialogs;
        TKHostItem host = *hosts.Web;
        // A value that no page shows. It has to come through the wizard unchanged, which shows
        // that the result keeps the fields the pages do not know.
        host.Reserved = 7;
        QString path = kHostsPath;
        whenShown<HostWizard>([](HostWizard* wizard) {
            page<HostGroupPage>(wizard)->Tree()->SelectPath(kLinuxPath);
            wizard->GoNext();
            page<HostDisplayPage>(wizard)->NameEdit()->setText(QStringLiteral("web2"));
            wizard->GoNext();
            page<HostConnectionPage>(wizard)->PortEdit()->setText(QStringLiteral("81"));
            wizard->GoNext();
            auto* monitor = page<HostMonitoringPage>(wizard);
            monitor->SelectAllButton()->click();
            wizard->GoNext();
            // Does the work of the Finish button in two calls: Finish() has to succeed before the
            // dialog is accepted.
            QVERIFY(wizard->Finish());
            wizard->accept();
        });
        QVERIFY(HostWizard::Run(nullptr, host, path));
        QCOMPARE(path, kLinuxPath);
        QCOMPARE(host.Name, QStringLiteral("web2"));
        QCOMPARE(host.Port, 81);
        QCOMPARE(host.Options.Categories, uint8_t(0x7F)); // bit 0 kept, the six ticked
        QCOMPARE(host.Reserved, 7);

        // Selects another group and then escapes. The path must still be the one from the first
        // run, so the selection alone does not reach the caller.
        whenShown<HostWizard>([](HostWizard* wizard) {
            page<HostGroupPage>(wizard)->Tree()->SelectPath(kLabPath);
            QTest::keyClick(wizard, Qt::Key_Escape);
        });
        QVERIFY(!HostWizard::Run(nullptr, host, path));
        QCOMPARE(path, kLinuxPath);
    }

    // Enter and "&Ok" accept only with every field filled; the first empty one, in the order
    // host, port, user, password, takes the focus.
    void quickConnect_data()
    {
        QTest::addColumn<QStringList>("fields"); // host, port, user, password
        QTest::addColumn<int>("blank");          // the index of the refused field, or -1
        QTest::newRow("all filled") << QStringList{"10.0.0.9", "9000", "root", "pw"} << -1;
        // The user is blank here as well. The focus still has to go to the host, because the first
        // empty field in order wins.
        QTest::newRow("no host") << QStringList{" ", "9000", "", "pw"} << 0;
        // Port, user and password are all empty, and the port is expected to get the focus.
        QTest::newRow("no port") << QStringList{"10.0.0.9", "", "", ""} << 1;
        QTest::newRow("no user") << QStringList{"10.0.0.9", "9000", "  ", "pw"} << 2;
        QTest::newRow("no password") << QStringList{"10.0.0.9", "9000", "root", ""} << 3;
    }
    void quickConnect()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, blank);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<QuickConnectDialog> dialog(NewForm<QuickConnectDialog>());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quick Connect"));
        QCOMPARE(dialog->PortEdit()->text(), QStringLiteral("8888"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // A value that is neither Accepted (1) nor Rejected (0), so the result read later must
        // have been set by the dialog.
        dialog->setResult(-1);
        const QList<QLineEdit*> edits{dialog->HostEdit(), dialog->PortEdit(), dialog->UserEdit(),
                                      dialog->PasswordEdit()};
        for (int i = 0; i < 4; ++i)
            edits.at(i)->setText(fields.at(i));
        QTest::keyClick(dialog->HostEdit(), Qt::Key_Return);
        // Enter was refused: one message, the dialog still open and the focus on the first empty
        // field. These are checked before the click on "&Ok", which goes through the same refusal
        // again.
        if (blank >= 0) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialogs->Asked, QStringList{"information: Input host information correctly"});
            QCOMPARE(dialog->focusWidget(), edits.at(blank));
            dialog->OkButton()->click();
            QVERIFY(dialog->isVisible());
            return;
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Name and description are filled beforehand because Quick Connect has no fields for them;
        // AssignTo() must leave them alone.
        TKHostItem host;
        host.Name = QStringLiteral("kept");
        host.Description = QStringLiteral("kept too");
        dialog->AssignTo(host);
        QCOMPARE(host.Name, QStringLiteral("kept"));
        QCOMPARE(host.Description, QStringLiteral("kept too"));
        QCOMPARE(host.Address, QStringLiteral("10.0.0.9"));
        QCOMPARE(host.Port, 9000);
        QCOMPARE(host.Username, QStringLiteral("root"));
        QCOMPARE(host.Password, QStringLiteral("pw"));
    }

    void quickConnectRun()
    {
        ScriptedDialogsScope dialogs;
        TKHostItem host;
        host.Name = QStringLiteral("kept");
        // The port is not touched, so the 8888 checked below is the default the dialog came with.
        whenShown<QuickConnectDialog>([](QuickConnectDialog* dialog) {
            dialog->HostEdit()->setText(QStringLiteral("db"));
            dialog->UserEdit()->setText(QStringLiteral("admin"));
            dialog->PasswordEdit()->setText(QStringLiteral("s"));
            dialog->OkButton()->click();
        });
        QVERIFY(QuickConnectDialog::Run(nullptr, host));
        QCOMPARE(host.Name, QStringLiteral("kept"));
        QCOMPARE(host.Address, QStringLiteral("db"));
        QCOMPARE(host.Port, 8888);
        QCOMPARE(host.Username, QStringLiteral("admin"));
        QCOMPARE(host.Password, QStringLiteral("s"));

        whenShown<QuickConnectDialog>([](QuickConnectDialog* dialog) {
            dialog->HostEdit()->setText(QStringLiteral("other"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The typed "other" is dropped on Escape and the host keeps the address from the first
        // run.
        QVERIFY(!QuickConnectDialog::Run(nullptr, host));
        QCOMPARE(host.Address, QStringLiteral("db"));
    }

    // The agent that ./run starts takes logins over TLS only: Quick Connect reaches it as it
    // comes, asking about its certificate once; with encryption turned off it is refused.
    void quickConnectToATlsOnlyAgent_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("encrypted, as it comes") << true;
        QTest::newRow("encryption turned off") << false;
    }
    void quickConnectToATlsOnlyAgent()
    {
        QFETCH(bool, encrypt);
        ScriptedDialogsScope dialogs;
        dialogs->Buttons = {QMessageBox::Yes};
        RealAgent agent;
        const QString fingerprint = agent.enableTls(true);
        QVERIFY(!fingerprint.isEmpty());
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        TKHostItem host;
        whenShown<QuickConnectDialog>([&](QuickConnectDialog* dialog) {
            // Encryption is ticked without any action by the user. The unencrypted row has to
            // switch it off explicitly.
            QVERIFY(dialog->TlsCheck()->isChecked());
            dialog->HostEdit()->setText(QStringLiteral("127.0.0.1"));
            dialog->PortEdit()->setText(QString::number(agent.port()));
            dialog->UserEdit()->setText(QLatin1String(RealAgent::kUser));
            dialog->PasswordEdit()->setText(QLatin1String(RealAgent::kPassword));
            dialog->TlsCheck()->setChecked(encrypt);
            QVERIFY(dialog->TrustNote().contains(encrypt ? u"trust" : u"Not encrypted"));
            dialog->OkButton()->click();
        });
        // The dialog only collects the data and succeeds in both rows. The connection is made by
        // the provider below, and that is where the agent can refuse it.
        QVERIFY(QuickConnectDialog::Run(nullptr, host));
        QCOMPARE(HostUsesTls(host), encrypt);

        TKConnectionFactory factory;
        // The factory leaves the decision about a certificate to this callback, which asks the
        // user. The scripted Yes answers it.
        factory.TrustCertificate = [](const TKHostItem& asking, const TlsPeer& peer) {
            return AskTrustCertificate(nullptr, asking, peer);
        };
        TKConnectionProviderItem* provider = factory.AddProvider(host);
        provider->Connect();
        // Two end states are awaited: Idle after a login and Disconnected after a refusal. Waiting
        // for one of them alone would use up the ten seconds in the other row.
        QTRY_VERIFY_WITH_TIMEOUT(provider->NoticeState() == TKClientState::Idle ||
                                     provider->NoticeState() == TKClientState::Disconnected,
                                 10000);
        QCOMPARE(!provider->LastCommandFailed(), encrypt);
        // Without encryption no certificate is presented, so there is nothing to ask about.
        QCOMPARE(dialogs->Asked.size(), encrypt ? 1 : 0);
        if (encrypt)
            QVERIFY(dialogs->Asked.first().contains(FingerprintBlock(fingerprint)));
    }

    // Port edits take digits and backspace; every other typed character is dropped.
    void portTakesDigitsOnly_data()
    {
        QTest::addColumn<bool>("inWizard");
        QTest::newRow("quick connect") << false;
        QTest::newRow("host wizard") << true;
    }
    void portTakesDigitsOnly()
    {
        QFETCH(bool, inWizard);
        // Holds whichever window the row creates and deletes it at the end; port is a bare pointer
        // into that window.
        std::unique_ptr<QWidget> owner;
        QLineEdit* port = nullptr;
        if (inWizard) {
            auto* wizard = NewForm<HostWizard>(nullptr, nullptr, QString());
            owner.reset(wizard);
            // The display page refuses a blank name, so one is needed to get to the connection
            // page.
            page<HostDisplayPage>(wizard)->NameEdit()->setText(QStringLiteral("x"));
            wizard->GoNext();
            port = page<HostConnectionPage>(wizard)->PortEdit();
        } else {
            auto* dialog = NewForm<QuickConnectDialog>();
            owner.reset(dialog);
            port = dialog->PortEdit();
        }
        QVERIFY(port);
        port->clear();
        // Sent as key strokes, because the filter works on typing. Of "8a0 -8.1x" the digits 8, 0,
        // 8 and 1 remain.
        QTest::keyClicks(port, QStringLiteral("8a0 -8.1x"));
        QCOMPARE(port->text(), QStringLiteral("8081"));
        // Backspace turns 8081 into 808. Left puts the cursor before the last 8, and the 9 typed
        // there gives 8098, so editing inside the text works too.
        QTest::keyClick(port, Qt::Key_Backspace);
        QTest::keyClick(port, Qt::Key_Left);
        QTest::keyClicks(port, QStringLiteral("9"));
        QCOMPARE(port->text(), QStringLiteral("8098"));
    }

    // The connection test against an agent: its lines, its result, and how it may be closed.
    void testConnect_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("close"); // the key, or 0 for the "&Ok" button
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("outcome"); // the line before the result, its beginning
        QTest::newRow("logged in, Ok")
            << "login"
            << "secret" << 0 << true << true << false << "Encryption: None";
        QTest::newRow("logged in, Enter")
            << "login"
            << "secret" << int(Qt::Key_Return) << true << true << false << "Encryption: None";
        // The login succeeded, yet Run() returns false: the result needs both a passed test and a
        // dialog that was accepted.
        QTest::newRow("logged in, Escape")
            << "login"
            << "secret" << int(Qt::Key_Escape) << true << false << false << "Encryption: None";
        QTest::newRow("refused, Ok") << "refuse"
                                     << "secret" << 0 << false << false << false << "Login failed";
        // Enter does not close the dialog after a failed test, while a click on "&Ok" does. Run()
        // gives false in both cases.
        QTest::newRow("refused, Enter")
            << "refuse"
            << "secret" << int(Qt::Key_Return) << false << false << true << "Login failed";
        // The empty password also covers the masked line when there is nothing to mask.
        QTest::newRow("no answer") << "silent"
                                   << "" << 0 << false << false << false << "No answer from";
    }
    void testConnect()
    {
        QFETCH(QString, agent);
        QFETCH(QString, password);
        QFETCH(int, close);
        QFETCH(bool, success);
        QFETCH(bool, passed);
        QFETCH(bool, staysOpen);
        QFETCH(QString, outcome);
        FakeAgent fake;
        if (agent == u"login")
            fake.login();
        else if (agent == u"refuse")
            fake.line("korva-agent 1.0 test").expect("auth admin secret").line("500 Login failed");
        else
            fake.stall();
        fake.start();
        // Milliseconds. The short reply deadline makes the row with the silent agent end soon.
        ConnectionTestDialog::ConnectTimeout = 2000;
        ConnectionTestDialog::ReplyTimeout = 300;
        const TKHostItem host = agentHost(fake.port(), password);

        whenShown<ConnectionTestDialog>([&](ConnectionTestDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Test Connect"));
            // "&Ok" is disabled while the test runs. The worker may have finished before this line
            // is reached, hence the second half of the condition.
            QVERIFY(!dialog->OkButton()->isEnabled() || dialog->Finished());
            QTRY_VERIFY_WITH_TIMEOUT(dialog->Finished(), 10000);
            QCOMPARE(dialog->Succeeded(), success);
            QVERIFY(dialog->OkButton()->isEnabled());
            const QStringList lines = dialog->Lines();
            QCOMPARE(lines.size(), 9);
            // What stands in the brackets varies. The beginning has 17 characters and the closing
            // bracket is one more, so a size above 20 means at least three characters between
            // them.
            QVERIFY2(lines.at(0).startsWith(QStringLiteral("Connect to: web (")) &&
                         lines.at(0).endsWith(u')') && lines.at(0).size() > 20,
                     qPrintable(lines.at(0)));
            // The password is shown as one asterisk for each character: "secret" gives six.
            QCOMPARE(lines.mid(1, 6),
                     (QStringList{"Host: 127.0.0.1", QStringLiteral("Port: %1").arg(fake.port()),
                                  "Username: admin", "Password: " + QString(password.size(), u'*'),
                                  "TLS: No", ""}));
            QVERIFY2(lines.at(7).startsWith(outcome), qPrintable(lines.at(7)));
            QCOMPARE(lines.at(8), success ? "Result: Succeeded" : "Result: Failed");
            if (close)
                QTest::keyClick(dialog, Qt::Key(close));
            else
                dialog->OkButton()->click();
            QCOMPARE(dialog->isVisible(), staysOpen);
        });
        // Run() takes a host it can change, so it gets a copy of the const one.
        TKHostItem tested = host;
        QCOMPARE(ConnectionTestDialog::Run(nullptr, tested), passed);
        QTRY_VERIFY(fake.waitDone(10)); // the worker is gone and the connection with it
        QCOMPARE(fake.failures(), QStringList());
    }

    // Closing while the login waits aborts it: with deadlines of ten minutes, only the abort
    // can end the worker.
    void closingAbortsTheLogin_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("window closed") << "close";
    }
    void closingAbortsTheLogin()
    {
        QFETCH(QString, how);
        FakeAgent fake;
        fake.stall();
        fake.start();
        ConnectionTestDialog::ConnectTimeout = 600000;
        ConnectionTestDialog::ReplyTimeout = 600000;
        // Built and shown directly instead of through Run(). The test keeps control while the
        // login hangs and can look at the dialog after it has been closed.
        std::unique_ptr<ConnectionTestDialog> dialog(
            NewForm<ConnectionTestDialog>(nullptr, agentHost(fake.port(), "secret")));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Waits until the agent holds the connection and the worker is in the middle of its login.
        // Closing earlier would not show that a waiting login is aborted.
        QTRY_VERIFY(fake.isStalled());
        QTRY_COMPARE(dialog->Worker()->State(), TKClientState::Connecting);
        if (how == u"cancel")
            dialog->CancelButton()->click();
        else if (how == u"escape")
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // The dialog has let go of its worker by the time closing returns, and an aborted test
        // does not count as finished.
        QCOMPARE(dialog->Worker(), nullptr);
        QVERIFY(!dialog->Finished());
        // The agent is done once the connection has gone, which shows that the abort reached the
        // network side as well.
        QTRY_VERIFY(fake.waitDone(10));
    }

    // The picker starts on the given group when it resolves and returns the focused group's
    // path on OK (empty with none focused); Cancel leaves the path alone.
    void browseGroup_data()
    {
        QTest::addColumn<bool>("views");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startsOn");
        QTest::addColumn<QString>("choose"); // "-": nothing focused
        QTest::addColumn<int>("close");      // the key, or 0 for the "&Ok" button
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("another group")
            << false << kLinuxPath << kLinuxPath << kLabPath << 0 << true << kLabPath;
        // An empty choice leaves the tree alone, so Enter returns the group the picker started on.
        QTest::newRow("kept, Enter") << false << kLinuxPath << kLinuxPath << QString()
                                     << int(Qt::Key_Return) << true << kLinuxPath;
        QTest::newRow("cancelled") << false << kLinuxPath << kLinuxPath << kLabPath
                                   << int(Qt::Key_Escape) << false << kLinuxPath;
        // Unresolved, the tree starts where the keyboard puts it: "*" is not checked.
        QTest::newRow("unknown start, none chosen") << false << "\"Gone\""
                                                    << "*"
                                                    << "-" << 0 << true << QString();
        QTest::newRow("view groups") << true << "\"Views\""
                                     << "\"Views\""
                                     << "\"Views\",\"Web\"" << 0 << true << "\"Views\",\"Web\"";
    }
    void browseGroup()
    {
        QFETCH(bool, views);
        QFETCH(QString, start);
        QFETCH(QString, startsOn);
        QFETCH(QString, choose);
        QFETCH(int, close);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        HostTree hosts;
        // Clears the global view groups when the test ends, also when a failed check returns
        // early. HostTree looks after the host side only.
        struct ViewTree {
            ~ViewTree() { ViewRoot()->Groups.Clear(); }
        } cleanViews;
        TKMultiViewGroupItem* viewGroup = ViewRoot()->Groups.Add();
        viewGroup->Name = QStringLiteral("Views");
        viewGroup->Groups.Add()->Name = QStringLiteral("Web");
        // A view next to the subgroup: it must neither be listed nor counted, so "Views" shows 1.
        viewGroup->Views.Add()->Name = QStringLiteral("a view");

        whenShown<GroupPickerDialog>([&](GroupPickerDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Browse Group"));
            // Groups only, with their subgroup counts.
            const QStringList groups = views ? QStringList{"Views (1)", "  Web"}
                                             : QStringList{"Hosts (1)", "  Linux", "Lab"};
            QCOMPARE(nodeTexts(dialog->Tree()), groups);
            if (startsOn != u"*")
                QCOMPARE(dialog->Tree()->FocusedPath(), startsOn);
            if (choose == u"-")
                dialog->Tree()->setCurrentItem(nullptr);
            else if (!choose.isEmpty())
                QVERIFY(dialog->Tree()->SelectPath(choose));
            if (close)
                QTest::keyClick(dialog->Tree(), Qt::Key(close));
            else
                dialog->OkButton()->click();
        });
        // One variable for input and output: the start path goes in and the chosen path comes
        // back. On Cancel it still holds the start.
        QString path = start;
        QCOMPARE(views ? GroupPickerDialog::BrowseViewGroup(nullptr, path)
                       : GroupPickerDialog::BrowseHostGroup(nullptr, path),
                 accepted);
        QCOMPARE(path, result);
    }
};

// The class is defined in a source file and uses Q_OBJECT, so the output of moc has to be included
// after it; without that include its meta-object code would be undefined at link time.
KORVA_TEST_CLASS(HostDialogsTest)
#include "HostDialogsTest.moc"
