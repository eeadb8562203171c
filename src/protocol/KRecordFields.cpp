/*
 * Flattens typed monitoring records into ordered rows of name and value pairs, and turns such a
 * row into a JSON object. The RecordFields overload is picked by the record's type; ListFields in
 * the header calls it for each record of a list, and RecordToJson takes one finished row. On the
 * way into a QVariant, byte texts pass through t and 64-bit integers through n, while smaller
 * integers, doubles and booleans go in directly. Nothing here keeps state, and a row owns its
 * values, so it may outlive the record it came from.
 */
#include "KRecordFields.h"

#include <QJsonArray>

namespace korva {

QString RecordText(const TKText& text)
{
    // The length is passed along, so a zero byte inside the text does not end it early. Bytes that
    // are not valid UTF-8 come out as U+FFFD instead of failing.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

namespace {

QVariant t(const TKText& text)
{
    return RecordText(text);
}
// Overload for texts held as QByteArray, so the lists below can write t(...) for either kind of
// byte text.
QVariant t(const QByteArray& text)
{
    return QString::fromUtf8(text);
}
QVariant n(int64_t v)
{
    // Where int64_t is long, as on 64-bit Linux, handing it straight to QVariant is ambiguous.
    // Naming qlonglong settles that and gives these values one variant type on each platform.
    return QVariant::fromValue<qlonglong>(v);
}

} // namespace

// The names are also the keys RecordToJson writes, so renaming one changes the output. The order
// of the pairs is the order of the row.
TKNamedValues RecordFields(const TKLoadAvg& r)
{
    return {{"Load1", r.Load1}, {"Load5", r.Load5}, {"Load15", r.Load15}};
}

TKNamedValues RecordFields(const TKCpuInfoItem& r)
{
    // Apart from Processor these are texts, even where they look like numbers: CpuMHz and Bogomips
    // are passed on as received, so JSON shows them as strings.
    return {{"Processor", r.Processor},
            {"VendorId", t(r.VendorId)},
            {"CpuFamily", t(r.CpuFamily)},
            {"Model", t(r.Model)},
            {"ModelName", t(r.ModelName)},
            {"Stepping", t(r.Stepping)},
            {"CpuMHz", t(r.CpuMHz)},
            {"CacheSize", t(r.CacheSize)},
            {"FdivBug", t(r.FdivBug)},
            {"HltBug", t(r.HltBug)},
            {"F00fBug", t(r.F00fBug)},
            {"ComaBug", t(r.ComaBug)},
            {"Fpu", t(r.Fpu)},
            {"FpuException", t(r.FpuException)},
            {"CpuidLevel", t(r.CpuidLevel)},
            {"Wp", t(r.Wp)},
            {"Flags", t(r.Flags)},
            {"Bogomips", t(r.Bogomips)}};
}

TKNamedValues RecordFields(const TKCpuStatItem& r)
{
    // The counters are uint32_t and stay unsigned in the variant, so 4294967295 does not turn into
    // -1.
    return {{"Processor", r.Processor},
            {"Counter1", r.Counter1},
            {"Counter2", r.Counter2},
            {"Counter3", r.Counter3},
            {"Counter4", r.Counter4}};
}

TKNamedValues RecordFields(const TKCpuStatPItem& r)
{
    return {{"Processor", r.Processor},
            {"User", r.User},
            {"Nice", r.Nice},
            {"System", r.System},
            {"Idle", r.Idle}};
}

TKNamedValues RecordFields(const TKMemoryStat& r)
{
    // All 22 values go in as one nested list, which becomes an array in JSON. The named entries
    // after it repeat some of them: MemTotal is Values[0], SwapFree is Values[12].
    QVariantList values;
    for (int64_t v : r.Values)
        values.append(n(v));
    return {{"Values", values},
            {"MemTotal", n(r.MemTotal())},
            {"MemFree", n(r.MemFree())},
            {"Buffers", n(r.Buffers())},
            {"Cached", n(r.Cached())},
            {"SwapTotal", n(r.SwapTotal())},
            {"SwapFree", n(r.SwapFree())},
            {"VmTotal", n(r.VmTotal())},
            {"VmUsed", n(r.VmUsed())}};
}

TKNamedValues RecordFields(const TKModuleItem& r)
{
    return {{"Name", t(r.Name)},
            {"Size", r.Size},
            {"UsedBy", r.UsedBy},
            {"Description", t(r.Description)}};
}

TKNamedValues RecordFields(const TKDiskPartitionItem& r)
{
    // Size, Used, Avail and UsePercent were derived by LoadFields and are not recomputed here; a
    // record that was never parsed shows -1 for the first three. PrevRio and PrevWio are not part
    // of the row.
    return {{"FileSystem", t(r.FileSystem)},
            {"Mount", t(r.Mount)},
            {"FileType", t(r.FileType)},
            {"Major", r.Major},
            {"Minor", r.Minor},
            {"BBlocks", n(r.BBlocks)},
            {"BSize", n(r.BSize)},
            {"BFree", n(r.BFree)},
            {"BAvail", n(r.BAvail)},
            {"Rio", n(r.Rio)},
            {"Rmerge", n(r.Rmerge)},
            {"Rsect", n(r.Rsect)},
            {"Ruse", n(r.Ruse)},
            {"Wio", n(r.Wio)},
            {"Wmerge", n(r.Wmerge)},
            {"Wsect", n(r.Wsect)},
            {"Wuse", n(r.Wuse)},
            {"Running", n(r.Running)},
            {"Use", n(r.Use)},
            {"Aveq", n(r.Aveq)},
            {"Size", n(r.Size)},
            {"Used", n(r.Used)},
            {"Avail", n(r.Avail)},
            {"UsePercent", r.UsePercent}};
}

TKNamedValues RecordFields(const TKDiskPartitionInfoItem& r)
{
    return {{"Major", r.Major},      {"Minor", r.Minor},      {"Field2", t(r.Field2)},
            {"Field3", t(r.Field3)}, {"Field4", t(r.Field4)}, {"Field5", t(r.Field5)}};
}

TKNamedValues RecordFields(const TKDiskPartitionUseItem& r)
{
    // The array places are numbered from 1, so Values[0] is shown as Value1.
    return {{"Name", t(r.Name)},
            {"Value1", n(r.Values[0])},
            {"Value2", n(r.Values[1])},
            {"Value3", n(r.Values[2])},
            {"Value4", n(r.Values[3])}};
}

TKNamedValues RecordFields(const TKDiskPartitionStatItem& r)
{
    TKNamedValues fields{{"Major", r.Major}, {"Minor", r.Minor}};
    // One entry per array element follows the device numbers: i = 0 gives Value1 and i = 8 gives
    // Value9.
    for (std::size_t i = 0; i < r.Values.size(); ++i)
        fields.append({QStringLiteral("Value%1").arg(i + 1), n(r.Values[i])});
    return fields;
}

TKNamedValues RecordFields(const TKNetDeviceStatItem& r)
{
    // The previous counters stand beside the current ones, and HasPrevious tells a previous count
    // of 0 from having no earlier sample.
    return {{"Name", t(r.Name)},
            {"RBytes", n(r.RBytes)},
            {"RPackets", n(r.RPackets)},
            {"RErrs", n(r.RErrs)},
            {"RDrop", n(r.RDrop)},
            {"RFifo", n(r.RFifo)},
            {"SBytes", n(r.SBytes)},
            {"SPackets", n(r.SPackets)},
            {"SErrs", n(r.SErrs)},
            {"SDrop", n(r.SDrop)},
            {"SFifo", n(r.SFifo)},
            {"PrevRBytes", n(r.PrevRBytes)},
            {"PrevRPackets", n(r.PrevRPackets)},
            {"PrevRErrs", n(r.PrevRErrs)},
            {"PrevRDrop", n(r.PrevRDrop)},
            {"PrevRFifo", n(r.PrevRFifo)},
            {"PrevSBytes", n(r.PrevSBytes)},
            {"PrevSPackets", n(r.PrevSPackets)},
            {"PrevSErrs", n(r.PrevSErrs)},
            {"PrevSDrop", n(r.PrevSDrop)},
            {"PrevSFifo", n(r.PrevSFifo)},
            {"HasPrevious", r.HasPrevious}};
}

TKNamedValues RecordFields(const TKProcessStatItem& r)
{
    // State is a single char, and going through QChar makes it a one-character string. The
    // percentages are floats widened to double, which exposes the float's rounding: 12.3 becomes
    // about 12.3000002. ProcessName() returns Command, so the last two entries hold the same text.
    return {{"Pid", r.Pid},
            {"PPid", r.PPid},
            {"UserName", t(r.UserName)},
            {"Priority", r.Priority},
            {"NiceLevel", r.NiceLevel},
            {"Virt", n(r.Virt)},
            {"Res", n(r.Res)},
            {"Shr", n(r.Shr)},
            {"State", QString(QChar::fromLatin1(r.State))},
            {"CpuPercent", double(r.CpuPercent)},
            {"MemPercent", double(r.MemPercent)},
            {"Time", t(r.Time)},
            {"Command", t(r.Command)},
            {"ProcessName", t(r.ProcessName())}};
}

TKNamedValues RecordFields(const TKFloppyDeviceInfo& r)
{
    return {{"Count", r.Count}, {"Type0", t(r.Type0)}, {"Type1", t(r.Type1)}};
}

TKNamedValues RecordFields(const TKInputDeviceInfoItem& r)
{
    return {{"Bus", t(r.Bus)},
            {"Field1", t(r.Field1)},
            {"Field2", t(r.Field2)},
            {"Field3", t(r.Field3)},
            {"Name", t(r.Name)},
            {"Phys", t(r.Phys)},
            {"Handlers", t(r.Handlers)},
            {"EV", r.EV},
            {"Key", t(r.Key)},
            {"MSC", r.MSC},
            {"LED", r.LED},
            {"Field11", r.Field11}};
}

TKNamedValues RecordFields(const TKIoportDeviceInfoItem& r)
{
    return {{"Range", t(r.Range)}, {"Name", t(r.Name)}};
}

TKNamedValues RecordFields(const TKPciDeviceInfoItem& r)
{
    return {{"Bus", n(r.Bus)},
            {"Device", n(r.Device)},
            {"Function", n(r.Function)},
            {"Description", t(r.Description)}};
}

TKNamedValues RecordFields(const TKSysLogMessageItem& r)
{
    // The members of Parts are lifted to the level of the others, which keeps the row flat. An
    // invalid Time gives an empty string, while TimestampText is passed on either way.
    return {{"RawLine", t(r.RawLine)},
            {"TimestampText", t(r.TimestampText)},
            {"Time", r.Time.toString(Qt::ISODate)},
            {"Host", t(r.Host)},
            {"Text", t(r.Parts.Text)},
            {"Program", t(r.Parts.Program)},
            {"Bracketed", r.Parts.Bracketed},
            {"Pid", r.Parts.Pid},
            {"PidValid", r.Parts.PidValid},
            {"Message", t(r.Parts.Message)}};
}

QJsonObject RecordToJson(const TKNamedValues& fields)
{
    QJsonObject object;
    // QJsonObject sorts its keys, so the order of the row is lost here. If a name came twice, the
    // later value would replace the earlier one.
    for (const auto& [name, value] : fields)
        object.insert(name, QJsonValue::fromVariant(value));
    return object;
}

} // namespace korva
