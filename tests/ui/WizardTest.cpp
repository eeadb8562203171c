/*
 * Drives a three-page wizard through its methods, its buttons and the keyboard, and checks where
 * it ends up, what it stored and which messages it raised. The pages hold no data of their own
 * beyond their edit field: they read and write the wizard's string list and append to its log, so
 * the order of checks, loads and saves can be compared as text. Moving forward runs the current
 * page's check, while storing happens only on finishing. A blank field is what makes a page fail,
 * and the resulting message is picked up by the scripted dialogs instead of waiting for a user.
 * Each test builds its own wizard and starts from an empty log.
 */
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardDialog.h"
#include "ui/framework/WizardPage.h"
#include "ui/framework/WizardPageClass.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace korva;
using namespace korva::test;

namespace {

// A wizard over three texts, one page each; every page operation is logged.
class ProbeWizard : public WizardDialog {
    Q_OBJECT
public:
    // Stands in for the stored settings: entry N belongs to the page with Index N, so the list
    // must keep three entries for the at() calls to stay in range.
    QStringList Copy{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QStringList Log;
    // Makes page 2 throw instead of saving, after page 0 or 1 may already have saved.
    bool ThrowOnSave = false;
    void InitializeForm() override;
};

// Shared behaviour of the three pages; the derived classes add only their index and the page that
// follows.
class ProbePage : public WizardPage {
    Q_OBJECT
public:
    // Edit is created without a parent; adding it to the layout installed on this page makes the
    // page its owner, so nothing deletes it by hand.
    ProbePage(WizardBase* wizard, QWidget* parent, int index)
        : WizardPage(wizard, parent), Index(index), Edit(new QLineEdit)
    {
        (new QVBoxLayout(this))->addWidget(Edit);
    }
    const int Index;
    QLineEdit* Edit;

    // The cast is unchecked, so these pages may only be created inside a ProbeWizard.
    ProbeWizard* Probe() const { return static_cast<ProbeWizard*>(Wizard()); }
    void log(const char* what)
    {
        Probe()->Log.append(QStringLiteral("%1 %2").arg(what).arg(Index));
    }

