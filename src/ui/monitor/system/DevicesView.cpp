/*
 * Shows the hardware information of the connected host as plain text lines, one category at a
 * time. Binding to a session hands its device data to ShowDevices, which stores the five
 * categories in members and rebuilds the tree. Each tree item carries a page number, and a click
 * passes it to ShowPage, which formats the stored data into the list beside the tree. The data is
 * taken when the form binds, so later clicks only choose what to format.
 */
#include "ui/monitor/system/DevicesView.h"

#include "platform/utFormats.h"
#include "protocol/KClientCommands.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "sessions/KConnections.h"
#include "sessions/KDataCenters.h"
#include "ui/framework/ViewerForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace korva {

namespace {

// The length is passed along, so the conversion does not depend on a terminating zero.
QString text(const TKText& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

} // namespace

DevicesView::DevicesView(QWidget* parent)
    : ViewerForm(parent), m_tree(new QTreeWidget), m_contents(new QListWidget)
{
    setWindowTitle(GetTitle());
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAccessibleName(tr("Devices"));
    m_contents->setAccessibleName(tr("Device information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_contents);
    // Extra width goes to the information list, while the tree keeps its narrow column.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({121, 600});
    layout->addWidget(splitter);
    // The page number is read from the item's user data, not from its caption, which is
    // translated.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowPage(item->data(0, Qt::UserRole).toInt());
    });
}

// Without a session the tree and the list stay as they were.
void DevicesView::BindConnection()
{
    ViewerForm::BindConnection();
    if (TKConnectionProviderItem* session = GetSession())
        ShowDevices(session->Data().DeviceInfo);
}

void DevicesView::ShowDevices(const TKDeviceInfoDataCenter& devices)
{
    // Kept in members because ShowPage reads them again on every click, long after this call has
    // returned.
    m_cpus = devices.CpuInfo();
    m_floppy = devices.Floppy();
    m_input = devices.InputDevices();
    m_ioports = devices.IoportDevices();
    m_pci = devices.PciDevices();
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    // The order must match the case numbers in ShowPage, since the position here becomes the page
    // number. QT_TR_NOOP only marks the words for translation; tr() below looks them up at run
    // time.
    static const char* const pages[] = {QT_TR_NOOP("Cpu"), QT_TR_NOOP("Floppy"),
                                        QT_TR_NOOP("Input"), QT_TR_NOOP("Ioport"),
                                        QT_TR_NOOP("Pci")};
    for (int page = 0; page < 5; ++page) {
        auto* item = new QTreeWidgetItem(m_tree, {tr(pages[page])});
        item->setData(0, Qt::UserRole, page);
    }
    m_tree->setUpdatesEnabled(true);
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // Setting the current item from code does not emit itemClicked, so the first page has to be
    // filled explicitly.
    ShowPage(0);
}

// Collects all lines first and replaces the list's contents at the end. An unknown page number
// returns before that and leaves the list as it was.
void DevicesView::ShowPage(int page)
{
    QStringList lines;
    switch (page) {
    case 0:
        lines << tr("Cpu Information") << QString();
        for (const TKCpuInfoItem& c : m_cpus) {
            lines << QStringLiteral("processor: %1").arg(c.Processor);
            // Pairs each label with a pointer into the current c, so the table is built anew for
            // every processor. With the processor line before it and the blank line after, a
            // processor takes 19 lines: two of them and the two heading lines make 40.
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
        // A single record instead of a list, so this page has four lines whatever the count says.
        lines << tr("Floppy Information") << tr("# floppies: %1").arg(m_floppy.Count)
              << tr("Floppy 0 type: %1").arg(text(m_floppy.Type0))
              << tr("Floppy 1 type: %1").arg(text(m_floppy.Type1));
        break;
    case 2:
        lines << tr("Input Device Information") << QString();
        for (const TKInputDeviceInfoItem& d : m_input) {
            // The + binds tighter than <<, so each label and its value become one line. A device
            // takes eight such lines and a blank one.
            lines << QStringLiteral("Bus=") + text(d.Bus) << QStringLiteral("Name=") + text(d.Name)
                  << QStringLiteral("Phys=") + text(d.Phys)
                  << QStringLiteral("Handlers=") + text(d.Handlers)
                  << QStringLiteral("EV=%1").arg(d.EV) << QStringLiteral("Key=") + text(d.Key)
                  << QStringLiteral("MSC=%1").arg(d.MSC) << QStringLiteral("LED=%1").arg(d.LED)
                  << QString();
        }
        break;
    case 3:
        lines << tr("Ioport Device Information") << QString();
        // One line per range, with no blank line between entries.
        for (const TKIoportDeviceInfoItem& d : m_ioports)
            lines << text(d.Range) + QStringLiteral(" : ") + text(d.Name);
        break;
    case 4:
        lines << tr("PCI Device Information") << QString();
        // Three lines per device: its position, its description and a blank. Bus 0, device 31,
        // function 2 gives "Bus 0, devices 31, function 2:".
        for (const TKPciDeviceInfoItem& d : m_pci)
            lines << tr("Bus %1, devices %2, function %3:").arg(d.Bus).arg(d.Device).arg(d.Function)
                  << text(d.Description) << QString();
        break;
    default:
        return;
    }
    m_contents->clear();
    m_contents->addItems(lines);
}

// Reads the text back from the widget, so the result is what is shown now, including headings and
// blank separator lines.
QStringList DevicesView::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_contents->count(); ++i)
        lines.append(m_contents->item(i)->text());
    return lines;
}

QString DevicesView::GetDescription()
{
    return tr("You can find floppy, input, ioports and pci device information");
}

QString DevicesView::GetTitle()
{
    return tr("Hardware Devices Information");
}

} // namespace korva
