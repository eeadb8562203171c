/*
 * Drives the report list window the way a user would, through header clicks, actions and the
 * wizard, and checks both what the window shows and what the host's stored report list holds
 * afterwards. A test fills that stored list with addReport, opens a ListForm on the same host,
 * triggers an action and then compares the rows with GetReportList. Message boxes are answered and
 * recorded by ScriptedDialogsScope and wizard downloads by DownloadScope, so both must exist
 * before the action that needs them. Modal wizards are handled by a callback that has to be
 * registered with onModal before the action is triggered.
 */
#include "ReportFixture.h"
#include "ReportWizardDriver.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "sessions/KConnections.h"
#include "ui/framework/FormInterface.h"
#include "ui/monitor/CategoryPanel.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/reports/ReportDataPage.h"
#include "ui/reports/ReportDisplayPage.h"
#include "ui/reports/ReportFinishPage.h"
#include "ui/reports/ReportListView.h"
#include "ui/reports/ReportRunDialog.h"
#include "ui/reports/ReportWizard.h"
#include "ui/widgets/CollapsibleBar.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;

namespace {

// Reads column 0 from top to bottom, so the result shows the current sort order as well as which
// definitions are listed.
QStringList names(const ReportListModel& model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.CellText(row, 0));
    return shown;
}

// A report list form in a monitor form whose connection names the host.
struct ListForm {
    // Member order matters: members are destroyed in reverse, so the monitor goes before the
    // notifier its Connection points to, and the factory that supplied the provider goes last.
    TKConnectionFactory factory;
    TKConnectionNotifier notifier;
    TestMonitorForm monitor;
    ReportListView* form;

    // The connection is completed before the form is added, so a form that looks for its host
    // while being set up already finds one.
    explicit ListForm(const TKHostItem& host)
    {
        notifier.SetProvider(factory.AddProvider(host));
        monitor.Connection = &notifier;
        form = monitor.AddForm<ReportListView>();
    }
    // The destructor body runs before any member is destroyed, so the notifier lets go of its
    // provider while the monitor, the notifier and the factory are all still alive.
    ~ListForm() { notifier.SetProvider(nullptr); }
    // The row is the place on screen after sorting, not the index in the host's stored list; the
    // two differ as soon as an older definition was added first.
    void select(int row) { form->List()->setCurrentIndex(form->Model().index(row, 0)); }
};

} // namespace

// The class is declared in a .cpp file and uses Q_OBJECT, so the moc include at the end of the
// file has to stay, and has to carry this file's name.
class ReportListTest : public QObject {
    Q_OBJECT

    ReportEnvironment m_env;

private slots:
    // Qt Test calls this before each test function and again for each data row, so definitions
    // added for one row are not there for the next.
    void init() { m_env.init(); }
    // Runs after the test function has returned, also when a check failed. Local forms are gone by
    // then, so the report lists are finalized with no ListForm still showing them.
    void cleanup() { m_env.cleanup(); }

