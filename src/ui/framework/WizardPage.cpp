/*
 * Passes the parent widget on to the base class and keeps the wizard as a plain pointer for the
 * page to use.
 */
#include "ui/framework/WizardPage.h"

#include "ui/framework/SettingsPage.h"
#include "ui/framework/WizardBase.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

WizardPage::WizardPage(WizardBase* wizard, QWidget* parent) : SettingsPage(parent), m_wizard(wizard)
{
}

} // namespace korva
