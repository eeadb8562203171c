/*
 * Checks the process list, tree and statistics views of a monitor window at two levels. Most tests
 * put made-up records into a view and compare the rows, order, colours and selection it then
 * shows, often as a one-line text dump of the model. The others start a real agent with a sleeping
 * child process, trigger a view's action on that child, and look for the effect in the child, the
 * agent's log or the clipboard. There, answers to dialogs are queued before the action is
 * triggered, and results are waited for with the event loop running. The poll interval is a static
 * shared by the whole program, so the agent helper shortens it and puts it back when destroyed.
 */
#include "RealAgent.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"
#include "UiFixture.h"

#include "sessions/HostMonitor.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/ViewerPlacement.h"
#include "ui/monitor/MonitorWindow.h"

#include "config/utOptionPolicy.h"
#include "ui/charts/ChartWidget.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/processes/ProcessStatisticsModel.h"
#include "ui/monitor/processes/ProcessStatisticsView.h"
#include "ui/monitor/processes/ProcessTreeModel.h"
#include "ui/monitor/processes/ProcessTreeView.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// Fields a test does not pass are the same in each record, so rows differ only by what the test is
// about. Memory is half the CPU value: a cpu of 5 gives 2.5 %MEM, which lets a memory total be
// checked from the same numbers.
TKProcessStatItem proc(int pid, int ppid, const char* command = "sh", char state = 'S',
                       float cpu = 0)
{
    TKProcessStatItem r;
    r.Pid = pid;
    r.PPid = ppid;
    r.UserName = "root";
    r.State = state;
    r.CpuPercent = cpu;
    r.MemPercent = cpu / 2;
    r.Time = "0:01.00";
    r.Command = command;
    return r;
}

// Keeps the given order, which stands for the order of the agent's reply; several tests expect
// rows that sort as equal to stay in it.
TKProcessStatItems procs(std::initializer_list<TKProcessStatItem> list)
{
    TKProcessStatItems records;
    for (const TKProcessStatItem& r : list)
        records.Append(r);
    return records;
}

// Holds one view in a monitor form together with the data centre that feeds it. The monitor must
// be declared before the form, because the form's initializer calls monitor.AddForm().
template <typename FormType> struct ProcessForm {
    TestMonitorForm monitor;
    FormType* form = monitor.AddForm<FormType>();
    TKProcessStatDataCenter center;
    ProcessForm()
    {
        monitor.show();
        form->Notifier().SetDataCenter(&center);
    }
    // Takes the route through data centre and notifier, unlike the tests that call
    // ListViewer().SetData() directly. Each call replaces the whole set of records, as one refresh
    // does.
    void feed(const TKProcessStatItems& records) { center.SetData(records); }
    auto& model() { return form->ListViewer().Model(); }
};

// The list row of a PID, -1 when it shows none.
int rowOfPid(const ListModelBase& model, qint64 pid)
{
    // Compares the text of the PID cell, so it finds only rows the current filter shows. With
    // duplicate numbers the topmost row wins.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.CellText(row, pcPid) == QString::number(pid))
            return row;
    return -1;
}

// The row of a process in a tree or statistics view; invalid when it shows none.
template <typename Model>
QModelIndex indexOfProcess(const Model& model, qint64 pid, const QModelIndex& parent = {})
{
    // Depth first: a row is tested before its children, and the search goes as deep as the model
    // does. An invalid parent, the default, starts at the top level.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex at = model.index(row, 0, parent);
        // In the statistics a process alone under its name is its group's row.
        const TKProcessStatItem* p = nullptr;
        // Decided at compile time by whether the model has ChosenProcessOf(). ProcessOf() gives
        // null for a group row even when the group has a single process, so using it here would
        // never find a process that has no row of its own.
        if constexpr (requires { model.ChosenProcessOf(at); })
            p = model.ChosenProcessOf(at);
        else
            p = model.ProcessOf(at);
        // Rows that stand for no single process give null; they are not a match, but their
        // children are still searched.
        if (p && p->Pid == pid)
            return at;
        if (const QModelIndex below = indexOfProcess(model, pid, at); below.isValid())
            return below;
    }
    return {};
}

// One lookup for all three views. The list is flat and searched by its cell text, the other two by
// walking their rows. An invalid index means the process is not shown, which the callers use both
// to wait for a process and to see it gone.
template <typename View> QModelIndex indexOfPid(View* view, qint64 pid)
{
    auto& model = view->ListViewer().Model();
    if constexpr (std::is_same_v<View, ProcessListView>) {
        const int row = rowOfPid(model, pid);
        return row < 0 ? QModelIndex() : model.index(row, 0);
    } else {
        return indexOfProcess(model, pid);
    }
}

