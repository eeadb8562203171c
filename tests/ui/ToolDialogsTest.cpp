/*
 * Drives the tool list dialog and the tool editor through their widgets and checks what reaches
 * the console's own list, CommandToolList(). The list dialog works on a copy, so edits show in its
 * lines at once but reach the console's list only when it is closed in a way that applies them.
 * init() fills that list with A, B and C before each test or data row, and cleanup() drops it
 * again. Editors open modally and block their caller, so a test queues the answer with
 * answerEditor() before the call that opens one. Message boxes and file choosers are scripted and
 * recorded by ScriptedDialogsScope.
 */
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/utCmdToolPolicy.h"
#include "ui/framework/FormInterface.h"
#include "ui/tools/ToolPropertiesDialog.h"
#include "ui/tools/ToolsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace korva;
using namespace korva::test;

namespace {

// Gives a tool with all four text fields filled, so the editor's blank checks accept it unchanged.
// The caller hands the pointer on to a list with Add().
TKCommandTool* newTool(const QString& title, const QString& program = QStringLiteral("/bin/ssh"))
{
    auto* tool = new TKCommandTool;
    tool->Title = title;
    tool->Program = program;
    tool->WorkingDir = QStringLiteral("/bin");
    tool->Parameters = QStringLiteral("$HOST");
    return tool;
}

// The titles in list order, so one comparison covers content, order and count.
QStringList titles(const TKCommandToolList& tools)
{
    QStringList list;
    for (int i = 0; i < tools.Count(); ++i)
        list.append(tools.Tool(i)->Title);
    return list;
}

// The widget's counterpart of titles(): the two are compared to show that the dialog's lines match
// its tools.
QStringList lines(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Answers the next tool editor that opens: fill, then "Ok" (or "Cancel").
void answerEditor(std::function<void(ToolPropertiesDialog*)> fill, bool ok = true)
{
    // The zero timer fires only once an event loop runs, which is the editor's own modal loop. So
    // this must be queued before the click that opens the editor; afterwards the caller would
    // already be blocked. The lambda holds copies of fill and ok because answerEditor() has
    // returned by then.
    QTimer::singleShot(0, qApp, [fill, ok] {
        auto* editor = qobject_cast<ToolPropertiesDialog*>(QApplication::activeModalWidget());
        if (!editor) {
            QTest::qFail("no tool editor open", __FILE__, __LINE__);
            return;
        }
        // An empty function is allowed: the editor is then answered with the values it opened
        // with.
        if (fill)
            fill(editor);
        (ok ? editor->OkButton() : editor->CancelButton())->click();
        // A refused "Ok" leaves the editor open; nothing else may wait on it.
        if (editor->isVisible())
            editor->reject();
    });
}

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as around each plain test, so no
// row sees the list, the home folder or the count another one left.
class ToolDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_home;
    // How many listChanged signals the console's list has sent since init() finished filling it.
    int m_notified = 0;

private slots:
    void init()
    {
        // The home comes first, because CommandToolList() reads its list from the home folder when
        // none is loaded.
        m_home = std::make_unique<HomeAndLog>();
        TKCommandToolList* tools = CommandToolList();
        // Drops the tools a new installation starts with, so rows can be addressed as 0 = A, 1 =
        // B, 2 = C.
        tools->Clear();
        for (const char* title : {"A", "B", "C"})
            tools->Add(newTool(QString::fromLatin1(title)));
        // Filling the list must not count as a change: applyRule() later expects Modified to be
        // set by the dialog alone. The signal is connected after the filling for the same reason.
        tools->Modified = false;
        m_notified = 0;
        // The list goes at the end of each test, and this connection with it.
        connect(tools->Notifier(), &StoreNotifier::listChanged, this, [this] { ++m_notified; });
    }
    void cleanup()
    {
        // The list goes before the home folder it was read from. The next CommandToolList() call
        // then builds a new one in the next test's home.
        FinalizeCmdToolPolicy();
        m_home.reset();
    }

    // Whether the console's tool list changes, and how, for each way through the dialog.
    void applyRule_data()
    {
        // Each step is a word and, where needed, an argument: "select 1" picks row 1, "add D" and
        // "edit B2" give the title to type, and "cancel add D" types it but leaves by "Cancel".
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QStringList>("result"); // empty: unchanged
        const QStringList unchanged;
        QTest::newRow("nothing") << QStringList{} << "close" << unchanged;
        // B goes up to give B, A, C and then down to A, B, C. The outcome is compared with the
        // original, so clicks that cancel out count as no change.
        QTest::newRow("up and down again")
            << QStringList{"select 1", "up", "down"} << "close" << unchanged;
        QTest::newRow("down and up again")
            << QStringList{"select 0", "down", "up"} << "close" << unchanged;
        QTest::newRow("up") << QStringList{"select 2", "up"} << "close"
                            << QStringList{"A", "C", "B"};
        QTest::newRow("add") << QStringList{"add D"} << "close" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("add, enter")
            << QStringList{"add D"} << "enter" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("add cancelled") << QStringList{"cancel add D"} << "close" << unchanged;
        QTest::newRow("edit") << QStringList{"select 1", "edit B2"} << "close"
                              << QStringList{"A", "B2", "C"};
        // Accepting the editor with the same values is no change either.
        QTest::newRow("edit the same") << QStringList{"select 1", "edit B"} << "close" << unchanged;
        QTest::newRow("delete") << QStringList{"select 0", "delete"} << "close"
                                << QStringList{"B", "C"};
        // The new C gets the same fields as the deleted one, so the lists match by content
        // although the tool is a different object.
        QTest::newRow("delete and add back")
            << QStringList{"select 2", "delete", "add C"} << "close" << unchanged;
        // Escape and the window's close box drop the copy; the "Close" button and Enter apply it.
        QTest::newRow("add, escape") << QStringList{"add D"} << "escape" << unchanged;
        QTest::newRow("delete, close box")
            << QStringList{"select 0", "delete"} << "close box" << unchanged;
    }
    // Plays the steps on the dialog, checks that the console's list is still untouched, closes the
    // dialog and then compares the titles, the signal count and the Modified flag. For "up", row 2
    // of A, B, C moves above B, so A, C, B is expected with one signal.
    void applyRule()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, close);
        QFETCH(QStringList, result);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<ToolsDialog> dialog(NewForm<ToolsDialog>());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QListWidget* list = dialog->ToolList();
        for (const QString& step : steps) {
            // The first word is the action and the last one the argument: "cancel add D" gives
            // "cancel" and "D". A step of one word yields itself as argument, which is not used.
            const QString word = step.section(u' ', 0, 0);
            const QString arg = step.section(u' ', -1);
            if (word == QLatin1String("select")) {
                list->setCurrentRow(arg.toInt());
            } else if (word == QLatin1String("up") || word == QLatin1String("down")) {
                dialog
                    ->Button(word == QLatin1String("up") ? QStringLiteral("actTools_Up")
                                                         : QStringLiteral("actTools_Down"))
                    ->click();
            } else if (word == QLatin1String("delete")) {
                dialog->Button(QStringLiteral("actTools_Delete"))->click();
            } else {
                // Looks at the whole step, as "cancel add D" does not begin with "add". What is
                // neither an add nor a cancelled add is an edit.
                const bool add = step.contains(QLatin1String("add"));
                // Queued ahead of the click below, which does not return until the editor has
                // closed.
                answerEditor(
                    [arg, add](ToolPropertiesDialog* editor) {
                        editor->TitleEdit()->setText(arg);
                        if (add) { // the fields an existing tool has
                            editor->ProgramEdit()->setText(QStringLiteral("/bin/ssh"));
                            editor->WorkingDirEdit()->setText(QStringLiteral("/bin"));
                            editor->ParametersEdit()->setText(QStringLiteral("$HOST"));
                        }
                    },
                    word != QLatin1String("cancel"));
                dialog
                    ->Button(add ? QStringLiteral("actTools_Add") : QStringLiteral("actTools_Edit"))
                    ->click();
            }
            // The lines always show the copy.
            QCOMPARE(lines(list), titles(dialog->Tools()));
        }
        // Whatever the steps did, nothing has reached the console's list or its listeners before
        // the dialog closes.
        QVERIFY(titles(*CommandToolList()) == QStringList({"A", "B", "C"}));
        QCOMPARE(m_notified, 0);

