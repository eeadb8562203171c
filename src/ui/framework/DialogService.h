#pragma once

#include "platform/Error.h"

#include <QColor>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace korva {

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual void Information(QWidget* parent, const QString& text);
    // With a beep.
    virtual void Error(QWidget* parent, const QString& text);
    // The button chosen; closing the box counts as Cancel when offered, else as No.
    // defaultButton: the one Enter presses (Qt's choice when NoButton); a question whose Yes
    // could do harm names No.
    virtual QMessageBox::StandardButton
    Question(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The same with a check box under the text ("Do not ask again"); checked gives its
    // initial state and takes the user's.
    virtual QMessageBox::StandardButton QuestionWithCheck(QWidget* parent, const QString& text,
                                                          QMessageBox::StandardButtons buttons,
                                                          const QString& check, bool& checked);
    // None when cancelled.
    virtual std::optional<QString> InputText(QWidget* parent, const QString& title,
                                             const QString& prompt, const QString& value);
    // filter in Qt's form ("BMP File (*.bmp)"); empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix);
    // directory: where the dialog starts (a folder, or a file to select), or the default.
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& directory = QString());
    virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial);
    // The printer set-up; false when cancelled.
    virtual bool PrinterSetup(QWidget* parent, QPrinter& printer);
    // Runs a window's own dialog modally (the error dialog) and returns its result.
    virtual int Exec(QDialog& dialog);
};

// The installed dialogs (the desktop's own until something else is installed).
DialogService& Dialogs();

// Installs dialogs and returns the previous ones.
std::unique_ptr<DialogService> InstallDialogs(std::unique_ptr<DialogService> dialogs);

// The printer every window prints on, set up once by "Printer Setup".
QPrinter& CurrentPrinter();

} // namespace korva
