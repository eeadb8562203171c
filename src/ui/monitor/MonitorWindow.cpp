/*
 * Builds the window that watches one host and keeps it in step with a HostMonitor. The constructor
 * makes the widgets, docks, status panels and actions without a host; InitializeForm then connects
 * the monitor's signals and creates the performance and category panels. Bind gives the monitor
 * its provider, has the base class bind the views and starts the polling. From then on control
 * comes from the monitor: its signals lead to showStatus, showFigures, showStale and reconnected,
 * which read the new state back from m_monitor. Docks and actions are found by object name, so
 * those names are keys.
 */
#include "ui/monitor/MonitorWindow.h"

#include "alerts/utAlertPolicy.h"
#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "protocol/KClientCommands.h"
#include "protocol/KFields.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/Icons.h"
#include "ui/framework/OpenWindowList.h"
#include "ui/framework/Palette.h"
#include "ui/framework/ViewerWindow.h"
#include "ui/monitor/CategoryPanel.h"
#include "ui/monitor/PerformancePanel.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/options/OptionsDialog.h"
#include "ui/reports/ReportWizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QDockWidget>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QLatin1String>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QScrollArea>
#include <QSize>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// A one-line label that ends in an ellipsis when its text does not fit.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The width of 0 lets the window be made narrower than the title; the label's normal hint
    // would hold the central column at the width of its full text.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Shortens the text at each paint and leaves text() whole, so widening the label brings the
    // rest back and ViewerTitle still returns the full title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Painting by hand bypasses QLabel's own margin, so it is taken off here: with a margin of
        // 10, a label 300 pixels wide leaves 280 for the text.
        const QRect r = contentsRect().adjusted(margin(), 0, -margin(), 0);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