        if (close == QLatin1String("close"))
            dialog->Button(QStringLiteral("actTools_Close"))->click();
        else if (close == QLatin1String("close box"))
            dialog->close();
        else {
            // The offscreen platform does not give the activation back after the editor.
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            // The key goes to the list, where the focus usually is, and not to a button, so the
            // dialog itself has to handle it.
            QTest::keyClick(list,
                            close == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
        }
        QVERIFY(!dialog->isVisible());

        const bool changed = !result.isEmpty();
        QCOMPARE(titles(*CommandToolList()), changed ? result : QStringList({"A", "B", "C"}));
        // Several steps are still applied as one change with one signal, and an unchanged list
        // sends none.
        QCOMPARE(m_notified, changed ? 1 : 0);
        QCOMPARE(CommandToolList()->Modified, changed);
        // Changes are dropped or applied without asking the user.
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // The new tool goes to the end and not behind the selected line: with row 0 selected and three
    // tools present, it becomes row 3 and takes the selection.
    void addSelectsTheNewLine()
    {
        std::unique_ptr<ToolsDialog> dialog(NewForm<ToolsDialog>());
        dialog->ToolList()->setCurrentRow(0);
        answerEditor([](ToolPropertiesDialog* editor) {
            editor->TitleEdit()->setText(QStringLiteral("top"));
            editor->ProgramEdit()->setText(QStringLiteral("/usr/bin/top"));
            editor->WorkingDirEdit()->setText(QStringLiteral("/tmp"));
            editor->PromptCheck()->setChecked(true);
        });
        dialog->AddTool();
        QCOMPARE(dialog->ToolList()->currentRow(), 3);
        const TKCommandTool* tool = dialog->Tools().Tool(3);
        QCOMPARE(tool->Program, QStringLiteral("/usr/bin/top"));
        QCOMPARE(tool->WorkingDir, QStringLiteral("/tmp"));
        // Empty parameters are accepted here only because the prompt box is checked;
        // editorChecks() covers the refusal.
        QVERIFY(tool->Parameters.isEmpty());
        QVERIFY(tool->PromptParameters);
    }

    // The editor opens with the selected tool's values, and a title typed before "Cancel" reaches
    // neither the copy nor the line.
    void editLeavesTheToolOnCancel()
    {
        std::unique_ptr<ToolsDialog> dialog(NewForm<ToolsDialog>());
        dialog->ToolList()->setCurrentRow(1);
        answerEditor(
            [](ToolPropertiesDialog* editor) {
                // A failed comparison leaves only this lambda. answerEditor() still clicks
                // "Cancel" afterwards, so the modal editor does not hang the test.
                QCOMPARE(editor->TitleEdit()->text(), QStringLiteral("B"));
                QCOMPARE(editor->ParametersEdit()->text(), QStringLiteral("$HOST"));
                editor->TitleEdit()->setText(QStringLiteral("X"));
            },
            false);
        dialog->EditTool();
        QCOMPARE(dialog->Tools().Tool(1)->Title, QStringLiteral("B"));
        QCOMPARE(dialog->ToolList()->item(1)->text(), QStringLiteral("B"));
    }

    void buttonsFollowTheSelection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("enabled"); // edit, delete, up, down
        // Row -1 means no current line, which turns off all four buttons even when the list has
        // tools.
        QTest::newRow("nothing selected") << 3 << -1 << "----";
        QTest::newRow("first") << 3 << 0 << "ED-N";
        QTest::newRow("middle") << 3 << 1 << "EDUN";
        QTest::newRow("last") << 3 << 2 << "EDU-";
        // With a single tool the line is first and last at once, so it can move neither way.
        QTest::newRow("the only one") << 1 << 0 << "ED--";
        QTest::newRow("empty") << 0 << -1 << "----";
    }
    // Builds a string with a letter for each enabled button and a dash for each disabled one: row
    // 0 of 3 can be edited, deleted and moved down but not up, hence "ED-N".
    void buttonsFollowTheSelection()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(QString, enabled);
        // Shortens the console's list before the dialog is made, as the dialog shows its own copy.
        // Deleting from the end keeps A as the last one left.
        while (CommandToolList()->Count() > count)
            CommandToolList()->Delete(CommandToolList()->Count() - 1);
        std::unique_ptr<ToolsDialog> dialog(NewForm<ToolsDialog>());
        dialog->ToolList()->setCurrentRow(row);
        QString shown;
        const char* const names[] = {"actTools_Edit", "actTools_Delete", "actTools_Up",
                                     "actTools_Down"};
        for (int i = 0; i < 4; ++i)
            shown += dialog->Button(QString::fromLatin1(names[i]))->isEnabled() ? QChar(u"EDUN"[i])
                                                                                : QChar(u'-');
        QCOMPARE(shown, enabled);
        QVERIFY(dialog->Button(QStringLiteral("actTools_Add"))->isEnabled());
        QVERIFY(dialog->Button(QStringLiteral("actTools_Close"))->isEnabled());
    }

    // Lines are deleted by position, not by title. Of A, B, C, B the last is deleted, and the
    // program of the remaining B proves that the first one stayed.
    void deletingOneOfTwoSameTitles()
    {
        CommandToolList()->Add(newTool(QStringLiteral("B"), QStringLiteral("/bin/second")));
        std::unique_ptr<ToolsDialog> dialog(NewForm<ToolsDialog>());
        dialog->ToolList()->setCurrentRow(3);
        dialog->DeleteTool();
        dialog->Button(QStringLiteral("actTools_Close"))->click();
        QCOMPARE(titles(*CommandToolList()), QStringList({"A", "B", "C"}));
        QCOMPARE(CommandToolList()->Tool(1)->Program, QStringLiteral("/bin/ssh"));
    }

    void runEntryPoint()
    {
        // Run() blocks until the dialog closes, so the clicks are queued first and happen inside
        // its modal loop.
        QTimer::singleShot(0, qApp, [] {
            auto* dialog = qobject_cast<ToolsDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Tool Options"));
            dialog->ToolList()->setCurrentRow(0);
            dialog->Button(QStringLiteral("actTools_Down"))->click();
            dialog->Button(QStringLiteral("actTools_Close"))->click();
        });
        // Moving A below B is a real change, for which Run() returns true.
        QVERIFY(ToolsDialog::Run());
        QCOMPARE(titles(*CommandToolList()), QStringList({"B", "A", "C"}));
    }

    // The tools a new installation has pass the editor's checks as they are.
    void defaultToolsEditAsTheyAre()
    {
        CommandToolList()->Modified = false;
        FinalizeCmdToolPolicy(); // the next list is read from the empty home folder
        // Fetched anew, because a pointer taken before FinalizeCmdToolPolicy() belongs to the list
        // that has gone.
        const TKCommandToolList* tools = CommandToolList();
        QVERIFY(tools->Count() > 0);
        ScriptedDialogsScope dialogs;
        for (int i = 0; i < tools->Count(); ++i) {
            std::unique_ptr<ToolPropertiesDialog> editor(NewForm<ToolPropertiesDialog>());
            editor->SetTool(*tools->Tool(i));
            editor->show();
            editor->OkButton()->click();
            // A refused "Ok" would leave the editor open; the message then names the default tool
            // that did not pass.
            QVERIFY2(!editor->isVisible(), qPrintable(tools->Tool(i)->Title));
            QCOMPARE(editor->result(), int(QDialog::Accepted));
        }
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // "Ok" checks title, program, folder and (unless asked at each start) parameters, in
    // that order; the first blank one gets the focus.
    void editorChecks_data()
    {
        QTest::addColumn<QStringList>("fields"); // title, program, folder, parameters
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("blank"); // -1: accepted
        QTest::newRow("all filled") << QStringList{"t", "/bin/p", "/bin", "$HOST"} << false << -1;
        QTest::newRow("no title") << QStringList{"", "/bin/p", "/bin", "$HOST"} << false << 0;
        // Spaces alone count as blank. Folder and parameters are empty too, yet the title is
        // reported, as it is checked first.
        QTest::newRow("blank title") << QStringList{"  ", "/bin/p", "", ""} << false << 0;
        QTest::newRow("no program") << QStringList{"t", "", "", "$HOST"} << false << 1;
        QTest::newRow("no folder") << QStringList{"t", "/bin/p", "", ""} << false << 2;
        QTest::newRow("no parameters") << QStringList{"t", "/bin/p", "/bin", ""} << false << 3;
        QTest::newRow("no parameters, asked at start")
            << QStringList{"t", "/bin/p", "/bin", ""} << true << -1;
        // Asking at each start excuses only the parameters; the empty folder is still refused.
        QTest::newRow("no folder, asked at start")
            << QStringList{"t", "/bin/p", "", ""} << true << 2;
    }
    // Enters a row's fields, presses Enter and follows one of two ways: accepted, with the values
    // taken over as typed, or refused, with one message and the focus on the field numbered by
    // blank.
    void editorChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, prompt);
        QFETCH(int, blank);
        ScriptedDialogsScope dialogs;
        std::unique_ptr<ToolPropertiesDialog> editor(NewForm<ToolPropertiesDialog>());
        editor->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        QLineEdit* edits[] = {editor->TitleEdit(), editor->ProgramEdit(), editor->WorkingDirEdit(),
                              editor->ParametersEdit()};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(fields[i]);
        editor->PromptCheck()->setChecked(prompt);
        // Moves the focus away from the four fields, so finding it on the blank one later proves
        // that the check put it there. It also shows that Enter means "Ok" even while "Cancel" has
        // the focus.
        editor->CancelButton()->setFocus();

        // Enter is "Ok".
        QTest::keyClick(editor->TitleEdit(), Qt::Key_Return);
        if (blank < 0) {
            QVERIFY(!editor->isVisible());
            QCOMPARE(editor->result(), int(QDialog::Accepted));
            QVERIFY(dialogs->Asked.isEmpty());
            const TKCommandTool& tool = editor->Tool();
            QCOMPARE(QStringList({tool.Title, tool.Program, tool.WorkingDir, tool.Parameters}),
                     fields);
            QCOMPARE(tool.PromptParameters, prompt);
            return;
        }
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->focusWidget(), edits[blank]);
        QCOMPARE(dialogs->Asked, QStringList{"information: There is blank space"});
        QVERIFY(editor->Tool().Title.isEmpty()); // nothing written
        // A refusal can be repeated: the second "Ok" asks again, which makes two messages, and
        // still leaves the editor open.
        editor->OkButton()->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(dialogs->Asked.size(), 2);
    }

    void insertMacro_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("macro");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << 0 << 0 << "$HOST";
        // The caret stands after the seventh character, directly behind "root", so a space is put
        // in before the macro. In the empty row none is added.
        QTest::newRow("at the end") << "-l root" << 7 << 0 << "-l root $HOST";
        // The caret is behind "-p", and the text goes on with a space of its own. Adding " $PORT"
        // there separates the macro on both sides without doubling a space.
        QTest::newRow("at the caret") << "-p -l" << 2 << 1 << "-p $PORT -l";
    }
    void insertMacro()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, macro);
        QFETCH(QString, expected);
        std::unique_ptr<ToolPropertiesDialog> editor(NewForm<ToolPropertiesDialog>());
        QLineEdit* parameters = editor->ParametersEdit();
        // Starts with the parameters field disabled, to show that inserting a macro unchecks the
        // box and makes the field editable again.
        editor->PromptCheck()->setChecked(true);
        QVERIFY(!parameters->isEnabled());
        parameters->setText(text);
        parameters->setCursorPosition(caret);
        editor->MacroList()->setCurrentRow(macro);
        editor->InsertMacro();
        QCOMPARE(parameters->text(), expected);
        QVERIFY(!editor->PromptCheck()->isChecked());
        QVERIFY(parameters->isEnabled());
    }

    // Also fixes the row order that insertMacro() relies on: row 0 is $HOST and row 1 is $PORT.
    void macroLines()
    {
        std::unique_ptr<ToolPropertiesDialog> editor(NewForm<ToolPropertiesDialog>());
        QCOMPARE(lines(editor->MacroList()),
                 QStringList({"$HOST      Host Address", "$PORT      Host Port",
                              "$USER      Host Username", "$PASS      Host Password"}));
    }

    void browse_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("chosen"); // empty: cancelled
        QTest::addColumn<QString>("startsAt");
        QTest::newRow("from the program") << "/usr/bin/ssh"
                                          << "/opt"
                                          << "/opt/tools/mtr"
                                          << "/usr/bin/ssh";
        // With no program entered, the chooser starts at the working folder instead.
        QTest::newRow("from the folder") << ""
                                         << "/opt"
                                         << "/opt/tools/mtr"
                                         << "/opt";
        QTest::newRow("cancelled") << "/usr/bin/ssh"
                                   << "/opt"
                                   << ""
                                   << "/usr/bin/ssh";
    }
    // The scripted chooser returns the text queued here and records where it was opened. A chosen
    // program also sets the working folder to its own: /opt/tools/mtr gives /opt/tools. An empty
    // answer stands for a cancelled chooser and leaves both fields alone.
    void browse()
    {
        QFETCH(QString, program);
        QFETCH(QString, folder);
        QFETCH(QString, chosen);
        QFETCH(QString, startsAt);
        ScriptedDialogsScope dialogs;
        dialogs->Texts.push_back(chosen);
        std::unique_ptr<ToolPropertiesDialog> editor(NewForm<ToolPropertiesDialog>());
        editor->ProgramEdit()->setText(program);
        editor->WorkingDirEdit()->setText(folder);
        editor->BrowseProgram();
        QCOMPARE(dialogs->Asked, QStringList{"open: Browse Program | Programs (*)"});
        QCOMPARE(dialogs->OpenDirectories, QStringList{startsAt});
        QCOMPARE(editor->ProgramEdit()->text(), chosen.isEmpty() ? program : chosen);
        QCOMPARE(editor->WorkingDirEdit()->text(),
                 chosen.isEmpty() ? folder : QStringLiteral("/opt/tools"));
    }
};

// The class has Q_OBJECT but is declared in a source file, so the output of moc must be included
// below it.
KORVA_TEST_CLASS(ToolDialogsTest)
#include "ToolDialogsTest.moc"