// A monitor window on the real agent, one of its process views showing a sleeping child of the
// test ("sleep 60", started by its full path) as the current row.
template <typename View = ProcessListView> struct AgentProcessWindow {
    // Members are destroyed in reverse order, so the temporary home outlives the agent, the child
    // and the connection factory declared after it.
    TemporaryHome home;
    RealAgent agent;
    QProcess child;
    qint64 pid = 0;
    QString commandLine; // the child's, in full
    TKConnectionFactory factory;
    std::unique_ptr<MonitorWindow> window;
    // Lives in the window's viewer host and is not deleted here; it must not be used after the
    // window is reset.
    View* view = nullptr;
    // Set only at the end of open(), which returns at the first step that fails. A test has to
    // check it before using view or pid, since these may still be null and 0.
    bool ready = false;
    QString problem; // why it is not ready, and the agent's log

    explicit AgentProcessWindow(bool allowed) { open(allowed); }
    void open(bool allowed)
    {
        // Without this section the agent answers a signal request with "Not allowed", which is
        // what the refused case of endProcess() relies on.
        if (allowed)
            agent.addConfig(QStringLiteral("[actions]\nadmin = signal, nice\nadmin.targets = *"));
        // Set before the window is created and bound, so that its monitor polls every 100 ms and
        // the waits below stay short. Being static, the value would carry over into later tests if
        // the destructor did not restore it.
        HostMonitor::DefaultTimings.PollMs = 100;
        if (!agent.start())
            return fail("the agent did not start");
        // The full path matters: the list shows just "sleep", so a copied command line that has
        // the path and the argument must have come from elsewhere.
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        child.start(sleep, {QStringLiteral("60")});
        if (!child.waitForStarted())
            return fail("the child did not start");
        // Read only after waitForStarted(), because QProcess reports 0 until the process runs.
        pid = child.processId();
        commandLine = sleep + QStringLiteral(" 60");
        TKHostItem host;
        host.Name = QStringLiteral("web");
        host.Address = QStringLiteral("127.0.0.1");
        // The port is read from the running agent, so start() has to come first.
        host.Port = agent.port();
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        // One bit per category, here the process bit alone. The mask is eight bits wide, so a
        // category numbered 8 or more would be cut off to 0.
        host.Options.Categories = uint8_t(1 << hcProcess);
        TKConnectionProviderItem* provider = factory.AddProvider(host);
        // Connecting goes on in the background. The wait below runs the event loop for up to ten
        // seconds, and the Idle state is taken as the sign that the login is done.
        provider->Connect();
        if (!QTest::qWaitFor([&] { return provider->NoticeState() == TKClientState::Idle; }, 10000))
            return fail("no login");
        window.reset(NewForm<MonitorWindow>());
        window->Bind(provider);
        // In front: a view behind the one in front leaves its list for later.
        view = qobject_cast<View*>(ShowViewerForm(window->GetViewerHost(), FormClassOf<View>()));
        // The cast gives null when the form shown is not of the class asked for, so a wrong view
        // ends here instead of failing later in an unrelated check.
        if (!view)
            return fail("no view");
        // The window makes and binds the views it lists; the tree it does not list.
        if constexpr (std::is_same_v<View, ProcessTreeView>)
            view->BindConnection();
        // The child appears with a later poll, not at once, so this waits for its row. On a
        // timeout the row count and the monitor's own status go into the message, to tell an empty
        // list from one that lacks the child.
        if (!QTest::qWaitFor([&] { return indexOfPid(view, pid).isValid(); }, 10000))
            return fail(QStringLiteral("the child is not shown: %1 rows, %2 %3")
                            .arg(view->ListViewer().Model().rowCount())
                            .arg(window->Monitor().StatusText(), window->Monitor().Problem()));
        // The actions work on the selected process, so the child's row becomes the current one.
        // The check after it makes sure that the view resolves that row to the child itself; in
        // the statistics this row may be a group with one process.
        view->List()->setCurrentIndex(indexOfPid(view, pid));
        ready = view->SelectedProcess() && view->SelectedProcess()->Pid == pid;
        if (!ready)
            fail("the child's row is not the selected process");
    }
    // Adds the agent's log, as the cause of a failed step is often on that side. It returns
    // nothing, so open() can use it in a return statement.
    void fail(const QString& why) { problem = why + QLatin1Char('\n') + agent.log(); }
    ~AgentProcessWindow()
    {
        // The window goes first, while the provider it is bound to and the agent it polls still
        // exist.
        window.reset();
        // Ends the child if the test left it running. The wait after it lets QProcess collect the
        // ended process, which would otherwise be destroyed while still running.
        child.kill();
        child.waitForFinished();
        HostMonitor::DefaultTimings = TKMonitorTimings();
    }
};

// The nice value of a process, from /proc/PID/stat.
int niceOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Outside the range of nice values, -20 to 19, so an ended process cannot be mistaken for one
    // with a real value.
    if (!stat.open(QIODevice::ReadOnly))
        return -100;
    const QByteArray text = stat.readAll();
    // The command stands in parentheses and may itself contain spaces or ")", so counting starts
    // after the last ")". Skipping ") " makes element 0 the state, field 3 of the line; element 16
    // is then field 19, the nice value.
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(16).toInt();
}

// Triggers one of a process view's actions on the child of w and waits for its effect: the
// child ended by the signal asked for, its nice value changed, or the clipboard holding its PID
// or its full command line.
template <typename View> void actAndSee(const QString& action)
{
    // Each action gets its own agent, child and window, because end and kill use the child up.
    AgentProcessWindow<View> w(true);
    QVERIFY2(w.ready, qPrintable(w.problem));
    ScriptedDialogsScope dialogs;
    // Text left by an earlier test could otherwise satisfy the clipboard comparisons below.
    QApplication::clipboard()->clear();
    if (action == QLatin1String("end") || action == QLatin1String("kill")) {
        // The answer has to be queued before trigger(), which is when the question is asked.
        dialogs->Buttons.push_back(QMessageBox::Yes);
        (action == QLatin1String("end") ? w.view->EndAction() : w.view->KillAction())->trigger();
        // value(0) gives a default string when no question was asked, so the check fails with a
        // message instead of reading past the end of the list.
        QVERIFY2(dialogs->Asked.value(0).startsWith(
                     (action == QLatin1String("end") ? QStringLiteral("question: End process %1 ")
                                                     : QStringLiteral("question: Kill process %1 "))
                         .arg(w.pid)),
                 qPrintable(dialogs->Asked.value(0)));
        QTRY_VERIFY_WITH_TIMEOUT(w.child.state() == QProcess::NotRunning, 10000);
        // On Unix, QProcess reports CrashExit for a process ended by a signal. A sleep that simply
        // ran out would give NormalExit, so this rules out that the child ended by itself.
        QCOMPARE(w.child.exitStatus(), QProcess::CrashExit);
        // The exit status is the same for both signals; only the agent's log tells whether TERM or
        // KILL was sent, and that the request was answered with 200.
        QTRY_VERIFY2(
            w.agent.log().contains(QStringLiteral("psignal %1 %2 -> 200")
                                       .arg(w.pid)
                                       .arg(action == QLatin1String("end") ? "TERM" : "KILL")),
            qPrintable(w.agent.log()));
        // The row goes away with a poll after the child has ended, so it is waited for.
        QTRY_VERIFY(!indexOfPid(w.view, w.pid).isValid());
    } else if (action == QLatin1String("renice")) {
        // A value other than the 0 the child is expected to start with, so the change can be seen.
        dialogs->Texts.push_back(QStringLiteral("6"));
        w.view->ReniceAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(niceOf(w.pid), 6, 10000);
    } else if (action == QLatin1String("copy pid")) {
        w.view->CopyPidAction()->trigger();
        // Compared at once: the PID is known to the view, so no answer from the agent is involved.
        // The command line below has to be waited for.
        QCOMPARE(QApplication::clipboard()->text(), QString::number(w.pid));
    } else {
        // The list knows only "sleep": the rest comes from the agent, without blocking.
        w.view->CopyCommandAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), w.commandLine, 10000);
        QCOMPARE(w.view->OutcomeLabel()->text(),
                 QStringLiteral("Copied the command line of process %1").arg(w.pid));
        // Copying must neither ask a question nor show an error.
        QCOMPARE(dialogs->Asked, QStringList());
    }
}

