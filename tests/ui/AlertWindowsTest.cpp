/*
 * Tests the alert side of the console from condition to screen: records made by hand are
 * evaluated, and the resulting pop-ups, desktop notifications, history entries, wizard pages and
 * list views are checked. A host record leads to the shared alert list and history list, so a test
 * adds alerts and finds the outcome through the same host. init() and cleanup() wrap every test in
 * a new environment, scripted dialogs and a running alert policy. An AlertPopupManager has to
 * exist before fire() for a pop-up to appear. Wizard tests either step through pages with GoNext()
 * on a wizard they own, or queue a timer that drives the modal wizard an action opens.
 */
#include "RealAgent.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"
#include "UiFixture.h"

#include "alerts/utAlertPolicy.h"
#include "config/utOptionPolicy.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "ui/alerts/AlertHistoryListView.h"
#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertListModel.h"
#include "ui/alerts/AlertListView.h"
#include "ui/alerts/AlertNamePage.h"
#include "ui/alerts/AlertPopup.h"
#include "ui/alerts/AlertPopupManager.h"
#include "ui/alerts/AlertTypePage.h"
#include "ui/alerts/AlertView.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/CpuUsagePage.h"
#include "ui/alerts/DesktopNotifier.h"
#include "ui/alerts/DiskStatPage.h"
#include "ui/alerts/DiskUsagePage.h"
#include "ui/alerts/NetworkUsagePage.h"
#include "ui/alerts/PerformanceSourcesPage.h"
#include "ui/alerts/ProcessResourcePage.h"
#include "ui/alerts/ProcessUsagePage.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/monitor/CategoryPanel.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/widgets/CollapsibleBar.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

TKHostItem alertHost()
{
    TKHostItem h;
    h.Name = QStringLiteral("web");
    h.Description = QStringLiteral("front end");
    h.Address = QStringLiteral("10.0.0.5");
    h.Username = QStringLiteral("root");
    h.Password = QStringLiteral("pw");
    return h;
}

// A CPU alert: user CPU above the start value.
TKAlert* cpuAlert(const QString& name, int above = 80)
{
    // The caller has to place the new alert: the tests hand it to a list with Add() or hold it in
    // a unique_ptr.
    auto* a = new TKAlert;
    a->SetDisplayName(name);
    a->SetDescription(name + QStringLiteral(" is busy"));
    a->SetSources(AlertSourceBit(srcCpu));
    a->CpuCondition.Total.Start = above;
    // A start sign reads from the bound towards the value, so this means 80 < usage: the 95
    // percent that fire() supplies meets it. The ignored stop sign leaves the range open at the
    // top.
    a->CpuCondition.Total.StartSign = asLess;
    a->CpuCondition.Total.StopSign = asIgnore;
    return a;
}

// Records whose user CPU is cpuUser percent.
struct CpuRecords {
    // Filled once in the constructor and then passed to Evaluate(). A temporary CpuRecords is
    // enough for that, as it lives until the end of the full expression.
    TKResourceDataCenter data;
    explicit CpuRecords(double cpuUser)
    {
        TKCpuStatPItems cpu;
        // Both items carry the same figure, so the outcome does not depend on which of them a
        // condition reads.
        cpu.Add().User = cpuUser;
        cpu.Add().User = cpuUser;
        data.CpuStatP.SetData(cpu);
    }
};

// Saves a window's picture where KORVA_PICTURES points, for a person to look at.
void keepPicture(QWidget* window, const QString& name)
{
    // Without the variable nothing is written and nothing is checked. With it the folder must
    // already exist, since it is not created here. A failing QVERIFY returns from this helper
    // only: the test is marked failed, but its remaining steps still run.
    const QString folder = qEnvironmentVariable("KORVA_PICTURES");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

// Only visible windows count, so a view that has been closed but not yet deleted is left out.
QList<AlertView*> openViews()
{
    QList<AlertView*> views;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<AlertView*>(w); view && view->isVisible())
            views.append(view);
    return views;
}

// openViews() returns a list of its own, so closing a view cannot disturb the loop over it.
void closeViews()
{
    for (AlertView* view : openViews())
        view->close();
    // A deletion asked for with deleteLater() is only a posted event until an event loop handles
    // it. Sending the events here, with null for every receiver, makes the objects go now instead
    // of during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits for pop-ups closed with close() to go.
void flushDeletes()
{
    // Tests call this between closing a pop-up and looking at what is left, because no event loop
    // runs between those two steps.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Wizard pages are made as the wizard reaches them: walk to the page of the class.
template <typename Page> Page* currentPage(AlertWizard* wizard)
{
    // Null when the wizard stands on a page of another class, for example because GoNext() was
    // refused. Tests that check the result turn a wrong page into a plain failure.
    return qobject_cast<Page*>(wizard->CurrentPage());
}

// A fake desktop notification service on a bus of the test's own.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The three lists grow together, so one index in Summaries, Bodies and Actions belongs to one
    // call of Notify().
    QStringList Summaries, Bodies;
    QList<QStringList> Actions;

public slots:
    // The parameter types form the D-Bus signature under which ExportAllSlots publishes this slot.
    // A changed type or order would no longer match the caller's message, so even the unused
    // parameters have to stay.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        Summaries.append(summary);
        Bodies.append(body);
        Actions.append(actions);
        // The summary has been appended by now, so the first call answers 1, the second 2. No call
        // returns 0, and no id comes twice from one object.
        return uint(Summaries.size());
    }
};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A slot
// whose name ends in _data supplies the rows for the test of the same name, and init() and
// cleanup() then run once for each row.
class AlertWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;
    // Scripts the message boxes: Asked collects the questions and Buttons holds the answers to
    // give. In (*m_dialogs)->Asked the star opens the unique_ptr and the arrow belongs to the
    // scope object itself.
    std::unique_ptr<ScriptedDialogsScope> m_dialogs;

    // A manager whose pop-ups need no real time: no fade, a known work area.
    static void prepare(AlertPopupManager& manager)
    {
        // Zero also means that closing a pop-up involves no waiting, so tests can check the result
        // right after it.
        manager.Timings.BlendMs = 0;
        // The positions asserted below follow from this rectangle. With the real screen's work
        // area they would differ from one desktop to the next.
        manager.WorkArea = [] { return QRect(0, 0, 800, 600); };
    }

    // An alert that fires once through the evaluation: its pop-up, if any.
    static void fire(const TKHostItem& host, TKAlert* alert)
    {
        // The pointer stays usable after Add(), which the last line of this method relies on.
        TKAlertList* list = GetAlertList(host);
        list->Add(alert);
        // The 95 percent lies above the default bound of 80 in cpuAlert(), so the condition holds.
        // An alert made with a bound of 95 or more would not fire here.
        Evaluate(host, CpuRecords(95).data);
        // The alert stays in the host's list, so it is switched off to sit out later evaluations.
        // When a test fires a0 to a4 in turn, the fifth call still meets a0 to a3 in the list, yet
        // adds only one pop-up.
        alert->SetEnabled(false);
    }

