/*
 * Converts lines of fields into monitoring records, writes some of them back as tab-separated
 * lines, and derives figures such as used memory and counter differences. Most lists go through
 * ParseRecords in the header, which checks the field count before it calls LoadFields and drops
 * the record when that returns false. Load averages and memory use LoadFromLine instead, which
 * throws, and their history lists catch the error line by line. Rates need two samples: a record
 * gets its previous counters from an earlier list, and CounterDelta compares the two.
 */
#include "KTypes.h"

#include "platform/Error.h"

#include <algorithm>
#include <initializer_list>

namespace korva {

namespace {

// The caller must know that fields first to first + count - 1 exist; AcceptsFieldCount has settled
// that for the LoadFields methods. It stops at the first field that does not convert, so out may
// be partly filled when it returns false.
bool readInts(const TKFields& f, int first, int64_t* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (!toInt64(f[first + i], out[i]))
            return false;
    return true;
}

void appendTab(TKText& out)
{
    out.push_back('\t');
}

template <typename List> void saveEach(const List& list, TKLines& out)
{
    out.clear();
    for (const auto& record : list)
        out.append(record.SaveToLine());
}

// The first match wins when several records fit, and -1 means none does.
template <typename List> int indexWhere(const List& list, auto&& match)
{
    for (int i = 0; i < list.Count(); ++i)
        if (match(list[i]))
            return i;
    return -1;
}

} // namespace

// --- load averages ------------------------------------------------------------------------

void TKLoadAvg::LoadFromLine(std::string_view line)
{
    const TKFields f(line);
    if (f.count() != 3)
        throw Error(QStringLiteral("invalid sload format"));
    // The values are stored one by one, so an error in the third field leaves Load1 and Load5
    // already overwritten. loadSingleRecordLines throws such a half-filled record away.
    for (int i = 0; i < 3; ++i) {
        double value;
        if (!toDouble(f[i], value))
            throw Error(QStringLiteral("'%1' is not a valid floating point value")
                            .arg(QString::fromLocal8Bit(f.text(i))));
        (i == 0 ? Load1 : i == 1 ? Load5 : Load15) = value;
    }
}

TKText TKLoadAvg::SaveToLine() const
{
    TKText line;
    appendFixed2(line, Load1);
    appendTab(line);
    appendFixed2(line, Load5);
    appendTab(line);
    appendFixed2(line, Load15);
    return line;
}

template <typename List> static void loadSingleRecordLines(List& list, const TKLines& lines)
{
    list.Clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A fresh record for each line keeps values of a failed line out of the next one.
        typename List::Item record;
        try {
            record.LoadFromLine(lines[i]);
        } catch (const Error&) {
            continue;
        }
        list.Append(record);
    }
}

void TKLoadAvgItems::LoadFromLines(const TKLines& lines)
{
    loadSingleRecordLines(*this, lines);
}

void TKLoadAvgItems::SaveToLines(TKLines& out) const
{
    saveEach(*this, out);
}

// --- processors -----------------------------------------------------------------------------

bool TKCpuInfoItem::LoadFields(const TKFields& f)
{
    if (!toInt32(f[0], Processor))
        return false;
    // The order of this table is the order of the fields: texts[i] takes f[i + 1], so VendorId
    // comes from f[1] and Bogomips from f[17]. That is why at least 18 fields are required;
    // further ones are ignored.
    TKText* texts[] = {&VendorId,     &CpuFamily,  &Model,  &ModelName, &Stepping, &CpuMHz,
                       &CacheSize,    &FdivBug,    &HltBug, &F00fBug,   &ComaBug,  &Fpu,
                       &FpuException, &CpuidLevel, &Wp,     &Flags,     &Bogomips};
    for (int i = 0; i < 17; ++i)
        texts[i]->assign(f[i + 1]);
    return true;
}

bool TKCpuStatItem::LoadFields(const TKFields& f)
{
    int64_t counters[4];
    if (!toInt32(f[0], Processor) || !readInts(f, 1, counters, 4))
        return false;
    // Only the low 32 bits of each counter are kept.
    Counter1 = uint32_t(counters[0]);
    // For example, 4294967301 (2^32 + 5) is kept as 5.
    Counter2 = uint32_t(counters[1]);
    Counter3 = uint32_t(counters[2]);
    Counter4 = uint32_t(counters[3]);
    return true;
}

