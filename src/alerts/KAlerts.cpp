/*
 * Decides whether measured values meet the conditions of an alert, and keeps alerts and fired
 * alerts in binary streams. A condition finds its record in the readings and passes values to
 * TKAlertRange, which checks them against a start and a stop side; the process condition compares
 * its count itself. The streams carry no field names, so every load must read exactly what the
 * matching save wrote, in the same order. TKAlertHistory and its list put their own fields after
 * those of their base classes, and the lists find entries by their exact times.
 */
#include "KAlerts.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstring>

namespace korva {

namespace {

// Local time as a day count with a fraction. Constructors use it as the default that a load or a
// setter then replaces.
double now()
{
    return DateTimeToDays(QDateTime::currentDateTime());
}

// The caption of entry i of a table of texts marked for the "Alerts" context; empty out of range.
template <std::size_t N> QString caption(const char* const (&texts)[N], int i)
{
    // The sign is checked before the cast, which would turn -1 into a huge index. Types and levels
    // read from a stream are not range-checked there, so a level of 200 ends here as an empty
    // text.
    return i >= 0 && std::size_t(i) < N ? QCoreApplication::translate("Alerts", texts[i])
                                        : QString();
}

// Whether one side of a range holds. Both sides read left to right: the start side as
// "Start sign value", the stop side as "value sign Stop".
template <typename T> bool sideHolds(int8_t sign, T left, T right)
{
    switch (sign) {
    case asLess:
        return left < right;
    case asLessEqual:
        return left <= right;
    case asEqual:
        return left == right;
    case asGreaterEqual:
        return left >= right;
    case asGreater:
        return left > right;
    // asIgnore comes here, and so does any unknown sign byte from a stream: neither side holds.
    default:
        return false;
    }
}

// With 10 < value <= 90, 50 passes both sides and 95 fails the stop side. whenDisabled is the
// answer for a range that is switched off, whatever its bounds.
template <typename T>
bool testRange(const TKAlertRange& r, T start, T stop, T value, bool whenDisabled)
{
    if (!r.Enabled)
        return whenDisabled;
    const bool left = sideHolds(r.StartSign, start, value);
    const bool right = sideHolds(r.StopSign, value, stop);
    // An ignored side has already given false, so "or" leaves the result of the other side: with
    // only value > 50 set, 60 passes. If both are ignored the result is false.
    if (r.StartSign == asIgnore || r.StopSign == asIgnore)
        return left || right;
    return left && right;
}

// The ranges of a condition with the values they bound: true when at least one range takes
// part and every one that does holds. Integers are compared as integers.
template <typename T>
bool participating(std::initializer_list<std::pair<const TKAlertRange*, T>> ranges)
{
    bool any = false;
    for (const auto& [range, value] : ranges) {
        // A range without a say is skipped, not failed: with the swap range off, the physical
        // range alone decides.
        if (!range->TakesPart())
            continue;
        any = true;
        // Going through double would blur integers above 2^53. The false passed for disabled
        // ranges is not reached, since TakesPart() already requires Enabled.
        const bool holds = std::is_integral_v<T> ? range->TestInt(int64_t(value), false)
                                                 : range->TestFloat(double(value), false);
        if (!holds)
            return false;
    }
    // Still false when every range was skipped, so a condition with nothing set does not fire.
    return any;
}

// Called before the copy in the Assign methods, so a null source throws an Error and leaves the
// target as it was.
void needSource(const void* source)
{
    if (!source)
        throw Error(QStringLiteral("cannot assign nil"));
}

} // namespace

QString AlertSignText(int sign)
{
    // Only "Ignore" is a word: the signs have no entries in the catalogue and stay as they are.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("Alerts", "Ignore"), "<", "<=", "=", ">=", ">"};
    // The subtraction puts asIgnore at index 0 whatever its value. The signs must be numbered in
    // the order of the table.
    return caption(texts, sign - asIgnore);
}

QString AlertTypeText(int type)
{
    static const char* const texts[] = {QT_TRANSLATE_NOOP("Alerts", "Performance"),
                                        QT_TRANSLATE_NOOP("Alerts", "Process"),
                                        QT_TRANSLATE_NOOP("Alerts", "Disk")};
    // The type is the index, so the table must follow the enum order. The same goes for the level
    // and source tables below.
    return caption(texts, type);
}

QString AlertLevelText(int level)
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("Alerts", "Info"), QT_TRANSLATE_NOOP("Alerts", "Minor"),
        QT_TRANSLATE_NOOP("Alerts", "Major"), QT_TRANSLATE_NOOP("Alerts", "Critical")};
    return caption(texts, level);
}

