/*
 * Walks the report wizard through its display, data and term pages with the Next button and checks
 * what each page refuses, what report comes out and how the download ends. Two of the tests put a
 * recorder in place of the download with DownloadScope, so they need no agent and can look at the
 * report handed over. The last one leaves the real download in place, which opens the run window
 * and talks to a fake agent. Messages go to scripted dialogs, and their full list is compared.
 */
#include "ui/reports/ReportWizard.h"
#include "ReportFixture.h"
#include "ReportWizardDriver.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "ui/framework/FormInterface.h"
#include "ui/reports/ReportDataPage.h"
#include "ui/reports/ReportDisplayPage.h"
#include "ui/reports/ReportFinishPage.h"
#include "ui/reports/ReportTermPage.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace korva;
using namespace korva::test;

class ReportWizardTest : public QObject {
    Q_OBJECT

    ReportEnvironment m_env;

private slots:
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    // Each page checks what it was given before the wizard moves on.
    void wizardChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QString>("refusal");
        const QDateTime fifth18(QDate(2007, 3, 5), QTime(18, 0));
        const QDateTime fifth9(QDate(2007, 3, 5), QTime(9, 0));
        const QDateTime sixth(QDate(2007, 3, 6), QTime(0, 0));
        // Each refused row has one wrong value and is valid otherwise, so the message can come
        // from one page only.
        QTest::newRow("blank name") << "   " << true << fifth9 << fifth18 << "There is blank space";
        QTest::newRow("nothing ticked")
            << "March" << false << fifth9 << fifth18 << "Check must be exists";
        QTest::newRow("start after stop")
            << "March" << true << sixth << fifth9 << "Invalid start date";
        // From 18:00 to 09:00 on the same day is accepted: the page compares the days, not the
        // times.
        QTest::newRow("same day, later time") << "March" << true << fifth18 << fifth9 << "";
    }
    void wizardChecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QString, refusal);
        ScriptedDialogsScope dialogs;
        // Declared before the wizard so that the replacement is still in place while the wizard is
        // destroyed.
        DownloadScope download(true);
        // The null report starts a new definition instead of editing one.
        std::unique_ptr<ReportWizard> wizard(NewForm<ReportWizard>(nullptr, agentHost(1), nullptr));
        wizard->FindPage<ReportDisplayPage>()->NameEdit()->setText(name);
        wizard->NextButton()->click();
        // After a refusal the next page is not found, so Next is not pressed again. A second press
        // would repeat the message, and the comparison below expects it once.
        if (auto* data = wizard->FindPage<ReportDataPage>()) {
            data->SetTicked(TKPmdKind::pkMemory, ticked);
            wizard->NextButton()->click();
        }
        if (auto* term = wizard->FindPage<ReportTermPage>()) {
            term->StartEdit()->setDateTime(start);
            term->StopEdit()->setDateTime(stop);
            wizard->NextButton()->click();
        }
        QCOMPARE(dialogs->Asked,
                 refusal.isEmpty() ? QStringList() : QStringList{"information: " + refusal});
        QCOMPARE(wizard->IsLastPage(), refusal.isEmpty());
        if (!refusal.isEmpty())
            return;
        QVERIFY(wizard->Finish());
        QCOMPARE(download.Downloaded.size(), size_t(1));
        // The dates are kept as day numbers; converting them back shows that the time of day
        // survives, also for the row whose start is later in the day than its stop.
        QCOMPARE(DaysToDateTime(download.Downloaded[0]->StartDate), start);
        QCOMPARE(DaysToDateTime(download.Downloaded[0]->StopDate), stop);
        QCOMPARE(download.Downloaded[0]->DisplayName, name);
    }

    // Editing a definition that holds processes drops them only when the data page changed.
    void editingKinds_data()
    {
        QTest::addColumn<bool>("changeData");
        QTest::addColumn<int>("kinds");
        const int load = PmdKindBit(TKPmdKind::pkLoad);
        const int process = PmdKindBit(TKPmdKind::pkProcess);
        const int cpu = PmdKindBit(TKPmdKind::pkCpu);
        QTest::newRow("data page unchanged") << false << (load | process);
        // Load and process go in, and ticking cpu gives load and cpu: once the page has changed,
        // the kinds come from its ticks and the process bit is lost.
        QTest::newRow("data page changed") << true << (load | cpu);
    }
    void editingKinds()
    {
        QFETCH(bool, changeData);
        QFETCH(int, kinds);
        ScriptedDialogsScope dialogs;
        DownloadScope download(true);
        TKReport report;
        setMarch(report, PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkProcess));
        // Set up before Run(), which blocks in the modal wizard until this function has driven it
        // to its end.
        onModal([&](QWidget* modal) {
            auto* wizard = qobject_cast<ReportWizard*>(modal);
            QVERIFY(wizard);
            wizard->NextButton()->click();
            auto* data = wizard->FindPage<ReportDataPage>();
            // The kinds of the given definition must arrive as ticks, or the changed row would
            // lose load as well.
            QCOMPARE(data->Kinds()->item(0)->checkState(), Qt::Checked);
            if (changeData)
                data->SetTicked(TKPmdKind::pkCpu, true);
            toLastPage(wizard);
            // On the last page the same button finishes the wizard, which makes Run() return true.
            wizard->NextButton()->click();
        });
        QVERIFY(ReportWizard::Run(nullptr, agentHost(1), &report));
        QCOMPARE(int(report.Kinds), kinds);
        // Run() changed the caller's report, yet the creation time and the name stay as they were.
        QCOMPARE(report.Created, days(3, 15, 14, 5));
        QCOMPARE(report.DisplayName, QStringLiteral("March"));
    }

    // The wizard's real download through the run window: a failed kind shows the run's
    // message, then "Fail to download PMD data", and the wizard stays on its last page; a
    // download that succeeds writes the data file under the working copy's creation time.
    void wizardDownload_data()
    {
        QTest::addColumn<QByteArray>("dinfo");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("fails") << QByteArray("500 broken")
                               << QStringList{"error: Create report failed.\r\n\r\nbroken\r\n",
                                              "error: Fail to download PMD data"};
        QTest::newRow("succeeds") << QByteArray("400 no data") << QStringList();
    }
    void wizardDownload()
    {
        QFETCH(QByteArray, dinfo);
        QFETCH(QStringList, asked);
        ScriptedDialogsScope dialogs;
        FakeAgent agent;
        reportReplies(agent, dinfo);
        agent.start();
        // The run window opens inside Finish(); with this option it closes itself when done, so
        // nobody has to press its button.
        GeneralOptions()->CloseDialogWhenReportCompleted = true;
        const TKHostItem host = agentHost(agent.port());
        TKReport report;
        setMarch(report, kLoadAndDisk);
        std::unique_ptr<ReportWizard> wizard(NewForm<ReportWizard>(nullptr, host, &report));
        wizard->show();
        toLastPage(wizard.get());
        keepPicture(wizard.get(), QStringLiteral("report-wizard-finish.png"));
        // Finish() is called directly and returns the download's outcome, which is true just in
        // the row that expects no messages.
        QCOMPARE(wizard->Finish(), asked.isEmpty());
        QCOMPARE(dialogs->Asked, asked);
        // The name is built from the caller's report and still finds the file, so the wizard's
        // working copy must keep the values that the name is made of.
        QCOMPARE(QFile::exists(ReportDataFileName(host, report)), asked.isEmpty());
        QVERIFY(qobject_cast<ReportFinishPage*>(wizard->CurrentPage()));
        QTRY_VERIFY(agent.waitDone(10));
    }
};

KORVA_TEST_CLASS(ReportWizardTest)
#include "ReportWizardTest.moc"