bool TKCpuStatPItem::LoadFields(const TKFields& f)
{
    // Conversion stops at the first bad field and may leave the earlier ones set; ParseRecords
    // then removes the whole record.
    return toInt32(f[0], Processor) && toDouble(f[1], User) && toDouble(f[2], Nice) &&
           toDouble(f[3], System) && toDouble(f[4], Idle);
}

TKText TKCpuStatPItem::SaveToLine() const
{
    TKText line;
    appendInt(line, Processor);
    // This order must match fields 1 to 4 in LoadFields, or saved lines would load with their
    // shares swapped.
    for (double value : {User, Nice, System, Idle}) {
        appendTab(line);
        appendFixed2(line, value);
    }
    return line;
}

void TKCpuStatPItems::SaveToLines(TKLines& out) const
{
    saveEach(*this, out);
}

int TKCpuStatPItems::IndexOfProcessor(int32_t processor) const
{
    return indexWhere(*this, [&](const TKCpuStatPItem& r) { return r.Processor == processor; });
}

// --- memory ---------------------------------------------------------------------------------

void TKMemoryStat::LoadFromLine(std::string_view line)
{
    const TKFields f(line);
    // Both ends are included, and field i goes to Values[i].
    auto convert = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (!toInt64(f[i], Values[std::size_t(i)]))
                throw Error(QStringLiteral("'%1' is not a valid integer value")
                                .arg(QString::fromLocal8Bit(f.text(i))));
    };
    // More than 12 fields means f[12] exists. Because this runs before the count check, a line of
    // 15 fields with a bad number among the first 13 raises the integer error, not the format
    // error.
    if (f.count() > 12)
        convert(0, 12);
    if (f.count() != kValueCount)
        throw Error(QStringLiteral("Invalid memory data format"));
    convert(13, 21);
}

TKText TKMemoryStat::SaveToLine() const
{
    TKText line;
    for (int i = 0; i < kValueCount; ++i) {
        if (i > 0)
            appendTab(line);
        appendInt(line, Values[std::size_t(i)]);
    }
    return line;
}

namespace {

// What remains of total (0 when negative) once each part is taken away, step by step within
// 0..total, so that no figure an agent sends can overflow.
int64_t remainderOf(int64_t total, std::initializer_list<int64_t> parts)
{
    // The rest starts at 0 or above and each step removes at most what is left, so the bounds
    // given to clamp stay in order. With total 1000 and parts 200, 300 and 700 it goes 800, 500,
    // 0; a negative part removes nothing.
    int64_t rest = std::max<int64_t>(total, 0);
    for (int64_t part : parts)
        rest -= std::clamp<int64_t>(part, 0, rest);
    return rest;
}

double percentOf(int64_t part, int64_t whole)
{
    // A total of zero or below gives 0 instead of a division by zero.
    return whole > 0 ? double(part) / double(whole) * 100.0 : 0.0;
}

} // namespace

int64_t TKMemoryStat::MemUsed() const
{
    // With MemTotal 8000, MemFree 1000, Buffers 500 and Cached 2500 this gives 4000.
    return remainderOf(MemTotal(), {MemFree(), Buffers(), Cached()});
}

int64_t TKMemoryStat::MemAvailable() const
{
    return std::max<int64_t>(MemTotal(), 0) - MemUsed();
}

std::array<int64_t, 3> TKMemoryStat::MemParts() const
{
    // Free memory is limited to what is available, and the cache share is whatever remains, so the
    // sum always holds. Total 8000, used 4000 and MemFree 1000 give 4000, 3000 and 1000. If
    // MemFree claims 9000 of 8000, the parts are 0, 0 and 8000.
    const int64_t available = MemAvailable();
    const int64_t free = available - remainderOf(available, {MemFree()});
    return {MemUsed(), available - free, free};
}

double TKMemoryStat::MemUsedPercent() const
{
    return percentOf(MemUsed(), MemTotal());
}

int64_t TKMemoryStat::SwapUsed() const
{
    return remainderOf(SwapTotal(), {SwapFree()});
}

double TKMemoryStat::SwapUsedPercent() const
{
    return percentOf(SwapUsed(), SwapTotal());
}

void TKMemoryStatItems::LoadFromLines(const TKLines& lines)
{
    loadSingleRecordLines(*this, lines);
}

void TKMemoryStatItems::SaveToLines(TKLines& out) const
{
    saveEach(*this, out);
}

// --- modules --------------------------------------------------------------------------------

bool TKModuleItem::LoadFields(const TKFields& f)
{
    // The numbers are checked before the texts are assigned, so a bad line is refused before any
    // text is copied.
    if (!toInt32(f[1], Size) || !toInt32(f[2], UsedBy))
        return false;
    Name.assign(f[0]);
    Description.assign(f[3]);
    return true;
}