    QString GetPageDescription() override { return QStringLiteral("Page %1").arg(Index); }
    // Compares with the stored text, not with an edit flag: typing "a" back into page 0 makes it
    // unmodified again, and a successful save does the same.
    bool IsModified() override { return Edit->text() != Probe()->Copy.at(Index); }
    // Logs before deciding, so failed checks are counted too. On a blank field it raises the
    // message first and then puts the focus on the field to be filled in.
    bool ValidateSettings() override
    {
        log("check");
        if (!Edit->text().isEmpty())
            return true;
        Dialogs().Information(this, QStringLiteral("Page %1 is blank").arg(Index));
        Edit->setFocus();
        return false;
    }
    void LoadSettings() override
    {
        log("load");
        Edit->setText(Probe()->Copy.at(Index));
    }
    void SaveSettings() override
    {
        // Throws before logging, so a failed save leaves no "save 2" entry and Copy[2] keeps its
        // old text.
        if (Probe()->ThrowOnSave && Index == 2)
            throw std::runtime_error("disk full");
        log("save");
        Probe()->Copy[Index] = Edit->text();
    }
};

// The page classes run from last to first because each NextPage names the class that follows it.
// Returning null here ends the chain.
class LastPage : public ProbePage {
    Q_OBJECT
public:
    LastPage(WizardBase* wizard, QWidget* parent) : ProbePage(wizard, parent, 2) {}
    const WizardPageClass* NextPage() override { return nullptr; }
};

class MiddlePage : public ProbePage {
    Q_OBJECT
public:
    MiddlePage(WizardBase* wizard, QWidget* parent) : ProbePage(wizard, parent, 1) {}
    const WizardPageClass* NextPage() override { return WizardPageClassOf<LastPage>(); }
};

class FirstPage : public ProbePage {
    Q_OBJECT
public:
    FirstPage(WizardBase* wizard, QWidget* parent) : ProbePage(wizard, parent, 0) {}
    const WizardPageClass* NextPage() override { return WizardPageClassOf<MiddlePage>(); }
};

// Defined after the pages because it names FirstPage. The base class sets up the form before the
// first page is shown in it.
void ProbeWizard::InitializeForm()
{
    WizardDialog::InitializeForm();
    ShowPage(WizardPageClassOf<FirstPage>());
}

// Valid because every page used in these tests derives from ProbePage.
ProbePage* current(const ProbeWizard& wizard)
{
    return static_cast<ProbePage*>(wizard.CurrentPage());
}

// A shown wizard with its log cleared.
std::unique_ptr<ProbeWizard> shownWizard()
{
    std::unique_ptr<ProbeWizard> wizard(NewForm<ProbeWizard>());
    wizard->show();
    // QVERIFY returns without a value and so can't be used in this function; a null result reports
    // the failure, and each caller must check it before using the wizard.
    if (!QTest::qWaitForWindowExposed(wizard.get()))
        return nullptr;
    wizard->Log.clear();
    return wizard;
}

} // namespace

class WizardTest : public QObject {
    Q_OBJECT

private slots:
    // Pages are made once and keep what the user typed; going back checks and stores nothing;
    // the window follows each page.
    void pagesAreKeptAndTheWindowFollows()
    {
        // Declared before the wizard, so it is destroyed after it and still in place while the
        // wizard closes.
        ScriptedDialogsScope dialogs;
        auto wizard = shownWizard();
        QVERIFY(wizard);
        ProbePage* first = current(*wizard);
        QCOMPARE(first->Index, 0);
        QCOMPARE(wizard->Painter().Title(), QStringLiteral("FirstPage")); // the class name
        QCOMPARE(wizard->Painter().Description(), QStringLiteral("Page 0"));
        QCOMPARE(wizard->NextButton()->text(), QStringLiteral("&Next >>"));
        QVERIFY(!wizard->PreviousButton()->isEnabled());
        QVERIFY(first->isVisible());

        first->Edit->setText(QStringLiteral("typed 0"));
        wizard->NextButton()->click();
        ProbePage* middle = current(*wizard);
        QCOMPARE(middle->Index, 1);
        QVERIFY(!first->isVisible());
        // The stack holds the pages behind the current one, not the current page itself.
        QCOMPARE(wizard->PageStack(), QList<WizardPage*>{first});
        QVERIFY(wizard->PreviousButton()->isEnabled());
        // The new page takes the keyboard.
        QCOMPARE(wizard->focusWidget(), middle->Edit);

        middle->Edit->clear(); // a failing page can still be left backwards
        wizard->PreviousButton()->click();
        QCOMPARE(current(*wizard), first);
        QVERIFY(wizard->PageStack().isEmpty());
        QCOMPARE(first->Edit->text(), QStringLiteral("typed 0"));
        QCOMPARE(wizard->Copy, (QStringList{"a", "b", "c"}));

        // Changed while the page is hidden: if returning to it loaded it again, this text would be
        // replaced by "b".
        middle->Edit->setText(QStringLiteral("typed 1"));
        wizard->GoNext();
        QCOMPARE(current(*wizard), middle);
        QCOMPARE(middle->Edit->text(), QStringLiteral("typed 1"));
        // First arrival on the last page logs "load 2" twice, once for making the page and once
        // for arriving; the return further down logs it once.
        wizard->GoNext();
        QCOMPARE(current(*wizard)->Index, 2);
        QCOMPARE(wizard->NextButton()->text(), QStringLiteral("&Finish"));
        // Each page was loaded once when made; the last page again on every arrival.
        QCOMPARE(wizard->Log,
                 (QStringList{"check 0", "load 1", "check 0", "check 1", "load 2", "load 2"}));
        wizard->GoPrevious();
        wizard->GoNext();
        QCOMPARE(wizard->Log.mid(6), (QStringList{"check 1", "load 2"}));
        QCOMPARE(wizard->Copy, (QStringList{"a", "b", "c"}));
        QCOMPARE(dialogs->Asked, QStringList());
        // GoNext on the last page goes nowhere.
        wizard->GoNext();
        QCOMPARE(current(*wizard)->Index, 2);
    }

