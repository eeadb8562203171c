/*
 * Shows the closing line of the host wizard. The heading is empty after construction, and
 * LoadSettings fills it with a text that depends on whether a host was edited or created.
 */
#include "ui/hosts/HostFinishPage.h"
#include "ui/hosts/HostWizard.h"

#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/WizardBase.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/hosts/HostWizardPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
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
#include <QStringLiteral>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

HostFinishPage::HostFinishPage(WizardBase* wizard, QWidget* parent)
    : HostWizardPage(wizard, parent, tr("Host Finish"), QString())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addStretch(1);
}

void HostFinishPage::LoadSettings()
{
    // The wizard settles its mode in its constructor, so the choice cannot change while the pages
    // are shown.
    const QString text = OwnerWizard()->EditMode() ? tr("Host edit completed")
                                                   : tr("New host registration completed");
    m_heading->setText(text);
    // The base constructor took the accessible name from the empty heading, so it has to be set
    // again along with the text.
    m_heading->setAccessibleName(text);
}

} // namespace korva
