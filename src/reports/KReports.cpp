/*
 * Copies report definitions, reads and writes them as a stream, and finds them in their list. The
 * stream carries no field names, so loading and saving must keep the same order. The chosen kinds
 * are a bit mask in memory, bit k for kind k, but one boolean each in the stream.
 */
#include "KReports.h"

#include <QCoreApplication>

namespace korva {

QString ReportKindText(TKPmdKind kind)
{
    // Indexed by the kind's numeric value, so the order must follow the enum; a value outside 0 to
    // 5 gives an empty string.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("TKReport", "Average System Load"),
        QT_TRANSLATE_NOOP("TKReport", "Average Cpu Usage"),
        QT_TRANSLATE_NOOP("TKReport", "Average Memory Usage"),
        QT_TRANSLATE_NOOP("TKReport", "Average Disk Usage"),
        QT_TRANSLATE_NOOP("TKReport", "Average Network Device Usage"),
        QT_TRANSLATE_NOOP("TKReport", "Process")};
    const int k = int(kind);
    return k >= 0 && k < 6 ? QCoreApplication::translate("TKReport", texts[k]) : QString();
}

TKReport::TKReport()
{
    StartDate = StopDate = Created = DateTimeToDays(QDateTime::currentDateTime());
}

void TKReport::AssignTo(TKSerializeObjectBase* dest) const
{
    // A destination of another type is left to the base class.
    auto* report = dynamic_cast<TKReport*>(dest);
    if (!report) {
        TKSerializeObjectBase::AssignTo(dest);
        return;
    }
    report->DisplayName = DisplayName;
    report->Delivery = Delivery;
    report->FileFormat = FileFormat;
    report->FileName = FileName;
    report->StartDate = StartDate;
    report->StopDate = StopDate;
    report->Created = Created;
    report->Kinds = Kinds;
    report->Changed();
}

void TKReport::LoadFromStream(TKStream& s)
{
    DisplayName = s.ReadWideString();
    Delivery = s.ReadInteger();
    FileFormat = s.ReadInteger();
    FileName = s.ReadWideString();
    StartDate = s.ReadDouble();
    StopDate = s.ReadDouble();
    Created = s.ReadDouble();
    const int version = Owner() ? Owner()->StreamVersion() : 2;
    Kinds = 0;
    // Streams below version 2 hold no flag for kind 0, so five booleans are read instead of six;
    // flags for kinds 0 and 2 give 1 | 4 = 5.
    for (int kind = version >= 2 ? 0 : 1; kind < 6; ++kind)
        if (s.ReadBoolean())
            Kinds |= TKPmdKinds(1u << kind);
}

void TKReport::SaveToStream(TKStream& s) const
{
    s.WriteWideString(DisplayName);
    s.WriteInteger(Delivery);
    s.WriteInteger(FileFormat);
    s.WriteWideString(FileName);
    s.WriteDouble(StartDate);
    s.WriteDouble(StopDate);
    s.WriteDouble(Created);
    for (int kind = 0; kind < 6; ++kind)
        s.WriteBoolean(Kinds & (1u << kind));
}

TKReportList::TKReportList() : TKHostSerializerList([] { return new TKReport; }, TKHeader(u'R', 2))
{
}

// Created is compared exactly, so pass the stored value, not a recomputed one; the first match
// wins, -1 if none.
int TKReportList::IndexOfReport(const QString& name, double created) const
{
    for (int i = 0; i < Count(); ++i)
        if (Reports(i)->DisplayName == name && Reports(i)->Created == created)
            return i;
    return -1;
}

} // namespace korva