// Watches a model for as long as the returned pointer lives and reports a broken index or signal
// as a failure of the running test. The caller has to keep the pointer; a discarded one checks
// nothing. Created before the first records are set, it sees the model's changes as well.
std::unique_ptr<QAbstractItemModelTester> tester(QAbstractItemModel* model)
{
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The shown tree as text: "init(10(20),11)"; label names each row.
QString dump(const QAbstractItemModel& m, const std::function<QString(const QModelIndex&)>& label,
             const QModelIndex& parent = {})
{
    // Siblings are joined in row order and children follow in brackets, so comparing two dumps
    // checks both the structure and the sorting. A row without children gets no brackets.
    QStringList rows;
    for (int row = 0; row < m.rowCount(parent); ++row) {
        const QModelIndex at = m.index(row, 0, parent);
        QString text = label(at);
        if (m.rowCount(at) > 0)
            text += QLatin1Char('(') + dump(m, label, at) + QLatin1Char(')');
        rows.append(text);
    }
    return rows.join(QLatin1Char(','));
}

QString treeDump(const ProcessTreeModel& m)
{
    return dump(m, [&](const QModelIndex& i) {
        // Rows are named by number; the top row leaves its PID cell empty, so its own text "init"
        // is used instead.
        const QString pid = i.siblingAtColumn(pcPid).data().toString();
        return pid.isEmpty() ? i.data().toString() : pid;
    });
}

// Groups as "name state count", process rows by number.
QString statisticsDump(const ProcessStatisticsModel& m)
{
    return dump(m, [&](const QModelIndex& i) {
        // ProcessOf() gives null for group rows, which are then written from their first three
        // columns: a group sshd with one sleeping process reads "sshd S 1".
        if (const TKProcessStatItem* r = m.ProcessOf(i))
            return QString::number(r->Pid);
        return i.data().toString() + QLatin1Char(' ') + i.siblingAtColumn(1).data().toString() +
               QLatin1Char(' ') + i.siblingAtColumn(2).data().toString();
    });
}

QStringList listColumn(ListModelBase& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.CellText(row, column));
    return texts;
}

// Reads the display options the views are expected to follow, so the colour tests compare
// positions in the table, not fixed colour values.
QColor stateColor(int i)
{
    return ColorFromRGB(DisplayOptions()->Process.StateColors.Get(i));
}

// A host's processes changing from one refresh to the next: some end, some start, some change
// parent, state or load.
struct ChangingHost {
    // A fixed seed, so each new ChangingHost in the same build goes through the same changes and a
    // failure can be repeated.
    QRandomGenerator random{7};
    // Element 0 stays for good: the loop in Step() stops before it, so there is always a process
    // left to choose as a parent.
    QList<TKProcessStatItem> processes{proc(1, 0, "init")};
    // Counts up and is never reused, so a number that has gone cannot come back as another
    // process.
    int next = 2;

    TKProcessStatItems Step()
    {
        static const char* const names[] = {"sh", "www", "sshd", "cron", "bash"};
        static const char states[] = {'S', 'R', 'D', 'Z'};
        // Backwards, so that removeAt() shifts only elements already handled.
        for (qsizetype i = processes.size() - 1; i > 0; --i) {
            TKProcessStatItem& r = processes[i];
            // One in eight ends. Its children keep the old parent number, so the records also
            // contain processes whose parent does not exist.
            if (random.bounded(8) == 0) {
                processes.removeAt(i);
                continue;
            }
            // The new parent may be the process itself or one of its descendants, so self-parents
            // and loops occur too and the tree has to cope with them.
            if (random.bounded(16) == 0)
                r.PPid = processes[random.bounded(int(processes.size()))].Pid;
            if (random.bounded(4) == 0)
                r.State = states[random.bounded(4)];
            // 0.00 to 3.99 in steps of 0.01, few enough values for ties to occur, which test that
            // equal rows keep reply order.
            r.CpuPercent = float(random.bounded(400)) / 100;
        }
        // Five start while about an eighth end, so the number of processes besides the first grows
        // towards 40, where 40 / 8 = 5 end per step.
        for (int i = 0; i < 5; ++i)
            processes.append(proc(next++, processes[random.bounded(int(processes.size()))].Pid,
                                  names[random.bounded(5)], states[random.bounded(4)],
                                  float(random.bounded(400)) / 100));
        TKProcessStatItems records;
        for (const TKProcessStatItem& r : processes)
            records.Append(r);
        return records;
    }
};

} // namespace

// Qt Test runs the private slots as test functions, and a slot named like another plus "_data"
// supplies its rows. The two names have to be changed together, and the columns fetched must match
// those added in name and type.
class ProcessViewsTest : public QObject {
    Q_OBJECT

private slots:
    void tree_data()
    {
        QTest::addColumn<TKProcessStatItems>("records");
        QTest::addColumn<QString>("tree");
        // Processes 1 and 2 both have parent 0; 1 comes first and becomes the top row, 2 has no
        // place. Process 10 stands above 11 because its CPU value is 2 against 1.
        QTest::newRow("second process of parent 0 is left out")
            << procs({proc(1, 0), proc(2, 0), proc(10, 1, "sh", 'S', 2), proc(11, 1, "sh", 'S', 1),
                      proc(20, 10)})
            << "init(10(20),11)";
        // The smallest parent number is 0, in the second record. So process 1 is the top row, and
        // 10 and 11 both go below it, although 10 came earlier.
        QTest::newRow("root is the first record with the smallest parent, not the first record")
            << procs({proc(10, 1), proc(1, 0), proc(11, 1)}) << "init(10,11)";
        QTest::newRow("equal rows keep reply order")
            << procs({proc(1, 0), proc(30, 1), proc(20, 1), proc(25, 1)}) << "init(30,20,25)";
        // Sorted downwards as text, "9.50" would come before "10.25"; as numbers 6 comes first.
        QTest::newRow("siblings by %CPU as numbers")
            << procs({proc(1, 0), proc(5, 1, "a", 'S', 9.5f), proc(6, 1, "b", 'S', 10.25f)})
            << "init(6,5)";
        // Process 0 is the top row, being the first with parent 0, and is not listed below itself;
        // 1 is its child. 7 names itself as parent, so it hangs below nothing, and 8 is lost with
        // it.
        QTest::newRow("a process that is its own parent is nobody's child")
            << procs({proc(0, 0), proc(1, 0), proc(7, 7), proc(8, 7)}) << "init(1)";
        // The number 5 occurs twice, once below 1 and once below 6. The walk goes 1, 5, 6 and the
        // second 5, and must stop there instead of finding 6 as a child of 5 again.
        QTest::newRow("a loop of parent numbers ends")
            << procs({proc(1, 0), proc(5, 1), proc(6, 5), proc(5, 6)}) << "init(5(6(5)))";
    }
    void tree()
    {
        QFETCH(TKProcessStatItems, records);
        QFETCH(QString, tree);
        ProcessForm<ProcessTreeView> f;
        auto check = tester(&f.model());
        f.feed(records);
        QCOMPARE(treeDump(f.model()), tree);
        QCOMPARE(f.model().index(0, pcPid).data().toString(), QString()); // "init" shows no more
        // Fully expanded.
        for (const QModelIndex& parent : f.model().ParentRows())
            QVERIFY(f.form->List()->isExpanded(parent));
    }

