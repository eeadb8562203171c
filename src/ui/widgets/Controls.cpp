/*
 * Builds small dialog controls whose visible caption also supplies the accessible name. The
 * caption helpers end in NameControl, which cleans the text through AccessibleText, so a mnemonic
 * mark or colon is shown but not announced. Controls made without a parent belong to the caller
 * until a layout or parent takes them.
 */
#include "ui/widgets/Controls.h"

#include "ui/framework/DialogService.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace korva {

namespace {

// Keeps only digits and backspace of what is typed; keys that type nothing (arrows, Tab) pass.
class DigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key before the edit sees it. Backspace and Ctrl shortcuts carry
    // either no text or a control character, which is not printable, so they get through, while a
    // letter or a minus sign does not.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString AccessibleText(const QString& caption)
{
    // "&Port :" becomes "Port :", then "Port " once the colon goes, so a second trim is needed to
    // reach "Port".
    QString text = QString(caption).remove(u'&').trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A caption over or beside its control: the caption's key focuses the control, and the control
void NameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(AccessibleText(caption));
}

QPushButton* DialogButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    NameControl(button, caption);
    // A button inside a QDialog is auto-default unless told otherwise, and would then answer Enter
    // while it has the focus.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* TitledGroup(const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption.trimmed(), parent);
    NameControl(group, caption);
    return group;
}

QCheckBox* CaptionedCheck(const QString& caption)
{
    auto* check = new QCheckBox(caption);
    NameControl(check, caption);
    return check;
}

QLabel* CaptionFor(const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    // The buddy link is what makes the label's mnemonic key move the focus to the control.
    label->setBuddy(control);
    NameControl(control, caption);
    return label;
}

void Refuse(QWidget* parent, const QString& message, QWidget* focus)
{
    Dialogs().Information(parent, message);
    // A null focus leaves the focus as it is.
    if (focus)
        focus->setFocus();
}

QPushButton* CaptionedButton(const QString& caption)
{
    auto* button = new QPushButton(caption);
    NameControl(button, caption);
    return button;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons to the right.
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

QLineEdit* NewPortEdit()
{
    auto* edit = new QLineEdit(QStringLiteral("8888"));
    // The filter is a child of the edit, so it lives exactly as long as the field it watches.
    edit->installEventFilter(new DigitKeys(edit));
    return edit;
}

QLineEdit* NewPasswordEdit()
{
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLineEdit* FirstBlank(std::initializer_list<QLineEdit*> edits)
{
    // The order of the list decides which field is reported, and a field of spaces counts as
    // blank.
    for (QLineEdit* edit : edits)
        if (edit->text().trimmed().isEmpty())
            return edit;
    return nullptr;
}

} // namespace korva
