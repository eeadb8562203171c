#include "ui/monitor/ViewRegistry.h"

#include "alerts/utAlertPolicy.h"
#include "config/utHostPolicy.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "sessions/HostMonitor.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/Icons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace korva {

QIcon ViewIcon(const FormClass* formClass)
{
    const QString name = formClass ? formClass->ClassName : QString();
    if (name == u"SystemView")
        return ThemedIcon("computer", QStyle::SP_ComputerIcon);
    if (name == u"CpuStatsView")
        return ThemedIcon("cpu", QStyle::SP_DriveCDIcon);
    if (name.startsWith(u"ProcessStatisticsView"))
        return ThemedIcon("system-run", QStyle::SP_MediaPlay);
    if (name == u"NetworkInterfacesView")
        return ThemedIcon("network-wired", QStyle::SP_DriveNetIcon);
    if (name == u"MemoryStatsView")
        return ThemedIcon("media-flash", QStyle::SP_DriveFDIcon);
    if (name == u"PartitionsView")
        return ThemedIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
    if (name == u"DevicesView")
        return ThemedIcon("preferences-desktop-peripherals", QStyle::SP_DesktopIcon);
    if (name == u"TKF_Alert_List" || name == u"TKF_Alert_HistoryList")
        return ThemedIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
    if (name == u"TKF_Report_List")
        return ThemedIcon("x-office-document", QStyle::SP_FileDialogDetailedView);
    if (name == u"SysLogView")
        return ThemedIcon("text-x-generic", QStyle::SP_FileIcon);
    return {};
}

} // namespace korva
