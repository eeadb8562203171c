/*
 * Holds one fixed table that ties each view class to its caption, icon and host category, and
 * answers lookups from it. A new view needs a row here, placed where it is to be listed; captions
 * are stored untranslated and translated when asked for.
 */
#include "ui/monitor/ViewRegistry.h"

#include "ui/alerts/AlertHistoryListView.h"
#include "ui/alerts/AlertListView.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/Icons.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/processes/ProcessStatisticsView.h"
#include "ui/monitor/processes/ProcessTreeView.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/monitor/system/DevicesView.h"
#include "ui/monitor/system/SystemView.h"

#include <QCoreApplication>

namespace korva {

// The table is built at the first call and lives until the program ends, so references into it
// stay valid.
const QList<MonitorView>& MonitorViews()
{
    // The macro only marks the captions for translation. Rows without a fourth value keep the
    // category -1, such as System; the process list has hcProcess and depends on that category.
    static const QList<MonitorView> views{
        {FormClassOf<SystemView>(), QT_TRANSLATE_NOOP("MonitorView", "System"), "computer"},
        {FormClassOf<DevicesView>(), QT_TRANSLATE_NOOP("MonitorView", "Devices"),
         "preferences-desktop-peripherals"},
        {FormClassOf<CpuStatsView>(), QT_TRANSLATE_NOOP("MonitorView", "CPU"), "cpu", hcCpu},
        {FormClassOf<MemoryStatsView>(), QT_TRANSLATE_NOOP("MonitorView", "Memory"), "memory",
         hcMemory},
        {FormClassOf<PartitionsView>(), QT_TRANSLATE_NOOP("MonitorView", "Partitions"),
         "drive-harddisk", hcDisk},
        {FormClassOf<NetworkInterfacesView>(),
         QT_TRANSLATE_NOOP("MonitorView", "Network Interfaces"), "network-wired", hcNetwork},
        {FormClassOf<ProcessStatisticsView>(),
         QT_TRANSLATE_NOOP("MonitorView", "Process Statistics"), "system-run", hcProcess},
        {FormClassOf<ProcessListView>(), QT_TRANSLATE_NOOP("MonitorView", "Process List"),
         "system-run", hcProcess},
        {FormClassOf<ProcessTreeView>(), nullptr, "system-run", hcProcess},
        {FormClassOf<SysLogView>(), nullptr, "text-x-generic", hcSyslog},
        {FormClassOf<AlertHistoryListView>(), nullptr, "dialog-warning"},
        {FormClassOf<AlertListView>(), nullptr, "dialog-warning"},
    };
    return views;
}

// A null caption gives an empty string. Translating at each call means the language installed at
// that moment counts.
QString MonitorViewCaption(const MonitorView& view)
{
    return view.Caption ? QCoreApplication::translate("MonitorView", view.Caption) : QString();
}

// Finds the row by the address of the class object, not by name, and takes the first match.
QIcon ViewIcon(const FormClass* formClass)
{
    for (const MonitorView& view : MonitorViews())
        if (view.Class == formClass)
            return ThemedIcon(view.Icon);
    // A null icon, which callers can test with isNull().
    return {};
}

} // namespace korva