// --- partitions -----------------------------------------------------------------------------

bool TKDiskPartitionItem::LoadFields(const TKFields& f)
{
    // Fields 5 to 19 are the 15 counters, which completes the 20 fields AcceptsFieldCount demands.
    int64_t counters[15];
    if (!toInt32(f[3], Major) || !toInt32(f[4], Minor) || !readInts(f, 5, counters, 15))
        return false;
    FileSystem.assign(f[0]);
    Mount.assign(f[1]);
    FileType.assign(f[2]);
    // This must list the members in the order of the fields, since counters[i] is stored through
    // fields[i].
    int64_t* fields[] = {&BBlocks, &BSize,  &BFree, &BAvail, &Rio,     &Rmerge, &Rsect, &Ruse,
                         &Wio,     &Wmerge, &Wsect, &Wuse,   &Running, &Use,    &Aveq};
    for (int i = 0; i < 15; ++i)
        *fields[i] = counters[i];

    // Without a positive block count and block size the derived figures stay 0, not the -1 of a
    // record that was never parsed.
    Size = Used = Avail = 0;
    UsePercent = 0;
    // Used counts the blocks that are not free, and BAvail affects only Avail. With BBlocks 1000,
    // BSize 4096 and BFree 250, Size is 4096000, Used is 3072000 and UsePercent is 75. More free
    // blocks than blocks in all gives Used 0.
    if (BBlocks > 0 && BSize > 0) {
        // Products that do not fit are no numbers we can show: the line is dropped.
        if (__builtin_mul_overflow(BBlocks, BSize, &Size) ||
            __builtin_mul_overflow(std::max<int64_t>(BBlocks - BFree, 0), BSize, &Used) ||
            __builtin_mul_overflow(BAvail, BSize, &Avail))
            return false;
        if (Used > 0)
            UsePercent = int32_t(roundHalfEven(double(Used) / double(Size) * 100.0));
    }
    return true;
}

TKText TKDiskPartitionItem::SaveToLine() const
{
    // Three texts and 17 numbers make the 20 fields LoadFields reads, in the same order. The
    // derived sizes are left out because loading computes them again; the previous counters are
    // not saved either.
    TKText line = FileSystem + '\t' + Mount + '\t' + FileType;
    for (int64_t value : {int64_t(Major), int64_t(Minor), BBlocks, BSize, BFree, BAvail, Rio,
                          Rmerge, Rsect, Ruse, Wio, Wmerge, Wsect, Wuse, Running, Use, Aveq}) {
        appendTab(line);
        appendInt(line, value);
    }
    return line;
}

void TKDiskPartitionItems::SaveToLines(TKLines& out) const
{
    saveEach(*this, out);
}

int TKDiskPartitionItems::IndexOfDevice(int32_t major, int32_t minor) const
{
    return indexWhere(
        *this, [&](const TKDiskPartitionItem& r) { return r.Major == major && r.Minor == minor; });
}

int TKDiskPartitionItems::IndexOfMount(std::string_view mount, int hint) const
{
    // The hint is only a shortcut: it is checked against the name, and a wrong or missing one
    // falls back to searching the whole list.
    if (hint >= 0 && hint < Count() && At(hint).Mount == mount)
        return hint;
    return indexWhere(*this, [&](const TKDiskPartitionItem& r) { return r.Mount == mount; });
}

void TKDiskPartitionItems::TakePreviousFrom(const TKDiskPartitionItems& before)
{
    int i = 0;
    for (TKDiskPartitionItem& record : *this) {
        // The record's own position serves as the hint, so an unchanged order costs one comparison
        // per record.
        const int at = before.IndexOfMount(record.Mount, i++);
        // The same mount point with other device numbers is a different device, whose counters
        // cannot be compared.
        const bool same =
            at >= 0 && before[at].Major == record.Major && before[at].Minor == record.Minor;
        record.HasPrevious = same;
        record.PrevRio = same ? before[at].Rio : 0;
        record.PrevWio = same ? before[at].Wio : 0;
    }
}

// 100 to 150 gives 50; 150 to 20 and -1 to 5 both give 0.
int64_t CounterDelta(int64_t previous, int64_t current)
{
    // Both non-negative: the difference cannot overflow.
    return previous >= 0 && current >= previous ? current - previous : 0;
}