QString AlertLevelLongText(int level)
{
    static const char* const texts[] = {QT_TRANSLATE_NOOP("Alerts", "Information alert"),
                                        QT_TRANSLATE_NOOP("Alerts", "Minor alert"),
                                        QT_TRANSLATE_NOOP("Alerts", "Major alert"),
                                        QT_TRANSLATE_NOOP("Alerts", "Critical alert")};
    return caption(texts, level);
}

// Takes the bit number of a source, not its mask.
QString AlertSourceText(int source)
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("Alerts", "Cpu Usage"), QT_TRANSLATE_NOOP("Alerts", "Memory Usage"),
        QT_TRANSLATE_NOOP("Alerts", "Disk Usage"), QT_TRANSLATE_NOOP("Alerts", "Network Usage")};
    return caption(texts, source);
}

// --- ranges ---------------------------------------------------------------------------------

bool TKAlertRange::TestInt(int64_t value, bool whenDisabled) const
{
    return testRange<int64_t>(*this, Start, Stop, value, whenDisabled);
}

// The whole-number bounds are widened instead of the value being cut: 90.5 fails "<= 90", which it
// would pass as 90.
bool TKAlertRange::TestFloat(double value, bool whenDisabled) const
{
    return testRange<double>(*this, double(Start), double(Stop), value, whenDisabled);
}

// An enabled range with both sides ignored bounds nothing and does not count. An unknown sign is
// not asIgnore, so such a range does take part and then fails.
bool TKAlertRange::TakesPart() const
{
    return Enabled && (StartSign != asIgnore || StopSign != asIgnore);
}

// The layout is fixed: the flag at byte 0, the start at 8, the two signs at 16 and 17, the stop at
// 24, with little-endian numbers on every platform. The bytes between them are ignored.
void TKAlertRange::LoadFromStream(TKStream& stream)
{
    const QByteArray block = stream.ReadBytes(kSize);
    const char* b = block.constData();
    Enabled = b[0] != 0;
    Start = qFromLittleEndian<int64_t>(b + 8);
    StartSign = int8_t(b[16]);
    StopSign = int8_t(b[17]);
    Stop = qFromLittleEndian<int64_t>(b + 24);
}

void TKAlertRange::SaveToStream(TKStream& stream) const
{
    // Filling with zeros first gives the unused bytes a fixed value, so equal ranges are written
    // as equal bytes.
    QByteArray block(kSize, '\0');
    char* b = block.data();
    b[0] = Enabled ? 1 : 0;
    qToLittleEndian<int64_t>(Start, b + 8);
    b[16] = char(StartSign);
    b[17] = char(StopSign);
    qToLittleEndian<int64_t>(Stop, b + 24);
    stream.WriteBytes(block);
}

// Words the range as it is tested: 10, <, <=, 90 with the label "Cpu Usage" gives "10 < Cpu Usage
// <= 90". A disabled range, or one with both sides ignored, gives an empty text.
QString AlertRangeText(const TKAlertRange& range, const QString& label)
{
    if (!range.Enabled)
        return QString();
    const QString left =
        range.StartSign == asIgnore
            ? QString()
            : QStringLiteral("%1 %2").arg(range.Start).arg(AlertSignText(range.StartSign));
    const QString right =
        range.StopSign == asIgnore
            ? QString()
            : QStringLiteral("%1 %2").arg(AlertSignText(range.StopSign)).arg(range.Stop);
    if (left.isEmpty() && right.isEmpty())
        return QString();
    return left + u' ' + label + u' ' + right;
}

// --- conditions -----------------------------------------------------------------------------

bool TKCpuCondition::Test(const TKCpuStatPItems& records) const
{
    // Fewer than two records count as no reading, although only record 0 is tested.
    if (!Total.TakesPart() || records.Count() < 2)
        return false;
    return Total.TestFloat(records[0].User, false);
}

void TKCpuCondition::Assign(const TKCpuCondition* source)
{
    needSource(source);
    *this = *source;
}

bool TKMemoryCondition::Test(const TKMemoryStat& record) const
{
    // Both percentages must hold if both ranges take part; they are not alternatives.
    return participating<double>(
        {{&Physical, record.MemUsedPercent()}, {&Swap, record.SwapUsedPercent()}});
}

void TKMemoryCondition::Assign(const TKMemoryCondition* source)
{
    needSource(source);
    *this = *source;
}

