/*
 * Builds the monitor window of one host: a stack of views, docks for performance charts,
 * categories and information, and a status bar. Binding a provider goes first to the window's host
 * monitor and then, through the base class, to the forms. The category panel turns the host's
 * options into registries, fills its bars from them and opens the matching views in the stack.
 * Signals of the host monitor drive the status bar, the greying of stale views and the rebinding
 * after a reconnect. Docks and actions are found again by object name, so those names tie separate
 * parts of the window together.
 */
#include "views/KMonitorWindow.h"

#include "alerts/utAlertPolicy.h"
#include "config/utHostPolicy.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "sessions/HostMonitor.h"
#include "views/KCpuViews.h"
#include "views/KDialogs.h"
#include "views/KDiskViews.h"
#include "views/KMemoryViews.h"
#include "views/KNetworkViews.h"
#include "views/KOptionsDialog.h"
#include "views/KProcessViews.h"
#include "views/KSysLogViews.h"
#include "views/KSystemViews.h"
#include "views/utViewerForms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace korva {

namespace {

// DeleteRemoteLog refuses to remove this path, so it stays in the list once it is there.
const QString kMessages = QStringLiteral("/var/log/messages");

// A one-line label that ends in an ellipsis when its text does not fit.
// A padlock: the theme's, else drawn, as not every theme has one.
QPixmap lockPixmap()
{
    // Built on the first call and kept, since a QPixmap may only be made once the application
    // object exists.
    static const QPixmap pixmap = [] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("changes-prevent"));
        if (!themed.isNull())
            return themed.pixmap(16, 16);
        QPixmap drawn(16, 16);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
        // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half circle. The
        // rectangle's middle is at y = 1.5 + 9 / 2 = 6, so the arc ends at (4, 6) and (12, 6),
        // just where the two lines below take over.
        p.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
        p.drawLine(QPointF(4, 6), QPointF(4, 8));
        p.drawLine(QPointF(12, 6), QPointF(12, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0x9B, 0x1E));
        // Drawn last, so that from y = 7.5 the body covers the ends of the two lines, which reach
        // y = 8.
        p.drawRoundedRect(QRectF(2, 7.5, 12, 8), 1.5, 1.5);
        return drawn;
    }();
    return pixmap;
}

class TKElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A width of 0 lets the window shrink below the length of the title; without it a long title
    // would set the minimum width of the whole central area.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Replaces QLabel's own painting, so only plain, single-line text is drawn; rich text or a
    // pixmap set on this label would not appear as such.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The margin is taken off left and right only. The text is centred vertically, so the
        // height does not need it.
        const QRect r = contentsRect().adjusted(margin(), 0, -margin(), 0);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        // The ellipsis is worked out for the current width at each paint, so a resize needs no
        // extra handling and text() keeps the full title.
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

// Chooses the icon by class name, so renaming a form class means changing its string here too. A
// null class or an unknown name gives an empty icon, which leaves a button with its text alone.
QIcon ViewIcon(const TKFormClass* formClass)
{
    const QString name = formClass ? formClass->ClassName : QString();
    if (name == u"TKF_Monitor_System")
        return ThemedIcon("computer", QStyle::SP_ComputerIcon);
    if (name == u"TKF_Monitor_Cpus_Stat")
        return ThemedIcon("cpu", QStyle::SP_DriveCDIcon);
    // The prefix covers both TKF_Monitor_Process and TKF_Monitor_Process_List.
    if (name.startsWith(u"TKF_Monitor_Process"))
        return ThemedIcon("system-run", QStyle::SP_MediaPlay);
    if (name == u"TKF_Monitor_Network_Info")
        return ThemedIcon("network-wired", QStyle::SP_DriveNetIcon);
    if (name == u"TKF_Monitor_Memory")
        return ThemedIcon("media-flash", QStyle::SP_DriveFDIcon);
    if (name == u"TKF_Monitor_Disk_Info")
        return ThemedIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
    if (name == u"TKF_Monitor_DevicesInfo")
        return ThemedIcon("preferences-desktop-peripherals", QStyle::SP_DesktopIcon);
    if (name == u"TKF_Alert_List" || name == u"TKF_Alert_HistoryList")
        return ThemedIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
    if (name == u"TKF_Report_List")
        return ThemedIcon("x-office-document", QStyle::SP_FileDialogDetailedView);
    if (name == u"TKF_Monitor_SysLog")
        return ThemedIcon("text-x-generic", QStyle::SP_FileIcon);
    return {};
}

// --- the performance panel -----------------------------------------------------------------------

struct TKF_Monitor_Performance::Notifiers {
    TKCpuStatPDataNotifier Cpu;
    TKMemoryStatDataNotifier Memory;
    TKDiskPartitionDataNotifier Disk;
    TKNetDevStatDataNotifier Network;
};

// The order of the charts is fixed: InitializeForm hands index 0 to the CPU viewer, 1 to memory, 2
// to disk and 3 to network, and resizeEvent places them from left to right in the same order.
TKF_Monitor_Performance::TKF_Monitor_Performance(QWidget* parent)
    : TKViewerFormBase(parent), m_charts{new TKChartCpuStat(this), new TKChartMemory(this),
                                         new TKChartDiskPartitionStat(this),
                                         new TKChartNetDevStat(this)},
      m_notifiers(std::make_unique<Notifiers>())
{
    setWindowTitle(GetTitle());
}