    void goNextStopsOnAFailingPage()
    {
        ScriptedDialogsScope dialogs;
        auto wizard = shownWizard();
        QVERIFY(wizard);
        ProbePage* first = current(*wizard);
        first->Edit->clear();
        // Takes the focus off the field, so that finding it there afterwards proves the failed
        // check put it back.
        wizard->setFocus();
        wizard->GoNext();
        QCOMPARE(current(*wizard), first);
        QVERIFY(wizard->PageStack().isEmpty());
        QCOMPARE(dialogs->Asked, QStringList{"information: Page 0 is blank"});
        QCOMPARE(wizard->focusWidget(), first->Edit);
        // The check runs before the next page is made, so a refused step leaves no MiddlePage
        // behind.
        QCOMPARE(wizard->FindPage<MiddlePage>(), nullptr);
    }

    // edits: the texts of the three pages at Finish ("-" leaves the page as loaded);
    // onPage: the page Finish is called on.
    void finish_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("onPage");
        QTest::addColumn<bool>("throwOnSave");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("asked");
        // Page 1 is unmodified and is skipped, though it is still checked.
        QTest::newRow("modified pages save in order")
            << QStringList{"A", "-", "C"} << 2 << false << true << QStringList{"save 0", "save 2"}
            << QStringList();
        QTest::newRow("a stacked page only") << QStringList{"-", "B", "-"} << 2 << false << true
                                             << QStringList{"save 1"} << QStringList();
        QTest::newRow("nothing modified")
            << QStringList{"-", "-", "-"} << 2 << false << false << QStringList() << QStringList();
        // Page 0 is modified, yet Finish refuses because page 1 has a page after it.
        QTest::newRow("not on the last page")
            << QStringList{"A", "-", "-"} << 1 << false << false << QStringList() << QStringList();
        QTest::newRow("a stacked page fails its check")
            << QStringList{"", "B", "C"} << 2 << false << false << QStringList()
            << QStringList{"information: Page 0 is blank"};
        // Pages 0 and 1 are modified and valid, but nothing is saved, since the check of page 2
        // fails before the first save.
        QTest::newRow("the current page fails its check")
            << QStringList{"A", "B", ""} << 2 << false << false << QStringList()
            << QStringList{"information: Page 2 is blank"};
        // Page 0 saves, page 2 throws: Finish returns false instead of letting the exception out,
        // and no message is asked.
        QTest::newRow("an error while saving, silently")
            << QStringList{"A", "-", "C"} << 2 << true << false << QStringList{"save 0"}
            << QStringList();
    }
    void finish()
    {
        QFETCH(QStringList, edits);
        QFETCH(int, onPage);
        QFETCH(bool, throwOnSave);
        QFETCH(bool, finished);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, asked);
        ScriptedDialogsScope dialogs;
        auto wizard = shownWizard();
        QVERIFY(wizard);
        wizard->ThrowOnSave = throwOnSave;
        // Visits all pages first so that FindPage has them. The edits must come after this,
        // because arriving on the last page reloads its text.
        wizard->GoNext();
        wizard->GoNext();
        QCOMPARE(current(*wizard)->Index, 2);
        const QList<ProbePage*> pages{wizard->FindPage<FirstPage>(), wizard->FindPage<MiddlePage>(),
                                      wizard->FindPage<LastPage>()};
        for (int i = 0; i < 3; ++i)
            if (edits.at(i) != u"-")
                pages.at(i)->Edit->setText(edits.at(i));
        while (current(*wizard)->Index > onPage)
            wizard->GoPrevious();
        wizard->Log.clear();
        QCOMPARE(wizard->Finish(), finished);
        // Only the saves are compared here, as the log also holds the checks.
        QStringList saves;
        for (const QString& entry : std::as_const(wizard->Log))
            if (entry.startsWith(u"save"))
                saves.append(entry);
        QCOMPARE(saves, saved);
        QCOMPARE(dialogs->Asked, asked);
        if (finished) {
            // Every page was checked before anything was saved.
            QCOMPARE(wizard->Log.mid(0, 3), (QStringList{"check 0", "check 1", "check 2"}));
            // An untouched page must still hold its initial letter: for i = 1, 'a' + 1 gives "b".
            for (int i = 0; i < 3; ++i)
                QCOMPARE(wizard->Copy.at(i),
                         edits.at(i) == u"-" ? QString(QChar(u'a' + i)) : edits.at(i));
        }
    }

    // key on the first or last page, that page valid or not: where the wizard ends.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onLastPage");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("pageAfter"); // -1: the window closed
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("messages");
        QTest::newRow("enter goes next") << int(Qt::Key_Return) << false << true << 1 << -1 << 0;
        QTest::newRow("enter on a failing page")
            << int(Qt::Key_Enter) << false << false << 0 << -1 << 1;
        QTest::newRow("enter finishes") << int(Qt::Key_Return) << true << true << -1 << 1 << 0;
        QTest::newRow("enter on a failing last page")
            << int(Qt::Key_Return) << true << false << 2 << -1 << 1;
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << false << true << -1 << 0 << 0;
        QTest::newRow("escape on the last page")
            << int(Qt::Key_Escape) << true << true << -1 << 0 << 0;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, onLastPage);
        QFETCH(bool, valid);
        QFETCH(int, pageAfter);
        QFETCH(int, result);
        QFETCH(int, messages);
        ScriptedDialogsScope dialogs;
        auto wizard = shownWizard();
        QVERIFY(wizard);
        // A value that is neither Accepted (1) nor Rejected (0), so a result still at -1 shows
        // that the wizard was not closed.
        wizard->setResult(-1);
        if (onLastPage) {
            wizard->GoNext();
            wizard->GoNext();
        }
        ProbePage* page = current(*wizard);
        // Modified, so that finishing is possible.
        page->Edit->setText(valid ? QStringLiteral("typed") : QString());
        page->Edit->setFocus();
        wizard->Log.clear();
        // The key reaches the window although an editor has the focus.
        QTest::keyClick(page->Edit, Qt::Key(key));
        // Each page is checked once at most: a page's question is never asked twice.
        QStringList log = wizard->Log;
        // Works on a copy because removeDuplicates changes the list; it returns how many entries
        // it removed, so 0 means that none occurred twice.
        QCOMPARE(log.removeDuplicates(), 0);
        QCOMPARE(wizard->isVisible(), pageAfter >= 0);
        QCOMPARE(wizard->result(), result);
        if (pageAfter >= 0)
            QCOMPARE(current(*wizard)->Index, pageAfter);
        // Enter checks the page once: no message twice.
        QCOMPARE(dialogs->Asked.size(), messages);
        if (result == 1)
            QCOMPARE(wizard->Copy.at(2), QStringLiteral("typed"));
        // Escape drops the typed text: nothing reaches Copy.
        if (result == 0)
            QCOMPARE(wizard->Copy, (QStringList{"a", "b", "c"}));
    }

    void finishButtonEndsWithOk()
    {
        ScriptedDialogsScope dialogs;
        auto wizard = shownWizard();
        QVERIFY(wizard);
        wizard->setResult(-1);
        wizard->GoNext();
        wizard->GoNext();
        wizard->NextButton()->click(); // nothing modified: stays
        QVERIFY(wizard->isVisible());
        current(*wizard)->Edit->setText(QStringLiteral("z"));
        wizard->NextButton()->click();
        QVERIFY(!wizard->isVisible());
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
        QCOMPARE(wizard->Copy, (QStringList{"a", "b", "z"}));
    }
};

// The generated meta-object code is included at the end because the Q_OBJECT classes are defined
// in this source file and must be complete before it.
KORVA_TEST_CLASS(WizardTest)
#include "WizardTest.moc"