// Widgets made without a parent get one when a layout, dock or scroll area takes them in. The
// panels stay null until InitializeForm.
MonitorWindow::MonitorWindow(QWidget* parent)
    : ViewerWindow(parent), m_viewerArea(new QStackedWidget),
      m_viewerTitle(new ElidedLabel(tr("Viewers"))), m_infoTitle(new QLabel),
      m_infoText(new QLabel), m_performanceScroller(new QScrollArea), m_categoryHost(new QWidget)
{
    // Closing destroys the window, so a pointer to it is valid only until a close is accepted in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Monitor"));
    resize(1024, 800);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    QFont bold = m_viewerTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_viewerTitle->setFont(bold);
    m_viewerTitle->setMargin(10);
    // Measured after the larger font is set, or the height would fit the old one. The 20 is the
    // margin of 10 above and below: a font 18 pixels high gives a label of 38.
    m_viewerTitle->setFixedHeight(m_viewerTitle->fontMetrics().height() + 20);
    m_viewerTitle->setAutoFillBackground(true);
    m_viewerTitle->setAccessibleName(tr("Viewer title"));
    centralLayout->addWidget(m_viewerTitle);
    centralLayout->addWidget(m_viewerArea, 1);
    setCentralWidget(central);

    auto* performanceDock = new QDockWidget(tr("Performance"), this);
    // buildActions looks the docks up by these object names; a name changed here must be changed
    // there too, or the dock loses its menu entry and tool button.
    performanceDock->setObjectName(QStringLiteral("dpnPerformance"));
    performanceDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_performanceScroller->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the scroll area but not below its minimum width, which
    // InitializeForm sets; a narrower dock scrolls sideways.
    m_performanceScroller->setWidgetResizable(true);
    m_performanceScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_performanceScroller->setFixedHeight(126);
    performanceDock->setWidget(m_performanceScroller);
    addDockWidget(Qt::TopDockWidgetArea, performanceDock);

    auto* categoryDock = new QDockWidget(tr("Category"), this);
    categoryDock->setObjectName(QStringLiteral("dpnCategory"));
    auto* categoryLayout = new QVBoxLayout(m_categoryHost);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    m_categoryHost->setMinimumWidth(146);
    categoryDock->setWidget(m_categoryHost);
    addDockWidget(Qt::LeftDockWidgetArea, categoryDock);

    auto* informationDock = new QDockWidget(tr("Information"), this);
    informationDock->setObjectName(QStringLiteral("dpnInformation"));
    auto* information = new QWidget;
    auto* informationLayout = new QVBoxLayout(information);
    m_infoTitle->setTextFormat(Qt::RichText);
    m_infoTitle->setWordWrap(true);
    m_infoTitle->setAccessibleName(tr("Information"));
    m_infoText->setWordWrap(true);
    m_infoText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ShowRoleAs(m_infoText, QPalette::WindowText, QPalette::PlaceholderText);
    informationLayout->addWidget(m_infoTitle);
    informationLayout->addWidget(m_infoText, 1);
    informationDock->setWidget(information);
    addDockWidget(Qt::LeftDockWidgetArea, informationDock);
    // Both docks must already be in the left area, since the split and the resizing work on docks
    // that have been placed. Where the heights do not add up to the space there is, they act as
    // proportions, 520 to 120.
    splitDockWidget(categoryDock, informationDock, Qt::Vertical);
    resizeDocks({categoryDock}, {180}, Qt::Horizontal);
    resizeDocks({categoryDock, informationDock}, {520, 120}, Qt::Vertical);
    ShowInformation(tr("Information"), QString());

    // Widths and captions run in parallel by panel: 0 the state icon, 1 the status, 2 and 3 the
    // uptime, 4 and 5 the time watched, 6 the problem text. A width of 0 leaves the panel without
    // a fixed size.
    const int widths[] = {32, 100, 60, 150, 60, 150, 0};
    // "..." stands in for the figures until the first poll; nothing to translate there.
    const char* const texts[] = {"",    QT_TR_NOOP("Monitoring..."), QT_TR_NOOP("Uptime"),
                                 "...", QT_TR_NOOP("Monitoring"),    "...",
                                 ""};
    // A caption of 120 pixels in panel 1 gives max(100, 120 + 12) = 132; a short one keeps the
    // 100.
    for (int i = 0; i < 7; ++i) {
        m_status[i] = new QLabel(tr(texts[i]));
        // At least as wide as its caption in the desktop's font. Of fixed size, width and
        // height, a panel's new text or icon asks for no layout of the status bar: each poll
        // changes several of them.
        if (widths[i] > 0)
            m_status[i]->setFixedSize(
                std::max(widths[i],
                         m_status[i]->fontMetrics().horizontalAdvance(m_status[i]->text()) + 12),
                std::max(m_status[i]->fontMetrics().height(), 16));
        // The two captions lean right, towards the figures they belong to in panels 3 and 5.
        if (i == 2 || i == 4) {
            m_status[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ShowRoleAs(m_status[i], QPalette::WindowText, QPalette::PlaceholderText);
        }
        // The last panel alone has a stretch factor, so it takes the width the others leave.
        statusBar()->addWidget(m_status[i], i == 6 ? 1 : 0);
    }
    m_lock = new QLabel;
    m_lock->setPixmap(ThemedIcon("changes-prevent").pixmap(16, 16));
    m_lock->setAccessibleName(tr("Encrypted"));
    m_lock->hide();
    // A permanent widget stays in sight while an action's status tip covers the ordinary panels.
    // It is hidden until showStatus finds the connection encrypted.
    statusBar()->addPermanentWidget(m_lock);
    ShowRoleAs(m_status[1], QPalette::WindowText, QPalette::Link);
    // Gives the panel its first icon, the idle one. The unset property reads as 0, so this call is
    // not taken for a repeat.
    setStateIcon(2);

    // Comes last because it searches for the docks made above.
    buildActions();
}

MonitorWindow::~MonitorWindow() = default;

// Has to run before the first Bind, or the monitor's signals would reach nobody and there would be
// no panels to show the data.
void MonitorWindow::InitializeForm()
{
    ViewerWindow::InitializeForm();
    connect(&m_monitor, &HostMonitor::statusChanged, this, &MonitorWindow::showStatus);
    connect(&m_monitor, &HostMonitor::polled, this, &MonitorWindow::showFigures);
    // The stale state is entered by this signal or by showStatus noticing a difference; m_stale
    // keeps the two in agreement.
    connect(&m_monitor, &HostMonitor::disconnected, this, [this] { showStale(true); });
    connect(&m_monitor, &HostMonitor::connected, this, &MonitorWindow::reconnected);

    auto* performance = new QWidget;
    // Four charts share this width, so each gets at least 976 / 4 = 244 pixels.
    performance->setMinimumWidth(976);
    auto* performanceLayout = new QVBoxLayout(performance);
    performanceLayout->setContentsMargins(0, 0, 0, 0);
    // The scroll area needs the content's layout to exist before it takes the widget; a layout
    // added afterwards would leave the content invisible.
    m_performanceScroller->setWidget(performance);
    m_performance = NewForm<PerformancePanel>(performance);
    performanceLayout->addWidget(m_performance);
    m_category = NewForm<CategoryPanel>(m_categoryHost);
    m_categoryHost->layout()->addWidget(m_category);
}

// Creates each command once and puts the same QAction in the menu and the tool bar, so enabling or
// disabling it acts on both. Handlers read the provider, host and printer when triggered, not when
// built, because none is bound yet.
void MonitorWindow::buildActions()
{
    // The window owns each action and the object name is what Action() searches for.
    auto action = [this](const char* name, const QString& caption, const QString& hint,
                         const QIcon& icon = {}) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(hint);
        a->setToolTip(hint);
        return a;
    };
    QAction* newAlert = action("actHost_CreateAlert", tr("New Alert"), tr("Create a new alert"),
                               ThemedIcon("dialog-warning"));
    QAction* newReport = action("actHost_CreateReport", tr("New Report"), tr("Create a new report"),
                                ThemedIcon("x-office-document"));
    connect(newAlert, &QAction::triggered, this,
            [this] { AlertWizard::NewAlert(this, m_monitor.Provider()); });
    connect(newReport, &QAction::triggered, this,
            [this] { ReportWizard::NewReport(this, Host()); });
    QAction* newLog = action("actHost_CreateLog", tr("New Syslog"), tr("Create a new log"),
                             ThemedIcon("text-x-generic"));
    connect(newLog, &QAction::triggered, this, [this] {
        // The action exists before the category panel, which is null until InitializeForm.
        if (m_category)
            m_category->AddRemoteLog();
    });
    QAction* bmp = action("actFile_ExportAs_Image_BMP", tr("As BMP"), tr("Export as BMP image"));
    connect(bmp, &QAction::triggered, this, [this] { ExportImage(false); });
    QAction* jpeg =
        action("actFile_ExportAs_Image_JPEG", tr("As JPEG"), tr("Export as JPEG image"));
    connect(jpeg, &QAction::triggered, this, [this] { ExportImage(true); });
    QAction* setup = action("actFile_PrinterSetup", tr("Printer Setup"), tr("Printer Setup"));
    connect(setup, &QAction::triggered, this,
            [this] { Dialogs().PrinterSetup(this, CurrentPrinter()); });
    QAction* print = action("actFile_Print", tr("Print"), tr("Print monitor window"),
                            ThemedIcon("document-print"));
    connect(print, &QAction::triggered, this, [this] { PrintForm(CurrentPrinter()); });
    QAction* reconnect = action("actHost_Reconnect", tr("Reconnect"),
                                tr("Connect to the agent again now"), ThemedIcon("view-refresh"));
    reconnect->setShortcut(QKeySequence::Refresh);
    // Nothing to reconnect at first; showStatus switches it with CanReconnect.
    reconnect->setEnabled(false);
    connect(reconnect, &QAction::triggered, &m_monitor, &HostMonitor::Reconnect);
    QAction* closeAction =
        action("actFile_CloseMonitor", tr("Close"), tr("Stop monitoring and close"));
    // Goes through closeEvent, so this command asks for confirmation like the window's own close
    // button.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    QAction* options = action("actView_Options", tr("Options"), tr("Show options"),
                              ThemedIcon("preferences-system"));
    connect(options, &QAction::triggered, this, [this] { OptionsDialog::Run(this); });

    QMenu* host = menuBar()->addMenu(tr("&Host"));
    host->addAction(newAlert);
    host->addAction(newReport);
    host->addSeparator();
    QMenu* exportMenu = host->addMenu(tr("Export As"));
    exportMenu->addAction(bmp);
    exportMenu->addAction(jpeg);
    host->addSeparator();
    host->addAction(setup);
    host->addAction(print);
    host->addSeparator();
    host->addAction(reconnect);
    host->addSeparator();
    host->addAction(closeAction);

    const QList<QDockWidget*> docks = findChildren<QDockWidget*>();
    // Returns the dock's own toggle action, whose check mark follows the dock however it is shown
    // or hidden. An unknown name gives null; the cast makes both returns the same type, as a
    // lambda requires.
    auto dockToggle = [&](const char* dock, const QString& caption) {
        for (QDockWidget* d : docks)
            if (d->objectName() == QLatin1String(dock)) {
                QAction* a = d->toggleViewAction();
                a->setText(caption);
                return a;
            }
        return static_cast<QAction*>(nullptr);
    };
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(dockToggle("dpnPerformance", tr("Performance Panel")));
    view->addAction(dockToggle("dpnCategory", tr("Category Panel")));
    view->addAction(dockToggle("dpnInformation", tr("Information Panel")));
    view->addSeparator();
    auto* tools = new QToolBar(tr("Tool Bar"), this);
    tools->setObjectName(QStringLiteral("bxtToolbar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tools);
    QAction* toolBar = tools->toggleViewAction();
    toolBar->setText(tr("Tool Bar"));
    view->addAction(toolBar);
    QAction* statusToggle = new QAction(tr("Status Bar"), this);
    statusToggle->setCheckable(true);
    // The status bar starts out visible, so the check mark must start set, and it is set before
    // the connection is made.
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
    view->addAction(statusToggle);
    view->addSeparator();
    view->addAction(options);

    tools->addAction(newAlert);
    tools->addAction(newReport);
    tools->addAction(newLog);
    tools->addAction(print);
    tools->addSeparator();
    // The outer loop over names fixes the order of the buttons, whatever order the search returned
    // the docks in.
    for (const char* dock : {"dpnPerformance", "dpnCategory", "dpnInformation"})
        for (QDockWidget* d : docks)
            if (d->objectName() == QLatin1String(dock)) {
                auto* toggle = new QAction(d->windowTitle(), tools);
                toggle->setCheckable(true);
                toggle->setChecked(true);
                // Button and dock drive each other. Closing the dock from its title bar unchecks
                // its toggle action, which unchecks the button, which hides a dock already hidden;
                // there it ends, as toggled is emitted only on a change.
                connect(toggle, &QAction::toggled, d, &QWidget::setVisible);
                connect(d->toggleViewAction(), &QAction::toggled, toggle, &QAction::setChecked);
                tools->addAction(toggle);
            }
    tools->addSeparator();
    tools->addAction(options);
}

// Searches all descendants, not just direct children. Null when no action has the name, so callers
// check.
QAction* MonitorWindow::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// LogView searches this widget's children, so log views must be parented to it to be found.
QWidget* MonitorWindow::GetViewerHost()
{
    return m_viewerArea;
}

// The cast is unchecked: the pointer must come from a TKConnectionNotifier*, or be null, which
// unbinds the window.
void MonitorWindow::ConnectionChanged(void* connection)
{
    auto* notifier = static_cast<TKConnectionNotifier*>(connection);
    Bind(notifier ? notifier->Provider() : nullptr);
}

// The monitor takes the provider first because hostText reads the host from it. Without a provider
// the title is reset and neither the views nor the polling are touched here.
void MonitorWindow::Bind(TKConnectionProviderItem* provider)
{
    m_monitor.Bind(provider);
    if (!provider) {
        setWindowTitle(tr("Monitor"));
        return;
    }
    SetStatusText(hostText());
    // The base version is named on purpose: a plain call would reach the override above with a
    // null connection and unbind what was just bound.
    ViewerWindow::ConnectionChanged();
    // Started last, so the views are bound before the first poll is asked for here.
    m_monitor.Start();
}

// For the user admin on the host web1 this is "admin@web1".
QString MonitorWindow::hostText() const
{
    return m_monitor.Host().Username + u'@' + m_monitor.Host().Address;
}

// Despite the name this sets the window title, not the status bar: "admin@web1" becomes
// "admin@web1 - Monitor", and an empty text plain "Monitor".
void MonitorWindow::SetStatusText(const QString& text)
{
    setWindowTitle(text.isEmpty() ? tr("Monitor") : tr("%1 - Monitor").arg(text));
}

void MonitorWindow::SetViewerTitle(const QString& text)
{
    m_viewerTitle->setText(text);
}

QString MonitorWindow::ViewerTitle() const
{
    return m_viewerTitle->text();
}

// The title is shown as a link, so it is escaped to keep characters such as < and & literal. The
// label's text is then markup, which is why the plain title is kept in a property for
// InformationTitle.
void MonitorWindow::ShowInformation(const QString& title, const QString& text)
{
    m_infoTitle->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(title.toHtmlEscaped()));
    m_infoTitle->setProperty("plainTitle", title);
    m_infoText->setText(text);
}

