/*
 * Shows the program's modal message, input, file, colour and printer dialogs through one
 * replaceable service. Callers reach it by Dialogs(), which returns whatever object the static
 * pointer in installed() holds; the methods are virtual, so another service can answer in place of
 * Qt's dialogs. InstallDialogs swaps that object and hands the previous one back to the caller,
 * who then owns it. The shared printer is separate from the service and survives such a swap.
 */
#include "ui/framework/DialogService.h"

#include "platform/Error.h"
#include "shell/utFormPlacements.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringLiteral>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace korva {

namespace {

// Returns the owning pointer itself, by reference, so that InstallDialogs can replace it. It
// starts with the standard service, so Dialogs() works before anything is installed.
std::unique_ptr<DialogService>& installed()
{
    static std::unique_ptr<DialogService> dialogs = std::make_unique<DialogService>();
    return dialogs;
}

// Qt gives the application name when no display name was set, so the fixed text is used only when
// Qt's answer is empty.
QString caption()
{
    return QApplication::applicationDisplayName().isEmpty()
               ? QStringLiteral("Korva")
               : QApplication::applicationDisplayName();
}

} // namespace

void DialogService::Information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, caption(), text);
}

void DialogService::Error(QWidget* parent, const QString& text)
{
    // The beep comes first because the message box blocks until it is closed.
    QApplication::beep();
    QMessageBox::critical(parent, caption(), text);
}

QMessageBox::StandardButton DialogService::Question(QWidget* parent, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Escape and the window's close button press this button. Cancel wins when both are offered:
    // Yes, No and Cancel close as Cancel, Yes and No close as No.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    const auto answer = QMessageBox::StandardButton(box.exec());
    if (answer == QMessageBox::NoButton)
        return buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No;
    return answer;
}

QMessageBox::StandardButton DialogService::QuestionWithCheck(QWidget* parent, const QString& text,
                                                             QMessageBox::StandardButtons buttons,
                                                             const QString& check, bool& checked)
{
    QMessageBox box(QMessageBox::Question, caption(), text, buttons, parent);
    auto* checkBox = new QCheckBox(check, &box);
    checkBox->setChecked(checked);
    box.setCheckBox(checkBox);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // Read while the box, which owns the check box, still exists. The state is handed back
    // whatever the answer was, a cancel included.
    checked = checkBox->isChecked();
    if (answer == QMessageBox::NoButton)
        return buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No;
    return answer;
}

// An accepted empty text comes back as an empty string, which differs from the nullopt of a
// cancel.
std::optional<QString> DialogService::InputText(QWidget* parent, const QString& title,
                                                const QString& prompt, const QString& value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(value);
    // Room for a command line or a long name, not just a word.
    const QSize hint = dialog.sizeHint();
    // At least 60 average characters wide: with 7 pixels per character a hint of 250 grows to 420,
    // while a hint of 500 stays.
    dialog.resize(std::max(hint.width(), dialog.fontMetrics().averageCharWidth() * 60),
                  hint.height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString DialogService::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the user types a name without a suffix: "load" with "bmp" becomes "load.bmp".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString DialogService::OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& directory)
{
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

std::optional<QColor> DialogService::Color(QWidget* parent, const QColor& initial)
{
    // Qt reports a cancelled colour dialog as an invalid colour.
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool DialogService::PrinterSetup(QWidget* parent, QPrinter& printer)
{
    // The dialog works on the caller's printer, so accepted settings stay in it for later print
    // jobs.
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

int DialogService::Exec(QDialog& dialog)
{
    return dialog.exec();
}

DialogService& Dialogs()
{
    return *installed();
}

// The old service is moved out before the new one goes in, and null brings back the standard
// service, so the pointer is never left empty. References taken from Dialogs() earlier still mean
// the old service and die with the returned pointer.
std::unique_ptr<DialogService> InstallDialogs(std::unique_ptr<DialogService> dialogs)
{
    std::unique_ptr<DialogService> previous = std::move(installed());
    installed() = dialogs ? std::move(dialogs) : std::make_unique<DialogService>();
    return previous;
}

QPrinter& CurrentPrinter()
{
    // Built on the first call, not at program start, because a QPrinter needs the application
    // object to exist.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace korva