namespace {

// Without an earlier sample the answer is 0, unlike TKNetDeviceStatItem::Delta, which then returns
// the whole counter.
int64_t issuedSince(bool known, int64_t previous, int64_t current)
{
    return known ? CounterDelta(previous, current) : 0;
}

} // namespace

int64_t TKDiskPartitionItem::ReadsIssued() const
{
    return issuedSince(HasPrevious, PrevRio, Rio);
}

int64_t TKDiskPartitionItem::WritesIssued() const
{
    return issuedSince(HasPrevious, PrevWio, Wio);
}

bool TKDiskPartitionInfoItem::LoadFields(const TKFields& f)
{
    if (!toInt32(f[0], Major) || !toInt32(f[1], Minor))
        return false;
    Field2.assign(f[2]);
    Field3.assign(f[3]);
    Field4.assign(f[4]);
    Field5.assign(f[5]);
    return true;
}

bool TKDiskPartitionUseItem::LoadFields(const TKFields& f)
{
    if (!readInts(f, 1, Values.data(), 4))
        return false;
    Name.assign(f[0]);
    return true;
}

bool TKDiskPartitionStatItem::LoadFields(const TKFields& f)
{
    // Fields 2 to 10 go straight into the nine Values.
    return toInt32(f[0], Major) && toInt32(f[1], Minor) && readInts(f, 2, Values.data(), 9);
}

// --- network --------------------------------------------------------------------------------

bool TKNetDeviceStatItem::LoadFields(const TKFields& f)
{
    // Reading into a local array first leaves the record untouched when a counter does not
    // convert.
    int64_t counters[10];
    if (!readInts(f, 1, counters, 10))
        return false;
    Name.assign(f[0]);
    int64_t* fields[] = {&RBytes, &RPackets, &RErrs, &RDrop, &RFifo,
                         &SBytes, &SPackets, &SErrs, &SDrop, &SFifo};
    for (int i = 0; i < 10; ++i)
        *fields[i] = counters[i];
    return true;
}

// Passing the record itself is allowed and makes the differences 0; LoadFromReply does this for a
// new interface.
void TKNetDeviceStatItem::TakePreviousFrom(const TKNetDeviceStatItem& other)
{
    PrevRBytes = other.RBytes;
    PrevRPackets = other.RPackets;
    PrevRErrs = other.RErrs;
    PrevRDrop = other.RDrop;
    PrevRFifo = other.RFifo;
    PrevSBytes = other.SBytes;
    PrevSPackets = other.SPackets;
    PrevSErrs = other.SErrs;
    PrevSDrop = other.SDrop;
    PrevSFifo = other.SFifo;
    HasPrevious = true;
}

int64_t TKNetDeviceStatItem::Delta(int i) const
{
    const std::pair<int64_t, int64_t> counters[] = {
        {PrevRBytes, RBytes},     {PrevRPackets, RPackets}, {PrevRErrs, RErrs},
        {PrevRDrop, RDrop},       {PrevRFifo, RFifo},       {PrevSBytes, SBytes},
        {PrevSPackets, SPackets}, {PrevSErrs, SErrs},       {PrevSDrop, SDrop},
        {PrevSFifo, SFifo}};
    // An index outside 0 to 9 is pulled to the nearest end, so -1 reads RBytes and 12 reads SFifo.
    const auto& [previous, current] = counters[std::clamp(i, 0, 9)];
    return CounterDelta(HasPrevious ? previous : 0, current);
}

TKText TKNetDeviceStatItem::SaveToLine() const
{
    TKText line = Name;
    for (int64_t value :
         {RBytes, RPackets, RErrs, RDrop, RFifo, SBytes, SPackets, SErrs, SDrop, SFifo}) {
        appendTab(line);
        appendInt(line, value);
    }
    return line;
}

void TKNetDeviceStatItems::LoadFromReply(const TKLines& lines)
{
    TKNetDeviceStatItems previous;
    // The old records must be copied before ParseRecords, which clears the list. A reply without
    // records therefore also discards the sample, and the next reply starts from differences of 0.
    previous.m_items = m_items;
    ParseRecords(lines);
    int i = 0;
    for (TKNetDeviceStatItem& record : m_items) {
        // An interface that had RBytes 1000 and now has 1500 gets PrevRBytes 1000, so Delta(0) is
        // 500. If it was not listed before, it is compared with itself.
        const int at = previous.IndexOfName(record.Name, i++);
        record.TakePreviousFrom(at >= 0 ? previous.At(at) : record);
    }
}

void TKNetDeviceStatItems::SaveToLines(TKLines& out) const
{
    saveEach(*this, out);
}

