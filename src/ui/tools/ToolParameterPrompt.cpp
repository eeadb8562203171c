/*
 * Registers a callback that asks for a line of text and reports whether one was given; answer is
 * overwritten only then, so a cancelled question leaves it untouched.
 */
#include "ui/tools/ToolParameterPrompt.h"

#include "config/utCmdToolPolicy.h"
#include "ui/framework/DialogService.h"

#include <QApplication>
#include <QString>

#include <optional>

namespace korva {

void InstallToolParameterPrompt()
{
    SetParameterPrompt([](const QString& title, const QString& prompt, QString& answer) {
        const std::optional<QString> text =
            Dialogs().InputText(QApplication::activeWindow(), title, prompt, answer);
        if (!text)
            return false;
        answer = *text;
        return true;
    });
}

} // namespace korva
