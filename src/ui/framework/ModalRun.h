#pragma once

#include <QDialog>
#include <QPointer>

namespace korva {

// Runs a dialog modally and frees it. `onAccept` runs while the accepted dialog still lives, to
// read what the user chose. The parent may free the dialog during the run (a window closing at
// shutdown): that counts as a cancel and nothing is freed twice.
template <typename Dialog, typename OnAccept>
bool RunModal(Dialog* dialog, const OnAccept& onAccept)
{
    QPointer<Dialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted && guard;
    if (!guard)
        return false;
    if (accepted)
        onAccept(dialog);
    delete dialog;
    return accepted;
}

template <typename Dialog> bool RunModal(Dialog* dialog)
{
    return RunModal(dialog, [](Dialog*) {});
}

} // namespace korva