// Defined here and not in the class, because the unique_ptr to Notifiers can only be destroyed
// where that struct is complete.
TKF_Monitor_Performance::~TKF_Monitor_Performance() = default;

// The order matters: the viewers must exist before the signals are connected, as the handlers use
// them unchecked, and the signals must be connected before BindConnection, which may already bring
// data.
void TKF_Monitor_Performance::InitializeForm()
{
    m_cpu = std::make_unique<TKCpuStatPerformanceViewerHistoryGraph>(m_charts[0]);
    m_memory = std::make_unique<TKMemoryPerformanceViewerHistoryChart>(m_charts[1]);
    m_disk = std::make_unique<TKPartitionPerformanceViewerUseChart>(m_charts[2]);
    m_network = std::make_unique<TKNetDevStatPerformanceViewerHistoryChart>(m_charts[3]);
    Notifiers& n = *m_notifiers;
    // The handler fetches the data from the notifier when the signal arrives. With this form as
    // context object, the connection ends when the form is destroyed.
    connect(&n.Cpu, &TKDataNotifierBase::dataChanged, this,
            [this] { m_cpu->SetData(m_notifiers->Cpu.Data()); });
    connect(&n.Memory, &TKDataNotifierBase::dataChanged, this,
            [this] { m_memory->SetData(m_notifiers->Memory.Data()); });
    connect(&n.Disk, &TKDataNotifierBase::dataChanged, this,
            [this] { m_disk->SetData(m_notifiers->Disk.Data()); });
    connect(&n.Network, &TKDataNotifierBase::dataChanged, this,
            [this] { m_network->SetData(m_notifiers->Network.Data()); });
    TKViewerFormBase::InitializeForm();
    BindConnection();
}

void TKF_Monitor_Performance::BindConnection()
{
    TKViewerFormBase::BindConnection();
    TKConnectionNotifier* connection = GetConnectionNotifier();
    m_notifiers->Cpu.BindConnection(connection);
    m_notifiers->Memory.BindConnection(connection);
    m_notifiers->Disk.BindConnection(connection);
    m_notifiers->Network.BindConnection(connection);
}

void TKF_Monitor_Performance::ApplyOptions()
{
    // The viewers are made in InitializeForm, so options applied before that find null pointers
    // and are skipped.
    if (m_cpu)
        m_cpu->ApplyChartOptions();
    if (m_memory)
        m_memory->ApplyChartOptions();
    if (m_disk)
        m_disk->ApplyChartOptions();
    if (m_network)
        m_network->ApplyChartOptions();
}

void TKF_Monitor_Performance::resizeEvent(QResizeEvent* event)
{
    TKViewerFormBase::resizeEvent(event);
    // Integer division: at the minimum width of 976 set by the window each chart gets 244 pixels,
    // while at 1002 each gets 250 and the last 2 pixels on the right stay empty.
    const int w = width() / 4;
    for (int i = 0; i < 4; ++i)
        m_charts[i]->setGeometry(i * w, 0, w, height());
}

// --- collapsible bars ----------------------------------------------------------------------------

TKCollapsibleBar::TKCollapsibleBar(const QString& title, QWidget* parent)
    : QWidget(parent), m_header(new QToolButton), m_body(new QWidget),
      m_bodyLayout(new QVBoxLayout(m_body))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(0);
    m_header->setText(title);
    m_header->setAccessibleName(title);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setAutoFillBackground(true);
    QPalette headerPalette = m_header->palette();
    headerPalette.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xFF));
    headerPalette.setColor(QPalette::ButtonText, QColor(0x21, 0x5D, 0xC6));
    m_header->setPalette(headerPalette);
    // The header and the body are created without a parent; adding them to this layout makes the
    // bar their parent and owner.
    layout->addWidget(m_header);
    m_body->setAutoFillBackground(true);
    QPalette bodyPalette = m_body->palette();
    bodyPalette.setColor(QPalette::Window, QColor(0xD6, 0xDF, 0xF7));
    m_body->setPalette(bodyPalette);
    m_bodyLayout->setContentsMargins(4, 4, 4, 4);
    m_bodyLayout->setSpacing(0);
    layout->addWidget(m_body);
    // Connected after the initial setChecked above, so building the bar does not run SetExpanded.
    // The state set by hand there, checked with a down arrow, must match an expanded body.
    connect(m_header, &QToolButton::toggled, this, &TKCollapsibleBar::SetExpanded);
}

// Adds a button that reports its class and caption through ItemClicked. The class pointer is kept
// as it is and must outlive the button; the caption is copied into the handler and also serves
// DeleteItem as the key.
QToolButton* TKCollapsibleBar::AddItem(const QString& caption, const QIcon& icon,
                                       const TKFormClass* formClass)
{
    auto* item = new QToolButton(m_body);
    item->setText(caption);
    item->setToolTip(caption);
    item->setAccessibleName(caption);
    item->setIcon(icon);
    item->setAutoRaise(true);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setCursor(Qt::PointingHandCursor);
    QPalette link = item->palette();
    link.setColor(QPalette::ButtonText, QColor(0x21, 0x5D, 0xC6));
    item->setPalette(link);
    m_bodyLayout->addWidget(item);
    m_items.append(item);
    connect(item, &QToolButton::clicked, this,
            [this, formClass, caption] { emit ItemClicked(formClass, caption); });
    return item;
}

// Deleting a widget also takes it out of its layout, so m_bodyLayout needs no clean-up. The list
// must be emptied as well, or it would keep dangling pointers.
void TKCollapsibleBar::Clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}