bool TKDiskPartitionCondition::TestIO(const TKDiskPartitionItems& records) const
{
    // The partition is matched by its device numbers, not by Mount. A device missing from the
    // readings does not fire.
    const int at = records.IndexOfDevice(Major, Minor);
    if (at < 0)
        return false;
    return participating<int64_t>({{&ReadRange, records[at].Rio}, {&WriteRange, records[at].Wio}});
}

bool TKDiskPartitionCondition::TestUsage(const TKDiskPartitionItems& records) const
{
    const int at = records.IndexOfDevice(Major, Minor);
    if (at < 0)
        return false;
    // A negative amount counts as 0, so it cannot satisfy a "less than" bound that 0 would not.
    return UsageRange.TestInt(std::max<int64_t>(records[at].Used, 0), false);
}

void TKDiskPartitionCondition::Assign(const TKDiskPartitionCondition* source)
{
    needSource(source);
    *this = *source;
}

// The condition owns the partition. Each one is allocated separately, so the returned pointer
// stays valid as more are added, until the partitions are cleared.
TKDiskPartitionCondition* TKDiskCondition::AddPartition()
{
    return m_partitions.emplace_back(std::make_unique<TKDiskPartitionCondition>()).get();
}

void TKDiskCondition::Assign(const TKDiskCondition* source)
{
    // Self-assignment has to be refused: clearing the partitions would empty the source before it
    // is copied.
    if (!source || source == this)
        throw Error(QStringLiteral("cannot assign nil or self"));
    ClearPartitions();
    // Makes new partitions rather than sharing them, so the two conditions stay independent.
    // Pointers into the old partitions are no longer valid.
    for (int i = 0; i < source->Count(); ++i)
        AddPartition()->Assign(source->Partitions(i));
}

bool TKDiskCondition::operator==(const TKDiskCondition& other) const
{
    if (Count() != other.Count())
        return false;
    // Compares the partitions themselves, not their addresses. Order matters: the same partitions
    // in another order are unequal.
    for (int i = 0; i < Count(); ++i)
        if (!(*Partitions(i) == *other.Partitions(i)))
            return false;
    return true;
}

bool TKNetworkCondition::Test(const TKNetDeviceStatItems& records) const
{
    // Without a reading for the named interface the condition does not fire.
    const int at = records.IndexOfName(InterfaceName.toStdString());
    if (at < 0)
        return false;
    const TKNetDeviceStatItem& r = records[at];
    const int64_t received = r.Delta(0);
    const int64_t sent = r.Delta(5);
    return participating<int64_t>({{&Received, received}, {&Sent, sent}});
}

void TKNetworkCondition::Assign(const TKNetworkCondition* source)
{
    needSource(source);
    *this = *source;
}

// Fires on either of two grounds, a count outside its bounds or a zombie, unlike the other
// conditions, where all active ranges must hold.
bool TKProcessCondition::Test(const TKProcessStatItems& records) const
{
    const std::string name = ProcessName.toStdString();
    if (RunningCount.Enabled) {
        const int64_t n = records.CountByName(name);
        // The sense is the reverse of the other ranges: it fires when the count leaves the bounds.
        // A sign matters only as ignored or not, and the bounds themselves are inside: with a
        // start of 1, no running process fires and one does not.
        if ((RunningCount.StartSign != asIgnore && n < RunningCount.Start) ||
            (RunningCount.StopSign != asIgnore && n > RunningCount.Stop))
            return true;
    }
    if (NotifyZombie) {
        // A name that is not found is no zombie; a missing process is noticed only through the
        // count.
        const int at = records.IndexOfName(name);
        if (at >= 0 && (records[at].State == 'Z' || records[at].State == 'z'))
            return true;
    }
    return false;
}

void TKProcessCondition::Assign(const TKProcessCondition* source)
{
    needSource(source);
    *this = *source;
}

// --- alerts ---------------------------------------------------------------------------------

TKAlert::TKAlert() : m_created(now()) {}

void TKAlert::SetEnabled(bool value)
{
    set(m_enabled, value);
}

void TKAlert::SetDisplayName(const QString& value)
{
    set(m_displayName, value);
}

void TKAlert::SetDescription(const QString& value)
{
    set(m_description, value);
}

void TKAlert::SetAlertType(TKAlertType value)
{
    set(m_alertType, value);
}

void TKAlert::SetLevel(TKAlertLevel value)
{
    set(m_level, value);
}

void TKAlert::SetSources(TKAlertSources value)
{
    set(m_sources, value);
}

