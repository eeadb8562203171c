/*
 * Provides what the pages of the host wizard share: a window title, a bold heading label and
 * access to the host being worked on. The constructor creates the label, and the derived page
 * places it in its own layout. WorkingCopy goes through OwnerWizard, so the pages of one wizard
 * all change the same object.
 */
#include "ui/hosts/HostWizardPage.h"

#include "ui/hosts/HostWizard.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

HostWizardPage::HostWizardPage(WizardBase* wizard, QWidget* parent, const QString& caption,
                               const QString& heading)
    : WizardPage(wizard, parent), m_heading(new QLabel(heading))
{
    setWindowTitle(caption);
    QFont font = m_heading->font();
    font.setBold(true);
    // The size is scaled from the label's own font, so a 10 point font gives a heading of 12.5
    // points.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_heading->setFont(font);
    m_heading->setAccessibleName(heading);
}

HostWizard* HostWizardPage::OwnerWizard() const
{
    // The cast is not checked at run time: these pages must be created for a HostWizard and no
    // other wizard.
    return static_cast<HostWizard*>(Wizard());
}

TKHostItem& HostWizardPage::WorkingCopy() const
{
    return OwnerWizard()->WorkingCopy();
}

} // namespace korva