// Searches from the end and removes one button at most; if two share a caption, the one added last
// goes. An unknown caption changes nothing.
void TKCollapsibleBar::DeleteItem(const QString& caption)
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        if (m_items[i]->text() == caption) {
            delete m_items.takeAt(i);
            return;
        }
}

// The check state of the header is the only record of whether the bar is open.
bool TKCollapsibleBar::IsExpanded() const
{
    return m_header->isChecked();
}

// Serves both callers and the header's own toggled signal. Called from code, setChecked emits
// toggled, which enters here once more; the inner setChecked then finds no change and emits
// nothing, so the recursion stops at one level.
void TKCollapsibleBar::SetExpanded(bool expanded)
{
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

// --- the category panel --------------------------------------------------------------------------

TKF_Monitor_Category::TKF_Monitor_Category(QWidget* parent) : TKCategoryViewerFormBase(parent)
{
    setWindowTitle(GetTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea;
    // The content follows the width of the panel, so no horizontal scroll bar is needed; only the
    // height can exceed the view.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, QColor(0x7E, 0xA7, 0xE4));
    content->setPalette(background);
    auto* bars = new QVBoxLayout(content);
    bars->setContentsMargins(0, 0, 0, 6);
    bars->setSpacing(0);
    // The titles are matched to bars by position: their order must agree with indexes such as
    // bMonitor and bSysLog, and there must be kBars of them.
    const char* const titles[] = {"Monitor", "Alerts", "System Log", "Reports"};
    for (int bar = 0; bar < kBars; ++bar) {
        m_bars[bar] = new TKCollapsibleBar(QString::fromLatin1(titles[bar]));
        // Hidden until fillBars finds at least one entry in the registry of the same index.
        m_bars[bar]->setVisible(false);
        bars->addWidget(m_bars[bar]);
        connect(m_bars[bar], &TKCollapsibleBar::ItemClicked, this,
                &TKF_Monitor_Category::ItemClicked);
    }
    // Takes up the spare height, so that collapsed or short bars stay together at the top.
    bars->addStretch(1);
    scroller->setWidget(content);
    layout->addWidget(scroller);

    TKCollapsibleBar* logs = m_bars[bSysLog];
    // With this policy Qt builds the context menu from the actions added to the widget, so the two
    // addAction calls below are all the menu needs.
    logs->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* add = new QAction(QStringLiteral("Add SysLog"), logs);
    auto* remove = new QAction(QStringLiteral("Delete SysLog"), logs);
    connect(add, &QAction::triggered, this, &TKF_Monitor_Category::AddRemoteLog);
    connect(remove, &QAction::triggered, this, &TKF_Monitor_Category::DeleteRemoteLog);
    logs->addAction(add);
    logs->addAction(remove);
}

void TKF_Monitor_Category::InitializeForm()
{
    TKCategoryViewerFormBase::InitializeForm();
    // The Alerts and Reports bars list the alert and report windows once those are registered
    // here; until then they stay hidden.
}

// Null when the owning form is not a container window; the callers check for that before they use
// it.
TKF_Monitor_Container* TKF_Monitor_Category::container() const
{
    return qobject_cast<TKF_Monitor_Container*>(MonitorForm());
}

// Rebuilds the panel for the current session: first the registries from the host's options, then
// the bars from the registries, then the views. It can run again after a reconnect, so each step
// starts by clearing or reuses what is already open.
void TKF_Monitor_Category::BindConnection()
{
    TKCategoryViewerFormBase::BindConnection();
    TKF_Monitor_Container* window = container();
    TKConnectionProviderItem* session = GetSession();
    TKHostOption options;
    options.Categories = 0; // without a connection only the views every host has
    if (session)
        options = session->Host().Options;

    TKRegistryItemsBase& monitor = m_registries[bMonitor];
    // Without this a second binding would list each view twice. The order of the registrations
    // below is the order of the buttons in the bar.
    monitor.Clear();
    monitor.RegisterForm(FormClassOf<TKF_Monitor_System>(), QStringLiteral("System"));
    monitor.RegisterForm(FormClassOf<TKF_Monitor_DevicesInfo>(), QStringLiteral("Devices"));
    if (options.Has(hcCpu))
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Cpus_Stat>(), QStringLiteral("CPU"));
    if (options.Has(hcMemory))
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Memory>(), QStringLiteral("Memory"));
    if (options.Has(hcDisk))
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Disk_Info>(), QStringLiteral("Partitions"));
    if (options.Has(hcNetwork))
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Network_Info>(),
                             QStringLiteral("Network Interfaces"));
    // One category stands for two views, so both appear or vanish together.
    if (options.Has(hcProcess)) {
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Process>(),
                             QStringLiteral("Process Statistics"));
        monitor.RegisterForm(FormClassOf<TKF_Monitor_Process_List>(),
                             QStringLiteral("Process List"));
    }
    // Cleared even if the host has no log category, so paths of an earlier session do not remain.
    // The paths are read from the window's host, hence the check for a window.
    TKRegistryItemsBase& logs = m_registries[bSysLog];
    logs.Clear();
    if (options.Has(hcSyslog) && window) {
        QStringList paths;
        GetSysLogFiles(window->Host(), paths);
        for (const QString& path : paths)
            logs.RegisterForm(FormClassOf<TKF_Monitor_SysLog>(), path);
    }
    fillBars();

    // isVisibleTo tells whether the bar would be shown together with this panel. isVisible would
    // be false as long as the window itself is not on screen, and no log would be opened then.
    if (m_bars[bSysLog]->isVisibleTo(this))
        for (int i = 0; i < logs.Count(); ++i)
            openLogView(logs.Items(i)->Caption);
    if (!window)
        return;
    // Runs backwards so that System, registered first, is shown last and ends up in front. With
    // System, Devices and CPU registered, the order is CPU, Devices, System. Each form is bound
    // here explicitly, as it may have been open already with the old data.
    for (int i = monitor.Count() - 1; i >= 0; --i)
        if (TKViewerFormBase* form =
                ShowViewerForm(window->GetViewerHost(), monitor.Items(i)->Class))
            form->BindConnection();
    // The information panel must describe the view that is really in front after the loop,
    // whichever one that is.
    if (TKViewerFormBase* front =
            qobject_cast<TKViewerFormBase*>(window->ViewerArea()->currentWidget()))
        window->ShowInformation(front->GetTitle(), front->GetDescription());
}