QString MonitorWindow::InformationTitle() const
{
    return m_infoTitle->property("plainTitle").toString();
}

QString MonitorWindow::InformationText() const
{
    return m_infoText->text();
}

// Looks at direct children only and compares the path exactly, including case.
SysLogView* MonitorWindow::LogView(const QString& path) const
{
    for (QObject* child : m_viewerArea->children())
        if (auto* form = qobject_cast<SysLogView*>(child))
            if (form->Path() == path)
                return form;
    return nullptr;
}

// Image 1 is offline, 3 is busy and any other value idle. The number shown last is kept as a
// property of the label, so a repeated state costs no new pixmap.
void MonitorWindow::setStateIcon(int image)
{
    if (m_status[0]->property("image").toInt() == image)
        return;
    // Made once: a theme icon is read from disk and decoded each time it is made.
    static const QPixmap offline = ThemedIcon("network-offline").pixmap(16, 16);
    // Static, so all monitor windows share the three pixmaps. They are made at the first change of
    // icon, when the application object already exists, which a QPixmap needs.
    static const QPixmap busy = ThemedIcon("network-transmit-receive").pixmap(16, 16);
    static const QPixmap idle = ThemedIcon("network-idle").pixmap(16, 16);
    m_status[0]->setPixmap(image == 1 ? offline : image == 3 ? busy : idle);
    m_status[0]->setProperty("image", image);
}

