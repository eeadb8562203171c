/*
 * Shows the program's message, input, file, colour and page setup dialogs through one replaceable
 * TKDialogs object. Callers reach it with Dialogs(), and InstallDialogs puts another in its place.
 * Each dialog blocks until it is closed, and a dismissed one comes back as an ordinary result:
 * Cancel or No, an empty optional, an empty string or false.
 */
#include "views/KDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPrinter>

namespace korva {

namespace {

// Returns the owning pointer by reference so that InstallDialogs can replace what it holds. The
// default object is made on first use.
std::unique_ptr<TKDialogs>& installed()
{
    static std::unique_ptr<TKDialogs> dialogs = std::make_unique<TKDialogs>();
    return dialogs;
}

QString caption()
{
    return QApplication::applicationDisplayName().isEmpty()
               ? QStringLiteral("Korva")
               : QApplication::applicationDisplayName();
}

} // namespace

void TKDialogs::Information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, caption(), text);
}

void TKDialogs::Error(QWidget* parent, const QString& text)
{
    // The beep comes first because the message box blocks until it is answered.
    QApplication::beep();
    QMessageBox::critical(parent, caption(), text);
}

QMessageBox::StandardButton TKDialogs::Question(QWidget* parent, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Escape and the close button give the mildest answer on offer: Cancel if there is one,
    // otherwise No.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // A box closed without a button counts as Cancel where that was offered and as No otherwise,
    // so callers never get NoButton.
    if (answer == QMessageBox::NoButton)
        return buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No;
    return answer;
}

QMessageBox::StandardButton TKDialogs::QuestionWithCheck(QWidget* parent, const QString& text,
                                                         QMessageBox::StandardButtons buttons,
                                                         const QString& check, bool& checked)
{
    QMessageBox box(QMessageBox::Question, caption(), text, buttons, parent);
    auto* checkBox = new QCheckBox(check, &box);
    checkBox->setChecked(checked);
    box.setCheckBox(checkBox);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // The tick is handed back whatever the answer was, Cancel included; it also set the box's
    // initial state.
    checked = checkBox->isChecked();
    if (answer == QMessageBox::NoButton)
        return buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No;
    return answer;
}

std::optional<QString> TKDialogs::InputText(QWidget* parent, const QString& title,
                                            const QString& prompt, const QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, value, &ok);
    // An empty optional means cancelled; an empty string means the user accepted an empty field.
    if (!ok)
        return std::nullopt;
    return text;
}

QString TKDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "report" with "csv" becomes "report.csv".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString TKDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                const QString& directory)
{
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

std::optional<QColor> TKDialogs::Color(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool TKDialogs::PrinterSetup(QWidget* parent, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

TKDialogs& Dialogs()
{
    return *installed();
}

// Hands the previous object to the caller, who now owns it; references taken from Dialogs()
// earlier die with it. Passing null restores the default dialogs, so the slot is filled again on
// return.
std::unique_ptr<TKDialogs> InstallDialogs(std::unique_ptr<TKDialogs> dialogs)
{
    std::unique_ptr<TKDialogs> previous = std::move(installed());
    installed() = dialogs ? std::move(dialogs) : std::make_unique<TKDialogs>();
    return previous;
}

QPrinter& CurrentPrinter()
{
    // Created on first use, which has to come after the application object, and kept until exit,
    // so page settings carry over between print jobs.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace korva
