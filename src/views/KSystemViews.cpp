/*
 * Shows a host's load averages as a chart, its system text and modules, and its hardware devices
 * as pages of text lines. Data comes from the form's session when BindConnection runs. The load
 * form then reloads its records on each notifier signal and passes them to its chart viewer, while
 * the device form reads the session once per bind and redraws from its own members. InitializeForm
 * has to come before binding and sampling, because it creates the viewer and the embedded load
 * form that those steps use.
 */
#include "views/KSystemViews.h"

#include "platform/utFormats.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

namespace {

// Series keys in the order 1, 5, 15 minutes. The titles, colours and plotted values below use the
// same index, so index 1 must stay the 5 minute series in all of them.
const QString kLoadNames[] = {QStringLiteral("LOADAVG_HISTORY_1MIN"),
                              QStringLiteral("LOADAVG_HISTORY_5MIN"),
                              QStringLiteral("LOADAVG_HISTORY_15MIN")};

// Passes the length explicitly, so the bytes need no terminating zero. Bytes that are not valid
// UTF-8 become replacement characters.
QString text(const TKText& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

} // namespace

// --- load history --------------------------------------------------------------------------------

TKLoadAvgViewerCBBase::TKLoadAvgViewerCBBase(TKChartBase* chart) : TKChartViewer(chart)
{
    // The load is drawn as a percentage; five units of margin at each end keep a line at 0 or 100
    // off the edge of the plot.
    m_chart->SetYRange(-5, 105);
}

TKLoadAvgViewerHistoryChart::TKLoadAvgViewerHistoryChart(TKChartBase* chart)
    : TKLoadAvgViewerCBBase(chart)
{
    static const char* const titles[] = {"1min", "5min", "15min"};
    for (int i = 0; i < 3; ++i) {
        m_chart->AddSeries(kLoadNames[i], skLine);
        m_chart->SetSeriesTitle(kLoadNames[i], QString::fromLatin1(titles[i]));
    }
    // Comes after the loop so that the series exist when their colours are set by name. Called
    // from a constructor, it runs this class's version even if a derived class overrides it.
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    m_chart->SetYIncrement(1);
}

// Runs once from the constructor and again whenever the form's ApplyOptions is called, so it must
// stay repeatable: it sets titles and colours but adds no series.
void TKLoadAvgViewerHistoryChart::ApplyChartOptions()
{
    TKLoadAvgViewerCBBase::ApplyChartOptions();
    m_chart->SetTitle(QStringLiteral("System Load%: 1min, 5min, 15min"));
    for (int i = 0; i < 3; ++i)
        m_chart->SetSeriesColor(kLoadNames[i], ValueColor(m_option, i));
}

void TKLoadAvgViewerHistoryChart::Refresh()
{
    // Taken once per refresh, so all points added below share one time label. One record gives
    // three points, one for each series.
    const QString label = FormatSampleTime(TakeSample());
    for (const TKLoadAvg& r : m_data) {
        const double values[] = {r.Load1, r.Load5, r.Load15};
        for (int i = 0; i < 3; ++i)
            m_chart->AddLabeledPoint(kLoadNames[i], label, ValueColor(m_option, i), values[i]);
    }
    // Scrolls once, after all the points of this refresh are in.
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

// --- modules -------------------------------------------------------------------------------------

TKModuleListModel::TKModuleListModel()
    : TKListModel({{QStringLiteral("Name"), 120},
                   {QStringLiteral("Size"), 70, true, true},
                   {QStringLiteral("UsedBy"), 70, true, true},
                   {QStringLiteral("Description"), 200}})
{
    HeaderClickRule = TKHeaderClickRule::KeepDirectionOnNewColumn;
}

// The module name identifies a row, so names must be unique within the list.
QString TKModuleListModel::Key(const TKModuleItem& row) const
{
    return text(row.Name);
}

QString TKModuleListModel::Text(int stored, int column) const
{
    const TKModuleItem& m = m_rows[stored];
    switch (column) {
    case 0:
        return text(m.Name);
    case 1:
        return QString::number(m.Size);
    case 2:
        return QString::number(m.UsedBy);
    case 3:
        return text(m.Description);
    default:
        return {};
    }
}

// a and b are stored row numbers, as in Text, not positions in the sorted view.
int TKModuleListModel::Compare(int a, int b, int column) const
{
    const TKModuleItem& x = m_rows[a];
    const TKModuleItem& y = m_rows[b];
    switch (column) {
    // Compares the numbers, not the displayed text: as text, 9000 would sort after 16384.
    case 1:
        return CompareValues(x.Size, y.Size);
    case 2:
        return CompareValues(x.UsedBy, y.UsedBy);
    case 3:
        return QString::localeAwareCompare(text(x.Description), text(y.Description));
    // Column 0 lands here, so the name is also the order for a column without a case of its own.
    default:
        return QString::localeAwareCompare(text(x.Name), text(y.Name));
    }
}

// The list gets the address of a model that belongs to this viewer, so the viewer has to live as
// long as the list uses it.
void TKModuleViewerList::Bind(TKListView* list)
{
    list->SetListModel(&m_model);
}

void TKModuleViewerList::Refresh()
{
    m_model.SetRows(m_data);
}

// --- "System Load" -------------------------------------------------------------------------------

TKF_Monitor_SystemLoad::TKF_Monitor_SystemLoad(QWidget* parent)
    : TKViewerFormBase(parent), m_chart(new TKChartLoadAvg(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
}

TKF_Monitor_SystemLoad::~TKF_Monitor_SystemLoad() = default;

void TKF_Monitor_SystemLoad::InitializeForm()
{
    // Must exist before the signal is connected, since dataChanged uses m_viewer without checking
    // it.
    m_viewer = std::make_unique<TKLoadAvgViewerHistoryChart>(m_chart);
    TKViewerFormBase::InitializeForm();
    ShowTitle();
    connect(&m_notifier, &TKResourceDataNotifier::dataChanged, this,
            &TKF_Monitor_SystemLoad::dataChanged);
}

// Rebuilds m_records from the data center instead of adding to it. Without the Clear, a second
// signal would hand the first signal's records to the chart again.
void TKF_Monitor_SystemLoad::dataChanged()
{
    m_records.Clear();
    if (TKResourceDataCenter* center = m_notifier.DataCenter())
        m_records.Append(center->LoadAvg.Data());
    // Also reached without a data center; the viewer then gets an empty record list, not the
    // previous one.
    m_viewer->SetData(&m_records);
}

// A null center detaches the notifier from the earlier one and leaves its kinds as they were.
void TKF_Monitor_SystemLoad::BindData(TKResourceDataCenter* center)
{
    m_notifier.SetDataCenter(center);
    if (center)
        m_notifier.SetKinds(1u << 0);
}

void TKF_Monitor_SystemLoad::BindConnection()
{
    TKViewerFormBase::BindConnection();
    TKConnectionProviderItem* session = GetSession();
    // The data center is part of the session. With no session, null is passed on so that the
    // notifier does not keep the old session's data.
    BindData(session ? &session->Data() : nullptr);
}

void TKF_Monitor_SystemLoad::ApplyOptions()
{
    // Options can be applied before InitializeForm has created the viewer. Nothing is lost then,
    // because the viewer's constructor applies them itself.
    if (m_viewer)
        m_viewer->ApplyChartOptions();
}

// Empties the display but leaves the notifier bound, so the next signal fills the chart again.
void TKF_Monitor_SystemLoad::ClearView()
{
    m_chart->ResetChart();
    m_records.Clear();
}

QString TKF_Monitor_SystemLoad::GetDescription()
{
    return QStringLiteral("You can monitor system loads.");
}

QString TKF_Monitor_SystemLoad::GetTitle()
{
    return QStringLiteral("System Load");
}

// Call only after InitializeForm, which creates m_viewer.
void TKF_Monitor_SystemLoad::SetSample(const TKPmd* sample)
{
    m_viewer->SetSample(sample);
}

// --- "System Information" ------------------------------------------------------------------------

TKF_Monitor_System::TKF_Monitor_System(QWidget* parent)
    : TKViewerFormBase(parent), m_system(new QPlainTextEdit), m_moduleList(new TKListView),
      m_loadPanel(new QWidget)
{
    setWindowTitle(QStringLiteral("System"));
    // A child widget normally lets its parent's background show through. With auto fill on, it
    // paints its own Window colour, which is set to white below.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* logo = new QLabel;
    // The style's own computer icon is the fallback when the icon theme has none.
    logo->setPixmap(
        QIcon::fromTheme(QStringLiteral("computer"), style()->standardIcon(QStyle::SP_ComputerIcon))
            .pixmap(48, 48));
    logo->setAlignment(Qt::AlignTop);
    top->addWidget(logo);
    auto* label = new QLabel(QStringLiteral("System:"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignTop);
    top->addWidget(label);
    m_system->setReadOnly(true);
    m_system->setFrameShape(QFrame::NoFrame);
    m_system->setAccessibleName(QStringLiteral("System"));
    // Room for four text lines plus 8 pixels: a line spacing of 15 gives 68. ShowSystem adds a
    // blank line and an agent line, so a system text of two lines just fits and a longer one
    // scrolls.
    m_system->setFixedHeight(m_system->fontMetrics().lineSpacing() * 4 + 8);
    top->addWidget(m_system, 1);
    layout->addLayout(top);

    auto* modules = new QGroupBox(QStringLiteral(" Modules "));
    auto* modulesLayout = new QVBoxLayout(modules);
    modulesLayout->addWidget(m_moduleList);
    auto* loads = new QGroupBox(QStringLiteral(" System Loads "));
    auto* loadsLayout = new QVBoxLayout(loads);
    loadsLayout->addWidget(m_loadPanel);
    // Left empty here, but needed: InitializeForm adds the load form through
    // m_loadPanel->layout(), which would be null without it.
    auto* panelLayout = new QVBoxLayout(m_loadPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // Height is shared 1 to 2 between modules and loads, so of 600 spare pixels the modules get
    // about 200.
    layout->addWidget(modules, 1);
    layout->addWidget(loads, 2);
}

void TKF_Monitor_System::InitializeForm()
{
    TKViewerFormBase::InitializeForm();
    m_modules.Bind(m_moduleList);
    // BindConnection uses m_load unchecked once there is a session, so the form must be created
    // here first.
    m_load = NewForm<TKF_Monitor_SystemLoad>(m_loadPanel);
    m_loadPanel->layout()->addWidget(m_load);
}

void TKF_Monitor_System::BindConnection()
{
    TKViewerFormBase::BindConnection();
    TKConnectionProviderItem* session = GetSession();
    if (!session)
        return;
    // A session may have no client. The system text and modules then stay as they are, but the
    // load form is still bound below.
    if (const TKClient* client = session->Client())
        ShowSystem(client->SystemText(), client->Greeting(), client->Modules());
    m_load->BindConnection();
}

void TKF_Monitor_System::ShowSystem(const QByteArray& systemText, const QByteArray& greeting,
                                    const TKModuleItems& modules)
{
    m_system->clear();
    m_system->setPlainText(QString::fromUtf8(systemText) + QStringLiteral("\n\nRunning agent - ") +
                           QString::fromUtf8(greeting));
    m_modules.SetData(&modules);
}

void TKF_Monitor_System::ClearView()
{
    m_system->clear();
    m_modules.Model().ClearRows();
}

QString TKF_Monitor_System::GetDescription()
{
    return QStringLiteral("You can find cpu information and system loads.");
}

QString TKF_Monitor_System::GetTitle()
{
    return QStringLiteral("System Information");
}

// --- "Hardware Devices Information" --------------------------------------------------------------

TKF_Monitor_DevicesInfo::TKF_Monitor_DevicesInfo(QWidget* parent)
    : TKViewerFormBase(parent), m_tree(new QTreeWidget), m_contents(new QListWidget)
{
    // Virtual dispatch in a constructor stops at this class, so a title overridden further down
    // would not be used here.
    setWindowTitle(GetTitle());
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAccessibleName(QStringLiteral("Devices"));
    m_contents->setAccessibleName(QStringLiteral("Device information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_contents);
    // Only the contents list has a stretch factor, so it takes the extra width when the form grows
    // and the tree keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({121, 600});
    layout->addWidget(splitter);
    // The page number travels in the item's UserRole data, so the handler depends on neither the
    // label nor the item's position.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowPage(item->data(0, Qt::UserRole).toInt());
    });
}

void TKF_Monitor_DevicesInfo::BindConnection()
{
    TKViewerFormBase::BindConnection();
    // No notifier is involved: later changes to the session's device data appear only after
    // another bind. Without a session the current pages stay.
    if (TKConnectionProviderItem* session = GetSession())
        ShowDevices(session->Data().DeviceInfo);
}

// Fills the members before ShowPage, which reads only them. Each call rebuilds the tree and
// returns to the Cpu page.
void TKF_Monitor_DevicesInfo::ShowDevices(const TKDeviceInfoDataCenter& devices)
{
    m_cpus = devices.CpuInfo();
    m_floppy = devices.Floppy();
    m_input = devices.InputDevices();
    m_ioports = devices.IoportDevices();
    m_pci = devices.PciDevices();
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    static const char* const pages[] = {"Cpu", "Floppy", "Input", "Ioport", "Pci"};
    // The index stored with each item must match the case numbers in ShowPage; "Ioport", for
    // example, is 3 in both.
    for (int page = 0; page < 5; ++page) {
        auto* item = new QTreeWidgetItem(m_tree, {QString::fromLatin1(pages[page])});
        item->setData(0, Qt::UserRole, page);
    }
    m_tree->setUpdatesEnabled(true);
    // Selecting an item from code does not emit itemClicked, so the first page has to be shown
    // explicitly.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    ShowPage(0);
}

// Collects the lines first and replaces the list at the end. An unknown page number returns before
// the clear and leaves the current contents alone.
void TKF_Monitor_DevicesInfo::ShowPage(int page)
{
    QStringList lines;
    switch (page) {
    case 0:
        lines << QStringLiteral("Cpu Information") << QString();
        for (const TKCpuInfoItem& c : m_cpus) {
            lines << QStringLiteral("processor: %1").arg(c.Processor);
            // Pairs each label with a pointer to its text, so nothing is copied until the line is
            // built. The array order is the display order.
            const std::pair<const char*, const TKText*> fields[] = {
                {"vendor_id: ", &c.VendorId},
                {"cpu family: ", &c.CpuFamily},
                {"model: ", &c.Model},
                {"model name: ", &c.ModelName},
                {"stepping: ", &c.Stepping},
                {"cpu MHz: ", &c.CpuMHz},
                {"cache size: ", &c.CacheSize},
                {"fdiv_bug: ", &c.FdivBug},
                {"hlt_bug: ", &c.HltBug},
                {"f00f_bug: ", &c.F00fBug},
                {"coma_bug: ", &c.ComaBug},
                {"fpu: ", &c.Fpu},
                {"fpu_exception: ", &c.FpuException},
                {"cpuid level: ", &c.CpuidLevel},
                {"wp: ", &c.Wp},
                {"flags: ", &c.Flags},
                {"bogomips: ", &c.Bogomips}};
            for (const auto& [label, value] : fields)
                lines << QString::fromLatin1(label) + text(*value);
            lines << QString();
        }
        break;
    case 1:
        lines << QStringLiteral("Floppy Information")
              << QStringLiteral("# floppies: %1").arg(m_floppy.Count)
              << QStringLiteral("Floppy 0 type: ") + text(m_floppy.Type0)
              << QStringLiteral("Floppy 1 type: ") + text(m_floppy.Type1);
        break;
    case 2:
        lines << QStringLiteral("Input Device Information") << QString();
        for (const TKInputDeviceInfoItem& d : m_input) {
            lines << QStringLiteral("Bus=") + text(d.Bus) << QStringLiteral("Name=") + text(d.Name)
                  << QStringLiteral("Phys=") + text(d.Phys)
                  << QStringLiteral("Handlers=") + text(d.Handlers)
                  << QStringLiteral("EV=%1").arg(d.EV) << QStringLiteral("Key=") + text(d.Key)
                  << QStringLiteral("MSC=%1").arg(d.MSC) << QStringLiteral("LED=%1").arg(d.LED)
                  << QString();
        }
        break;
    case 3:
        lines << QStringLiteral("Ioport Device Information") << QString();
        for (const TKIoportDeviceInfoItem& d : m_ioports)
            lines << text(d.Range) + QStringLiteral(" : ") + text(d.Name);
        break;
    case 4:
        lines << QStringLiteral("PCI Device Information") << QString();
        // Three rows per device: location, description and a blank one. Each arg call fills the
        // lowest marker left, so bus 0, device 31, function 2 gives "Bus 0, devices 31, function
        // 2:".
        for (const TKPciDeviceInfoItem& d : m_pci)
            lines << QStringLiteral("Bus %1, devices %2, function %3:")
                         .arg(d.Bus)
                         .arg(d.Device)
                         .arg(d.Function)
                  << text(d.Description) << QString();
        break;
    default:
        return;
    }
    m_contents->clear();
    m_contents->addItems(lines);
}

// Reads back the rows on display, blank separators included, so the first entry is the page
// heading. Empty until a page has been shown.
QStringList TKF_Monitor_DevicesInfo::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_contents->count(); ++i)
        lines.append(m_contents->item(i)->text());
    return lines;
}

QString TKF_Monitor_DevicesInfo::GetDescription()
{
    return QStringLiteral("You can find floppy, input, ioports and pci device information");
}

QString TKF_Monitor_DevicesInfo::GetTitle()
{
    return QStringLiteral("Hardware Devices Information");
}

} // namespace korva