// Compares before it writes, so a poll that changes nothing repaints nothing. Without a provider
// the panels keep what they show.
void MonitorWindow::showStatus()
{
    if (!m_monitor.Provider())
        return;
    const bool encrypted = m_monitor.Encrypted();
    // isVisibleTo tells whether the lock would show once the window does; isVisible is false for
    // everything in a hidden window and would make the comparison wrong before show().
    if (m_lock->isVisibleTo(this) != encrypted)
        m_lock->setVisible(encrypted);
    if (m_lock->toolTip() != m_monitor.EncryptionText())
        m_lock->setToolTip(m_monitor.EncryptionText());
    const QString text = m_monitor.StatusText();
    // An empty status keeps the last text, whereas an empty problem below does clear its panel.
    if (!text.isEmpty() && m_status[1]->text() != text)
        m_status[1]->setText(text);
    setStateIcon(m_monitor.StatusImage());
    // A failed poll, or the wait for the next attempt, says why in the free panel.
    const QString problem = m_monitor.Problem();
    if (m_status[6]->text() != problem)
        m_status[6]->setText(problem);
    if (QAction* reconnect = Action(QStringLiteral("actHost_Reconnect")))
        reconnect->setEnabled(m_monitor.CanReconnect());
    // Catches a stale state that changed without its own signal having been handled yet.
    if (m_monitor.IsStale() != m_stale)
        showStale(m_monitor.IsStale());
}

