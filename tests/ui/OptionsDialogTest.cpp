/*
 * Drives the options dialog and its pages and checks when an edit reaches the shared option
 * objects behind GeneralOptions(), ChartOptions() and DisplayOptions(). An edit stays in its page
 * until the page is saved, by the dialog's apply step or by a direct SaveSettings. The dialog then
 * tells the open forms once. Since the options are global, init takes a snapshot before each test
 * and cleanup writes it back. Colour dialogs are answered from a queue that must be filled before
 * the dialog opens. FakePage takes the place of real pages where only the dialog's bookkeeping is
 * under test.
 */
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/monitor/PerformancePanel.h"

#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/charts/ChartWidget.h"
#include "ui/framework/Form.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/FormRegistry.h"
#include "ui/framework/SettingsPage.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/options/ChartOptionsPage.h"
#include "ui/options/DisplayOptionsPage.h"
#include "ui/options/GeneralOptionsPage.h"
#include "ui/options/OptionsDialog.h"
#include "ui/widgets/ColorComboBox.h"
#include "ui/widgets/ColorListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace korva;
using namespace korva::test;

namespace {

// A form that counts how often it was told to re-read the options.
class CountingForm : public Form {
public:
    // Tests set this to 0 once the form exists, so a call made while the form was being created
    // doesn't count.
    int Applied = 0;
    void ApplyOptions() override { ++Applied; }
};

// A page whose answers the test sets.
class FakePage : public SettingsPage {
    Q_OBJECT
public:
    // Made goes up with each construction and never down, so it tells how many pages were built,
    // not how many are alive.
    explicit FakePage(QWidget* parent = nullptr) : SettingsPage(parent) { ++Made; }
    bool IsModified() override { return Modified; }
    bool ValidateSettings() override { return Valid; }
    void LoadSettings() override {}
    void SaveSettings() override
    {
        // Clearing Modified makes the next apply find nothing to do, unless the test sets the flag
        // again.
        ++Saves;
        Modified = false;
    }
    // A new page counts as changed and valid, so it takes part in the first apply without any
    // simulated edit.
    bool Modified = true;
    bool Valid = true;
    int Saves = 0;
    // Static because the dialog makes the pages itself, and a test must be able to count them
    // without holding one. It also survives from test to test, so the test that compares it resets
    // it first.
    static inline int Made = 0;
};

// Holds copies of the three shared option objects as they were at construction. It serves both to
// put them back after a test and to tell whether a test has written to them.
struct OptionsSnapshot {
    TKOptionGeneral General;
    TKOptionChart Chart;
    TKOptionDisplay Display;
    OptionsSnapshot()
    {
        // Assign copies the contents into the snapshot's own objects, so later edits to the shared
        // options don't show up here.
        General.Assign(GeneralOptions());
        Chart.Assign(ChartOptions());
        Display.Assign(DisplayOptions());
    }
    // Writes into the existing objects instead of replacing them, so pointers to them that were
    // fetched earlier stay good.
    void Restore() const
    {
        GeneralOptions()->Assign(&General);
        ChartOptions()->Assign(&Chart);
        DisplayOptions()->Assign(&Display);
    }
    // Compares just the fields named here, which are those the tests edit through the dialog. A
    // change to another option goes unnoticed, so a test that edits one needs a line for it here.
    bool Unchanged() const
    {
        const TKOptionGeneral* g = GeneralOptions();
        return g->AutoRunAtLogon == General.AutoRunAtLogon &&
               g->OpenMainWindowOnStart == General.OpenMainWindowOnStart &&
               g->CloseDialogWhenReportCompleted == General.CloseDialogWhenReportCompleted &&
               g->RecursiveToolForGroup == General.RecursiveToolForGroup &&
               g->DoNotAskRecursiveTool == General.DoNotAskRecursiveTool &&
               ChartOptions()->Charts == Chart.Charts &&
               DisplayOptions()->Process.StateColors == Display.Process.StateColors &&
               DisplayOptions()->Alerts.LevelColors == Display.Alerts.LevelColors;
    }
};

// The user picks color in the colour dialog from box's custom entry.
void pickCustom(ScriptedDialogs& dialogs, ColorComboBox* box, const QColor& color)
{
    // The answer is queued first because the colour dialog opens inside the emit below. Selecting
    // an entry from code doesn't send activated, which Qt keeps for user choices, so the signal is
    // sent by hand. Entry 0 is the custom one.
    dialogs.Colors.push_back(color);
    box->setCurrentIndex(0);
    emit box->activated(0);
}

// One user edit on a page of the dialog.
void changePage(ScriptedDialogs& dialogs, OptionsDialog& dialog, const QString& page)
{
    // A failed check in this helper returns to the test and doesn't stop it. The failure is
    // recorded, but the test goes on without the edit.
    QVERIFY(dialog.SelectPage(page));
    if (page == QLatin1String("General")) {
        auto* general = qobject_cast<GeneralOptionsPage*>(dialog.CurrentPage());
        QVERIFY(general);
        // A click flips the box, so the option differs from the snapshot whatever its value was.
        general->CheckBox(GeneralOptionsPage::kCloseReportDialog)->click();
    } else if (page == QLatin1String("Display.Chart")) {
        auto* chart = qobject_cast<ChartOptionsPage*>(dialog.CurrentPage());
        QVERIFY(chart);
        // For this page and the next the picked colour has to differ from the present one, or
        // Unchanged() could not see the edit.
        chart->ColorList()->setCurrentRow(5);
        pickCustom(dialogs, chart->ColorBox(), QColor(1, 2, 3));
    } else {
        auto* display = qobject_cast<DisplayOptionsPage*>(dialog.CurrentPage());
        QVERIFY(display);
        display->StateList()->setCurrentRow(3);
        pickCustom(dialogs, display->StateBox(), QColor(4, 5, 6));
    }
}

// Writes a node as caption[index] with its children in parentheses, for example
// "Display[2](Chart[1])". The index is the entry's place in the registry, and -1 marks a node that
// has no entry. An item without stored data would read as 0, so the -1 must really have been set
// by the tree builder.
QString treeText(const QTreeWidgetItem* node)
{
    QString text =
        node->text(0) + u'[' + QString::number(node->data(0, Qt::UserRole).toInt()) + u']';
    if (node->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children.append(treeText(node->child(i)));
        text += u'(' + children.join(u' ') + u')';
    }
    return text;
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // The user's setting from before the tests, put back by cleanupTestCase.
    QByteArray m_previousConfig;
    std::unique_ptr<OptionsSnapshot> m_snapshot;

private slots:
    void initTestCase()
    {
        // The logon entry goes to a folder of the test's own.
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        // Done before the first init, which deletes the logon file. Without the redirection it
        // would delete the user's own entry.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void cleanupTestCase()
    {
        // A null array means the variable was not set at all, which is different from set but
        // empty, so it is removed and not set to an empty text.
        if (m_previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
    }
    void init()
    {
        // Runs before each data row as well. A file left by an earlier row would make the checks
        // for the logon entry meaningless.
        QFile::remove(RunAtLogonFileName());
        m_snapshot = std::make_unique<OptionsSnapshot>();
    }
    void cleanup()
    {
        // QtTest calls cleanup after a failed test too, so one failure doesn't leave changed
        // options for the tests that follow.
        m_snapshot->Restore();
        m_snapshot.reset();
    }

    void pageTree_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("tree");
        // Numbers follow the order of registration. Display.Chart comes before Display, so the
        // Display node first exists merely as a parent and gets its own number 2 later, without a
        // second node appearing.
        QTest::newRow("the options pages") << QStringList{"General", "Display.Chart", "Display"}
                                           << QStringLiteral("General[0] Display[2](Chart[1])");
        // Each dotted part is compared on its own, and the first spelling stays as the caption:
        // "DISPLAY.chart.Lines" lands below the existing Display and Chart.
        QTest::newRow("parts match ignoring case")
            << QStringList{"Display", "display.Chart", "DISPLAY.chart.Lines"}
            << QStringLiteral("Display[0](Chart[1](Lines[2]))");
        // A and B are just steps on the way to C, so they carry -1. "A.D" reuses the A node that
        // "A.B.C" has made.
        QTest::newRow("inner nodes without an entry")
            << QStringList{"A.B.C", "A.D"} << QStringLiteral("A[-1](B[-1](C[0]) D[1])");
    }
    void pageTree()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, tree);
        FormRegistry registry;
        for (const QString& caption : captions)
            registry.RegisterForm(FormClassOf<FakePage>(), caption);
        QTreeWidget widget;
        BuildRegistryTree(&widget, registry);
        QStringList top;
        for (int i = 0; i < widget.topLevelItemCount(); ++i)
            top.append(treeText(widget.topLevelItem(i)));
        QCOMPARE(top.join(u' '), tree);
        // Walks through all levels of the tree. Leaves are let through because being expanded
        // means nothing for them.
        for (QTreeWidgetItemIterator it(&widget); *it; ++it)
            QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
        QCOMPARE(widget.editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Translated, the tree shows the translated captions and the pages are still found by their
    // keys.
    void pagesFoundByKeyWhenTranslated()
    {
        // Stays in force while the dialog is built and used, so the captions are translated while
        // the keys passed to SelectPage are not.
        PseudoTranslation translation;
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>());
        QVERIFY(dialog->SelectPage(QStringLiteral("Display.Chart")));
        QVERIFY(qobject_cast<ChartOptionsPage*>(dialog->CurrentPage()));
        const QTreeWidgetItem* node = dialog->findChild<QTreeWidget*>()->currentItem();
        QVERIFY(node);
        // The brackets mark a translated text. Just the last part of the key is shown, as the
        // parent node stands for "Display".
        QCOMPARE(node->text(0), QStringLiteral("[Chart]"));
        QVERIFY(dialog->SelectPage(QStringLiteral("General")));
        QVERIFY(qobject_cast<GeneralOptionsPage*>(dialog->CurrentPage()));
    }

    // What each way of leaving the dialog writes, and whom it tells.
    void applyRule_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("result"); // -1: still open
        // -1 can't be mistaken for a result, since QDialog uses 0 for Rejected and 1 for Accepted.
        const int open = -1, ok = QDialog::Accepted, cancel = QDialog::Rejected;
        // Without an edit OK still closes with Accepted, but it writes nothing, tells no form and
        // makes no logon entry.
        QTest::newRow("no change, ok") << ""
                                       << "ok" << false << ok;
        QTest::newRow("no change, apply") << ""
                                          << "apply" << false << open;
        QTest::newRow("general, ok") << "General"
                                     << "ok" << true << ok;
        QTest::newRow("general, apply") << "General"
                                        << "apply" << true << open;
        QTest::newRow("chart, ok") << "Display.Chart"
                                   << "ok" << true << ok;
        QTest::newRow("chart, apply") << "Display.Chart"
                                      << "apply" << true << open;
        QTest::newRow("display, ok") << "Display"
                                     << "ok" << true << ok;
        QTest::newRow("display, apply") << "Display"
                                        << "apply" << true << open;
        // Cancel, Escape and the window's close box must all end as Rejected and drop the edit.
        QTest::newRow("general, cancel") << "General"
                                         << "cancel" << false << cancel;
        QTest::newRow("chart, escape") << "Display.Chart"
                                       << "escape" << false << cancel;
        QTest::newRow("display, close box") << "Display"
                                            << "close" << false << cancel;
        // Enter closes as OK, without applying.
        QTest::newRow("general, enter") << "General"
                                        << "enter" << false << ok;
    }
    void applyRule()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(bool, saved);
        QFETCH(int, result);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<CountingForm> form(NewForm<CountingForm>());
        form->Applied = 0;
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>());
        dialog->show();
        // The window has to be active before keys are sent, as the enter and escape rows do.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        if (!page.isEmpty())
            changePage(*dialogs, *dialog, page);
        // The edit alone must not have reached the shared options. Checked before the button is
        // pressed, so a difference found later is the button's doing.
        QVERIFY(m_snapshot->Unchanged());

        // The last branch serves two rows, "enter" and "escape". Their key goes to the page tree
        // and not to the dialog itself, so it has to get past a child widget first.
        if (button == QLatin1String("ok"))
            dialog->OkButton()->click();
        else if (button == QLatin1String("apply"))
            dialog->ApplyButton()->click();
        else if (button == QLatin1String("cancel"))
            dialog->CancelButton()->click();
        else if (button == QLatin1String("close"))
            dialog->close();
        else
            QTest::keyClick(dialog->PageTree(),
                            button == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);

        // One flag decides three things that must go together: the options were written, the form
        // was told exactly once, and the logon file exists.
        QCOMPARE(!m_snapshot->Unchanged(), saved);
        QCOMPARE(form->Applied, saved ? 1 : 0);
        // The logon entry follows the option (on by default) whenever options are applied.
        QCOMPARE(QFile::exists(RunAtLogonFileName()), saved);
        QCOMPARE(dialog->isVisible(), result == -1);
        // The result has a meaning only once the dialog is closed, so the rows that leave it open
        // skip this.
        if (result != -1)
            QCOMPARE(dialog->result(), result);
        // An answer left in the queue would mean that an expected dialog did not open.
        QVERIFY(dialogs->Buttons.empty() && dialogs->Colors.empty());
    }

    void applyThenCancelKeepsWhatWasApplied()
    {
        ScriptedDialogsScope dialogs;
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>());
        changePage(*dialogs, *dialog, QStringLiteral("General"));
        auto* general = qobject_cast<GeneralOptionsPage*>(dialog->CurrentPage());
        // Automatic start is on by default, so this click turns it off, which is why the logon
        // file must be missing after Apply. With the edit from changePage, two options change in
        // one apply.
        general->CheckBox(GeneralOptionsPage::kAutoRun)->click();
        dialog->ApplyButton()->click();
        QVERIFY(!GeneralOptions()->AutoRunAtLogon);
        QVERIFY(!QFile::exists(RunAtLogonFileName()));
        // A second Apply with nothing new changes nothing.
        std::unique_ptr<CountingForm> form(NewForm<CountingForm>());
        // This form is made after the first Apply, so it can count calls from the second one only.
        form->Applied = 0;
        dialog->ApplyButton()->click();
        QCOMPARE(form->Applied, 0);

        dialog->CancelButton()->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!GeneralOptions()->AutoRunAtLogon);
        // Cancel drops just what has not been applied yet. Both changes from the first Apply have
        // to outlast it.
        QVERIFY(GeneralOptions()->CloseDialogWhenReportCompleted !=
                m_snapshot->General.CloseDialogWhenReportCompleted);
    }

    // Pages come into being when first selected and stay; only those take part in applying.
    void onlyCreatedPagesApply()
    {
        FormRegistry registry;
        // The order gives the page indexes used below: A is 0, B.C is 1 and B is 2. B has a page
        // of its own besides being the parent of C.
        for (const char* caption : {"A", "B.C", "B"})
            registry.RegisterForm(FormClassOf<FakePage>(), QString::fromLatin1(caption));
        FakePage::Made = 0;
        std::unique_ptr<CountingForm> form(NewForm<CountingForm>());
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>(nullptr, &registry));
        // Opening the dialog creates the first page and no other.
        QCOMPARE(FakePage::Made, 1);
        auto* a = qobject_cast<FakePage*>(dialog->Page(0));
        QVERIFY(a);
        QCOMPARE(dialog->CurrentPage(), a);

        QVERIFY(dialog->SelectPage(QStringLiteral("B.C")));
        auto* c = qobject_cast<FakePage*>(dialog->Page(1));
        QVERIFY(c);
        QVERIFY(dialog->SelectPage(QStringLiteral("A")));
        QVERIFY(dialog->SelectPage(QStringLiteral("B.C")));
        QCOMPARE(FakePage::Made, 2); // kept, not made again
        // B.C was selected twice, yet its parent B has no page, because B itself was never
        // selected.
        QVERIFY(!dialog->Page(2));

        // The options store tells its followers once an apply, after every page saved.
        QList<int> savesWhenTold;
        // Declared after the list, so it is destroyed first and takes the connection with it. The
        // lambda can't write to a list that is already gone.
        QObject context;
        connect(OptionsNotifier(), &StoreNotifier::listChanged, &context,
                [&] { savesWhenTold.append(a->Saves + c->Saves); });

        // A page left behind is saved too.
        QVERIFY(dialog->SelectPage(QStringLiteral("A")));
        // The switches between pages above must not count, so the counter starts at 0 right before
        // the apply.
        form->Applied = 0;
        QCOMPARE(dialog->ApplySettings(), OptionsDialog::arApplied);
        QCOMPARE(a->Saves, 1);
        QCOMPARE(c->Saves, 1);
        QCOMPARE(form->Applied, 1);
        QCOMPARE(FakePage::Made, 2);
        // The sum is taken at the moment of the signal. A value of 2 shows that both pages had
        // been saved by then; a signal between the two saves would have recorded 1.
        QCOMPARE(savesWhenTold, QList<int>{2});

        // Only what is modified saves.
        c->Modified = true;
        QCOMPARE(dialog->ApplySettings(), OptionsDialog::arApplied);
        QCOMPARE(a->Saves, 1);
        QCOMPARE(c->Saves, 2);
        // The previous apply cleared the Modified flags, so this one returns arNothing and tells
        // nobody: Applied stays at 2 and the list at two entries. The second entry is 1 + 2 = 3.
        QCOMPARE(dialog->ApplySettings(), OptionsDialog::arNothing);
        QCOMPARE(form->Applied, 2);
        QCOMPARE(savesWhenTold, (QList<int>{2, 3}));
    }

    void invalidPageKeepsTheDialogOpen()
    {
        FormRegistry registry;
        for (const char* caption : {"A", "B.C"})
            registry.RegisterForm(FormClassOf<FakePage>(), QString::fromLatin1(caption));
        std::unique_ptr<CountingForm> form(NewForm<CountingForm>());
        form->Applied = 0;
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>(nullptr, &registry));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QVERIFY(dialog->SelectPage(QStringLiteral("B.C")));
        auto* c = qobject_cast<FakePage*>(dialog->Page(1));
        c->Valid = false;
        // The page is invalid though nothing on it has changed. It must still block, so the check
        // covers the created pages and not just the edited ones.
        c->Modified = false;
        // Leaves the invalid page, so the dialog has to find its way back to it without help.
        QVERIFY(dialog->SelectPage(QStringLiteral("A")));

        dialog->OkButton()->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->CurrentPage(), c);
        // The tree has to move along with the page. It shows "C", the last part of "B.C".
        QCOMPARE(dialog->PageTree()->currentItem()->text(0), QStringLiteral("C"));
        // A is valid and modified and still isn't saved: all pages are checked before any is
        // written, so no half of the settings gets applied.
        QCOMPARE(qobject_cast<FakePage*>(dialog->Page(0))->Saves, 0);
        QCOMPARE(form->Applied, 0);
        dialog->ApplyButton()->click();
        // Enter applies nothing, but it must not close the dialog over an invalid page either.
        QTest::keyClick(dialog->PageTree(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(form->Applied, 0);

        c->Valid = true;
        dialog->OkButton()->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The refused attempts left no trace: A is saved once, by this OK.
        QCOMPARE(qobject_cast<FakePage*>(dialog->Page(0))->Saves, 1);
        QCOMPARE(form->Applied, 1);
    }

    // Enter and Escape in an open list choose or close the list, not the dialog.
    void keysInAnOpenList()
    {
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QVERIFY(dialog->SelectPage(QStringLiteral("Display.Chart")));
        auto* chart = qobject_cast<ChartOptionsPage*>(dialog->CurrentPage());
        QComboBox* kind = chart->KindBox();
        kind->setFocus();
        kind->showPopup();
        // The list may take a moment to open, so the test polls for it. Without it the keys would
        // not reach an open list.
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Sent to the list inside the popup, where a user's keys would arrive. Down moves from the
        // first kind, system load, to the next one, CPU.
        QTest::keyClick(kind->view(), Qt::Key_Down);
        QTest::keyClick(kind->view(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(kind->currentIndex(), int(ckCpu));
        // The choice has also refilled the colour list. Rows 0 to 6 are the colours common to the
        // kinds, so row 7 is the first value colour of the new kind.
        QCOMPARE(chart->ColorList()->item(7)->text(), QStringLiteral("User color"));

        kind->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(kind->view(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void aloneApplyCloses()
    {
        ScriptedDialogsScope dialogs;
        std::unique_ptr<OptionsDialog> dialog(NewForm<OptionsDialog>());
        // In this mode Apply saves and then closes with Accepted, as OK does. In applyRule,
        // without it, Apply leaves the dialog open.
        dialog->SetAlone(true);
        dialog->show();
        changePage(*dialogs, *dialog, QStringLiteral("General"));
        dialog->ApplyButton()->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!m_snapshot->Unchanged());
    }

    // A chart colour chosen in the dialog restyles the chart of an open monitor window, and
    // the window's "Options" action opens the dialog.
    void reachesTheMonitorWindow()
    {
        ScriptedDialogsScope dialogs;
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        // The chart is fetched once and looked at again at the end, so the open window has to
        // restyle this very object.
        ChartWidget* cpu = window->Performance()->Chart(0);
        QCOMPARE(cpu->Look().ChartColor, ChartOptions()->Charts[ckCpu].BackgroundColor);

        QAction* action = window->Action(QStringLiteral("actView_Options"));
        QVERIFY(action && action->isEnabled());
        QPointer<OptionsDialog> opened;
        // Set up before the action is triggered, because trigger() returns only when the modal
        // dialog is closed. The timer fires inside the dialog's own event loop. The captured
        // locals are still alive then, as this function is waiting in trigger().
        QTimer::singleShot(0, this, [&] {
            opened = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            if (!opened)
                return;
            opened->SelectPage(QStringLiteral("Display.Chart"));
            auto* chart = qobject_cast<ChartOptionsPage*>(opened->CurrentPage());
            chart->KindBox()->setCurrentIndex(ckCpu);
            emit chart->KindBox()->activated(ckCpu);
            chart->ColorList()->setCurrentRow(0); // "Background color"
            pickCustom(*dialogs, chart->ColorBox(), QColor(0x12, 0x34, 0x56));
            // Closes the dialog from inside. Without this the trigger() below would wait forever.
            opened->OkButton()->click();
        });
        action->trigger();
        QVERIFY(opened.isNull()); // the modal run is over and the dialog gone
        // Options store red in the lowest byte and blue in the third, so red 0x12, green 0x34 and
        // blue 0x56 become 0x563412.
        QCOMPARE(ChartOptions()->Charts[ckCpu].BackgroundColor, 0x563412u);
        QCOMPARE(cpu->Look().ChartColor, 0x563412u);
        QCOMPARE(dialogs->Asked, QStringList{"color"});
    }

    void generalPage_data()
    {
        QTest::addColumn<int>("check");
        QTest::newRow("auto run") << int(GeneralOptionsPage::kAutoRun);
        QTest::newRow("open main window") << int(GeneralOptionsPage::kOpenMainWindow);
        QTest::newRow("close report dialog") << int(GeneralOptionsPage::kCloseReportDialog);
        QTest::newRow("recursive tool") << int(GeneralOptionsPage::kRecursiveTool);
        QTest::newRow("do not ask") << int(GeneralOptionsPage::kDoNotAsk);
    }
    void generalPage()
    {
        QFETCH(int, check);
        // Must follow the order of the page's check constants, because fields[i] is compared with
        // CheckBox(i). A new check box needs an entry here at the same place.
        bool TKOptionGeneral::*const fields[] = {
            &TKOptionGeneral::AutoRunAtLogon, &TKOptionGeneral::OpenMainWindowOnStart,
            &TKOptionGeneral::CloseDialogWhenReportCompleted,
            &TKOptionGeneral::RecursiveToolForGroup, &TKOptionGeneral::DoNotAskRecursiveTool};
        TKOptionGeneral* options = GeneralOptions();
        // Each box shows its own option: only that one differs from the others' values.
        for (int i = 0; i < GeneralOptionsPage::kChecks; ++i)
            options->*fields[i] = i == check;
        std::unique_ptr<GeneralOptionsPage> page(NewForm<GeneralOptionsPage>());
        for (int i = 0; i < GeneralOptionsPage::kChecks; ++i)
            QCOMPARE(page->CheckBox(i)->isChecked(), i == check);
        QVERIFY(!page->IsModified());
        // Shown only, the second box needs the first to be enabled.
        page->CheckBox(GeneralOptionsPage::kOpenMainWindow)->setEnabled(true);
        // Unticks the one box that was ticked, so after saving all five options are false.
        page->CheckBox(check)->click();
        QVERIFY(page->IsModified());
        QCOMPARE(options->*fields[check], true); // nothing written before saving
        page->SaveSettings();
        QVERIFY(!page->IsModified());
        for (int i = 0; i < GeneralOptionsPage::kChecks; ++i)
            QCOMPARE(options->*fields[i], false);
        // The page has no box for this flag. It has to stay true while the five others become
        // false, so saving may not reset the whole object.
        QVERIFY(options->ReservedFlag);
    }

    void mainWindowBoxFollowsAutoRun()
    {
        // Set before the page is made, since the page takes its values from the options then.
        GeneralOptions()->AutoRunAtLogon = false;
        std::unique_ptr<GeneralOptionsPage> page(NewForm<GeneralOptionsPage>());
        QCheckBox* autoRun = page->CheckBox(GeneralOptionsPage::kAutoRun);
        QCheckBox* mainWindow = page->CheckBox(GeneralOptionsPage::kOpenMainWindow);
        QVERIFY(!mainWindow->isEnabled());
        // The second box follows the click at once, with nothing saved in between.
        autoRun->click();
        QVERIFY(mainWindow->isEnabled());
        autoRun->click();
        QVERIFY(!mainWindow->isEnabled());
        QCOMPARE(autoRun->text(), QStringLiteral("Automatically run Korva when I log in"));
        QCOMPARE(autoRun->accessibleName(), autoRun->text());
    }

    // Each list position writes its own colour of the current chart kind, and nothing else.
    void chartColorPositions_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("background") << 0 << "Background color";
        QTest::newRow("border") << 1 << "Border color";
        QTest::newRow("shadow") << 2 << "Shadow color";
        QTest::newRow("left wall") << 3 << "Left wall color";
        QTest::newRow("bottom wall") << 4 << "Bottom wall color";
        QTest::newRow("grid") << 5 << "Grid color";
        QTest::newRow("text") << 6 << "Text color";
        QTest::newRow("first value") << 7 << "Physical color";
        // Row 10 is value colour 10 - 7 = 3, the last of the four the memory chart has.
        QTest::newRow("last value") << 10 << "Swap free color";
    }
    void chartColorPositions()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<ChartOptionsPage> page(NewForm<ChartOptionsPage>());
        page->KindBox()->setCurrentIndex(ckMemory);
        emit page->KindBox()->activated(ckMemory);
        // Looking at another chart kind is not an edit.
        QVERIFY(!page->IsModified());
        QCOMPARE(page->ColorList()->count(), 11);
        QCOMPARE(page->ColorList()->item(row)->text(), name);

        // A copy of the whole entry in which one colour gets changed. Comparing the full entry
        // later shows that the right colour was written and that no other was.
        TChartOption expected = page->Options().Charts[ckMemory];
        // In the order of the list's first seven rows. Later rows are value colours, counted from
        // row 7.
        uint32_t TChartOption::*const colors[] = {
            &TChartOption::BackgroundColor, &TChartOption::BorderColor,
            &TChartOption::ShadowColor,     &TChartOption::LeftWallColor,
            &TChartOption::BottomWallColor, &TChartOption::GridColor,
            &TChartOption::TextColor};
        if (row < 7)
            expected.*colors[row] = 0x030201;
        else
            expected.ValueColors.Set(row - 7, 0x030201);
        page->ColorList()->setCurrentRow(row);
        pickCustom(*dialogs, page->ColorBox(), QColor(1, 2, 3));

        QVERIFY(page->Options().Charts[ckMemory] == expected);
        // The other kinds in the page's working copy must still equal the shared options.
        for (int kind = 0; kind < ckChartKinds; ++kind)
            if (kind != ckMemory)
                QVERIFY(page->Options().Charts[kind] == ChartOptions()->Charts[kind]);
        QCOMPARE(page->ColorList()->Color(row), 0x030201u);
        QVERIFY(page->IsModified());
        // The shared entry keeps its old value until SaveSettings, though the page already shows
        // the new colour.
        QVERIFY(ChartOptions()->Charts[ckMemory] == m_snapshot->Chart.Charts[ckMemory]);
        page->SaveSettings();
        QVERIFY(ChartOptions()->Charts[ckMemory] == expected);
    }

    void chartKindsKeepTheirEdits()
    {
        ScriptedDialogsScope dialogs;
        std::unique_ptr<ChartOptionsPage> page(NewForm<ChartOptionsPage>());
        QCOMPARE(page->KindBox()->currentText(), QStringLiteral("System load chart"));
        // Seven common colours and three value colours for the system load chart.
        QCOMPARE(page->ColorList()->count(), 7 + 3);
        QCOMPARE(page->ColorList()->item(7)->text(), QStringLiteral("1Min load color"));
        // Selects the kind and sends activated, which a change from code doesn't do, so the page
        // reacts as it would to a user.
        const auto choose = [&](int kind) {
            page->KindBox()->setCurrentIndex(kind);
            emit page->KindBox()->activated(kind);
        };

        choose(ckCpu);
        page->ColorList()->setCurrentRow(8); // "Nice color"
        // Row 8 is value colour 8 - 7 = 1. The box must show the colour of the selected row before
        // anything is picked.
        QCOMPARE(page->ColorBox()->Color(), ChartOptions()->Charts[ckCpu].ValueColors.Get(1));
        pickCustom(*dialogs, page->ColorBox(), QColor(9, 8, 7));
        QCheckBox* shadow = page->CheckBox(ChartOptionsPage::kShadow);
        QVERIFY(shadow->isChecked());
        shadow->click();

        choose(ckNetwork);
        QCOMPARE(page->ColorList()->count(), 7 + 2);
        QCOMPARE(page->ColorList()->item(8)->text(), QStringLiteral("Receive color"));
        // The same check box now shows another entry's flag. The click made for the CPU chart must
        // not carry over to it.
        QVERIFY(shadow->isChecked()); // the network entry's own flag
        QVERIFY(page->Options().Charts[ckNetwork].ShadowVisible);

        choose(ckCpu);
        // Back at the CPU chart both edits are still there, though nothing has been saved:
        // QColor(9, 8, 7) reads as 0x070809, red lowest.
        QCOMPARE(page->ColorList()->Color(8), 0x070809u);
        QVERIFY(!shadow->isChecked());
        QVERIFY(!page->Options().Charts[ckCpu].ShadowVisible);
        QVERIFY(page->IsModified());
    }

    // A hand-made file may give an entry fewer value colours than its kind names.
    void chartEntryWithFewerValueColors()
    {
        // Has to be set before the page is made, which takes over the options at that point.
        ChartOptions()->Charts[ckCpu].ValueColors = TKColorList{0x111111};
        std::unique_ptr<ChartOptionsPage> page(NewForm<ChartOptionsPage>());
        page->KindBox()->setCurrentIndex(ckCpu);
        emit page->KindBox()->activated(ckCpu);
        // The list is as long as the entry allows, 7 + 1 rows. The names come from the kind, and
        // those without a colour are left out.
        QCOMPARE(page->ColorList()->count(), 8);
        QCOMPARE(page->ColorList()->item(7)->text(), QStringLiteral("User color"));
        QCOMPARE(page->ColorList()->Color(7), 0x111111u);
    }

    void displayPage()
    {
        ScriptedDialogsScope dialogs;
        std::unique_ptr<DisplayOptionsPage> page(NewForm<DisplayOptionsPage>());
        ColorListBox* states = page->StateList();
        ColorListBox* levels = page->LevelList();
        QCOMPARE(states->count(), 7);
        QCOMPARE(states->item(1)->text(), QStringLiteral("Waiting uninterruptible disk sleep"));
        QCOMPARE(states->item(6)->text(), QStringLiteral("Dead"));
        QCOMPARE(levels->count(), 4);
        QCOMPARE(levels->item(3)->text(), QStringLiteral("Critical alert"));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(states->Color(i), DisplayOptions()->Process.StateColors.Get(i));

        states->setCurrentRow(3);
        QCOMPARE(page->StateBox()->Color(), DisplayOptions()->Process.StateColors.Get(3));
        pickCustom(*dialogs, page->StateBox(), QColor(0x10, 0x20, 0x30));
        QVERIFY(page->IsModified());
        // A named colour needs no dialog.
        levels->setCurrentRow(1);
        const int lime = page->LevelBox()->findText(QStringLiteral("Lime"));
        page->LevelBox()->setCurrentIndex(lime);
        // A named entry is taken directly. The next line shows it: the only dialog asked for is
        // still the one from the pick above.
        emit page->LevelBox()->activated(lime);
        QCOMPARE(dialogs->Asked, QStringList{"color"});
        QCOMPARE(levels->Color(1), 0x00FF00u);

        QVERIFY(DisplayOptions()->Process.StateColors == m_snapshot->Display.Process.StateColors);
        page->SaveSettings();
        QVERIFY(!page->IsModified());
        QCOMPARE(DisplayOptions()->Process.StateColors.Get(3), 0x302010u);
        QCOMPARE(DisplayOptions()->Alerts.LevelColors.Get(1), 0x00FF00u);
        // The neighbouring state keeps its colour, so the save wrote to the selected position
        // only.
        QCOMPARE(DisplayOptions()->Process.StateColors.Get(2),
                 m_snapshot->Display.Process.StateColors.Get(2));
    }

    void colorListBox()
    {
        ColorListBox list;
        // The lowest byte is red, so 0xFF0000FF is stored as 0x0000FF and drawn as pure red.
        list.AddColor(QStringLiteral("Red"), 0xFF0000FF); // the top byte is not a colour
        list.AddColor(QStringLiteral("Green"), 0x00FF00);
        QCOMPARE(list.Color(0), 0x0000FFu);
        // Again the top byte is dropped, which leaves blue. The name stays "Green", since SetColor
        // changes the colour alone.
        list.SetColor(1, 0x01FF0000);
        QCOMPARE(list.Color(1), 0xFF0000u);
        QCOMPARE(list.item(1)->text(), QStringLiteral("Green"));

        list.resize(200, 80);
        // Just one of the two rows is selected, so the highlight can be checked both where it
        // belongs and where it doesn't.
        list.setCurrentRow(1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Grabs the viewport and not the whole widget, because visualItemRect gives viewport
        // coordinates and a frame would shift them.
        const QImage image = list.viewport()->grab().toImage();
        const QRect row0 = list.visualItemRect(list.item(0));
        const QRect row1 = list.visualItemRect(list.item(1));
        // The swatch: 16 pixels at the left, 2 pixels in, outlined in black.
        QCOMPARE(image.pixelColor(row0.left() + 2, row0.center().y()), QColor(Qt::black));
        // Eight pixels in lies inside the swatch, clear of the outline, so the stored colour
        // itself is read. Row 1 is read the same way although it is selected.
        QCOMPARE(image.pixelColor(row0.left() + 8, row0.center().y()), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(row1.left() + 8, row1.center().y()), QColor(0, 0, 255));
        QVERIFY(image.pixelColor(row0.left() + 1, row0.center().y()) != QColor(Qt::black));
        // A selected row has the highlight behind its text.
        const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(image.pixelColor(row1.right() - 2, row1.center().y()), highlight);
        QVERIFY(image.pixelColor(row0.right() - 2, row0.center().y()) != highlight);
    }

    void colorBox()
    {
        ScriptedDialogsScope dialogs;
        ColorComboBox box;
        QList<uint32_t> told;
        // Records what the box reports. Only a choice by the user may add to it; SetColor must
        // stay silent.
        connect(&box, &ColorComboBox::ColorChanged, this, [&](uint32_t c) { told.append(c); });

        box.SetColor(0x0000FF);
        QCOMPARE(box.currentText(), QStringLiteral("Red"));
        box.SetColor(0x123456);
        // A colour without a name falls to the custom entry at 0, and Color() still returns its
        // exact value.
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.Color(), 0x123456u);
        QVERIFY(told.isEmpty());

        // Cancelling the colour dialog keeps what was shown.
        box.SetColor(0xFFFFFF);
        // An invalid QColor is what a cancelled colour dialog returns.
        dialogs->Colors.push_back(QColor());
        // Moves the box to the custom entry, as a user's choice would, so it has to go back to
        // "White" by itself after the cancel.
        box.setCurrentIndex(0);
        emit box.activated(0);
        QCOMPARE(box.currentText(), QStringLiteral("White"));
        QVERIFY(told.isEmpty());

        pickCustom(*dialogs, &box, QColor(0xAA, 0xBB, 0xCC));
        // Red 0xAA goes to the lowest byte and blue 0xCC to the third, which gives 0xCCBBAA.
        QCOMPARE(box.Color(), 0xCCBBAAu);
        QCOMPARE(told, QList<uint32_t>{0xCCBBAA});
        // Two dialogs were opened, the cancelled one and the accepted one, but only the second was
        // reported as a change.
        QCOMPARE(dialogs->Asked, QStringList({"color", "color"}));
    }
};

KORVA_TEST_CLASS(OptionsDialogTest)
#include "OptionsDialogTest.moc"
