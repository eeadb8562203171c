#pragma once

#include <QString>

#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korva {

// The controls the dialogs and wizard pages share, so each looks and answers alike.

// A caption as a screen reader says it: no mnemonic mark, no colon.
QString AccessibleText(const QString& caption);

// Gives the control the caption as its accessible name.
void NameControl(QWidget* control, const QString& caption);

// A caption over or beside its control: the caption's key focuses the control, and the control
// carries the caption as its accessible name.
QLabel* CaptionFor(const QString& caption, QWidget* control);

// A push button that carries its caption as its accessible name.
QPushButton* CaptionedButton(const QString& caption);

// A dialog's push button, named by its caption; Enter belongs to the dialog's own rule, never to
// a default button.
QPushButton* DialogButton(const QString& caption, QWidget* parent = nullptr);

// A group box and a check box named by their captions.
QGroupBox* TitledGroup(const QString& caption, QWidget* parent = nullptr);
QCheckBox* CaptionedCheck(const QString& caption);

// Buttons at the right of a row; none takes Enter from the dialog's default.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// A port field that takes only digits, holding the agent's usual port.
QLineEdit* NewPortEdit();

// A field that hides what is typed.
QLineEdit* NewPasswordEdit();

// The first of the edits that is empty after trimming, or null.
QLineEdit* FirstBlank(std::initializer_list<QLineEdit*> edits);

// Tells the user why the page cannot go on and puts the focus where the fault is.
void Refuse(QWidget* parent, const QString& message, QWidget* focus);

} // namespace korva
