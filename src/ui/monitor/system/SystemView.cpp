/*
 * Builds a page with the system text on top and the module list and load chart below it. The
 * constructor lays out the widgets but leaves m_loadPanel empty; InitializeForm then binds the
 * module list to its viewer and places a SystemLoadView in the panel. BindConnection fills the
 * text and the modules from the session and passes the binding on to the load form, so it needs
 * InitializeForm to have run.
 */
#include "ui/monitor/system/SystemView.h"

#include "platform/utFormats.h"
#include "protocol/KClient.h"
#include "protocol/KClientCommands.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "sessions/KConnections.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/Icons.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/system/SystemLoadView.h"
#include "ui/widgets/ListView.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

namespace {

// A group's title keeps a space either side, clear of the frame line.
QString padded(const QString& title)
{
    return QLatin1Char(' ') + title + QLatin1Char(' ');
}

} // namespace

SystemView::SystemView(QWidget* parent)
    : ViewerForm(parent), m_system(new QPlainTextEdit), m_moduleList(new ListView),
      m_loadPanel(new QWidget)
{
    setWindowTitle(tr("System"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel;
    logo->setPixmap(ThemedIcon("computer").pixmap(48, 48));
    logo->setAlignment(Qt::AlignTop);
    top->addWidget(logo);
    auto* label = new QLabel(tr("System:"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignTop);
    top->addWidget(label);
    m_system->setReadOnly(true);
    m_system->setFrameShape(QFrame::NoFrame);
    m_system->setAccessibleName(tr("System"));
    // Room for four lines of text plus 8 pixels: a line spacing of 16 gives a height of 72.
    m_system->setFixedHeight(m_system->fontMetrics().lineSpacing() * 4 + 8);
    top->addWidget(m_system, 1);
    layout->addLayout(top);

    auto* modules = new QGroupBox(padded(tr("Modules")));
    auto* modulesLayout = new QVBoxLayout(modules);
    modulesLayout->addWidget(m_moduleList);
    auto* loads = new QGroupBox(padded(tr("System Loads")));
    auto* loadsLayout = new QVBoxLayout(loads);
    loadsLayout->addWidget(m_loadPanel);
    // The panel gets its layout now because InitializeForm adds the load form through
    // m_loadPanel->layout(), which would otherwise be null.
    auto* panelLayout = new QVBoxLayout(m_loadPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors 1 and 2 share spare height between modules and loads, favouring the
    // chart.
    layout->addWidget(modules, 1);
    layout->addWidget(loads, 2);
}

void SystemView::InitializeForm()
{
    ViewerForm::InitializeForm();
    m_modules.Bind(m_moduleList);
    m_load = NewForm<SystemLoadView>(m_loadPanel);
    m_loadPanel->layout()->addWidget(m_load);
}

void SystemView::BindConnection()
{
    ViewerForm::BindConnection();
    TKConnectionProviderItem* session = GetSession();
    // Without a session the method stops before touching the text, the modules or the load form.
    if (!session)
        return;
    ShowSystem(session->SystemText(), session->Greeting(), session->Modules());
    m_load->BindConnection();
}

void SystemView::ShowSystem(const QByteArray& systemText, const QByteArray& greeting,
                            const TKModuleItems& modules)
{
    m_system->clear();
    // Passing both texts to one arg() call replaces the markers in a single pass, so a "%2" inside
    // the system text stays as it is. The bytes of both are read as UTF-8.
    m_system->setPlainText(tr("%1\n\nRunning agent - %2")
                               .arg(QString::fromUtf8(systemText), QString::fromUtf8(greeting)));
    m_modules.SetData(&modules);
}

// Empties the text and the module rows; the chart belongs to the load form, which has a ClearView
// of its own.
void SystemView::ClearView()
{
    m_system->clear();
    m_modules.Model().ClearRows();
}

QString SystemView::GetDescription()
{
    return tr("You can find cpu information and system loads.");
}

QString SystemView::GetTitle()
{
    return tr("System Information");
}

} // namespace korva