void TKF_Monitor_Category::fillBars()
{
    for (int bar = 0; bar < kBars; ++bar) {
        TKCollapsibleBar* widget = m_bars[bar];
        const TKRegistryItemsBase& registry = m_registries[bar];
        // A bar without entries disappears completely instead of showing an empty body.
        widget->setVisible(registry.Count() > 0);
        // Painting is held back while the buttons are replaced, so the half-filled bar is not
        // drawn; it must be switched on again below.
        widget->setUpdatesEnabled(false);
        widget->Clear();
        for (int i = 0; i < registry.Count(); ++i) {
            const TKRegistryItem* entry = registry.Items(i);
            widget->AddItem(entry->Caption, ViewIcon(entry->Class), entry->Class);
        }
        widget->setUpdatesEnabled(true);
    }
}

// Opens a log at most once per path: a view that already shows it is left alone, which also lets
// BindConnection call this again after a reconnect.
void TKF_Monitor_Category::openLogView(const QString& path)
{
    TKF_Monitor_Container* window = container();
    if (!window || window->LogView(path))
        return;
    // The cast relies on the class passed in the same call: the form asked for is a
    // TKF_Monitor_SysLog.
    auto* form = static_cast<TKF_Monitor_SysLog*>(
        CreateViewerForm(FormClassOf<TKF_Monitor_SysLog>(), window->GetViewerHost()));
    if (!form)
        return;
    form->SetupLog(path);
    window->ShowInformation(form->GetTitle(), form->GetDescription());
}

void TKF_Monitor_Category::ItemClicked(const TKFormClass* formClass, const QString& caption)
{
    TKF_Monitor_Container* window = container();
    if (!window)
        return;
    TKViewerFormBase* form = nullptr;
    // All log entries share one form class, so the class cannot tell them apart. The caption is
    // the path of the log and selects its open view; for other entries the class is enough.
    if (formClass == FormClassOf<TKF_Monitor_SysLog>()) {
        form = window->LogView(caption);
        BringViewerForm(form);
    } else {
        form = ShowViewerForm(window->GetViewerHost(), formClass);
    }
    if (form)
        window->ShowInformation(form->GetTitle(), form->GetDescription());
}

// Reached from the context menu of the log bar and from the New Syslog action. The path must be
// accepted by AddSysLogFile before the registry, the bar and the view follow, so a refused path
// leaves the panel unchanged.
void TKF_Monitor_Category::AddRemoteLog()
{
    TKF_Monitor_Container* window = container();
    if (!window)
        return;
    const std::optional<QString> answer =
        Dialogs().InputText(window, QStringLiteral("Input SysLog"),
                            QStringLiteral("Log path:(ex, /var/log/messages)"), QString());
    // A cancelled dialog gives no value and is turned into an empty path, so cancelling and
    // entering only blanks end the same way.
    const QString path = answer.value_or(QString()).trimmed();
    if (path.isEmpty() || !AddSysLogFile(window->Host(), path))
        return;
    const TKFormClass* logClass = FormClassOf<TKF_Monitor_SysLog>();
    // The registry and the bar are changed together and only for a new path, so the bar never gets
    // a second button for an entry already registered.
    if (m_registries[bSysLog].IndexOfForm(logClass, path) < 0) {
        m_registries[bSysLog].RegisterForm(logClass, path);
        m_bars[bSysLog]->AddItem(path, ViewIcon(logClass), logClass);
    }
    openLogView(path);
}

// Takes a log out of every place that knows it: the registry, the bar, the open view, the stored
// list of the host and the host monitor. A place left out would bring the path back or keep
// working on it.
void TKF_Monitor_Category::DeleteRemoteLog()
{
    TKF_Monitor_Container* window = container();
    if (!window)
        return;
    QStringList paths;
    if (GetSysLogFiles(window->Host(), paths) < 1)
        return;
    const QString path = TKF_SysLog_List::Choose(window, paths);
    // An empty path means nothing was chosen. The standard messages log is kept even if it was.
    if (path.isEmpty() || path == kMessages)
        return;
    const TKFormClass* logClass = FormClassOf<TKF_Monitor_SysLog>();
    if (const int at = m_registries[bSysLog].IndexOfForm(logClass, path); at >= 0)
        m_registries[bSysLog].Delete(at);
    m_bars[bSysLog]->DeleteItem(path);
    // Deleting the widget also removes it from the stack. LogView returns null if the log is not
    // open, and deleting null does nothing.
    delete window->LogView(path);
    RemoveSysLogFile(window->Host(), path);
    window->Monitor().ForgetLog(path);
}