    // Newest first; a click on the sort column reverses it, a click on another column sorts by
    // it in the same direction; names compare case-sensitively.
    void listSorts_data()
    {
        // Each click is a column number: 0 Name, 1 Begin Date, 2 End Date, 3 Modified. They are
        // played from left to right on a list that starts sorted by Modified, descending.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("newest first") << QList<int>{} << QStringList{"alpha", "Alpha", "beta"};
        QTest::newRow("Modified reversed")
            << QList<int>{3} << QStringList{"beta", "Alpha", "alpha"};
        // Still descending after the change of column. By character code 'b' is above 'a' and 'a'
        // is above 'A', which gives beta, alpha, Alpha.
        QTest::newRow("Name, direction kept")
            << QList<int>{0} << QStringList{"beta", "alpha", "Alpha"};
        QTest::newRow("Name reversed") << QList<int>{0, 0} << QStringList{"Alpha", "alpha", "beta"};
        QTest::newRow("Begin Date") << QList<int>{1} << QStringList{"alpha", "beta", "Alpha"};
        // The click on 3 turns the direction to ascending and the click on 2 keeps it. Stop dates
        // are one day after the start dates 1, 5 and 10 March, so the order is Alpha, beta, alpha.
        QTest::newRow("End Date, ascending")
            << QList<int>{3, 2} << QStringList{"Alpha", "beta", "alpha"};
    }
    void listSorts()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, order);
        const TKHostItem host = agentHost(1);
        // Creation dates and start dates are ranked differently on purpose: by creation the order
        // is beta, Alpha, alpha, by start it is Alpha, beta, alpha. A sort on the wrong column
        // therefore shows up.
        addReport(host, QStringLiteral("beta"), days(3, 1), days(3, 5));
        addReport(host, QStringLiteral("Alpha"), days(3, 2), days(3, 1));
        addReport(host, QStringLiteral("alpha"), days(3, 3), days(3, 10));
        ListForm list(host);
        QCOMPARE(list.form->windowTitle(), QStringLiteral("Report List"));
        ReportListModel& model = list.form->Model();
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles.append(model.headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{"Name", "Begin Date", "End Date", "Modified"}));
        // The first row has the focus, and keeps it through the sorting.
        QCOMPARE(list.form->List()->currentIndex().row(), 0);
        // The key is taken before the clicks because it names the definition, while the row number
        // changes. With one click on Modified, alpha moves from row 0 to row 2 and the focus must
        // go with it.
        const QString focused = model.RowKey(0);
        for (int column : clicks)
            emit list.form->List()->header()->sectionClicked(column);
        QCOMPARE(names(model), order);
        QCOMPARE(model.RowKey(list.form->List()->currentIndex().row()), focused);
        // Sorting moves beta, so its row is looked up in the expected order, for example 2 for
        // newest first and 0 once Modified is reversed.
        const int beta = int(order.indexOf(QStringLiteral("beta")));
        QCOMPARE(model.CellText(beta, 1),
                 QLocale().toString(QDate(2007, 3, 5), QLocale::ShortFormat));
        // Modified shows the creation time as date and time, unlike Begin Date, which shows the
        // date alone. Both expected texts are built with QLocale, so the test does not depend on
        // the machine's regional format.
        QCOMPARE(
            model.CellText(beta, 3),
            QLocale().toString(QDateTime(QDate(2007, 3, 1), QTime(0, 0)), QLocale::ShortFormat));
    }

    // The menu offers every action in its order; those on a definition need a focused row.
    void listActions()
    {
        const TKHostItem host = agentHost(1);
        ListForm list(host);
        QStringList menu;
        // Separators are written as "-", so the comparison checks the grouping of the menu as well
        // as its texts and their order.
        for (QAction* a : list.form->ActionMenu()->actions())
            menu.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"New Report", "-", "Report", "Replay", "-", "Delete", "-",
                                    "Property", "Refresh"}));
        const QStringList onRow{"actReport", "actReplay", "actDelete", "actProperty", "actRefresh"};
        for (const QString& name : onRow)
            QVERIFY2(!list.form->Action(name)->isEnabled(), qPrintable(name));
        QVERIFY(list.form->Action(QStringLiteral("actNewReport"))->isEnabled());

        // The host's list changes: the form follows, and the first row gets the focus.
        addReport(host, QStringLiteral("March"), days(3, 1), days(3, 1));
        QCOMPARE(names(list.form->Model()), QStringList{"March"});
        // The same five actions that were disabled on the empty list must now be enabled, with no
        // click or refresh in between.
        for (const QString& name : onRow)
            QVERIFY2(list.form->Action(name)->isEnabled(), qPrintable(name));
        QCOMPARE(list.form->Action(QStringLiteral("actDelete"))->toolTip(),
                 QStringLiteral("Delete selected report"));
    }

    // Report opens the prepare window and Refresh a run window, each on the focused
    // definition of this host.
    void rowActionsOpenTheirWindows()
    {
        ScriptedDialogsScope dialogs;
        QTcpServer closed; // a free port: nothing listens there once it is closed
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The port is read while the server still listens, since serverPort() returns 0 after
        // close().
        const TKHostItem host = agentHost(closed.serverPort());
        closed.close();
        addReport(host, QStringLiteral("March"), days(3, 1), days(3, 1));
        ListForm list(host);
        list.form->Action(QStringLiteral("actReport"))->trigger();
        // The macro keeps the event loop running until the text arrives or a timeout passes, so
        // the message need not be there when trigger() returns.
        QTRY_COMPARE(dialogs->Asked, QStringList{"information: There is no pmd data. Run first"});

        list.form->Action(QStringLiteral("actRefresh"))->trigger();
        // QPointer turns null when the dialog is deleted, which lets the test see the window go
        // away without touching a dangling pointer.
        QPointer<ReportRunDialog> run;
        // The action does not hand back the window it opened, so it is searched for among the
        // visible top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<ReportRunDialog*>(w); r && r->isVisible())
                run = r;
        QVERIFY(run);
        QCOMPARE(run->Run().Report().DisplayName, QStringLiteral("March"));
        QCOMPARE(run->Run().Host().Address, host.Address);
        // Nothing listens: the run says why and its window closes.
        QTRY_VERIFY(run.isNull());
        // One entry comes from Report and one from the failed run. Only the start of the second is
        // compared, leaving the wording of the connection error open.
        QCOMPARE(dialogs->Asked.size(), 2);
        QVERIFY(dialogs->Asked[1].startsWith(QStringLiteral("error: ")));
    }

    // Delete asks once; on Yes the definition leaves the host's list (found by name and
    // creation time, not by place) and its data file stays.
    void deleteAsksFirst_data()
    {
        // The second column holds the names left in the list. Both definitions are called March,
        // so the names alone cannot tell which one was deleted; the creation times checked in the
        // test do that.
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << QMessageBox::Yes << QStringList{"March"};
        QTest::newRow("no") << QMessageBox::No << QStringList{"March", "March"};
    }
    void deleteAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, left);
        ScriptedDialogsScope dialogs;
        const TKHostItem host = agentHost(1);
        addReport(host, QStringLiteral("March"), days(3, 1), days(3, 1));
        TKReport* newer = addReport(host, QStringLiteral("March"), days(3, 2), days(3, 1));
        // The path is worked out before Delete is triggered, so the final check does not need
        // newer, which is no longer in the list after Yes.
        const QString dataFile = ReportDataFileName(host, *newer);
        QVERIFY(writeFile(dataFile, "data"));
        ListForm list(host);
        // The newer definition is at row 0 on screen but at index 1 in the stored list. Deleting
        // by row number would remove the older one, and the lookups below would catch it.
        list.select(0); // the newer one
        // The answer must be queued before the action is triggered, because the question is asked
        // while the action runs.
        dialogs->Buttons.push_back(answer);
        list.form->Action(QStringLiteral("actDelete"))->trigger();
        QCOMPARE(dialogs->Asked, QStringList{"question: Are you sure to delete report?"});
        // No has to be the default button, so that a hasty Enter keeps the definition.
        QCOMPARE(dialogs->QuestionDefaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(names(list.form->Model()), left);
        TKReportList* stored = GetReportList(host);
        QCOMPARE(stored->Count(), left.size());
        // The definition created on 1 March stays at index 0 with either answer; the one created
        // on 2 March is found only after No.
        QCOMPARE(stored->IndexOfReport(QStringLiteral("March"), days(3, 1)), 0);
        QCOMPARE(stored->IndexOfReport(QStringLiteral("March"), days(3, 2)) >= 0,
                 answer == QMessageBox::No);
        QVERIFY(QFile::exists(dataFile));
    }

    // Property opens the wizard in edit mode on the focused definition; on OK the host's
    // definition (found by its old name and creation time) takes the new values and keeps its
    // creation time, so the download rewrote its own data file.
    void propertyEditsKeepingCreated()
    {
        ScriptedDialogsScope dialogs;
        DownloadScope download(true);
        const TKHostItem host = agentHost(1);
        addReport(host, QStringLiteral("March"), days(3, 1), days(3, 5));
        addReport(host, QStringLiteral("Other"), days(2, 1), days(2, 5));
        ListForm list(host);
        list.select(0);
        // A failed QVERIFY inside the callback returns from the callback alone. The flag, checked
        // after the trigger, also catches the case where no wizard ever opened.
        bool seen = false;
        // Registered before the trigger, which does not return while the wizard is open. The
        // callback runs from a timer inside the wizard's own event loop, so the locals it captures
        // by reference are still alive.
        onModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<ReportWizard*>(modal);
            QVERIFY(wizard);
            seen = true;
            QVERIFY(wizard->EditMode());
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Report Wizard"));
            auto* name = wizard->FindPage<ReportDisplayPage>();
            QCOMPARE(name->NameEdit()->text(), QStringLiteral("March"));
            name->NameEdit()->setText(QStringLiteral("Spring"));
            toLastPage(wizard);
            wizard->NextButton()->click(); // finish
        });
        list.form->Action(QStringLiteral("actProperty"))->trigger();
        QVERIFY(seen);
        QCOMPARE(download.Downloaded.size(), size_t(1));
        QCOMPARE(download.Downloaded[0]->DisplayName, QStringLiteral("Spring"));
        // The creation time is still 1 March after the edit; together with the name it is what the
        // lookups below search by.
        QCOMPARE(download.Downloaded[0]->Created, days(3, 1));
        TKReportList* stored = GetReportList(host);
        QCOMPARE(stored->Count(), 2);
        // The edited definition keeps its place: Spring is at index 0, where March was, and the
        // count is still 2, so it was changed rather than added again.
        QCOMPARE(stored->IndexOfReport(QStringLiteral("Spring"), days(3, 1)), 0);
        QCOMPARE(stored->IndexOfReport(QStringLiteral("March"), days(3, 1)), -1);
        QVERIFY(stored->Modified);
        QCOMPARE(names(list.form->Model()), (QStringList{"Spring", "Other"}));
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // New Report: the wizard for a new definition, which joins the host's list only when its
    // download succeeded and the wizard ended with OK.
    void newReportStoredOnlyAfterDownload_data()
    {
        QTest::addColumn<bool>("downloads");
        QTest::newRow("downloaded") << true;
        QTest::newRow("download fails, then cancel") << false;
    }
    void newReportStoredOnlyAfterDownload()
    {
        QFETCH(bool, downloads);
        ScriptedDialogsScope dialogs;
        DownloadScope download(downloads);
        const TKHostItem host = agentHost(1);
        ListForm list(host);
        onModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<ReportWizard*>(modal);
            QVERIFY(wizard);
            QVERIFY(!wizard->EditMode());
            // A new definition needs a name and at least one ticked kind, so the first page and
            // the data page are filled in before going on to the last page.
            wizard->FindPage<ReportDisplayPage>()->NameEdit()->setText(QStringLiteral("New"));
            wizard->NextButton()->click();
            wizard->FindPage<ReportDataPage>()->SelectAllButton()->click();
            toLastPage(wizard);
            wizard->NextButton()->click(); // finish
            if (!downloads) {
                QVERIFY(wizard->isVisible()); // kept open on its last page
                QVERIFY(qobject_cast<ReportFinishPage*>(wizard->CurrentPage()));
                // Without this click the wizard would stay open after the failed download and
                // trigger() would never return.
                wizard->CancelButton()->click();
            }
        });
        list.form->Action(QStringLiteral("actNewReport"))->trigger();
        // One download is tried in both cases; the rows differ only in whether it succeeds.
        QCOMPARE(download.Downloaded.size(), size_t(1));
        // 0x1F is binary 11111, so Select All has set the five lowest kind bits and no others.
        QCOMPARE(download.Downloaded[0]->Kinds, TKPmdKinds(0x1F)); // processes not offered
        QCOMPARE(dialogs->Asked,
                 downloads ? QStringList() : QStringList{"error: Fail to download PMD data"});
        QCOMPARE(names(list.form->Model()), downloads ? QStringList{"New"} : QStringList());
        // The stored definition must carry the creation time it was downloaded with.
        if (downloads)
            QCOMPARE(GetReportList(host)->Reports(0)->Created, download.Downloaded[0]->Created);
    }

    // The monitor window lists the report list in its Reports bar and offers New Report.
    void monitorWindowReportsBar()
    {
        // Declared before the window, so the factory is destroyed after the window bound to its
        // provider.
        TKConnectionFactory factory;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->Bind(factory.AddProvider(agentHost(1)));
        CollapsibleBar* bar = window->Categories()->BarWidget(CategoryPanel::bReports);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->Count(), 1);
        QCOMPARE(bar->Item(0)->text(), QStringLiteral("Reports List"));
        QVERIFY(window->Action(QStringLiteral("actHost_CreateReport"))->isEnabled());
        // The definition goes into the list of the window's own host, before the click that brings
        // up the report list.
        addReport(window->Host(), QStringLiteral("March"), days(3, 1), days(3, 1));
        bar->Item(0)->click();
        auto* list = qobject_cast<ReportListView*>(window->ViewerArea()->currentWidget());
        QVERIFY(list);
        QCOMPARE(window->InformationText(), QStringLiteral("You can find report items."));
        QCOMPARE(names(list->Model()), QStringList{"March"});
    }

    // Pictures of the list, and of a wizard page, for a person to look at.
    void pictures()
    {
        // Skipping here makes the run report the test as skipped; keepPicture alone would save
        // nothing and the test would count as passed.
        if (qEnvironmentVariableIsEmpty("KORVA_PICTURES"))
            QSKIP("KORVA_PICTURES is not set");
        const TKHostItem host = agentHost(1);
        // Added out of order, so the picture shows the sorting: Database of 1 April comes first,
        // then Web server of 31 March, then Mail relay of 28 February.
        addReport(host, QStringLiteral("Web server, March"), days(3, 31, 17, 2), days(3, 1));
        addReport(host, QStringLiteral("Database, first quarter"), days(4, 1, 9, 15), days(1, 1));
        addReport(host, QStringLiteral("Mail relay"), days(2, 28, 8), days(2, 1));
        ListForm list(host);
        list.monitor.resize(640, 240);
        list.monitor.show();
        // grab() should not be called before the window is on screen with its final layout, so the
        // test waits for it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&list.monitor));
        keepPicture(&list.monitor, QStringLiteral("report-list.png"));

        std::unique_ptr<ReportWizard> wizard(NewForm<ReportWizard>(nullptr, host, nullptr));
        wizard->FindPage<ReportDisplayPage>()->NameEdit()->setText(QStringLiteral("March"));
        wizard->NextButton()->click();
        wizard->FindPage<ReportDataPage>()->SetTicked(TKPmdKind::pkCpu, true);
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        keepPicture(wizard.get(), QStringLiteral("report-wizard-data.png"));
    }
};

KORVA_TEST_CLASS(ReportListTest)
#include "ReportListTest.moc"
