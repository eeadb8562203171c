/*
 * Completes the base form's initialization first, then has the derived page fill itself through
 * the virtual LoadSettings.
 */
#include "ui/framework/SettingsPage.h"

#include "ui/framework/Form.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

namespace korva {

void SettingsPage::InitializeForm()
{
    Form::InitializeForm();
    LoadSettings();
}

} // namespace korva