    void statistics()
    {
        ProcessForm<ProcessStatisticsView> f;
        auto check = tester(&f.model());
        // Group www has 1 + 2 + 3.5 = 6.5 %CPU and half of that, 3.25, as memory, so it stands
        // above sshd with 0.5. Its processes are sorted by load: 4, 3, 1. Their states are S, S
        // and R, hence the "?" in the dump.
        f.feed(procs({proc(1, 0, "www", 'S', 1), proc(2, 0, "sshd", 'S', 0.5f),
                      proc(3, 0, "www", 'S', 2), proc(4, 0, "www", 'R', 3.5f)}));
        QCOMPARE(statisticsDump(f.model()), QStringLiteral("www ? 3(4,3,1),sshd S 1"));
        const QModelIndex www = f.model().IndexOfGroup(QStringLiteral("www"));
        QCOMPARE(www.siblingAtColumn(3).data().toString(), QStringLiteral("6.50"));
        QCOMPARE(www.siblingAtColumn(4).data().toString(), QStringLiteral("3.25"));
        QVERIFY(!www.data(Qt::BackgroundRole).isValid()); // mixed states: no colour
        // Below a group, each row shows its own process: state R and a count of 1 for process 4,
        // the busiest.
        QCOMPARE(f.model().index(0, 1, www).data().toString(), QStringLiteral("R"));
        QCOMPARE(f.model().index(0, 2, www).data().toString(), QStringLiteral("1"));
        QCOMPARE(f.model().index(0, 0, www).data(Qt::BackgroundRole).value<QColor>(),
                 stateColor(0));
        const QModelIndex sshd = f.model().IndexOfGroup(QStringLiteral("sshd"));
        QCOMPARE(sshd.data(Qt::BackgroundRole).value<QColor>(), stateColor(4));
        QVERIFY(f.form->List()->isExpanded(www));
    }

    // The filter narrows every view as it is typed, keeps the selected process selected while
    // it matches, and the header counts what is shown of all.
    void filterKeepsSelection()
    {
        ProcessForm<ProcessListView> list;
        list.feed(procs({proc(1, 0, "init"), proc(30, 1, "nginx", 'R', 5), proc(31, 1, "nginx"),
                         proc(40, 1, "postgres", 'S', 9)}));
        ListView* view = list.form->List();
        // With the busiest first and equal rows in reply order, 31 is in row 3, after 40, 30 and
        // 1. Under the filter it moves to row 1 behind 30, so the selection has to follow the
        // process and not the row number.
        view->setCurrentIndex(list.model().index(rowOfPid(list.model(), 31), 0));
        list.form->FilterEdit()->setText(QStringLiteral("ngi"));
        QCOMPARE(list.model().rowCount(), 2);
        QCOMPARE(list.model().CellText(view->currentIndex().row(), pcPid), QStringLiteral("31"));
        // Two nginx processes out of four are shown, and 30 is the one running. Only the start of
        // the label is compared.
        QVERIFY2(list.form->CountLabel()->text().startsWith(
                     QStringLiteral("2 of 4 processes, 1 running")),
                 qPrintable(list.form->CountLabel()->text()));
        // A refresh under the filter keeps it, and the selection.
        list.feed(procs({proc(1, 0, "init"), proc(31, 1, "nginx"), proc(32, 1, "nginx"),
                         proc(40, 1, "postgres")}));
        QCOMPARE(list.model().rowCount(), 2);
        QCOMPARE(list.model().CellText(view->currentIndex().row(), pcPid), QStringLiteral("31"));
        QCOMPARE(list.form->SelectedProcess()->Pid, 31);
        // By user and by the start of the PID.
        list.form->FilterEdit()->setText(QStringLiteral("4"));
        QCOMPARE(list.model().rowCount(), 1);
        QVERIFY(!list.form->EndAction()->isEnabled());
        list.form->FilterEdit()->clear();
        QCOMPARE(list.model().rowCount(), 4);

        // The tree keeps the parents of what it finds.
        ProcessForm<ProcessTreeView> tree;
        tree.feed(procs({proc(1, 0, "init"), proc(10, 1, "sshd"), proc(20, 10, "bash"),
                         proc(30, 20, "vim"), proc(40, 1, "cron")}));
        // Only 30 matches, but 20, 10 and 1 stay because they lead to it; 40 neither matches nor
        // has a match below it.
        tree.form->FilterEdit()->setText(QStringLiteral("vim"));
        // Names the top row by its process number, where treeDump() would write "init", so the
        // dump starts with 1.
        auto pids = [&](const QModelIndex& i) {
            const TKProcessStatItem* p = tree.model().ProcessOf(i);
            return p ? QString::number(p->Pid) : QStringLiteral("init");
        };
        QCOMPARE(dump(tree.model(), pids), QStringLiteral("1(10(20(30)))"));
    }

