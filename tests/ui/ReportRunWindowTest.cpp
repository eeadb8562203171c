/*
 * Runs the report run window and the prepare window as a user would see them, against a fake agent
 * and scripted dialogs. A run test queues the agent's replies, starts it, builds the host item
 * from its port and opens the window; the event loop then carries the exchange until the window
 * deletes itself. Only then are the recorded messages, the data file and the agent's end checked.
 * The prepare test needs no agent: it plants a data file, or none, and swaps the hook that opens
 * the document.
 */
#include "ReportFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "ui/framework/FormInterface.h"
#include "ui/reports/ReportPrepareDialog.h"
#include "ui/reports/ReportRunDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>

using namespace korva;
using namespace korva::test;

class ReportRunWindowTest : public QObject {
    Q_OBJECT

    ReportEnvironment m_env;

private slots:
    // Qt Test calls init() and cleanup() around each data row, not once per function, so each row
    // starts from a newly initialised environment.
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    // The run window shows the run's progress; a failed kind shows the run's message and
    // closes the window; a completed run offers "Completed" and, with the option ticked, ends
    // the window by itself (OK when modal). The option follows the check box.
    void runWindow_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("closeWhenDone");
        QTest::addColumn<QByteArray>("dinfo");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("result");
        // A "400" answer still counts as a finished kind: the rows using it expect success and a
        // data file. "500 broken" ends the run with the error below, which carries the answer's
        // text without its number.
        const QByteArray none("400 no data");
        const QStringList failed{"error: Create report failed.\r\n\r\nbroken\r\n"};
        QTest::newRow("modeless, stays") << false << false << none << QStringList() << true;
        QTest::newRow("modeless, closes") << false << true << none << QStringList() << true;
        // The option is off in this row, so the window's end here comes from the failure and not
        // from the option.
        QTest::newRow("modeless, fails")
            << false << false << QByteArray("500 broken") << failed << false;
        QTest::newRow("modal, Completed pressed") << true << false << none << QStringList() << true;
        QTest::newRow("modal, ends by itself") << true << true << none << QStringList() << true;
        QTest::newRow("modal, fails")
            << true << true << QByteArray("500 broken") << failed << false;
    }
    void runWindow()
    {
        QFETCH(bool, modal);
        QFETCH(bool, closeWhenDone);
        QFETCH(QByteArray, dinfo);
        QFETCH(QStringList, asked);
        QFETCH(bool, result);
        ScriptedDialogsScope dialogs;
        FakeAgent agent;
        reportReplies(agent, dinfo);
        agent.start();
        // The port is read after start(), so the host item points at the running agent.
        const TKHostItem host = agentHost(agent.port());
        TKReport report;
        setMarch(report, kLoadAndDisk);
        GeneralOptions()->CloseDialogWhenReportCompleted = closeWhenDone;
        const QString dataFile = ReportDataFileName(host, report);

        if (modal) {
            // Completed is pressed by hand unless the window ends by itself.
            auto* timer = new QTimer;
            // RunModal() returns only when the window has ended, so the button has to be pressed
            // from a timer that fires inside its event loop.
            timer->setInterval(10);
            connect(timer, &QTimer::timeout, [&, timer] {
                auto* run = qobject_cast<ReportRunDialog*>(QApplication::activeModalWidget());
                if (!run)
                    return;
                // The same button cancels a run that is still going, so it must not be pressed
                // before completion.
                if (run->IsCompleted() && !closeWhenDone) {
                    QCOMPARE(run->CancelButton()->text(), QStringLiteral("Comple&ted"));
                    run->CancelButton()->click();
                }
            });
            timer->start();
            QCOMPARE(ReportRunDialog::RunModal(nullptr, host, report), result);
            delete timer;
        } else {
            // The QPointer turns null when the window is deleted, which is how the test sees a
            // modeless window end.
            QPointer<ReportRunDialog> run = ReportRunDialog::RunModeless(nullptr, host, report);
            QCOMPARE(run->windowTitle(), QStringLiteral("admin@127.0.0.1 - Report"));
            QCOMPARE(run->Heading(), QStringLiteral("Reporting..."));
            QCOMPARE(run->CloseWhenDone()->isChecked(), closeWhenDone);
            QVERIFY(!run->ReplayButton()->isEnabled());
            // Only in this case does the window wait for the user after the run; in the other
            // modeless rows it may be gone before these checks.
            if (result && !closeWhenDone) {
                QTRY_VERIFY(run->IsCompleted());
                QCOMPARE(run->Progress(), QStringLiteral("Report completed"));
                QCOMPARE(run->CancelButton()->text(), QStringLiteral("Comple&ted"));
                QVERIFY(run->isVisible());
                keepPicture(run, QStringLiteral("report-run.png"));
                // The user's choice of the option is kept when the window closes.
                run->CloseWhenDone()->setChecked(true);
                run->CancelButton()->click();
                // The option was off when this row began, so it can only be on now through the box
                // ticked above.
                QVERIFY(GeneralOptions()->CloseDialogWhenReportCompleted);
            }
            QTRY_VERIFY(run.isNull());
        }
        QCOMPARE(dialogs->Asked, asked);
        QCOMPARE(QFile::exists(dataFile), result);
        QTRY_VERIFY(agent.waitDone(10));
    }

    // Closing the window while a kind is fetched abandons the run: the earlier file stays.
    void cancelKeepsTheEarlierFile()
    {
        ScriptedDialogsScope dialogs;
        FakeAgent agent;
        agent.login();
        // The agent withholds this reply, which holds the run in the middle of its first kind for
        // as long as the test needs.
        agent.expect("report sload 20070301 20070315").stall();
        agent.start();
        const TKHostItem host = agentHost(agent.port());
        TKReport report;
        setMarch(report, kLoadAndDisk);
        QVERIFY(writeFile(ReportDataFileName(host, report), "kept"));
        QPointer<ReportRunDialog> run = ReportRunDialog::RunModeless(nullptr, host, report);
        // Without this wait the window could be closed before the kind was asked for, and the case
        // would not be reached.
        QTRY_VERIFY(agent.isStalled());
        QCOMPARE(run->Progress(), QStringLiteral("Reporting... Average System Load"));
        run->CancelButton()->click();
        QTRY_VERIFY(run.isNull());
        QTRY_VERIFY(agent.waitDone(10));
        // The content is compared, not just the file's existence, so an emptied or rewritten file
        // fails too.
        QCOMPARE(readFile(ReportDataFileName(host, report)), QByteArray("kept"));
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // The prepare window loads the data and hands it to the document, or says why it cannot.
    void prepare_data()
    {
        QTest::addColumn<QString>("file"); // "none", "unreadable" or "data"
        QTest::addColumn<QString>("asked");
        // The number of lists the document receives, or -1 when no document is opened.
        QTest::addColumn<int>("lists");
        QTest::newRow("no data file") << "none"
                                      << "information: There is no pmd data. Run first" << -1;
        QTest::newRow("unreadable") << "unreadable"
                                    << "error: Fail to load PMD data\r\n\r\n"
                                    << -1;
        QTest::newRow("data") << "data"
                              << "" << 2;
    }
    void prepare()
    {
        QFETCH(QString, file);
        QFETCH(QString, asked);
        QFETCH(int, lists);
        ScriptedDialogsScope dialogs;
        // No agent runs here; the host only helps to name the data file.
        const TKHostItem host = agentHost(1);
        TKReport report;
        // The report asks for one kind while the file holds two lists, and the document still gets
        // both.
        setMarch(report, PmdKindBit(TKPmdKind::pkLoad));
        const QString dataFile = ReportDataFileName(host, report);
        if (file == QLatin1String("unreadable")) {
            QVERIFY(QDir().mkpath(dataFile)); // there, but no file to read
        } else if (file == QLatin1String("data")) {
            TKPmdLists data;
            data.NewList().SetKind(TKPmdKind::pkLoad);
            data.NewList().SetKind(TKPmdKind::pkDisk);
            data.SaveToFile(dataFile);
        }
        int handed = -1;
        QString title;
        const ReportPrepareDialog::DocumentOpener opener = ReportPrepareDialog::OpenDocument();
        // The hook is shared by all prepare windows and this replacement refers to locals of the
        // test, so the earlier opener is saved above and put back below.
        ReportPrepareDialog::OpenDocument() = [&](QWidget*, const QString& t, const TKHostItem&,
                                                  const TKReport&, const TKPmdLists& data) {
            title = t;
            handed = data.Count();
        };
        QPointer<ReportPrepareDialog> prepare = ReportPrepareDialog::Prepare(nullptr, host, report);
        QCOMPARE(prepare->Heading(), QStringLiteral("Preparing Report"));
        QTRY_VERIFY(prepare.isNull());
        // Put back before the comparisons that follow, because a failing QCOMPARE leaves the
        // function at once.
        ReportPrepareDialog::OpenDocument() = opener;
        QCOMPARE(handed, lists);
        if (asked.isEmpty()) {
            QVERIFY(dialogs->Asked.isEmpty());
            QCOMPARE(title, QStringLiteral("March"));
        } else {
            QCOMPARE(dialogs->Asked.size(), 1);
            // Only the start is compared, so the text after the fixed heading may vary.
            QVERIFY2(dialogs->Asked[0].startsWith(asked), qPrintable(dialogs->Asked[0]));
        }
    }
};

KORVA_TEST_CLASS(ReportRunWindowTest)
#include "ReportRunWindowTest.moc"