int TKNetDeviceStatItems::IndexOfName(std::string_view name, int hint) const
{
    if (hint >= 0 && hint < Count() && At(hint).Name == name)
        return hint;
    return indexWhere(*this, [&](const TKNetDeviceStatItem& r) { return r.Name == name; });
}

// --- processes ------------------------------------------------------------------------------

bool TKProcessStatItem::LoadFields(const TKFields& f)
{
    // The numeric fields surround the texts at places 2, 8, 11 and 12, so the indexes here must be
    // kept in step with the assignments below.
    if (!toInt32(f[0], Pid) || !toInt32(f[1], PPid) || !toInt32(f[3], Priority) ||
        !toInt32(f[4], NiceLevel) || !toInt64(f[5], Virt) || !toInt64(f[6], Res) ||
        !toInt64(f[7], Shr) || !toFloat(f[9], CpuPercent) || !toFloat(f[10], MemPercent))
        return false;
    UserName.assign(f[2]);
    State = f[8].front();
    Time.assign(f[11]);
    Command.assign(f[12]);
    return true;
}

int TKProcessStatItems::IndexOfName(std::string_view name) const
{
    // The name must equal Command in full, including case; the first such process is returned.
    return indexWhere(*this, [&](const TKProcessStatItem& r) { return r.Command == name; });
}

int TKProcessStatItems::CountByName(std::string_view name) const
{
    int count = 0;
    for (const TKProcessStatItem& r : *this)
        count += r.Command == name ? 1 : 0;
    return count;
}

// --- devices --------------------------------------------------------------------------------

void TKFloppyDeviceInfo::LoadFromReply(const TKLines& lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const TKFields f(lines[i]);
        int32_t count;
        // The count is checked before any field is read, and the number goes into a local first,
        // so a bad line changes nothing. If no line fits, the earlier values remain.
        if (f.count() != 3 || !toInt32(f[0], count))
            continue;
        Count = count;
        Type0.assign(f[1]);
        Type1.assign(f[2]);
    }
}

bool TKInputDeviceInfoItem::LoadFields(const TKFields& f)
{
    // Field 8 is missing from this check because Key is kept as text.
    if (!toInt32(f[7], EV) || !toInt32(f[9], MSC) || !toInt32(f[10], LED) ||
        !toInt32(f[11], Field11))
        return false;
    Bus.assign(f[0]);
    Field1.assign(f[1]);
    Field2.assign(f[2]);
    Field3.assign(f[3]);
    Name.assign(f[4]);
    Phys.assign(f[5]);
    Handlers.assign(f[6]);
    Key.assign(f[8]);
    return true;
}

bool TKIoportDeviceInfoItem::LoadFields(const TKFields& f)
{
    // Nothing is converted here, so only the field count can cause a line to be dropped.
    Range.assign(f[0]);
    Name.assign(f[1]);
    return true;
}

bool TKPciDeviceInfoItem::LoadFields(const TKFields& f)
{
    if (!toInt64(f[0], Bus) || !toInt64(f[1], Device) || !toInt64(f[2], Function))
        return false;
    Description.assign(f[3]);
    return true;
}

void TKCommandLines::LoadFromReply(int code, const TKLines& lines)
{
    // Clearing comes before the code is looked at, so a refused request does not leave the lines
    // of an earlier reply behind.
    Lines.clear();
    Known = code == 200;
    if (!Known)
        return;
    // An empty reply would give -1 here, hence the lower bound of 0.
    Lines.reserve(std::max<qsizetype>(lines.size() - 1, 0));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Only the first tab separates: "412<TAB>sshd -D" gives PID 412 and "sshd -D". A later tab
        // belongs to the text and is replaced below like other control characters.
        const std::size_t tab = line.find('\t');
        int32_t pid = 0;
        // Besides a missing tab or a bad number, a PID of 0 or less and an empty command line also
        // drop the record.
        if (tab == std::string_view::npos || !toInt32(line.substr(0, tab), pid) || pid <= 0 ||
            tab + 1 >= line.size())
            continue;
        // Decoding must come before the check for control characters: the range 0x80 to 0x9f is
        // meant as characters, while as raw bytes those values also occur inside ordinary UTF-8
        // sequences.
        QString text = QString::fromUtf8(line.data() + tab + 1, qsizetype(line.size() - tab - 1));
        for (QChar& c : text)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
                c = QChar::ReplacementCharacter;
        // If a PID is listed twice, the later line replaces the earlier one.
        Lines.insert(pid, text);
    }
}

} // namespace korva