// Greys the views and charts but leaves the category panel, menus and tool bar usable, so
// Reconnect can still be chosen. The title becomes, for example, "admin@web1 - Disconnected -
// Monitor".
void MonitorWindow::showStale(bool stale)
{
    m_stale = stale;
    // What the views show stays readable, greyed: it is the host as it was when the connection
    // went.
    m_viewerArea->setEnabled(!stale);
    m_performanceScroller->setEnabled(!stale);
    SetStatusText(stale ? tr("%1 - Disconnected").arg(hostText()) : hostText());
}

// Until the host's uptime is known both figures keep their dots, the watched time included.
void MonitorWindow::showFigures()
{
    if (!m_monitor.HasUptime())
        return;
    m_status[3]->setText(FormatUptime(m_monitor.Uptime()));
    m_status[5]->setText(FormatUptime(m_monitor.WatchedSeconds()));
}

// Lifts the stale state first, then rebinds. The front view and its title are noted beforehand
// because rebinding the views may change either.
void MonitorWindow::reconnected()
{
    showStale(false);
    // The connection's data was reset: every view binds to it again, and the one in front stays.
    QWidget* front = m_viewerArea->currentWidget();
    const QString title = ViewerTitle();
    ViewerWindow::ConnectionChanged();
    // The view may have left the stack during the rebinding; indexOf only compares pointers, so
    // the old one can be looked up even then.
    if (front && m_viewerArea->indexOf(front) >= 0) {
        m_viewerArea->setCurrentWidget(front);
        SetViewerTitle(title);
    }
}