// --- the window ----------------------------------------------------------------------------------

TKF_Monitor_Container::TKF_Monitor_Container(QWidget* parent)
    : TKMonitorFormBase(parent), m_viewerArea(new QStackedWidget),
      m_viewerTitle(new TKElidedLabel(QStringLiteral("Viewers"))), m_infoTitle(new QLabel),
      m_infoText(new QLabel), m_performanceScroller(new QScrollArea), m_categoryHost(new QWidget)
{
    // Closing destroys the window, so a pointer to it must not be used after an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Monitor"));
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
    // Text height plus 10 pixels above and below: a font 18 pixels high gives a bar of 38. The
    // larger font must be set before this is measured.
    m_viewerTitle->setFixedHeight(m_viewerTitle->fontMetrics().height() + 20);
    m_viewerTitle->setAutoFillBackground(true);
    m_viewerTitle->setAccessibleName(QStringLiteral("Viewer title"));
    centralLayout->addWidget(m_viewerTitle);
    centralLayout->addWidget(m_viewerArea, 1);
    setCentralWidget(central);

    auto* performanceDock = new QDockWidget(QStringLiteral("Performance"), this);
    performanceDock->setObjectName(QStringLiteral("dpnPerformance"));
    performanceDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_performanceScroller->setFrameShape(QFrame::NoFrame);
    m_performanceScroller->setWidgetResizable(true);
    m_performanceScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed and the vertical scroll bar is off, so the charts fill this strip; a
    // narrow window scrolls them sideways only.
    m_performanceScroller->setFixedHeight(126);
    performanceDock->setWidget(m_performanceScroller);
    addDockWidget(Qt::TopDockWidgetArea, performanceDock);

    auto* categoryDock = new QDockWidget(QStringLiteral("Category"), this);
    // buildActions finds the docks by these object names, so a changed name must be changed there
    // as well.
    categoryDock->setObjectName(QStringLiteral("dpnCategory"));
    auto* categoryLayout = new QVBoxLayout(m_categoryHost);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    m_categoryHost->setMinimumWidth(146);
    categoryDock->setWidget(m_categoryHost);
    addDockWidget(Qt::LeftDockWidgetArea, categoryDock);

    auto* informationDock = new QDockWidget(QStringLiteral("Information"), this);
    informationDock->setObjectName(QStringLiteral("dpnInformation"));
    auto* information = new QWidget;
    auto* informationLayout = new QVBoxLayout(information);
    m_infoTitle->setTextFormat(Qt::RichText);
    m_infoTitle->setWordWrap(true);
    m_infoTitle->setAccessibleName(QStringLiteral("Information"));
    m_infoText->setWordWrap(true);
    m_infoText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPalette grey = m_infoText->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_infoText->setPalette(grey);
    informationLayout->addWidget(m_infoTitle);
    informationLayout->addWidget(m_infoText, 1);
    informationDock->setWidget(information);
    addDockWidget(Qt::LeftDockWidgetArea, informationDock);
    splitDockWidget(categoryDock, informationDock, Qt::Vertical);
    resizeDocks({categoryDock}, {180}, Qt::Horizontal);
    resizeDocks({categoryDock, informationDock}, {520, 120}, Qt::Vertical);
    // Gives the panel a heading until a view puts its own title and description there.
    ShowInformation(QStringLiteral("Information"), QString());

    // Panels by index: 0 state icon, 1 status text, 2 and 3 uptime with its caption, 4 and 5 time
    // watched with its caption, 6 problem text. A width of 0 means not fixed. A caption 55 pixels
    // wide needs 55 + 12 = 67, which wins over a listed 60.
    const int widths[] = {32, 100, 60, 150, 60, 150, 0};
    const char* const texts[] = {"", "Monitoring...", "Uptime", "...", "Monitoring", "...", ""};
    for (int i = 0; i < 7; ++i) {
        m_status[i] = new QLabel(QString::fromLatin1(texts[i]));
        // At least as wide as its caption in the desktop's font.
        if (widths[i] > 0)
            m_status[i]->setFixedWidth(std::max(
                widths[i], m_status[i]->fontMetrics().horizontalAdvance(m_status[i]->text()) + 12));
        if (i == 2 || i == 4) {
            m_status[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_status[i]->setPalette(grey);
        }
        // Only the last panel has a stretch factor, so it takes the rest of the bar and leaves
        // room for long problem texts.
        statusBar()->addWidget(m_status[i], i == 6 ? 1 : 0);
    }
    m_lock = new QLabel;
    m_lock->setPixmap(lockPixmap());
    m_lock->setAccessibleName(QStringLiteral("Encrypted"));
    // Stays hidden until showStatus learns from the host monitor that the connection is encrypted.
    m_lock->hide();
    statusBar()->addPermanentWidget(m_lock);
    QPalette navy = m_status[1]->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_status[1]->setPalette(navy);
    // The property that setStateIcon compares with is not set yet and reads as 0, so this first
    // call does set the icon.
    setStateIcon(2);

    // Must come after the docks are made, because the menu and the tool bar collect them as
    // children of this window.
    buildActions();
}

TKF_Monitor_Container::~TKF_Monitor_Container() = default;

void TKF_Monitor_Container::InitializeForm()
{
    TKMonitorFormBase::InitializeForm();
    // The signals are connected before the two panels are created, so no status change is missed
    // while they are being set up.
    connect(&m_monitor, &HostMonitor::statusChanged, this, &TKF_Monitor_Container::showStatus);
    connect(&m_monitor, &HostMonitor::polled, this, &TKF_Monitor_Container::showFigures);
    connect(&m_monitor, &HostMonitor::disconnected, this, [this] { showStale(true); });
    connect(&m_monitor, &HostMonitor::connected, this, &TKF_Monitor_Container::reconnected);

    auto* performance = new QWidget;
    // Below this width the scroll area scrolls instead of squeezing the four charts, which get 976
    // / 4 = 244 pixels each at the least.
    performance->setMinimumWidth(976);
    auto* performanceLayout = new QVBoxLayout(performance);
    performanceLayout->setContentsMargins(0, 0, 0, 0);
    m_performanceScroller->setWidget(performance);
    m_performance = NewForm<TKF_Monitor_Performance>(performance);
    performanceLayout->addWidget(m_performance);
    m_category = NewForm<TKF_Monitor_Category>(m_categoryHost);
    m_categoryHost->layout()->addWidget(m_category);
}

void TKF_Monitor_Container::buildActions()
{
    // The object name is what Action() searches for, so it acts as an identifier and must be
    // unique in the window. The window is the parent and deletes the action.
    auto action = [this](const char* name, const char* caption, const char* hint,
                         const QIcon& icon = {}) {
        auto* a = new QAction(icon, QString::fromLatin1(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(QString::fromLatin1(hint));
        a->setToolTip(QString::fromLatin1(hint));
        return a;
    };
    QAction* newAlert = action("actHost_CreateAlert", "New Alert", "Create a new alert",
                               ThemedIcon("dialog-warning", QStyle::SP_MessageBoxWarning));
    QAction* newReport = action("actHost_CreateReport", "New Report", "Create a new report",
                                ThemedIcon("x-office-document", QStyle::SP_FileDialogDetailedView));
    // The alert and report wizards are other windows of the console; their actions wake up
    // when those windows are part of the build.
    newAlert->setEnabled(false);
    newReport->setEnabled(false);
    QAction* newLog = action("actHost_CreateLog", "New Syslog", "Create a new log",
                             ThemedIcon("text-x-generic", QStyle::SP_FileIcon));
    connect(newLog, &QAction::triggered, this, [this] {
        // The action is built in the constructor, while the category panel is made later in
        // InitializeForm, so the pointer can still be null.
        if (m_category)
            m_category->AddRemoteLog();
    });
    QAction* bmp = action("actFile_ExportAs_Image_BMP", "As BMP", "Export as BMP image");
    connect(bmp, &QAction::triggered, this, [this] { ExportImage(false); });
    QAction* jpeg = action("actFile_ExportAs_Image_JPEG", "As JPEG", "Export as JPEG image");
    connect(jpeg, &QAction::triggered, this, [this] { ExportImage(true); });
    QAction* setup = action("actFile_PrinterSetup", "Printer Setup", "Printer Setup");
    connect(setup, &QAction::triggered, this,
            [this] { Dialogs().PrinterSetup(this, CurrentPrinter()); });
    QAction* print = action("actFile_Print", "Print", "Print monitor window",
                            ThemedIcon("document-print", QStyle::SP_DialogSaveButton));
    connect(print, &QAction::triggered, this, [this] { PrintForm(CurrentPrinter()); });
    QAction* reconnect = action("actHost_Reconnect", "Reconnect", "Connect to the agent again now",
                                ThemedIcon("view-refresh", QStyle::SP_BrowserReload));
    reconnect->setShortcut(QKeySequence::Refresh);
    // Stays off until showStatus finds that the host monitor can reconnect.
    reconnect->setEnabled(false);
    connect(reconnect, &QAction::triggered, &m_monitor, &HostMonitor::Reconnect);
    QAction* closeAction = action("actFile_CloseMonitor", "Close", "Stop monitoring and close");
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    QAction* options = action("actView_Options", "Options", "Show options",
                              ThemedIcon("preferences-system", QStyle::SP_FileDialogInfoView));
    connect(options, &QAction::triggered, this, [this] { TKF_Options::Run(this); });

    QMenu* host = menuBar()->addMenu(QStringLiteral("&Host"));
    host->addAction(newAlert);
    host->addAction(newReport);
    host->addSeparator();
    QMenu* exportMenu = host->addMenu(QStringLiteral("Export As"));
    exportMenu->addAction(bmp);
    exportMenu->addAction(jpeg);
    host->addSeparator();
    host->addAction(setup);
    host->addAction(print);
    host->addSeparator();
    host->addAction(reconnect);
    host->addSeparator();
    host->addAction(closeAction);

    // Collected once for the View menu and the tool bar; docks added later would not appear in
    // either.
    const QList<QDockWidget*> docks = findChildren<QDockWidget*>();
    auto dockToggle = [&](const char* dock, const char* caption) {
        for (QDockWidget* d : docks)
            if (d->objectName() == QLatin1String(dock)) {
                // This action belongs to the dock and follows its visibility by itself, so it
                // needs no connections, only the menu's caption.
                QAction* a = d->toggleViewAction();
                a->setText(QString::fromLatin1(caption));
                return a;
            }
        return static_cast<QAction*>(nullptr);
    };
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(dockToggle("dpnPerformance", "Performance Panel"));
    view->addAction(dockToggle("dpnCategory", "Category Panel"));
    view->addAction(dockToggle("dpnInformation", "Information Panel"));
    view->addSeparator();
    auto* tools = new QToolBar(QStringLiteral("Tool Bar"), this);
    tools->setObjectName(QStringLiteral("bxtToolbar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tools);
    QAction* toolBar = tools->toggleViewAction();
    toolBar->setText(QStringLiteral("Tool Bar"));
    view->addAction(toolBar);
    QAction* statusToggle = new QAction(QStringLiteral("Status Bar"), this);
    statusToggle->setCheckable(true);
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
    // The outer list sets the order of the buttons, so it does not depend on the order in which
    // the children are found.
    for (const char* dock : {"dpnPerformance", "dpnCategory", "dpnInformation"})
        for (QDockWidget* d : docks)
            if (d->objectName() == QLatin1String(dock)) {
                // A separate action lets the button carry the short dock title, while the dock's
                // own action has the menu caption, such as "Performance" beside "Performance
                // Panel".
                auto* toggle = new QAction(d->windowTitle(), tools);
                toggle->setCheckable(true);
                toggle->setChecked(true);
                connect(toggle, &QAction::toggled, d, &QWidget::setVisible);
                // Keeps the button right when the dock is closed from its title bar or the menu.
                // The two connections form a ring, but toggled is emitted only on a real change,
                // so it comes to rest.
                connect(d->toggleViewAction(), &QAction::toggled, toggle, &QAction::setChecked);
                tools->addAction(toggle);
            }
    tools->addSeparator();
    tools->addAction(options);
}

QAction* TKF_Monitor_Container::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// The stack serves both as parent of the views and as the place where they are shown; LogView
// depends on this when it looks through its children.
QWidget* TKF_Monitor_Container::GetViewerHost()
{
    return m_viewerArea;
}

void TKF_Monitor_Container::ConnectionChanged(void* connection)
{
    // The cast is unchecked: the caller must pass a TKConnectionNotifier or null, and null unbinds
    // the window.
    auto* notifier = static_cast<TKConnectionNotifier*>(connection);
    Bind(notifier ? notifier->Provider() : nullptr);
}

// The host monitor is bound first, because the title text is read from its host. With no provider
// only the title is reset and the method ends, so the views are not told to bind again.
void TKF_Monitor_Container::Bind(TKConnectionProviderItem* provider)
{
    m_monitor.Bind(provider);
    if (!provider) {
        setWindowTitle(QStringLiteral("Monitor"));
        return;
    }
    SetStatusText(hostText());
    TKMonitorFormBase::ConnectionChanged();
}

// Gives, for example, "root@web1" for the user root on a host with the address web1.
QString TKF_Monitor_Container::hostText() const
{
    return m_monitor.Host().Username + u'@' + m_monitor.Host().Address;
}

// The text "root@web1" makes the title "root@web1 - Monitor"; an empty text leaves "Monitor"
// alone.
void TKF_Monitor_Container::SetStatusText(const QString& text)
{
    setWindowTitle(text.isEmpty() ? QStringLiteral("Monitor")
                                  : text + QStringLiteral(" - ") + QStringLiteral("Monitor"));
}

void TKF_Monitor_Container::SetViewerTitle(const QString& text)
{
    m_viewerTitle->setText(text);
}

QString TKF_Monitor_Container::ViewerTitle() const
{
    return m_viewerTitle->text();
}

void TKF_Monitor_Container::ShowInformation(const QString& title, const QString& text)
{
    // The label shows rich text, so the title is escaped; otherwise a "<" or "&" in a log path
    // would be read as markup.
    m_infoTitle->setText(
        QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">%1</a>").arg(title.toHtmlEscaped()));
    // The label's text() now returns the markup, so the bare title is kept beside it for
    // InformationTitle.
    m_infoTitle->setProperty("plainTitle", title);
    m_infoText->setText(text);
}

QString TKF_Monitor_Container::InformationTitle() const
{
    return m_infoTitle->property("plainTitle").toString();
}

QString TKF_Monitor_Container::InformationText() const
{
    return m_infoText->text();
}

// Looks only at direct children of the stack, and the cast passes over its layout and other views.
// The path must match exactly, including case.
TKF_Monitor_SysLog* TKF_Monitor_Container::LogView(const QString& path) const
{
    for (QObject* child : m_viewerArea->children())
        if (auto* form = qobject_cast<TKF_Monitor_SysLog*>(child))
            if (form->Path() == path)
                return form;
    return nullptr;
}

void TKF_Monitor_Container::setStateIcon(int image)
{
    // The number of the image last shown is kept as a property of the label, so repeated status
    // changes do not set the same pixmap again.
    if (m_status[0]->property("image").toInt() == image)
        return;
    // Made once: a theme icon is read from disk and decoded each time it is made.
    static const QPixmap offline =
        ThemedIcon("network-offline", QStyle::SP_MessageBoxCritical).pixmap(16, 16);
    static const QPixmap busy =
        ThemedIcon("network-transmit-receive", QStyle::SP_BrowserReload).pixmap(16, 16);
    static const QPixmap idle =
        ThemedIcon("network-idle", QStyle::SP_DialogApplyButton).pixmap(16, 16);
    // 1 is offline and 3 is busy; any other number, such as the 2 set in the constructor, shows
    // the idle icon.
    m_status[0]->setPixmap(image == 1 ? offline : image == 3 ? busy : idle);
    m_status[0]->setProperty("image", image);
}

// Brings the whole status bar in line with the host monitor. The labels, the lock and its tool tip
// are compared first and set only on a difference, which spares needless layout and repainting
// when signals come often.
void TKF_Monitor_Container::showStatus()
{
    if (!m_monitor.Provider())
        return;
    const bool encrypted = m_monitor.Encrypted();
    // isVisibleTo ignores whether the window is on screen. With isVisible, a hidden window would
    // seem to have no lock, and the comparison would be wrong.
    if (m_lock->isVisibleTo(this) != encrypted)
        m_lock->setVisible(encrypted);
    if (m_lock->toolTip() != m_monitor.EncryptionText())
        m_lock->setToolTip(m_monitor.EncryptionText());
    const QString text = m_monitor.StatusText();
    // An empty status keeps the text shown before, unlike the problem panel below, which is
    // cleared when the problem is gone.
    if (!text.isEmpty() && m_status[1]->text() != text)
        m_status[1]->setText(text);
    setStateIcon(m_monitor.StatusImage());
    // A failed poll, or the wait for the next attempt, says why in the free panel.
    const QString problem = m_monitor.Problem();
    if (m_status[6]->text() != problem)
        m_status[6]->setText(problem);
    if (QAction* reconnect = Action(QStringLiteral("actHost_Reconnect")))
        reconnect->setEnabled(m_monitor.CanReconnect());
    // Catches a change of staleness that arrives with a status change and not through the
    // connected or disconnected signals. m_stale holds the state last shown, so the views are
    // switched only when it differs.
    if (m_monitor.IsStale() != m_stale)
        showStale(m_monitor.IsStale());
}

void TKF_Monitor_Container::showStale(bool stale)
{
    m_stale = stale;
    // What the views show stays readable, greyed: it is the host as it was when the connection
    // went.
    m_viewerArea->setEnabled(!stale);
    // Disabling the scroll area disables the charts in it too. The category panel is not touched,
    // so it stays usable while the host is disconnected.
    m_performanceScroller->setEnabled(!stale);
    SetStatusText(stale ? hostText() + QStringLiteral(" - ") + tr("Disconnected") : hostText());
}

void TKF_Monitor_Container::showFigures()
{
    // Before the first uptime is known, the placeholders "..." stay in both panels.
    if (!m_monitor.HasUptime())
        return;
    m_status[3]->setText(FormatUptime(m_monitor.Uptime()));
    m_status[5]->setText(FormatUptime(m_monitor.WatchedSeconds()));
}

// Lifts the greying first and then binds all views again. That brings System to the front, so the
// view and title the user had are noted before and restored after.
void TKF_Monitor_Container::reconnected()
{
    showStale(false);
    // The connection's data was reset: every view binds to it again, and the one in front stays.
    QWidget* front = m_viewerArea->currentWidget();
    const QString title = ViewerTitle();
    TKMonitorFormBase::ConnectionChanged();
    // Binding again may have removed the view. indexOf only compares the pointer, so a view that
    // is gone is detected without being touched.
    if (front && m_viewerArea->indexOf(front) >= 0) {
        m_viewerArea->setCurrentWidget(front);
        SetViewerTitle(title);
    }
}

void TKF_Monitor_Container::ExportImage(bool jpeg)
{
    // The picture is taken before the file dialog opens, so it shows the window as it was when the
    // export was asked for.
    const QImage image = grab().toImage();
    const QString name =
        jpeg ? Dialogs().SaveFileName(this, QStringLiteral("Export as JPEG File"),
                                      QStringLiteral("JPEG File (*.jpeg)"), QStringLiteral("jpeg"))
             : Dialogs().SaveFileName(this, QStringLiteral("Export as BMP File"),
                                      QStringLiteral("BMP File (*.bmp)"), QStringLiteral("bmp"));
    // An empty name means the dialog was cancelled, so nothing is written and no message appears.
    if (name.isEmpty())
        return;
    // The format is given explicitly, so the file type follows the chosen action even if the user
    // typed another extension.
    QImageWriter writer(name, jpeg ? "jpeg" : "bmp");
    if (!writer.write(image))
        Dialogs().Error(this, QStringLiteral("Export Failed\n\n") + writer.errorString());
}

// Only Yes lets the window close; No, Cancel and dismissing the question keep it open. After
// acceptance the delete-on-close attribute destroys the window.
void TKF_Monitor_Container::closeEvent(QCloseEvent* event)
{
    if (Dialogs().Question(this, QStringLiteral("Are you sure to close monitor?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

// --- opening -------------------------------------------------------------------------------------

TKF_Monitor_Container* OpenMonitorWindow(TKConnectionProviderItem* provider)
{
    // The window is bound before it is shown, so its title and views are set up when it first
    // appears. It deletes itself on closing, so the returned pointer is valid only until then.
    auto* window = NewForm<TKF_Monitor_Container>();
    window->Bind(provider);
    window->show();
    return window;
}

// Goes through the open forms and returns the first container whose provider belongs to the same
// host. Other forms, and windows without a provider, are passed over; null means the host has no
// window yet.
TKF_Monitor_Container* FindMonitorWindow(const TKHostItem& host)
{
    TKMultipleFormList& forms = TKMultipleFormList::Instance();
    for (int i = 0; i < forms.Count(); ++i)
        if (auto* window = qobject_cast<TKF_Monitor_Container*>(forms.Items(i)))
            if (window->Provider() && SameHost(window->Provider()->Host(), host))
                return window;
    return nullptr;
}

} // namespace korva