    // The filter box, the counts and the context menu, as a person sees them (saved where
    // KORVA_PICTURES points).
    void pictureWithMenu()
    {
        ProcessForm<ProcessListView> list;
        list.monitor.resize(900, 320);
        list.feed(procs({proc(1, 0, "systemd"), proc(812, 1, "nginx", 'R', 23.5),
                         proc(813, 812, "nginx", 'S', 1.5), proc(904, 1, "postgres", 'S', 4),
                         proc(1200, 1, "sleep")}));
        list.form->FilterEdit()->setText(QStringLiteral("ngin"));
        ListView* view = list.form->List();
        // Row 0 is process 812, the busier of the two that match. With a process selected, the
        // menu entries are expected to be enabled.
        view->setCurrentIndex(list.model().index(0, 0));
        // Lets the view be laid out before a position inside it is mapped to the screen.
        QApplication::processEvents();
        QMenu* menu = list.form->ActionMenu();
        // popup() returns at once; exec() would block the test until somebody closed the menu.
        menu->popup(view->viewport()->mapToGlobal(QPoint(120, 20)));
        QApplication::processEvents();
        QVERIFY(menu->isVisible());
        const QStringList entries = [&] {
            QStringList texts;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts.append(a->text() + QLatin1Char(' ') + a->shortcut().toString());
            return texts;
        }();
        QCOMPARE(entries, (QStringList{"&End Process Del", "&Kill Process Shift+Del", "&Renice... ",
                                       "Copy &PID Ctrl+C", "Copy &Command Line "}));
        for (QAction* a : menu->actions())
            QVERIFY(a->isSeparator() || a->isEnabled());
        const QString folder = qEnvironmentVariable("KORVA_PICTURES");
        // The picture is made only on request; the checks above run either way.
        if (!folder.isEmpty()) {
            // The menu is a window of its own and not part of what the form grabs, so it is
            // painted on afterwards, at the point where it was opened, mapped into the form's
            // coordinates.
            QImage picture = list.form->grab().toImage();
            QPainter painter(&picture);
            painter.drawPixmap(view->viewport()->mapTo(list.form, QPoint(120, 20)), menu->grab());
            // The painter has to let go of the image before it is saved.
            painter.end();
            QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("process-list-menu.png"))));
        }
        menu->hide();
    }

    // End on a sleeping child of the test through the real agent: asked first, naming the
    // process and the host; confirmed, the child ends and the list follows; cancelled, nothing
    // is sent; refused by the agent, its reason is shown as it said it.
    void endProcess_data()
    {
        // Whether the agent is configured to accept signals; the console does not know this
        // beforehand, so End is offered in both cases.
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("outcome"); // ended, running, refused
        QTest::newRow("confirmed") << true << int(QMessageBox::Yes) << "ended";
        QTest::newRow("cancelled") << true << int(QMessageBox::No) << "running";
        QTest::newRow("refused by the agent") << false << int(QMessageBox::Yes) << "refused";
    }
    void endProcess()
    {
        QFETCH(bool, allowed);
        QFETCH(int, answer);
        QFETCH(QString, outcome);
        AgentProcessWindow<> w(allowed);
        QVERIFY2(w.ready, qPrintable(w.problem));
        RealAgent& agent = w.agent;
        QProcess& child = w.child;
        const qint64 pid = w.pid;
        ProcessListView* view = w.view;
        auto& model = view->ListViewer().Model();
        const std::unique_ptr<MonitorWindow>& window = w.window;
        ScriptedDialogsScope dialogs;
        dialogs->Buttons.push_back(QMessageBox::StandardButton(answer));
        QVERIFY(view->EndAction()->isEnabled());
        view->EndAction()->trigger();
        // The whole text is compared, so it must name the process, its user and the host. The user
        // is read from the row, since it depends on who runs the tests.
        QCOMPARE(dialogs->Asked.value(0),
                 QStringLiteral("question: End process %1 (sleep, user %2) on web (127.0.0.1)?\n\n"
                                "It is asked to end (SIGTERM).")
                     .arg(pid)
                     .arg(model.CellText(rowOfPid(model, pid), pcUser)));
        // No was the default: Enter never ends a process by mistake.
        QCOMPARE(dialogs->QuestionDefaults.value(0), QMessageBox::No);
        if (outcome == QLatin1String("ended")) {
            // Waited for with the event loop running: the window does the work meanwhile.
            QTRY_VERIFY2_WITH_TIMEOUT(child.state() == QProcess::NotRunning,
                                      qPrintable(agent.log() + view->OutcomeLabel()->text()),
                                      10000);
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // The child ends first and the list follows with a later poll, so both are waited for
            // separately.
            QTRY_COMPARE(rowOfPid(model, pid), -1);
            QTRY_COMPARE(view->OutcomeLabel()->text(),
                         QStringLiteral("Asked process %1 (sleep) to end").arg(pid));
            // The question was the only dialog: no error came after it.
            QCOMPARE(dialogs->Asked.size(), 1);
        } else if (outcome == QLatin1String("refused")) {
            // The first dialog is the question, the second the agent's refusal, which arrives only
            // after the request has made its way there and back.
            QTRY_COMPARE(dialogs->Asked.size(), 2);
            QCOMPARE(dialogs->Asked[1],
                     QStringLiteral("error: web (127.0.0.1) did not end process %1 (sleep):\n"
                                    "Not allowed: admin may not send signals")
                         .arg(pid));
            QCOMPARE(child.state(), QProcess::Running);
            // The window goes on polling after the refusal.
            QTRY_VERIFY(window->Monitor().PollTimerActive());
        } else {
            // A poll later, nothing was sent.
            QSignalSpy polled(&window->Monitor(), &HostMonitor::polled);
            QVERIFY(polled.wait(10000));
            QCOMPARE(child.state(), QProcess::Running);
            QVERIFY(!agent.log().contains(QStringLiteral("psignal")));
        }
    }

    // Renice asks for the value, offering the current one; the agent sets it, or the console
    // says why not.
    void reniceProcess_data()
    {
        QTest::addColumn<QString>("value"); // a null string cancels
        // The value expected afterwards; 0 also stands for "unchanged" and selects the branch in
        // the test that waits for a poll instead of a change.
        QTest::addColumn<int>("nice");
        QTest::addColumn<QString>("error");
        QTest::newRow("set") << "7" << 7 << "";
        QTest::newRow("cancelled") << QString() << 0 << "";
        // 30 lies above the largest nice value, 19, so the console refuses it with an error and
        // the process keeps its value.
        QTest::newRow("not a nice value")
            << "30" << 0 << "error: A nice value is a whole number from -20 to 19.";
    }
    void reniceProcess()
    {
        QFETCH(QString, value);
        QFETCH(int, nice);
        QFETCH(QString, error);
        AgentProcessWindow<> w(true);
        QVERIFY2(w.ready, qPrintable(w.problem));
        ScriptedDialogsScope dialogs;
        dialogs->Texts.push_back(value);
        w.view->ReniceAction()->trigger();
        QCOMPARE(dialogs->Asked.value(0),
                 QStringLiteral("input: Renice Process | Nice value of process %1 (sleep) on web "
                                "(127.0.0.1), from -20 (most processor time) to 19 (least):")
                     .arg(w.pid));
        // value(1) stays in range when only one dialog was shown, as it does when the value is
        // accepted or the input is cancelled.
        QCOMPARE(dialogs->Asked.value(1), error);
        // Reads the value the same way as niceOf(), from the system and not from the list, so the
        // effect is checked independently of what the console shows.
        auto niceNow = [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(w.pid));
            if (!stat.open(QIODevice::ReadOnly))
                return -100;
            const QByteArray text = stat.readAll();
            return text.mid(text.lastIndexOf(')') + 2).split(' ').value(16).toInt();
        };
        if (nice != 0) {
            QTRY_COMPARE_WITH_TIMEOUT(niceNow(), nice, 10000);
            // The list follows: the poll after the action shows the new value.
            QTRY_COMPARE(w.view->ListViewer().Model().CellText(
                             rowOfPid(w.view->ListViewer().Model(), w.pid), pcNice),
                         QString::number(nice));
        } else {
            QSignalSpy polled(&w.window->Monitor(), &HostMonitor::polled);
            // There is no change to wait for, so one more poll has to pass first. Comparing with 0
            // assumes that the tests themselves run at nice 0, which the child inherits.
            QVERIFY(polled.wait(10000));
            QCOMPARE(niceNow(), 0);
        }
    }

    // The actions of the process views, through the real agent, each with its effect.
    void processActions_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("action");
        // Five actions for the statistics, two for the tree and one for the list make eight runs,
        // each with its own agent. Ending and renicing from the list are covered by endProcess()
        // and reniceProcess().
        for (const char* action : {"end", "kill", "renice", "copy pid", "copy command line"})
            QTest::newRow(qPrintable(QStringLiteral("statistics, %1").arg(action)))
                << "statistics" << action;
        for (const char* action : {"end", "copy command line"})
            QTest::newRow(qPrintable(QStringLiteral("tree, %1").arg(action))) << "tree" << action;
        QTest::newRow("list, copy command line") << "list"
                                                 << "copy command line";
    }
    void processActions()
    {
        QFETCH(QString, view);
        QFETCH(QString, action);
        // The view is a template argument and must be known at compile time, so its name is turned
        // into a type here; a name not listed falls through to the list view.
        if (view == QLatin1String("statistics"))
            actAndSee<ProcessStatisticsView>(action);
        else if (view == QLatin1String("tree"))
            actAndSee<ProcessTreeView>(action);
        else
            actAndSee<ProcessListView>(action);
    }

    void listSort_data()
    {
        QTest::addColumn<TKProcessStatItems>("records");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("pids");
        const TKProcessStatItems cpu =
            procs({proc(1, 0, "a", 'S', 9.5f), proc(2, 0, "b", 'S', 10.25f)});
        QTest::newRow("%CPU as numbers") << cpu << int(pcCpu) << false << QStringList{"2", "1"};
        QTest::newRow("%CPU ascending") << cpu << int(pcCpu) << true << QStringList{"1", "2"};
        // Both values show as 9.50, so they count as equal, and the rows stay in reply order even
        // though 9.504 is the larger and the sort is descending.
        QTest::newRow("%CPU equal as shown keeps reply order")
            << procs({proc(1, 0, "a", 'S', 9.501f), proc(2, 0, "b", 'S', 9.504f)}) << int(pcCpu)
            << false << QStringList{"1", "2"};
        QTest::newRow("PID as numbers")
            << procs({proc(100, 0), proc(20, 0)}) << int(pcPid) << true << QStringList{"20", "100"};
        // In this view, ascending runs from z to a for text columns; the next row shows the same
        // for the state, with S before R.
        QTest::newRow("CMD ascending puts zsh before bash")
            << procs({proc(1, 0, "bash"), proc(2, 0, "zsh")}) << int(pcCommand) << true
            << QStringList{"2", "1"};
        QTest::newRow("S reversed too") << procs({proc(1, 0, "a", 'R'), proc(2, 0, "a", 'S')})
                                        << int(pcState) << true << QStringList{"2", "1"};
    }
    void listSort()
    {
        QFETCH(TKProcessStatItems, records);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, pids);
        ProcessForm<ProcessListView> f;
        auto check = tester(&f.model());
        f.feed(records);
        f.model().sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        QCOMPARE(listColumn(f.model(), pcPid), pids);
    }

    // Initial sorts and the header-click rules, through the header as a user clicks it.
    void headerClicks_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("first");
        QTest::newRow("list: %CPU descending at first") << "list" << 0 << "zsh";
        // Still zsh, but for another reason: the click turns descending into ascending, and
        // ascending text in the list starts at the end of the alphabet. The second click turns it
        // back, which puts bash first.
        QTest::newRow("list: a new column reverses") << "list" << 1 << "zsh";
        QTest::newRow("list: again reverses") << "list" << 2 << "bash";
        QTest::newRow("tree: a new column reverses, again reverses") << "tree" << 2 << "bash";
        QTest::newRow("statistics: Total CPU% descending at first") << "statistics" << 0 << "zsh";
        // The direction stays descending on the first click, so zsh leads by name; the second
        // click makes it ascending, and here that starts with bash.
        QTest::newRow("statistics: a new column keeps the direction") << "statistics" << 1 << "zsh";
        QTest::newRow("statistics: Process Name ascending puts bash first")
            << "statistics" << 2 << "bash";
    }
    void headerClicks()
    {
        QFETCH(QString, viewer);
        QFETCH(int, clicks);
        QFETCH(QString, first);
        const TKProcessStatItems records =
            procs({proc(1, 0, "init"), proc(2, 1, "bash", 'S', 1), proc(3, 1, "zsh", 'S', 2)});
        TestMonitorForm monitor;
        ViewerForm* form = nullptr;
        QAbstractItemModel* model = nullptr;
        QModelIndex parent;
        if (viewer == QLatin1String("list")) {
            auto* f = monitor.AddForm<ProcessListView>();
            f->ListViewer().SetData(&records);
            form = f;
            model = &f->ListViewer().Model();
        } else if (viewer == QLatin1String("tree")) {
            auto* f = monitor.AddForm<ProcessTreeView>();
            f->ListViewer().SetData(&records);
            form = f;
            model = &f->ListViewer().Model();
            // In the tree, the rows to compare are the children of the single top row.
            parent = model->index(0, 0);
        } else {
            auto* f = monitor.AddForm<ProcessStatisticsView>();
            const TKProcessStatItems groups =
                procs({proc(2, 1, "bash", 'S', 1), proc(3, 1, "zsh", 'S', 2)});
            f->ListViewer().SetData(&groups);
            form = f;
            model = &f->ListViewer().Model();
        }
        auto check = tester(model);
        ListView* list = form->findChild<ListView*>();
        for (int i = 0; i < clicks; ++i)
            emit list->header()->sectionClicked(0);
        QCOMPARE(model->index(0, 0, parent).data().toString(), first);
        // Relies on all three models deriving from ListModelBase; the sort arrow in the header has
        // to agree with what the model reports.
        const auto* listModel = static_cast<ListModelBase*>(model);
        QCOMPARE(list->header()->sortIndicatorSection(), listModel->SortColumn());
        QCOMPARE(list->header()->sortIndicatorOrder(), listModel->SortOrder());
    }

    void stateColors_data()
    {
        QTest::addColumn<char>("state");
        QTest::addColumn<int>("color"); // -1: the normal background
        QTest::newRow("R running") << 'R' << 0;
        QTest::newRow("D disk sleep") << 'D' << 1;
        QTest::newRow("z lower case is the zombie colour") << 'z' << 3;
        QTest::newRow("S sleeping") << 'S' << 4;
        QTest::newRow("x dead") << 'x' << 6;
        QTest::newRow("I idle is no state of the table") << 'I' << -1;
    }
    void stateColors()
    {
        QFETCH(char, state);
        QFETCH(int, color);
        const TKProcessStatItems records = procs({proc(1, 0, "init"), proc(7, 1, "a", state)});
        ProcessForm<ProcessListView> list;
        list.feed(records);
        ProcessForm<ProcessTreeView> tree;
        tree.feed(records);
        ProcessForm<ProcessStatisticsView> statistics;
        statistics.feed(records);
        // The cells are taken from columns other than the state, to show that the colour applies
        // beyond the state cell. The group "a" holds only process 7, so it has that process's
        // state.
        const QModelIndex rows[] = {
            list.model().index(list.model().RowOfKey(QStringLiteral("7")), pcTime),
            tree.model().IndexOfPid(7, pcTime),
            statistics.model().IndexOfGroup(QStringLiteral("a"), 4)};
        for (const QModelIndex& row : rows) {
            QVERIFY(row.isValid());
            if (color < 0) {
                // Neither role is supplied, so the view draws the row in its normal colours.
                QVERIFY(!row.data(Qt::BackgroundRole).isValid());
                QVERIFY(!row.data(Qt::ForegroundRole).isValid());
            } else {
                QCOMPARE(row.data(Qt::BackgroundRole).value<QColor>(), stateColor(color));
                QVERIFY(row.data(Qt::ForegroundRole).isValid()); // readable on it
            }
        }
    }

    void emptyReply()
    {
        const TKProcessStatItems records =
            procs({proc(1, 0), proc(2, 0), proc(10, 1, "www"), proc(11, 1, "www"), proc(20, 10)});
        ProcessForm<ProcessListView> list;
        ProcessForm<ProcessTreeView> tree;
        ProcessForm<ProcessStatisticsView> statistics;
        // The testers belong to the list that checks refers to and live until the end of the test.
        auto checks = {tester(&list.model()), tester(&tree.model()), tester(&statistics.model())};
        list.feed(records);
        tree.feed(records);
        statistics.feed(records);
        const QString shown = treeDump(tree.model());
        list.feed({});
        tree.feed({});
        statistics.feed({});
        QCOMPARE(list.model().rowCount(), 0);
        QCOMPARE(statistics.model().rowCount(), 0);
        // An empty reply clears the list and the statistics, but the tree keeps the last rows it
        // had. Its four nodes are 1, 10, 11 and 20; process 2 was left out as a second process of
        // parent 0.
        QCOMPARE(treeDump(tree.model()), shown);
        QCOMPARE(tree.model().NodeCount(), 4);

        // A tree that never had records shows its one top-level row.
        ProcessForm<ProcessTreeView> fresh;
        fresh.feed({});
        QCOMPARE(treeDump(fresh.model()), QStringLiteral("init"));
    }

    // Keys: the list's and the tree's by process number, the statistics' by group ("G" name) or
    // process row ("P" number ":" name).
    void selectionAcrossRefreshes_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("selected");
        // The key expected to be selected after the refresh; the rows with no key expect that
        // nothing is.
        QTest::addColumn<QString>("after");
        QTest::newRow("list keeps a process that moved") << "list"
                                                         << "20"
                                                         << "20";
        QTest::newRow("list lets go of a process that ended") << "list"
                                                              << "11"
                                                              << "";
        QTest::newRow("tree keeps a process") << "tree"
                                              << "20"
                                              << "20";
        QTest::newRow("tree lets go of a process that ended") << "tree"
                                                              << "11"
                                                              << "";
        QTest::newRow("tree lets go of a process whose parent changed") << "tree"
                                                                        << "21"
                                                                        << "";
        QTest::newRow("tree keeps the top-level row") << "tree"
                                                      << "init"
                                                      << "init";
        QTest::newRow("statistics keeps a group that moved") << "statistics"
                                                             << "Gwww"
                                                             << "Gwww";
        QTest::newRow("statistics keeps a process row") << "statistics"
                                                        << "P20:www"
                                                        << "P20:www";
        QTest::newRow("statistics lets go of a group that ended") << "statistics"
                                                                  << "Gcron"
                                                                  << "";
    }
    void selectionAcrossRefreshes()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, selected);
        QFETCH(QString, after);
        const TKProcessStatItems first =
            procs({proc(1, 0, "init"), proc(10, 1, "sshd", 'S', 5), proc(11, 1, "cron", 'S', 4),
                   proc(20, 10, "www", 'S', 1), proc(21, 10, "www", 'S', 1)});
        // Compared with the first reply, 11 has ended, 12 is new and 21 has moved from parent 10
        // to 12. By load, 20 goes from the third row of the list to the first, and group www rises
        // from 2 to 10 %CPU, ahead of all other groups.
        const TKProcessStatItems second =
            procs({proc(1, 0, "init"), proc(12, 1, "bash", 'S', 7), proc(10, 1, "sshd", 'S', 0),
                   proc(20, 10, "www", 'R', 9), proc(21, 12, "www", 'S', 1)});

        TestMonitorForm monitor;
        ListView* list = nullptr;
        // These three hide the differences between the views, so the steps after them are the same
        // for all. They refer to a form and a model that exist as long as monitor does.
        std::function<void(const TKProcessStatItems&)> feed;
        std::function<QModelIndex(const QString&)> find;
        std::function<QString(const QModelIndex&)> key;
        if (viewer == QLatin1String("list")) {
            auto* f = monitor.AddForm<ProcessListView>();
            auto& m = f->ListViewer().Model();
            list = f->List();
            feed = [f](const TKProcessStatItems& r) { f->ListViewer().SetData(&r); };
            find = [&m](const QString& k) { return m.index(m.RowOfKey(k), 0); };
            key = [&m](const QModelIndex& i) { return m.RowKey(i.row()); };
        } else if (viewer == QLatin1String("tree")) {
            auto* f = monitor.AddForm<ProcessTreeView>();
            auto& m = f->ListViewer().Model();
            list = f->List();
            feed = [f](const TKProcessStatItems& r) { f->ListViewer().SetData(&r); };
            find = [&m](const QString& k) { return m.IndexOfKey(k); };
            key = [&m](const QModelIndex& i) { return m.KeyOf(i); };
        } else {
            auto* f = monitor.AddForm<ProcessStatisticsView>();
            auto& m = f->ListViewer().Model();
            list = f->List();
            feed = [f](const TKProcessStatItems& r) { f->ListViewer().SetData(&r); };
            find = [&m](const QString& k) { return m.IndexOfKey(k); };
            key = [&m](const QModelIndex& i) { return m.KeyOf(i); };
        }
        monitor.show();
        auto check = tester(list->model());
        feed(first);
        const QModelIndex before = find(selected);
        QVERIFY(before.isValid());
        list->setCurrentIndex(before);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        // Gives the view its layout for the first reply, so the second one changes rows that are
        // already on display.
        QApplication::processEvents();

        feed(second);
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        if (after.isEmpty()) {
            QVERIFY(rows.isEmpty()); // the current row moves to a neighbour, as views do
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(key(rows[0]), after);
            QCOMPARE(key(list->currentIndex()), after);
            // Found again by key, as the row may have moved: the current index must be at the new
            // place.
            QCOMPARE(list->currentIndex(), find(after));
        }
    }

    void collapsedRowsStayCollapsed()
    {
        ProcessForm<ProcessTreeView> f;
        f.feed(procs({proc(1, 0), proc(10, 1), proc(20, 10), proc(12, 1)}));
        // Process 12 has no children yet. When it gets 30 in the next refresh it has to open by
        // itself, while 10, closed by the user, stays closed.
        f.form->List()->collapse(f.model().IndexOfPid(10));
        f.feed(procs({proc(1, 0), proc(10, 1), proc(20, 10), proc(12, 1), proc(30, 12)}));
        QVERIFY(!f.form->List()->isExpanded(f.model().IndexOfPid(10)));
        QVERIFY(f.form->List()->isExpanded(f.model().IndexOfPid(12)));
        QVERIFY(f.form->List()->isExpanded(f.model().IndexOfKey(QStringLiteral("init"))));
    }

    void topRowStaysAtTheTop()
    {
        ProcessForm<ProcessTreeView> f;
        TKProcessStatItems records = procs({proc(1, 0, "init")});
        // 200 processes with loads from 1.00 to 2.99, so the highest number is on top and 150 lies
        // far enough down for the view to scroll.
        for (int pid = 100; pid < 300; ++pid)
            records.Append(proc(pid, 1, "sh", 'S', float(pid) / 100));
        f.feed(records);
        ListView* list = f.form->List();
        list->scrollTo(f.model().IndexOfPid(150), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        // Without real scrolling the top row would be "init", which is at the top anyway, and the
        // comparison at the end would prove nothing.
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // Remembered by key, because the row number changes: the 20 new processes at 50 %CPU are
        // inserted above it.
        const QString top = f.model().KeyOf(list->indexAt(QPoint(0, 0)));
        // Busier processes arrive and sort above it.
        for (int pid = 400; pid < 420; ++pid)
            records.Append(proc(pid, 1, "sh", 'R', 50));
        f.feed(records);
        QApplication::processEvents();
        QCOMPARE(f.model().KeyOf(list->indexAt(QPoint(0, 0))), top);
    }

    // Refresh after refresh, reusing nodes and removing rows, the trees show what trees built
    // from the last reply alone show, and stay well-formed models throughout.
    void refreshesMatchAFreshBuild()
    {
        ProcessForm<ProcessTreeView> tree;
        ProcessForm<ProcessStatisticsView> statistics;
        auto checks = {tester(&tree.model()), tester(&statistics.model())};
        ChangingHost host;
        for (int refresh = 0; refresh < 20; ++refresh) {
            const TKProcessStatItems records = host.Step();
            tree.feed(records);
            statistics.feed(records);
            // Happens at refreshes 1, 5, 9, 13 and 17, clicking columns 1, 5, 9, 1 and 5, so the
            // following refreshes run under changing sort columns and directions.
            if (refresh % 4 == 1) // a user's sort between refreshes
                tree.model().HeaderClicked(refresh % 12);
            ProcessTreeModel freshTree;
            // The new tree takes over the sort before it gets its records. Equal rows must come
            // out in reply order in both; an order left over from an earlier refresh would show as
            // a difference.
            freshTree.sort(tree.model().SortColumn(), tree.model().SortOrder());
            freshTree.SetRecords(records);
            QCOMPARE(treeDump(tree.model()), treeDump(freshTree));
            // Needs no sort of its own, as the statistics view is never clicked here and both use
            // the initial one.
            ProcessStatisticsModel freshStatistics;
            freshStatistics.SetRecords(records);
            QCOMPARE(statisticsDump(statistics.model()), statisticsDump(freshStatistics));
            QApplication::processEvents();
        }
    }

    // A screen reader reads the rows through the accessibility interface whenever it likes,
    // also between a refresh and the view's next layout, when the view still holds the rows of
    // the previous refresh.
    void accessibleCellsReadDuringRefreshes()
    {
        ProcessForm<ProcessTreeView> tree;
        ProcessForm<ProcessStatisticsView> statistics;
        ProcessForm<ProcessListView> list;
        ChangingHost host;
        // The texts are thrown away: what counts is that reading them works while view and model
        // are out of step. A failed QVERIFY leaves only the lambda, not the test function.
        const auto readAll = [](ListView* view) {
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
            QVERIFY(table && table->tableInterface());
            QAccessibleTableInterface* cells = table->tableInterface();
            for (int row = 0; row < cells->rowCount(); ++row)
                for (int column = 0; column < cells->columnCount(); ++column)
                    if (QAccessibleInterface* cell = cells->cellAt(row, column))
                        (void)cell->text(QAccessible::Name);
        };
        for (int refresh = 0; refresh < 12; ++refresh) {
            const TKProcessStatItems records = host.Step();
            tree.feed(records);
            statistics.feed(records);
            list.feed(records);
            readAll(tree.form->List());
            readAll(statistics.form->List());
            readAll(list.form->List());
            // Events are handled after refreshes 0, 3, 6 and 9 only, so in between the views are
            // read before they have caught up with the model, at times several refreshes behind.
            if (refresh % 3 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        // After the layout the reader sees the last refresh.
        QAccessibleTableInterface* cells =
            QAccessible::queryAccessibleInterface(statistics.form->List())->tableInterface();
        QAccessibleInterface* first = cells->cellAt(0, 0);
        QVERIFY(first);
        QCOMPARE(first->text(QAccessible::Name), statistics.model().index(0, 0).data().toString());
    }

    void forms_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("statistics") << "statistics"
                                    << "Process Statistics"
                                    << "You can monitor process statistics.";
        QTest::newRow("list") << "list"
                              << "Process List"
                              << "You can monitor process stats.";
        QTest::newRow("tree") << "tree"
                              << "Process Tree"
                              << "You can monitor process stats.";
    }
    void forms()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, title);
        QFETCH(QString, description);
        TestMonitorForm monitor;
        ViewerForm* form = nullptr;
        TKProcessStatDataNotifier* notifier = nullptr;
        if (viewer == QLatin1String("statistics")) {
            auto* f = monitor.AddForm<ProcessStatisticsView>();
            form = f;
            notifier = &f->Notifier();
        } else if (viewer == QLatin1String("list")) {
            auto* f = monitor.AddForm<ProcessListView>();
            form = f;
            notifier = &f->Notifier();
        } else {
            auto* f = monitor.AddForm<ProcessTreeView>();
            form = f;
            notifier = &f->Notifier();
        }
        QCOMPARE(form->GetTitle(), title);
        QCOMPARE(form->GetDescription(), description);
        TKProcessStatDataCenter center;
        notifier->SetDataCenter(&center);
        // The window title is checked only once the view has its data centre.
        QCOMPARE(form->windowTitle(), title);
        center.SetData(procs({proc(1, 0, "init"), proc(2, 1, "sshd")}));
        ListView* list = form->findChild<ListView*>();
        QVERIFY(list->model()->rowCount() > 0);
        // Despite its name, ClearView() is expected to leave the rows in place.
        form->ClearView();
        QVERIFY(list->model()->rowCount() > 0);
        // The list fills the form below the filter box.
        monitor.show();
        QApplication::processEvents();
        auto* filter = form->template findChild<QLineEdit*>();
        QVERIFY(filter && filter->isVisible());
        // The list must reach the form's left, right and bottom edges without a margin; at the top
        // it starts below the filter box.
        QCOMPARE(list->geometry().bottomRight(), form->rect().bottomRight());
        QCOMPARE(list->geometry().left(), 0);
        QVERIFY(list->geometry().top() > filter->geometry().bottom());
    }
};

// The class has Q_OBJECT in a source file and not in a header, so the moc output has to be
// included at the end of this same file.
KORVA_TEST_CLASS(ProcessViewsTest)
#include "ProcessViewsTest.moc"