void MonitorWindow::ExportImage(bool jpeg)
{
    // Taken before the dialog opens, so the picture shows the window as it was when the command
    // was given, not after polls that ran while a name was chosen.
    const QImage image = grab().toImage();
    const QString name =
        jpeg ? Dialogs().SaveFileName(this, tr("Export as JPEG File"), tr("JPEG File (*.jpeg)"),
                                      QStringLiteral("jpeg"))
             : Dialogs().SaveFileName(this, tr("Export as BMP File"), tr("BMP File (*.bmp)"),
                                      QStringLiteral("bmp"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    // The format is given explicitly, so it decides the file's contents whatever suffix was typed.
    QImageWriter writer(name, jpeg ? "jpeg" : "bmp");
    if (!writer.write(image))
        Dialogs().Error(this, tr("Export Failed\n\n%1").arg(writer.errorString()));
}

// Only Yes lets the window close; No, Cancel or any other answer keeps it open and the monitoring
// running.
void MonitorWindow::closeEvent(QCloseEvent* event)
{
    if (Dialogs().Question(this, tr("Are you sure you want to close the monitor?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

// Does not look for a window already watching the host; FindMonitorWindow does that. Binding comes
// before showing, so the title is right from the start. The window deletes itself on closing, so
// the caller must not.
MonitorWindow* OpenMonitorWindow(TKConnectionProviderItem* provider)
{
    auto* window = NewForm<MonitorWindow>();
    window->Bind(provider);
    window->show();
    return window;
}

// Skips forms of other classes and monitor windows not bound to a provider. The comparison uses
// the provider's host, not the window's own copy, which may have been changed.
MonitorWindow* FindMonitorWindow(const TKHostItem& host)
{
    OpenWindowList& forms = OpenWindowList::Instance();
    for (int i = 0; i < forms.Count(); ++i)
        if (auto* window = qobject_cast<MonitorWindow*>(forms.Items(i)))
            if (window->Provider() && SameHost(window->Provider()->Host(), host))
                return window;
    return nullptr;
}

} // namespace korva
