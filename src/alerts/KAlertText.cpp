#include "KAlertText.h"

#include "platform/utFormats.h"

namespace korva {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeparator = QString(47, QLatin1Char('-'));

// A block of its own: a separator line, then the caption and the lines.
QString block(const QString& caption, const QStringList& lines)
{
    return kCrLf + kSeparator + kCrLf + caption + lines.join(kCrLf);
}

} // namespace

QString AlertText(const TKAlert& a)
{
    QString sources;
    for (int bit = srcCpu; bit <= srcNetwork; ++bit)
        if (a.HasSource(TKAlertSource(bit)))
            sources += AlertSourceText(bit) + kCrLf;

    QString text = QStringLiteral("Display Name: ") + a.DisplayName() + kCrLf + kSeparator + kCrLf +
                   QStringLiteral("Type: ") + AlertTypeText(a.AlertType()) + kCrLf +
                   QStringLiteral("Sources: ") + sources + kCrLf + QStringLiteral("Created: ") +
                   FormatDateTime(DaysToDateTime(a.Created())) + kCrLf;

    if (a.AlertType() < atDisk) {
        if (a.HasSource(srcCpu))
            text += block(QStringLiteral("Cpu: "),
                          {AlertRangeText(a.CpuCondition.Total, QStringLiteral("Cpu Usage"))});
        if (a.HasSource(srcMemory))
            text += block(QStringLiteral("Memory: "),
                          {AlertRangeText(a.MemoryCondition.Physical, QStringLiteral("Physical")),
                           AlertRangeText(a.MemoryCondition.Swap, QStringLiteral("Swap"))});
        if (a.HasSource(srcDiskIO) && a.DiskCondition.Count() > 0) {
            const TKDiskPartitionCondition* p = a.DiskCondition.Partitions(0);
            text += block(QStringLiteral("Disk: "),
                          {AlertRangeText(p->ReadRange, QStringLiteral("IO Read")),
                           AlertRangeText(p->WriteRange, QStringLiteral("IO Write"))});
        }
        if (a.HasSource(srcNetwork))
            text += block(QStringLiteral("Network: "),
                          {AlertRangeText(a.NetworkCondition.Received, QStringLiteral("Rcvd")),
                           AlertRangeText(a.NetworkCondition.Sent, QStringLiteral("Sent"))});
        if (a.AlertType() == atProcess) {
            text +=
                kCrLf + AlertRangeText(a.ProcessCondition.RunningCount, QStringLiteral("Running"));
            if (a.ProcessCondition.NotifyZombie)
                text += kCrLf + QStringLiteral("Notify when process state is Z(Zombie)");
        }
    } else if (a.AlertType() == atDisk && a.DiskCondition.Count() > 0) {
        const TKDiskPartitionCondition* p = a.DiskCondition.Partitions(0);
        text += kCrLf + kSeparator + kCrLf + p->Mount + QStringLiteral(" Partition: higher than ") +
                FormatByteSize(p->UsageRange.Start);
    }
    return text;
}

QString AlertHistoryText(const TKAlertHistory& entry)
{
    return AlertText(entry) + kCrLf + kCrLf + kSeparator + kCrLf +
           QStringLiteral("Occured Time: ") + FormatDateTime(DaysToDateTime(entry.OccurredTime));
}

} // namespace korva