// Setting the same time again does nothing. Comparing bits lets a NaN equal itself, while 0.0 and
// -0.0 count as different.
void TKAlert::SetCreated(double value)
{
    // Compared bit for bit: the time identifies the definition and names nothing else.
    if (std::memcmp(&m_created, &value, sizeof value) == 0)
        return;
    m_created = value;
    Changed();
}

void TKAlert::AssignTo(TKSerializeObjectBase* dest) const
{
    auto* alert = dynamic_cast<TKAlert*>(dest);
    if (!alert) {
        // Not an alert: the base class decides what to do with a foreign target.
        TKSerializeObjectBase::AssignTo(dest);
        return;
    }
    // Must come before the copying, since the disk condition throws when assigned to itself.
    if (alert == this)
        return;
    // Writes the fields directly instead of using the setters, so that Changed() is called once,
    // at the end, with the copy complete.
    alert->m_enabled = m_enabled;
    alert->m_displayName = m_displayName;
    alert->m_description = m_description;
    alert->m_alertType = m_alertType;
    alert->m_level = m_level;
    alert->m_sources = m_sources;
    alert->m_created = m_created;
    alert->CpuCondition.Assign(&CpuCondition);
    alert->MemoryCondition.Assign(&MemoryCondition);
    alert->DiskCondition.Assign(&DiskCondition);
    alert->NetworkCondition.Assign(&NetworkCondition);
    alert->ProcessCondition.Assign(&ProcessCondition);
    alert->Changed();
}

// Replaces the fields one by one, so a read error leaves those already read in place. Changed() is
// not called here.
void TKAlert::LoadFromStream(TKStream& s)
{
    m_enabled = s.ReadBoolean();
    m_displayName = s.ReadWideString();
    m_description = s.ReadWideString();
    // Only the low byte is kept, so a stored 258 becomes 2, and the next save writes 2.
    m_alertType = TKAlertType(uint8_t(s.ReadInteger()));
    m_level = TKAlertLevel(uint8_t(s.ReadInteger()));
    // Cleared first because the loop only adds bits. The flags come lowest bit first: true, false,
    // true, false gives 0x05.
    m_sources = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (s.ReadBoolean())
            m_sources |= TKAlertSources(1u << bit);
    m_created = s.ReadDouble();

    // The reserved ranges are not used by the CPU test but have their place in the stream; leaving
    // one out would shift everything after it.
    for (TKAlertRange* r :
         {&CpuCondition.Total, &CpuCondition.Reserved1, &CpuCondition.Reserved2,
          &CpuCondition.Reserved3, &MemoryCondition.Physical, &MemoryCondition.Swap})
        r->LoadFromStream(s);

    // Without this, loading into an alert already in use would add to its old partitions. A
    // negative count reads none.
    DiskCondition.ClearPartitions();
    const int32_t partitions = s.ReadInteger();
    for (int32_t i = 0; i < partitions; ++i) {
        // A damaged count ends in a read error once the data is used up.
        TKDiskPartitionCondition* p = DiskCondition.AddPartition();
        p->Major = s.ReadInteger();
        p->Minor = s.ReadInteger();
        p->Mount = s.ReadWideString();
        p->UsageRange.LoadFromStream(s);
        p->ReadRange.LoadFromStream(s);
        p->WriteRange.LoadFromStream(s);
    }

    NetworkCondition.InterfaceName = s.ReadWideString();
    NetworkCondition.Received.LoadFromStream(s);
    NetworkCondition.Sent.LoadFromStream(s);

    ProcessCondition.ProcessName = s.ReadWideString();
    ProcessCondition.NotifyZombie = s.ReadBoolean();
    ProcessCondition.RunningCount.LoadFromStream(s);
}