private slots:
    void init()
    {
        // The environment and the scripted dialogs stand before the policy starts, and cleanup()
        // finalizes the policy while both are still there.
        m_env = std::make_unique<HomeAndLog>();
        m_dialogs = std::make_unique<ScriptedDialogsScope>();
        InitializeAlertPolicy();
    }
    void cleanup()
    {
        // DefaultTimings is shared by the whole process, and realAgentAlertPopsUp() shortens its
        // poll interval. Putting it back here works even when that test leaves early on a failed
        // check, because cleanup() runs all the same.
        HostMonitor::DefaultTimings = TKMonitorTimings();
        // Views go first, while the policy and its lists still exist.
        closeViews();
        FinalizeAlertPolicy();
        m_dialogs.reset();
        m_env.reset();
    }

    // --- pop-ups ---

    void popupsStackInSlots()
    {
        // The manager comes before the first fire(), since an evaluation without one shows no
        // pop-up.
        AlertPopupManager manager;
        prepare(manager);
        const TKHostItem host = alertHost();
        for (int i = 0; i < 5; ++i)
            fire(host, cpuAlert(QStringLiteral("a%1").arg(i)));
        QCOMPARE(manager.Popups().size(), 5);
        for (int i = 0; i < 5; ++i) {
            const AlertPopup* popup = manager.Popups()[i];
            QCOMPARE(popup->Slot(), i);
            // Each slot takes the pop-up's 60 pixels plus a gap of 3, starting 3 pixels from the
            // edge. Slot 2 is therefore at y = 3 + 2 * 63 = 129.
            QCOMPARE(popup->pos(), QPoint(3, 3 + i * 63));
            QCOMPARE(popup->size(), QSize(329, 60));
            QVERIFY(popup->testAttribute(Qt::WA_ShowWithoutActivating));
            QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(popup->windowType(), Qt::Tool);
        }
        QCOMPARE(manager.Popups()[2]->windowTitle(), QStringLiteral("a2"));
        // The first line is user@address from the host and the second is the alert's description,
        // not its display name, which goes into the window title.
        QCOMPARE(manager.Popups()[2]->TextArea()->text(),
                 QStringLiteral("root@10.0.0.5\na2 is busy"));
        keepPicture(manager.Popups()[0], QStringLiteral("alert-popup.png"));

        // The second closes: its entry is seen and the next pop-up takes its slot.
        AlertPopup* second = manager.Popups()[1];
        // The click takes the same way as a user's, so it covers the button's connection as well
        // as the closing itself.
        second->CloseButton()->click();
        flushDeletes();
        QCOMPARE(manager.Popups().size(), 4);
        const TKAlertHistoryList* history = GetAlertHistoryList(host);
        // Entries stand in the order in which the alerts fired, so index 1 is "a1", whose pop-up
        // was just closed. Index 0 shows that the others stay unseen.
        QVERIFY(history->Histories(1)->Seen);
        QVERIFY(!history->Histories(0)->Seen);
        fire(host, cpuAlert(QStringLiteral("a5")));
        // Popups() keeps the order of creation, not of slots: the new pop-up is last in the list
        // although it fills slot 1, at y = 3 + 63 = 66.
        QCOMPARE(manager.Popups().last()->Slot(), 1);
        QCOMPARE(manager.Popups().last()->pos(), QPoint(3, 66));
    }

    // 600 pixels hold nine rows of pop-ups: the tenth heads the second column.
    void popupsFillColumns()
    {
        // ShowPopup() is called directly here, so the layout is tested without alerts or an
        // evaluation.
        AlertPopupManager manager;
        prepare(manager);
        TKAlertHistory entry;
        entry.SetDisplayName(QStringLiteral("x"));
        for (int i = 0; i < 10; ++i)
            manager.ShowPopup(alertHost(), entry);
        // The ninth pop-up starts at 3 + 8 * 63 = 507 and ends at 567. A tenth below it would
        // start at 570 and end at 630, past the 600 pixels of the work area.
        QCOMPARE(manager.Popups()[8]->pos(), QPoint(3, 507));
        // The second column starts after the first one's margin, width and gap: 3 + 329 + 3 = 335.
        QCOMPARE(manager.Popups()[9]->pos(), QPoint(335, 3));
    }

    void popupWithoutUserName()
    {
        AlertPopupManager manager;
        prepare(manager);
        TKHostItem host = alertHost();
        host.Username.clear();
        TKAlertHistory entry;
        entry.SetDescription(QStringLiteral("disk full"));
        entry.SetLevel(lvCritical);
        AlertPopup* popup = manager.ShowPopup(host, entry);
        QCOMPARE(popup->TextArea()->text(), QStringLiteral("disk full"));
        QVERIFY(!popup->IconLabel()->pixmap().isNull());
    }

    // The display phase stops while the mouse rests on the pop-up and starts afresh when it
    // leaves.
    void mousePausesThePopup()
    {
        AlertPopupManager manager;
        prepare(manager);
        TKAlertHistory entry;
        AlertPopup* popup = manager.ShowPopup(alertHost(), entry);
        // With the fade set to zero the display phase has already begun when ShowPopup() returns.
        QVERIFY(popup->Displaying());
        QCOMPARE(popup->DisplayTimer().interval(), 7000);
        QPoint cursor = popup->mapToGlobal(QPoint(100, 30));
        // The pop-up asks this function instead of the real mouse. It captures the local variable
        // by reference, so a later assignment to cursor moves the mouse as far as the pop-up can
        // tell.
        popup->CursorPos = [&cursor] { return cursor; };

        // The move event only starts the pause. From then on the 100 ms timer compares the cursor
        // with the pop-up, which is how it learns that the mouse has left.
        QTest::mouseMove(popup->TextArea(), QPoint(5, 5));
        QVERIFY(!popup->Displaying());
        QVERIFY(popup->Paused());
        QCOMPARE(popup->MouseTimer().interval(), 100);
        // Called by hand in place of a timer tick, to keep the test free of waiting. The point
        // (100, 30) lies inside the 329 by 60 pop-up.
        popup->MouseCheck(); // still over it
        QVERIFY(popup->Paused());
        QVERIFY(!popup->Displaying());

        // An x of 400 is beyond the width of 329, so the next check finds the mouse outside.
        cursor = popup->mapToGlobal(QPoint(400, 30));
        popup->MouseCheck();
        QVERIFY(!popup->Paused());
        QVERIFY(popup->Displaying());
        QCOMPARE(popup->DisplayTimer().interval(), 7000);
        // Tells a fresh start from a resumed one: the timer must have nearly its full 7000 ms
        // left, with one second allowed for a slow machine.
        QVERIFY(popup->DisplayTimer().remainingTime() > 6000);

        // A QPointer turns null when its object is destroyed, so this checks that the pop-up is
        // really deleted and not merely hidden.
        QPointer<AlertPopup> guard(popup);
        // Called in place of the display timer's timeout, so the test need not wait seven seconds.
        popup->DisplayEnded();
        flushDeletes();
        QVERIFY(!guard);
        QVERIFY(manager.Popups().isEmpty());
    }

    // A click opens the alert as it fired and marks it seen.
    void clickOpensTheView()
    {
        AlertPopupManager manager;
        prepare(manager);
        const TKHostItem host = alertHost();
        fire(host, cpuAlert(QStringLiteral("busy")));
        QCOMPARE(manager.Popups().size(), 1);
        AlertPopup* popup = manager.Popups()[0];
        // The press alone is enough to open the view; no release is sent.
        QTest::mousePress(popup->TextArea(), Qt::LeftButton);
        flushDeletes();
        QVERIFY(manager.Popups().isEmpty());
        QVERIFY(GetAlertHistoryList(host)->Histories(0)->Seen);
        // The view outlives the pop-up that opened it: the pop-up is already gone at this point.
        const QList<AlertView*> views = openViews();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->windowTitle(), QStringLiteral("Alert History View - busy"));
        QCOMPARE(views[0]->size(), QSize(500, 500));
        const QString text = views[0]->Text();
        // Only the beginning is compared, because the text goes on to the time of firing, which
        // differs on each run. The host block comes first, then a rule of 41 dashes, then the
        // alert.
        QVERIFY(text.startsWith(QStringLiteral("Alert Source Host Information \nName: web\n"
                                               "Description: front end\nAddress: 10.0.0.5\n"
                                               "Username: root\n\n") +
                                QString(41, u'-') + QStringLiteral("\n\nDisplay Name: busy\n")));
        QVERIFY(text.contains(QStringLiteral("Occurred Time: ")));
        keepPicture(views[0], QStringLiteral("alert-view.png"));
    }

    // The manager going closes its pop-ups and marks their entries seen.
    void shutdownClosesPopups()
    {
        const TKHostItem host = alertHost();
        {
            // The inner block ends the manager's life while the history is still there to be
            // looked at.
            AlertPopupManager manager;
            prepare(manager);
            fire(host, cpuAlert(QStringLiteral("a")));
            fire(host, cpuAlert(QStringLiteral("b")));
            QCOMPARE(manager.Popups().size(), 2);
        }
        const TKAlertHistoryList* history = GetAlertHistoryList(host);
        QVERIFY(history->Histories(0)->Seen && history->Histories(1)->Seen);
        // Without a manager the evaluation pops nothing up.
        fire(host, cpuAlert(QStringLiteral("c")));
        // The entry is recorded whether or not anything shows it: the third alert fires with no
        // manager around and the count still goes from 2 to 3.
        QCOMPARE(history->Count(), 3);
    }

    // --- desktop notifications ---

    void desktopNotifications()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon for a bus of the test's own");
        QProcess bus;
        // With --nofork the daemon remains the process that bus started, so kill() below ends it.
        // --print-address=1 writes the bus address to standard output, where readLine() picks it
        // up.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted());
        QVERIFY(bus.waitForReadyRead(5000));
        // The line ends with a newline that is not part of the address, hence trimmed().
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        {
            // Two named connections let one process play both the service and the console. The
            // block around them makes the connection objects, the notifier and the fake service go
            // before disconnectFromBus() gives up the names.
            QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("svc"));
            QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("cli"));
            QVERIFY(service.isConnected() && client.isConnected());

            TKAlertNotifyOptions desktop;
            desktop.DesktopNotifications = true;
            // These options belong to the policy, not to the manager, and are put back to their
            // defaults at the end of the block.
            SetAlertNotifyOptions(desktop);
            DesktopNotifier notifier(client);
            AlertPopupManager manager;
            prepare(manager);
            // The manager is given a plain pointer. The notifier is declared before it and so is
            // destroyed after it.
            manager.SetNotifier(&notifier);
            const TKHostItem host = alertHost();

            // No service answers yet: our own pop-up shows the alert.
            fire(host, cpuAlert(QStringLiteral("first")));
            // The notifier learns that nobody answers only through the bus, so the check keeps the
            // event loop running until the fallback pop-up appears.
            QTRY_COMPARE(manager.Popups().size(), 1);

            FakeNotifications fake;
            // The object is registered before the service name, so that whoever sees the name can
            // already call Notify() on it.
            QVERIFY(service.registerObject(DesktopNotifier::kPath, &fake,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(service.registerService(DesktopNotifier::kService));
            QSignalSpy notified(&notifier, &DesktopNotifier::notified);
            TKAlert* critical = cpuAlert(QStringLiteral("second"));
            critical->SetLevel(lvCritical);
            fire(host, critical);
            // Both ends of the call live in this thread. The fake's slot and the reply are handled
            // only while QTRY_COMPARE runs the event loop, so a plain comparison here would come
            // too early.
            QTRY_COMPARE(notified.size(), 1);
            // The one pop-up is still that of "first": an alert the desktop service has accepted
            // gets no pop-up of our own.
            QCOMPARE(manager.Popups().size(), 1);
            QCOMPARE(fake.Summaries, QStringList{QStringLiteral("web: Critical alert")});
            QVERIFY(fake.Bodies[0].startsWith(QStringLiteral("Display Name: second\n")));
            // The list alternates action keys and their labels, so its first entry is the key that
            // ActionInvoked sends back.
            QCOMPARE(fake.Actions[0].first(), QStringLiteral("default"));

            // The default action opens the alert; closing the notification marks it seen.
            const uint id = notified[0][0].toUInt();
            // Sent from the service's connection, as a real notification service would do. The
            // arguments must be the id as a uint followed by the action's key, or the signal does
            // not match what a receiver subscribes to.
            QDBusMessage action =
                QDBusMessage::createSignal(DesktopNotifier::kPath, DesktopNotifier::kInterface,
                                           QStringLiteral("ActionInvoked"));
            action << id << QStringLiteral("default");
            QVERIFY(service.send(action));
            QTRY_COMPARE(openViews().size(), 1);
            QCOMPARE(openViews()[0]->windowTitle(), QStringLiteral("Alert History View - second"));
            QDBusMessage closed =
                QDBusMessage::createSignal(DesktopNotifier::kPath, DesktopNotifier::kInterface,
                                           QStringLiteral("NotificationClosed"));
            // The second argument is the reason for closing. It is cast to uint because a plain 2
            // would travel as a signed integer and change the signal's signature.
            closed << id << uint(2);
            QVERIFY(service.send(closed));
            // "second" fired second, so its history entry has index 1. Opening the view has not
            // removed the notification; the close signal is what makes the notifier forget the id,
            // which OpenCount() then confirms.
            QTRY_VERIFY(GetAlertHistoryList(host)->Histories(1)->Seen);
            QCOMPARE(notifier.OpenCount(), 0);
            SetAlertNotifyOptions(TKAlertNotifyOptions());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("svc"));
        QDBusConnection::disconnectFromBus(QStringLiteral("cli"));
        // The daemon would run on by itself, and a QProcess should not be destroyed while its
        // process is running, so it is killed and waited for.
        bus.kill();
        bus.waitForFinished();
    }

    // --- the wizard ---

    void cpuRanges_data()
    {
        // A row holds the sign and the text typed for both bounds, the message expected on
        // refusal, and the start sign expected in the alert. The last column is read only for
        // accepted rows; the 0 in the refused ones is a filler.
        QTest::addColumn<QString>("startSign");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stopSign");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("refused"); // empty: accepted
        QTest::addColumn<int>("storedStartSign");
        QTest::newRow("upper bound only") << "Ignore"
                                          << ""
                                          << "<="
                                          << "90"
                                          << "" << -3;
        // 50 < usage < 50 holds for no value, so the pair is refused although both numbers are
        // valid.
        QTest::newRow("same value, strict") << "<"
                                            << "50"
                                            << "<"
                                            << "50"
                                            << "Select correct sign" << 0;
        // 50 <= usage <= 50 still holds for exactly 50, so equal bounds are accepted when both
        // signs include them. The stored -1 is the value behind "<=", as -3 in the first row is
        // the one behind "Ignore".
        QTest::newRow("same value, both <=") << "<="
                                             << "50"
                                             << "<="
                                             << "50"
                                             << "" << -1;
        QTest::newRow("same value, mixed") << "="
                                           << "50"
                                           << "<="
                                           << "50"
                                           << "Select correct sign" << 0;
        QTest::newRow("start above stop") << "<"
                                          << "60"
                                          << "<"
                                          << "50"
                                          << "Start value must be less than stop value" << 0;
        QTest::newRow("no bound") << "Ignore"
                                  << ""
                                  << "Ignore"
                                  << ""
                                  << "Range must be exists" << 0;
        // A start value of 100 with "<" would ask for more than 100 percent, so 99 is the highest
        // start value the page takes.
        QTest::newRow("start too high") << "<"
                                        << "100"
                                        << "Ignore"
                                        << ""
                                        << "Lowest value is from 0 to 99" << 0;
        QTest::newRow("stop too high") << "Ignore"
                                       << ""
                                       << "<"
                                       << "101"
                                       << "Highest value is from 1 to 100" << 0;
        // A bound whose sign is in use needs a number: an empty field gets the same message as one
        // out of range. The empty start field passes, because its sign is "Ignore".
        QTest::newRow("stop empty") << "Ignore"
                                    << ""
                                    << "<"
                                    << ""
                                    << "Highest value is from 1 to 100" << 0;
    }
    void cpuRanges()
    {
        QFETCH(QString, startSign);
        QFETCH(QString, start);
        QFETCH(QString, stopSign);
        QFETCH(QString, stop);
        QFETCH(QString, refused);
        QFETCH(int, storedStartSign);
        // The last argument is the alert to edit, and null makes the wizard start a new one. The
        // empty records mean that it knows no processes, partitions or interfaces of the host,
        // which the CPU page does not need.
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), AlertWizardRecords(), nullptr));
        // Each step fills in just enough for GoNext() to accept the page; a page left blank would
        // keep the wizard where it is.
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atPerformance)->setChecked(true);
        wizard->GoNext();
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("cpu"));
        wizard->GoNext();
        currentPage<PerformanceSourcesPage>(wizard.get())->SourceBox(srcCpu)->setChecked(true);
        wizard->GoNext();
        auto* page = currentPage<CpuUsagePage>(wizard.get());
        QVERIFY(page);
        RangeEditor* range = page->Total();
        range->Choose(range->StartSign(), startSign);
        range->Choose(range->StopSign(), stopSign);
        // Choosing "Ignore" greys out the field next to it. setText() works on a disabled field
        // too, so the same lines below serve all rows.
        QCOMPARE(range->StartEdit()->isEnabled(), startSign != u"Ignore");
        range->StartEdit()->setText(start);
        range->StopEdit()->setText(stop);
        (*m_dialogs)->Asked.clear();
        // Asked was emptied just before, so whatever it holds afterwards comes from this step
        // alone.
        wizard->GoNext();
        if (!refused.isEmpty()) {
            QCOMPARE((*m_dialogs)->Asked, QStringList{QStringLiteral("information: ") + refused});
            // A refused step leaves the wizard on the very same page object, so the user's input
            // is still there to correct.
            QCOMPARE(wizard->CurrentPage(), page);
            return;
        }
        QVERIFY((*m_dialogs)->Asked.isEmpty());
        QVERIFY(currentPage<AlertInfoPage>(wizard.get()));
        QVERIFY(currentPage<AlertInfoPage>(wizard.get())
                    ->TextBox()
                    ->toPlainText()
                    .contains(QStringLiteral("Cpu: ")));
        // Finish() is called directly and the wizard lives on, so the result can be read from
        // WorkingCopy() afterwards.
        QVERIFY(wizard->Finish());
        const TKCpuCondition& cpu = wizard->WorkingCopy().CpuCondition;
        QCOMPARE(int(cpu.Total.StartSign), storedStartSign);
        // Both accepted rows give a stop value: 90 and 50.
        QCOMPARE(cpu.Total.Stop, stop.toLongLong());
        QVERIFY(cpu.Total.Enabled && !cpu.Reserved1.Enabled && !cpu.Reserved3.Enabled);
        QCOMPARE(wizard->WorkingCopy().Sources(), AlertSourceBit(srcCpu));
    }

    // Performance sources lead through their pages in order, skipping the ones not chosen.
    void sourcePagesInOrder()
    {
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), AlertWizardRecords(), nullptr));
        // No type is chosen yet, so the first step is refused and the wizard stays on its first
        // page.
        wizard->GoNext();
        QCOMPARE((*m_dialogs)->Asked,
                 QStringList{QStringLiteral("information: Select alert type")});
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atPerformance)->setChecked(true);
        wizard->GoNext();
        // This second step is tried with the name still blank and is refused as well.
        wizard->GoNext();
        QCOMPARE((*m_dialogs)->Asked.last(), QStringLiteral("information: There is blank space"));
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("n"));
        wizard->GoNext();
        auto* sources = currentPage<PerformanceSourcesPage>(wizard.get());
        sources->SourceBox(srcMemory)->setChecked(true);
        sources->SourceBox(srcNetwork)->setChecked(true);
        // -1 stands before the first source, so the answer is the page of the first chosen one.
        // With memory and network chosen the chain runs from -1 to memory, from memory to network,
        // and then to the information page. Asking for the class name needs no page to be made.
        QCOMPARE(wizard->SourcePageAfter(-1)->Meta->className(), "korva::MemoryUsagePage");
        QCOMPARE(wizard->SourcePageAfter(srcMemory)->Meta->className(), "korva::NetworkUsagePage");
        QCOMPARE(wizard->SourcePageAfter(srcNetwork)->Meta->className(), "korva::AlertInfoPage");
    }

    // A process alert with only a maximum count: the lower bound has to end up ignored rather than
    // stored as zero.
    void processPageMaxOnly()
    {
        AlertWizardRecords records;
        records.Processes = {QStringLiteral("nginx"), QStringLiteral("sshd")};
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), records, nullptr));
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atProcess)->setChecked(true);
        wizard->GoNext();
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("web"));
        wizard->GoNext();
        auto* process = currentPage<ProcessUsagePage>(wizard.get());
        QVERIFY(process);
        QCOMPARE(process->NameBox()->count(), 2);
        process->NameBox()->setCurrentText(QStringLiteral("nginx"));
        // The field follows its check box, so the box is ticked before the number is entered.
        QVERIFY(!process->MaxEdit()->isEnabled());
        process->UseMax()->setChecked(true);
        process->MaxEdit()->setText(QStringLiteral("5"));
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-process.png"));
        wizard->GoNext();
        auto* resources = currentPage<ProcessResourcePage>(wizard.get());
        QVERIFY(resources);
        // The resource limits are switched on from the start, so the CPU and memory ranges below
        // count.
        QVERIFY(resources->CheckBox()->isChecked());
        resources->Cpu()->Choose(resources->Cpu()->StartSign(), QStringLiteral("Ignore"));
        resources->Cpu()->Choose(resources->Cpu()->StopSign(), QStringLiteral("<"));
        resources->Cpu()->StopEdit()->setText(QStringLiteral("50"));
        // Memory gets no bound at all, and the step is still accepted because CPU has one. Both
        // sources are set in the finished alert all the same.
        resources->Memory()->Choose(resources->Memory()->StartSign(), QStringLiteral("Ignore"));
        resources->Memory()->Choose(resources->Memory()->StopSign(), QStringLiteral("Ignore"));
        wizard->GoNext();
        QVERIFY(currentPage<AlertInfoPage>(wizard.get()));
        QVERIFY(wizard->Finish());
        const TKAlert& a = wizard->WorkingCopy();
        QCOMPARE(a.AlertType(), atProcess);
        QCOMPARE(a.ProcessCondition.ProcessName, QStringLiteral("nginx"));
        // The maximum becomes the stop bound of 5, and the start sign is -3, the value stored for
        // "Ignore".
        QCOMPARE(int(a.ProcessCondition.RunningCount.StartSign), -3);
        QCOMPARE(int(a.ProcessCondition.RunningCount.StopSign), -2);
        QCOMPARE(a.ProcessCondition.RunningCount.Stop, 5);
        QCOMPARE(a.Sources(), TKAlertSources(AlertSourceBit(srcCpu) | AlertSourceBit(srcMemory)));
        QVERIFY(!a.MemoryCondition.Swap.Enabled);
    }

    // The label picks a unit that suits the partition's size, and the limit is typed in that unit
    // but stored in bytes. For 500 GB the text "400" becomes 400 * 2^30, for 2 TB the text "1"
    // becomes 2^40, and 900 bytes stay bytes.
    void diskPageUnits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<qint64>("stored");
        // The shifts are done in 64 bits, because 2^40 and 500 * 2^30 do not fit into an int.
        const qint64 gb = qint64(1) << 30, tb = qint64(1) << 40;
        QTest::newRow("500 GB") << 500 * gb << "GB / 500 GB"
                                << "400" << 400 * gb;
        QTest::newRow("2 TB") << 2 * tb << "TB / 2 TB"
                              << "1" << tb;
        QTest::newRow("900 bytes") << qint64(900) << "Bytes / 900 Bytes"
                                   << "100" << qint64(100);
    }
    void diskPageUnits()
    {
        QFETCH(qint64, size);
        QFETCH(QString, shown);
        QFETCH(QString, limit);
        QFETCH(qint64, stored);
        AlertWizardRecords records;
        TKDiskPartitionItem boot, data;
        boot.Mount = "/boot";
        // 2^20 bytes, which the page shows as "1 MB". The first partition's unit differs from that
        // of every row, so the label has to change when the selection moves to the second.
        boot.Size = 1 << 20;
        data.Mount = "/srv";
        data.Major = 8;
        data.Minor = 3;
        data.Size = size;
        records.Partitions = {boot, data};
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), records, nullptr));
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atDisk)->setChecked(true);
        wizard->GoNext();
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("full"));
        wizard->GoNext();
        auto* disk = currentPage<DiskUsagePage>(wizard.get());
        QVERIFY(disk);
        QCOMPARE(disk->PartitionBox()->currentText(), QStringLiteral("/boot"));
        QCOMPARE(disk->SizeLabel()->text(), QStringLiteral("MB / 1 MB"));
        disk->PartitionBox()->setCurrentIndex(1);
        QCOMPARE(disk->SizeLabel()->text(), shown);
        // The limit is still empty here, so the step is refused and the page stays.
        wizard->GoNext();
        QCOMPARE((*m_dialogs)->Asked.last(), QStringLiteral("information: There is blank space"));
        disk->LimitEdit()->setText(limit);
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-disk.png"));
        wizard->GoNext();
        QVERIFY(wizard->Finish());
        const TKDiskCondition& condition = wizard->WorkingCopy().DiskCondition;
        // Only the chosen partition enters the alert, though the page offered two.
        QCOMPARE(condition.Count(), 1);
        const TKDiskPartitionCondition& p = *condition.Partitions(0);
        QCOMPARE(p.Mount, QStringLiteral("/srv"));
        QCOMPARE(p.Major, 8);
        QCOMPARE(p.Minor, 3);
        QCOMPARE(p.UsageRange.Start, stored);
        // The limit is the start of the range with "<=" and there is no stop, so usage of exactly
        // the limit already meets the condition.
        QCOMPARE(int(p.UsageRange.StartSign), -1);
        QCOMPARE(int(p.UsageRange.StopSign), -3);
        QVERIFY(!p.ReadRange.Enabled && !p.WriteRange.Enabled);

        // Edited again, the limit shows in its own unit.
        TKAlert edited;
        // A copy of its own, so the second wizard edits something independent of the first one's
        // working copy.
        edited.Assign(&wizard->WorkingCopy());
        std::unique_ptr<AlertWizard> again(
            NewForm<AlertWizard>(nullptr, alertHost(), records, &edited));
        // The type and name pages are already filled from the edited alert, so both steps pass
        // without input.
        again->GoNext();
        again->GoNext();
        auto* shownAgain = currentPage<DiskUsagePage>(again.get());
        QVERIFY(shownAgain);
        // The edited alert brings back its own partition instead of the first in the list, and 400
        // * 2^30 bytes read "400" again.
        QCOMPARE(shownAgain->PartitionBox()->currentText(), QStringLiteral("/srv"));
        QCOMPARE(shownAgain->LimitEdit()->text(), limit);
    }

    // A disk I/O bound names one of the host's partitions, which the evaluation finds it by.
    void diskStatNamesItsPartition()
    {
        AlertWizardRecords records;
        TKDiskPartitionItem root, data;
        root.Mount = "/";
        root.Major = 8;
        // Both partitions share the major number 8 and differ in the minor one, so a mix-up
        // between them would show in the check at the end.
        root.Minor = 1;
        data.Mount = "/srv";
        data.Major = 8;
        data.Minor = 3;
        records.Partitions = {root, data};
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), records, nullptr));
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atPerformance)->setChecked(true);
        wizard->GoNext();
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("io"));
        wizard->GoNext();
        currentPage<PerformanceSourcesPage>(wizard.get())->SourceBox(srcDiskIO)->setChecked(true);
        wizard->GoNext();
        auto* page = currentPage<DiskStatPage>(wizard.get());
        QVERIFY(page);
        QCOMPARE(page->PartitionBox()->count(), 2);
        // The second entry is chosen on purpose: had the page ignored the choice and stored the
        // first, the result would be "/".
        page->PartitionBox()->setCurrentIndex(1);
        page->Read()->Choose(page->Read()->StartSign(), QStringLiteral("<"));
        page->Read()->StartEdit()->setText(QStringLiteral("100"));
        page->Read()->Choose(page->Read()->StopSign(), QStringLiteral("Ignore"));
        // Write gets no bound, which is accepted because Read has one.
        page->Write()->Choose(page->Write()->StartSign(), QStringLiteral("Ignore"));
        page->Write()->Choose(page->Write()->StopSign(), QStringLiteral("Ignore"));
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-diskio.png"));
        wizard->GoNext();
        QVERIFY(wizard->Finish());
        const TKDiskPartitionCondition& p = *wizard->WorkingCopy().DiskCondition.Partitions(0);
        QCOMPARE(p.Mount, QStringLiteral("/srv"));
        QCOMPARE(p.Major, 8);
        QCOMPARE(p.Minor, 3);
        QCOMPARE(p.ReadRange.Start, 100);
        QVERIFY(!p.UsageRange.Enabled);
    }

    // The interface names reach the page through AlertWizardRecords::From(), which draws them from
    // the host's network records, so the data must be set before the wizard is made.
    void networkPageOffersTheHostsInterfaces()
    {
        TKNetDeviceStatItems network;
        network.Add().Name = "lo";
        network.Add().Name = "eth0";
        TKResourceDataCenter data;
        data.Network.SetData(network);
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), AlertWizardRecords::From(data), nullptr));
        currentPage<AlertTypePage>(wizard.get())->TypeButton(atPerformance)->setChecked(true);
        wizard->GoNext();
        currentPage<AlertNamePage>(wizard.get())->NameEdit()->setText(QStringLiteral("net"));
        wizard->GoNext();
        currentPage<PerformanceSourcesPage>(wizard.get())->SourceBox(srcNetwork)->setChecked(true);
        wizard->GoNext();
        auto* page = currentPage<NetworkUsagePage>(wizard.get());
        QVERIFY(page);
        QStringList names;
        for (int i = 0; i < page->InterfaceBox()->count(); ++i)
            names << page->InterfaceBox()->itemText(i);
        // The names appear in the order of the records, which is why index 1 is "eth0" below.
        QCOMPARE(names, (QStringList{QStringLiteral("lo"), QStringLiteral("eth0")}));
        page->InterfaceBox()->setCurrentIndex(1);
        page->UseReceived()->setChecked(true);
        // Unticking switches the whole range off, so no bound is needed for sent traffic and its
        // range is stored as not enabled.
        page->UseSent()->setChecked(false);
        QVERIFY(!page->Sent()->isEnabled());
        page->Received()->Choose(page->Received()->StartSign(), QStringLiteral("<"));
        page->Received()->StartEdit()->setText(QStringLiteral("1000"));
        page->Received()->Choose(page->Received()->StopSign(), QStringLiteral("Ignore"));
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-network.png"));
        wizard->GoNext();
        QVERIFY(wizard->Finish());
        const TKNetworkCondition& n = wizard->WorkingCopy().NetworkCondition;
        QCOMPARE(n.InterfaceName, QStringLiteral("eth0"));
        QVERIFY(n.Received.Enabled && !n.Sent.Enabled);
        QCOMPARE(n.Received.Start, 1000);
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-information.png"));
    }

    // Editing keeps the definition's creation time, and changes nothing until finished.
    void editingKeepsCreated()
    {
        // The wizard gets a plain pointer and the test remains the owner; the alert is declared
        // first so that it outlives the wizard.
        std::unique_ptr<TKAlert> alert(cpuAlert(QStringLiteral("cpu")));
        // A fixed moment that an alert made now would not carry, so the comparison at the end
        // fails if the wizard sets a new one.
        alert->SetCreated(45123.625);
        std::unique_ptr<AlertWizard> wizard(
            NewForm<AlertWizard>(nullptr, alertHost(), AlertWizardRecords(), alert.get()));
        QVERIFY(wizard->EditMode());
        QVERIFY(currentPage<AlertTypePage>(wizard.get())->TypeButton(atPerformance)->isChecked());
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-type.png"));
        wizard->GoNext();
        auto* name = currentPage<AlertNamePage>(wizard.get());
        QCOMPARE(name->NameEdit()->text(), QStringLiteral("cpu"));
        name->DescriptionEdit()->setText(QStringLiteral("changed"));
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-name.png"));
        wizard->GoNext();
        QVERIFY(currentPage<PerformanceSourcesPage>(wizard.get())->SourceBox(srcCpu)->isChecked());
        wizard->GoNext();
        auto* cpu = currentPage<CpuUsagePage>(wizard.get());
        QCOMPARE(cpu->Total()->StartEdit()->text(), QStringLiteral("80"));
        QCOMPARE(cpu->Total()->StartSign()->currentText(), QStringLiteral("<"));
        keepPicture(wizard.get(), QStringLiteral("alert-wizard-cpu.png"));
        wizard->GoNext();
        // Every page has been accepted by now, yet the original is untouched: the changes sit in
        // the wizard's working copy.
        QCOMPARE(alert->Description(), QStringLiteral("cpu is busy"));
        QVERIFY(wizard->Finish());
        // Copying back is left to the caller. Assign() takes the creation time along as well, so
        // the working copy must have kept it.
        alert->Assign(&wizard->WorkingCopy());
        QCOMPARE(alert->Created(), 45123.625);
        QCOMPARE(alert->Description(), QStringLiteral("changed"));
    }

    // --- the lists ---

    // "New Alert", from the list and from the monitor window, opens the wizard for a new alert
    // of the host; cancelled, the list stays as it was.
    void newAlertOpensTheWizard_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("the list") << true;
        QTest::newRow("the monitor window") << false;
    }
    void newAlertOpensTheWizard()
    {
        QFETCH(bool, fromList);
        const TKHostItem host = alertHost();
        TKConnectionFactory factory;
        TKConnectionProviderItem* provider = factory.AddProvider(host);
        TKAlertList* list = GetAlertList(host);
        // Compared as a difference, so the test does not depend on what the list held before.
        const int before = list->Count();
        bool driven = false;
        // The triggered action shows the wizard modally and returns only when it is closed. The
        // callback is therefore queued beforehand, and the wizard's own event loop runs it. Its
        // references to local variables hold because it runs before this function goes on.
        QTimer::singleShot(0, qApp, [&] {
            auto* wizard = qobject_cast<AlertWizard*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            driven = !wizard->EditMode() && wizard->Host().Address == host.Address;
            // Ends the modal loop, and with it the trigger() call that opened the wizard.
            wizard->reject();
        });
        if (fromList) {
            TKConnectionNotifier connection;
            connection.SetProvider(provider);
            TestMonitorForm monitor;
            // The form keeps a plain pointer, so connection is declared before monitor and is
            // destroyed after it.
            monitor.Connection = &connection;
            auto* view = monitor.AddForm<AlertListView>();
            QVERIFY(view->Action(QStringLiteral("actNewAlert"))->isEnabled());
            view->Action(QStringLiteral("actNewAlert"))->trigger();
        } else {
            std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
            window->Bind(provider);
            window->Action(QStringLiteral("actHost_CreateAlert"))->trigger();
        }
        // Without this the test would also pass if no wizard had opened, as the count would be
        // unchanged then too.
        QVERIFY(driven);
        QCOMPARE(list->Count(), before);
    }

    // "Property" on the list edits the focused alert through the wizard: finished, the list's
    // alert takes the change and keeps its creation time; cancelled, nothing changes.
    void propertyEditsTheFocusedAlert_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("finished") << true;
        QTest::newRow("cancelled") << false;
    }
    void propertyEditsTheFocusedAlert()
    {
        QFETCH(bool, finish);
        const TKHostItem host = alertHost();
        TKConnectionFactory factory;
        TKConnectionNotifier connection;
        connection.SetProvider(factory.AddProvider(host));
        TestMonitorForm monitor;
        monitor.Connection = &connection;
        TKAlertList* list = GetAlertList(host);
        // Emptied so that the alert added below is the only one and can be addressed as index 0
        // and row 0.
        while (list->Count() > 0)
            list->Delete(0);
        TKAlert* alert = cpuAlert(QStringLiteral("cpu"));
        alert->SetCreated(45123.625);
        list->Add(alert);
        auto* view = monitor.AddForm<AlertListView>();
        monitor.show();
        // A widget gets the keyboard focus only in an active window, so the setFocus() below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&monitor));
        view->List()->setFocus(); // Property acts on the list that has the focus
        view->List()->setCurrentIndex(view->Model()->index(0, 0));
        bool driven = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* wizard = qobject_cast<AlertWizard*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            driven = wizard->EditMode();
            wizard->GoNext();
            currentPage<AlertNamePage>(wizard)->DescriptionEdit()->setText(
                QStringLiteral("changed"));
            if (!finish) {
                wizard->reject();
                return;
            }
            // Walks on to the last page, recognised by its button's caption. The visibility check
            // ends the loop if the wizard closes on the way. The last step is a click on the
            // button itself, so that the modal call returns as accepted.
            while (wizard->isVisible() && wizard->NextButton()->text() != QStringLiteral("&Finish"))
                wizard->GoNext();
            wizard->NextButton()->click();
        });
        QTRY_VERIFY(view->Action(QStringLiteral("actProperty"))->isEnabled());
        view->Action(QStringLiteral("actProperty"))->trigger();
        QVERIFY(driven);
        QCOMPARE(list->Count(), 1);
        // There must still be one alert with its old creation time: the edit changes the existing
        // entry instead of adding another.
        QCOMPARE(list->Alerts(0)->Created(), 45123.625);
        QCOMPARE(list->Alerts(0)->Description(),
                 finish ? QStringLiteral("changed") : QStringLiteral("cpu is busy"));
    }

    // All selected alerts take the opposite of the focused one's state instead of each flipping
    // its own. With "a" focused and enabled and "c" selected but disabled, both end up disabled.
    void toggleFollowsTheFocusedAlert_data()
    {
        QTest::addColumn<bool>("focusedEnabled");
        QTest::newRow("focused enabled") << true;
        QTest::newRow("focused disabled") << false;
    }
    void toggleFollowsTheFocusedAlert()
    {
        QFETCH(bool, focusedEnabled);
        const TKHostItem host = alertHost();
        TKConnectionFactory factory;
        TKConnectionNotifier connection;
        connection.SetProvider(factory.AddProvider(host));
        TestMonitorForm monitor;
        monitor.Connection = &connection;
        TKAlertList* list = GetAlertList(host);
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            TKAlert* a = cpuAlert(QString::fromLatin1(names[i]));
            // Distinct creation times fix the order of the rows. The model shows the newest first,
            // so list index 0, "a", is row 2, and index 2, "c", is row 0.
            a->SetCreated(45000 + i);
            list->Add(a);
        }
        // The two selected alerts start in opposite states, which is what tells "follow the
        // focused one" apart from "flip each".
        list->Alerts(0)->SetEnabled(focusedEnabled);
        list->Alerts(2)->SetEnabled(!focusedEnabled);
        auto* view = monitor.AddForm<AlertListView>();
        AlertListModel* model = view->Model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->CellText(0, AlertListModel::cName), QStringLiteral("c")); // newest first
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Create Date"));
        // "a" (row 2) focused, "c" (row 0) selected with it.
        ListView* rows = view->List();
        rows->selectionModel()->select(model->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Select without Clear adds row 2 to the selection, so row 0 stays selected next to the
        // focused row.
        rows->selectionModel()->setCurrentIndex(model->index(2, 0), QItemSelectionModel::Select |
                                                                        QItemSelectionModel::Rows);
        // The entry is found by its position, so the menu's third action has to remain the toggle.
        // Its caption already names what the toggle will do.
        QCOMPARE(view->PopupMenu()->actions()[2]->text(),
                 focusedEnabled ? QStringLiteral("&Disable") : QStringLiteral("&Enable"));
        QSignalSpy told(list->Notifier(), &StoreNotifier::listChanged);
        // Cleared here so that the flag, when found set below, can only come from the toggle.
        list->Modified = false;
        view->ToggleAlerts();
        QCOMPARE(list->Alerts(0)->Enabled(), !focusedEnabled);
        QCOMPARE(list->Alerts(2)->Enabled(), !focusedEnabled);
        // "b" was not selected and keeps its state.
        QVERIFY(list->Alerts(1)->Enabled());
        // Switching alerts marks the list as modified but does not announce listChanged.
        QCOMPARE(told.size(), 0);
        QVERIFY(list->Modified);
        // The rows show it: disabled ones struck through.
        QCOMPARE(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().strikeOut(),
                 focusedEnabled);
        QVERIFY(!model->data(model->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
        // Written soon all the same: a console killed later keeps the switch.
        QTRY_VERIFY(!list->Modified);
        // A second list reads the file, so the check is about what was written and not about what
        // is in memory.
        TKAlertList reread;
        reread.LoadFromFile(AlertListFileName(host));
        QCOMPARE(reread.Count(), 3);
        // Looked up by the creation time of "a", so the order in the file does not matter.
        QCOMPARE(reread.Alerts(reread.IndexOfCreated(45000))->Enabled(), !focusedEnabled);
        keepPicture(view, QStringLiteral("alert-list.png"));
    }

    // Three selected entries go in one step: the listeners hear of a single change, not of three.
    void deleteHistoriesInOneChange()
    {
        const TKHostItem host = alertHost();
        TKConnectionFactory factory;
        TKConnectionNotifier connection;
        connection.SetProvider(factory.AddProvider(host));
        TestMonitorForm monitor;
        monitor.Connection = &connection;
        TKAlertHistoryList* history = GetAlertHistoryList(host);
        for (int i = 0; i < 4; ++i) {
            auto* entry = new TKAlertHistory;
            entry->SetDisplayName(QStringLiteral("e%1").arg(i));
            entry->SetLevel(TKAlertLevel(i));
            // Rising times give the newest-first model a known order: row 0 is "e3" and row 3 is
            // "e0".
            entry->OccurredTime = 45000 + i;
            history->Add(entry);
        }
        auto* view = monitor.AddForm<AlertHistoryListView>();
        AlertListModel* model = view->Model();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->CellText(0, AlertListModel::cName), QStringLiteral("e3"));
        QCOMPARE(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(0xFF, 0, 0)); // critical: red from the options
        keepPicture(view, QStringLiteral("alert-history-list.png"));
        ListView* rows = view->List();
        // These rows are "e3", "e2" and "e0", with a gap between them, so only "e1" in row 2 may
        // survive. Deleting by row numbers that shift on the way would hit the wrong entry.
        for (int row : {0, 1, 3})
            rows->selectionModel()->select(model->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The focused row is itself among those deleted, so the focus has to move to the row that
        // is left.
        rows->selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::Select |
                                                                        QItemSelectionModel::Rows);
        // Made after the entries were added, so only the deletion is counted. The answer Yes is
        // queued before the call, because the question is asked inside it.
        QSignalSpy told(AlertHistoryListNotifier(host), &StoreNotifier::listChanged);
        (*m_dialogs)->Buttons.push_back(QMessageBox::Yes);
        view->DeleteHistories();
        QCOMPARE((*m_dialogs)->Asked,
                 QStringList{QStringLiteral("question: Are you sure to delete alert?")});
        QCOMPARE(told.size(), 1);
        QCOMPARE(history->Count(), 1);
        QCOMPARE(history->Histories(0)->DisplayName(), QStringLiteral("e1"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(rows->currentIndex().row(), 0);
    }

    // --- the whole way ---

    // A monitor window on the real agent, with an alert that always holds: after the next poll
    // it pops up and lands in the history list.
    void realAgentAlertPopsUp()
    {
        RealAgent agent;
        // The agent's own log becomes the failure message if it does not start.
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        // Set before the window is made; cleanup() puts the defaults back.
        HostMonitor::DefaultTimings.PollMs = 100;
        AlertPopupManager manager;
        prepare(manager);
        TKConnectionFactory factory;
        TKHostItem host;
        host.Name = QStringLiteral("local");
        host.Address = QStringLiteral("127.0.0.1");
        host.Port = agent.port();
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        host.Options.Categories = TKHostOption::kAllCategories;
        TKAlert* always = cpuAlert(QStringLiteral("any load"));
        // With the start ignored the condition reads usage <= 100, which holds for any load, so
        // the test does not depend on how busy the machine is.
        always->CpuCondition.Total.StartSign = asIgnore;
        always->CpuCondition.Total.StopSign = asLessEqual;
        always->CpuCondition.Total.Stop = 100;
        // Added before the connection is made, so the first poll already meets it.
        GetAlertList(host)->Add(always);

        TKConnectionProviderItem* provider = factory.AddProvider(host);
        provider->Connect();
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(provider);
        // A real agent has to connect and deliver data first, so up to 15 seconds are allowed; the
        // wait ends as soon as a pop-up is there.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.Popups().isEmpty(), 15000);
        // Once the pop-up is there the timings are stretched, so that polls every 100 ms do not
        // interfere with the checks that follow.
        window->Monitor().SetTimings(TKMonitorTimings{3600 * 1000, 10000, 300000});
        QCOMPARE(manager.Popups()[0]->windowTitle(), QStringLiteral("any load"));
        // "admin" comes from RealAgent::kUser, so this text has to change with it.
        QCOMPARE(manager.Popups()[0]->TextArea()->text(),
                 QStringLiteral("admin@127.0.0.1\nany load is busy"));
        keepPicture(manager.Popups()[0], QStringLiteral("alert-popup-agent.png"));

        CollapsibleBar* bar = window->Categories()->BarWidget(CategoryPanel::bAlerts);
        // The window is never shown in this test, so isVisible() would be false. isVisibleTo()
        // asks whether the bar would be visible if the window were.
        QVERIFY(bar->isVisibleTo(window.get()));
        QCOMPARE(bar->Count(), 2);
        // Called in place of a mouse click on the bar's item. The view is looked up by its form
        // class straight afterwards, so it has to be there when the call returns.
        window->Categories()->ItemClicked(FormClassOf<AlertHistoryListView>(),
                                          QStringLiteral("Histories"));
        auto* histories = qobject_cast<AlertHistoryListView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<AlertHistoryListView>()));
        QVERIFY(histories);
        // At least one and not exactly one, because more than one poll may have passed before the
        // timings were stretched.
        QVERIFY(histories->Model()->rowCount() >= 1);
        QCOMPARE(window->InformationTitle(), QStringLiteral("Alerts History"));
        window->resize(1024, 700);
        keepPicture(window.get(), QStringLiteral("alert-monitor-history.png"));
        window->Categories()->ItemClicked(FormClassOf<AlertListView>(), QStringLiteral("Lists"));
        auto* alerts = qobject_cast<AlertListView*>(
            FindViewerForm(window->GetViewerHost(), FormClassOf<AlertListView>()));
        QVERIFY(alerts);
        QCOMPARE(alerts->Model()->rowCount(), 1);
        QVERIFY(window->Action(QStringLiteral("actHost_CreateAlert"))->isEnabled());
        keepPicture(window.get(), QStringLiteral("alert-monitor-list.png"));
        // The window goes before the factory, whose provider it is bound to, and before the
        // manager and the agent.
        window.reset();
    }
};

KORVA_TEST_CLASS(AlertWindowsTest)
#include "AlertWindowsTest.moc"
