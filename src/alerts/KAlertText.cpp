/*
 * Turns an alert into readable text: a heading that every alert gets, then the sections that its
 * type and sources call for. AlertText appends from top to bottom, with block() setting sections
 * apart and AlertRangeText wording the bounds. AlertHistoryText runs a fired alert through the
 * same function and adds its time, so a change to the alert text shows in both.
 */
#include "KAlertText.h"

#include "platform/utFormats.h"

#include <QCoreApplication>

namespace korva {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeparator = QString(47, QLatin1Char('-'));

// A block of its own: a separator line, then its text.
QString block(const QString& text)
{
    // The leading line end closes the previous section, which has none of its own. After the
    // heading, which does end its line, it leaves an empty line instead.
    return kCrLf + kSeparator + kCrLf + text;
}

} // namespace

QString AlertText(const TKAlert& a)
{
    QString sources;
    // Relies on the sources being numbered without gaps from srcCpu to srcNetwork. Each name
    // brings its own line end, so the list is followed by an empty line.
    for (int bit = srcCpu; bit <= srcNetwork; ++bit)
        if (a.HasSource(TKAlertSource(bit)))
            sources += AlertSourceText(bit) + kCrLf;

    QString text =
        QCoreApplication::translate("Alerts", "Display Name: %1").arg(a.DisplayName()) + kCrLf +
        kSeparator + kCrLf +
        QCoreApplication::translate("Alerts", "Type: %1").arg(AlertTypeText(a.AlertType())) +
        kCrLf + QCoreApplication::translate("Alerts", "Sources: %1").arg(sources) + kCrLf +
        QCoreApplication::translate("Alerts", "Created: %1")
            .arg(FormatDateTime(DaysToDateTime(a.Created()))) +
        kCrLf;

    // Depends on the enum order: performance and process must stay below atDisk. A type above
    // atDisk gets the heading alone.
    if (a.AlertType() < atDisk) {
        if (a.HasSource(srcCpu))
            text +=
                block(QCoreApplication::translate("Alerts", "Cpu: %1")
                          .arg(AlertRangeText(a.CpuCondition.Total,
                                              QCoreApplication::translate("Alerts", "Cpu Usage"))));
        if (a.HasSource(srcMemory))
            text +=
                block(QCoreApplication::translate("Alerts", "Memory: %1")
                          .arg(AlertRangeText(a.MemoryCondition.Physical,
                                              QCoreApplication::translate("Alerts", "Physical")) +
                               kCrLf +
                               AlertRangeText(a.MemoryCondition.Swap,
                                              QCoreApplication::translate("Alerts", "Swap"))));
        // The count is checked first because Partitions(0) needs an entry. Only the first
        // partition is described, here and for disk alerts.
        if (a.HasSource(srcDiskIO) && a.DiskCondition.Count() > 0) {
            const TKDiskPartitionCondition* p = a.DiskCondition.Partitions(0);
            text +=
                block(QCoreApplication::translate("Alerts", "Disk: %1")
                          .arg(AlertRangeText(p->ReadRange,
                                              QCoreApplication::translate("Alerts", "IO Read")) +
                               kCrLf +
                               AlertRangeText(p->WriteRange,
                                              QCoreApplication::translate("Alerts", "IO Write"))));
        }
        if (a.HasSource(srcNetwork))
            text += block(QCoreApplication::translate("Alerts", "Network: %1")
                              .arg(AlertRangeText(a.NetworkCondition.Received,
                                                  QCoreApplication::translate("Alerts", "Rcvd")) +
                                   kCrLf +
                                   AlertRangeText(a.NetworkCondition.Sent,
                                                  QCoreApplication::translate("Alerts", "Sent"))));
        // Stands outside the source checks, so a process alert with no source still shows these
        // lines. They follow without a separator.
        if (a.AlertType() == atProcess) {
            text += kCrLf + AlertRangeText(a.ProcessCondition.RunningCount,
                                           QCoreApplication::translate("Alerts", "Running"));
            if (a.ProcessCondition.NotifyZombie)
                text += kCrLf + QCoreApplication::translate(
                                    "Alerts", "Notify when process state is Z(Zombie)");
        }
    } else if (a.AlertType() == atDisk && a.DiskCondition.Count() > 0) {
        const TKDiskPartitionCondition* p = a.DiskCondition.Partitions(0);
        // Both values go in with one arg() call, so a mount name that contains "%2" is not taken
        // for a place marker.
        text += block(QCoreApplication::translate("Alerts", "%1 Partition: higher than %2")
                          .arg(p->Mount, FormatByteSize(p->UsageRange.Start)));
    }
    return text;
}

QString AlertHistoryText(const TKAlertHistory& entry)
{
    // A history entry is an alert, so it can be passed on as it is. The first line end closes the
    // last section's line and the second leaves an empty one.
    return AlertText(entry) + kCrLf + kCrLf + kSeparator + kCrLf +
           QCoreApplication::translate("Alerts", "Occurred Time: %1")
               .arg(FormatDateTime(DaysToDateTime(entry.OccurredTime)));
}

} // namespace korva