// Mirrors LoadFromStream step for step, and a change to one needs the same change in the other.
// All conditions are written whatever the type, so the layout does not depend on it.
void TKAlert::SaveToStream(TKStream& s) const
{
    s.WriteBoolean(m_enabled);
    s.WriteWideString(m_displayName);
    s.WriteWideString(m_description);
    s.WriteInteger(m_alertType);
    s.WriteInteger(m_level);
    for (int bit = 0; bit < 4; ++bit)
        s.WriteBoolean(m_sources & (1u << bit));
    s.WriteDouble(m_created);

    for (const TKAlertRange* r :
         {&CpuCondition.Total, &CpuCondition.Reserved1, &CpuCondition.Reserved2,
          &CpuCondition.Reserved3, &MemoryCondition.Physical, &MemoryCondition.Swap})
        r->SaveToStream(s);

    // The count goes first, because the loader has no other sign of where the partitions end.
    s.WriteInteger(DiskCondition.Count());
    for (int i = 0; i < DiskCondition.Count(); ++i) {
        const TKDiskPartitionCondition* p = DiskCondition.Partitions(i);
        s.WriteInteger(p->Major);
        s.WriteInteger(p->Minor);
        s.WriteWideString(p->Mount);
        p->UsageRange.SaveToStream(s);
        p->ReadRange.SaveToStream(s);
        p->WriteRange.SaveToStream(s);
    }

    s.WriteWideString(NetworkCondition.InterfaceName);
    NetworkCondition.Received.SaveToStream(s);
    NetworkCondition.Sent.SaveToStream(s);

    s.WriteWideString(ProcessCondition.ProcessName);
    s.WriteBoolean(ProcessCondition.NotifyZombie);
    ProcessCondition.RunningCount.SaveToStream(s);
}

TKAlertHistory::TKAlertHistory() : OccurredTime(now()) {}

void TKAlertHistory::AssignTo(TKSerializeObjectBase* dest) const
{
    // Copied before the base call, so the Changed() at its end sees a complete entry. A plain
    // alert as the target gets only the alert part.
    if (auto* history = dynamic_cast<TKAlertHistory*>(dest); history && history != this) {
        history->OccurredTime = OccurredTime;
        history->Seen = Seen;
    }
    TKAlert::AssignTo(dest);
}

void TKAlertHistory::LoadFromStream(TKStream& stream)
{
    // The alert part must be read first: its length varies, and the time and the seen flag start
    // where it ends.
    TKAlert::LoadFromStream(stream);
    OccurredTime = stream.ReadDouble();
    Seen = stream.ReadBoolean();
}

void TKAlertHistory::SaveToStream(TKStream& stream) const
{
    TKAlert::SaveToStream(stream);
    stream.WriteDouble(OccurredTime);
    stream.WriteBoolean(Seen);
}

// --- lists ----------------------------------------------------------------------------------

TKAlertList::TKAlertList() : TKHostSerializerList([] { return new TKAlert; }, TKHeader(u'A', 1)) {}

// Exact comparison works because creation times are copied and stored as doubles without rounding.
// Returns the first match or -1.
int TKAlertList::IndexOfCreated(double created) const
{
    for (int i = 0; i < Count(); ++i)
        if (Alerts(i)->Created() == created)
            return i;
    return -1;
}

int TKAlertList::IndexOfAlert(const QString& name, double created) const
{
    for (int i = 0; i < Count(); ++i)
        if (Alerts(i)->DisplayName() == name && Alerts(i)->Created() == created)
            return i;
    return -1;
}

// Both stamps start from one clock reading. That needs FirstStamp to be declared before
// SecondStamp, since members are initialised in declaration order.
TKAlertHistoryList::TKAlertHistoryList()
    : TKHostSerializerList([] { return new TKAlertHistory; }, TKHeader(u'H', 1)), FirstStamp(now()),
      SecondStamp(FirstStamp)
{
}

// The occurrence time is part of the key because one alert can fire many times under the same name
// and creation time.
int TKAlertHistoryList::IndexOfHistory(const QString& name, double created, double occurred) const
{
    for (int i = 0; i < Count(); ++i) {
        const TKAlertHistory* h = Histories(i);
        if (h->DisplayName() == name && h->Created() == created && h->OccurredTime == occurred)
            return i;
    }
    return -1;
}

void TKAlertHistoryList::Assign(const TKSerializerList* source)
{
    // The stamps are taken over only from another history list; the base class handles the rest
    // for any source.
    if (const auto* list = dynamic_cast<const TKAlertHistoryList*>(source)) {
        FirstStamp = list->FirstStamp;
        SecondStamp = list->SecondStamp;
    }
    TKHostSerializerList::Assign(source);
}

void TKAlertHistoryList::ReadExtra(TKStream& stream)
{
    // The base class data comes first in the stream, then the two stamps. WriteExtra keeps the
    // same order.
    TKHostSerializerList::ReadExtra(stream);
    FirstStamp = stream.ReadDouble();
    SecondStamp = stream.ReadDouble();
}

void TKAlertHistoryList::WriteExtra(TKStream& stream) const
{
    TKHostSerializerList::WriteExtra(stream);
    stream.WriteDouble(FirstStamp);
    stream.WriteDouble(SecondStamp);
}

} // namespace korva
