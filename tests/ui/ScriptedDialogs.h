#pragma once

// The dialogs of the tests: every question is recorded, and answered from what the test queued.
// A question nobody queued an answer for fails the test and is answered "cancel".

#include "ui/framework/DialogService.h"

#include <QDialog>
#include <QStringList>
#include <QTest>

#include <deque>
#include <functional>

namespace korva::test {

class ScriptedDialogs : public DialogService {
public:
    // "information: TEXT", "error: TEXT", "question: TEXT", "input: TITLE | PROMPT",
    // "save: TITLE | FILTER", "open: TITLE | FILTER", "color", "printer setup",
    // "dialog: OBJECT NAME".
    QStringList Asked;
    std::deque<QMessageBox::StandardButton> Buttons;
    // Inputs and file names; a null string cancels.
    std::deque<QString> Texts;
    // An invalid colour cancels.
    std::deque<QColor> Colors;
    bool PrinterAccepted = false;
    // Where each open dialog started.
    QStringList OpenDirectories;

    void Information(QWidget*, const QString& text) override
    {
        Asked.append(QStringLiteral("information: ") + text);
    }
    void Error(QWidget*, const QString& text) override
    {
        Asked.append(QStringLiteral("error: ") + text);
    }
    // The default button of each question (NoButton: Qt's choice).
    QList<QMessageBox::StandardButton> QuestionDefaults;
    QMessageBox::StandardButton Question(QWidget*, const QString& text,
                                         QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        Asked.append(QStringLiteral("question: ") + text);
        QuestionDefaults.append(defaultButton);
        return take(Buttons, QMessageBox::Cancel);
    }
    // The check box states the questions with one leave behind.
    std::deque<bool> Checks;
    QMessageBox::StandardButton QuestionWithCheck(QWidget*, const QString& text,
                                                  QMessageBox::StandardButtons,
                                                  const QString& check, bool& checked) override
    {
        Asked.append(QStringLiteral("question: %1 [%2]").arg(text, check));
        checked = take(Checks, checked);
        return take(Buttons, QMessageBox::Cancel);
    }
    std::optional<QString> InputText(QWidget*, const QString& title, const QString& prompt,
                                     const QString&) override
    {
        Asked.append(QStringLiteral("input: %1 | %2").arg(title, prompt));
        const QString text = take(Texts, QString());
        if (text.isNull())
            return std::nullopt;
        return text;
    }
    QString SaveFileName(QWidget*, const QString& title, const QString& filter,
                         const QString&) override
    {
        Asked.append(QStringLiteral("save: %1 | %2").arg(title, filter));
        return take(Texts, QString());
    }
    QString OpenFileName(QWidget*, const QString& title, const QString& filter,
                         const QString& directory) override
    {
        Asked.append(QStringLiteral("open: %1 | %2").arg(title, filter));
        OpenDirectories.append(directory);
        return take(Texts, QString());
    }
    std::optional<QColor> Color(QWidget*, const QColor&) override
    {
        Asked.append(QStringLiteral("color"));
        const QColor color = take(Colors, QColor());
        if (!color.isValid())
            return std::nullopt;
        return color;
    }
    bool PrinterSetup(QWidget*, QPrinter&) override
    {
        Asked.append(QStringLiteral("printer setup"));
        return PrinterAccepted;
    }

    // Each dialog run: the test acts on the dialog (shown, not modal) and returns its result.
    std::deque<std::function<int(QDialog&)>> DialogRuns;
    int Exec(QDialog& dialog) override
    {
        Asked.append(QStringLiteral("dialog: ") + dialog.objectName());
        const auto run = take(DialogRuns, std::function<int(QDialog&)>());
        return run ? run(dialog) : int(QDialog::Rejected);
    }

private:
    template <typename T> T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("no answer queued for: ") + Asked.last()),
                         __FILE__, __LINE__);
            return fallback;
        }
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// Installs scripted dialogs for the life of the object.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope()
    {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_previous = InstallDialogs(std::move(dialogs));
    }
    ~ScriptedDialogsScope() { InstallDialogs(std::move(m_previous)); }
    ScriptedDialogs* operator->() const { return m_dialogs; }
    ScriptedDialogs& operator*() const { return *m_dialogs; }

private:
    ScriptedDialogs* m_dialogs;
    std::unique_ptr<DialogService> m_previous;
};

} // namespace korva::test
