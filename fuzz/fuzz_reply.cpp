// The parser of one agent reply, chosen when building: KORVA_FUZZ_REPLY is the command whose
// reply text (the lines after the code, as TKClient hands them on) the input is.
// Records that have a written form (the history kinds) must read back to what they were.

#include "FuzzLines.h"
#include "FuzzSupport.h"

#include "platform/Error.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

using namespace korva;
using namespace korva::fuzz;

namespace {

constexpr std::string_view kCommand = KORVA_FUZZ_REPLY;
constexpr std::string_view kCommands[] = {
    "sload", "minfo",    "clist", "cstat",  "cstatp", "mlist",  "dinfo",  "dlist",  "dfree",
    "dstat", "ndevstat", "plist", "vflist", "vilist", "volist", "vplist", "report", "pcmdline"};
static_assert(std::find(std::begin(kCommands), std::end(kCommands), kCommand) !=
                  std::end(kCommands),
              "no parser for this reply");

[[maybe_unused]] QByteArray joined(const TKLines& lines)
{
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines.at(i) + '\n';
    return text;
}

// A list parser with a writer: what it wrote, read back as a reply, is written the same.
template <typename List> void parseAndReread(const TKLines& reply)
{
    List list;
    list.LoadFromReply(reply);
    TKLines written;
    list.SaveToLines(written);
    TKLines again{"heading"};
    again.append(written);
    List reread;
    reread.LoadFromReply(again);
    TKLines rewritten;
    reread.SaveToLines(rewritten);
    requireSame(joined(written), joined(rewritten), KORVA_FUZZ_REPLY);
}

template <typename List> void parse(const TKLines& reply)
{
    List list;
    list.LoadFromReply(reply);
}

// A single-line record: the line it wrote reads back to the same line.
template <typename Record> void parseLine(std::string_view line)
{
    Record record;
    try {
        record.LoadFromLine(line);
    } catch (const Error&) {
        return;
    }
    const TKText written = record.SaveToLine();
    Record reread;
    reread.LoadFromLine(written); // raises, and so ends the run, when it does not read back
    requireSame(bytes(written), bytes(reread.SaveToLine()), KORVA_FUZZ_REPLY);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = input(data, size);
    const TKLines reply = splitLines(text);

    if constexpr (kCommand == "sload") {
        if (!reply.isEmpty())
            parseLine<TKLoadAvg>(reply[0]);
    } else if constexpr (kCommand == "minfo") {
        if (reply.size() >= 2)
            parseLine<TKMemoryStat>(reply[1]);
    } else if constexpr (kCommand == "clist") {
        parse<TKCpuInfoItems>(reply);
    } else if constexpr (kCommand == "cstat") {
        parse<TKCpuStatItems>(reply);
    } else if constexpr (kCommand == "cstatp") {
        parseAndReread<TKCpuStatPItems>(reply);
    } else if constexpr (kCommand == "mlist") {
        parse<TKModuleItems>(reply);
    } else if constexpr (kCommand == "dinfo") {
        parseAndReread<TKDiskPartitionItems>(reply);
    } else if constexpr (kCommand == "dlist") {
        parse<TKDiskPartitionInfoItems>(reply);
    } else if constexpr (kCommand == "dfree") {
        parse<TKDiskPartitionUseItems>(reply);
    } else if constexpr (kCommand == "dstat") {
        parse<TKDiskPartitionStatItems>(reply);
    } else if constexpr (kCommand == "ndevstat") {
        // Two replies in a row, split at the first NUL: the second takes its previous counters
        // from the first.
        const std::size_t split = text.find('\0');
        TKNetDeviceStatItems list;
        list.LoadFromReply(splitLines(text.substr(0, split)));
        if (split != std::string_view::npos)
            list.LoadFromReply(splitLines(text.substr(split + 1)));
        parseAndReread<TKNetDeviceStatItems>(reply);
    } else if constexpr (kCommand == "plist") {
        parse<TKProcessStatItems>(reply);
    } else if constexpr (kCommand == "vflist") {
        TKFloppyDeviceInfo info;
        info.LoadFromReply(reply);
    } else if constexpr (kCommand == "vilist") {
        parse<TKInputDeviceInfoItems>(reply);
    } else if constexpr (kCommand == "volist") {
        parse<TKIoportDeviceInfoItems>(reply);
    } else if constexpr (kCommand == "vplist") {
        parse<TKPciDeviceInfoItems>(reply);
    } else if constexpr (kCommand == "pcmdline") {
        // Whatever an agent sends, no control character of it is left to reach a terminal.
        TKCommandLines lines;
        lines.LoadFromReply(200, reply);
        for (const QString& line : std::as_const(lines.Lines))
            for (const QChar c : line)
                if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) {
                    std::fprintf(stderr, "pcmdline: a control character was kept\n");
                    std::abort();
                }
    } else if constexpr (kCommand == "report") {
        // A report run keeps the list in a .pmd file: that form must read back to itself.
        TKPmdLists lists;
        TKPmdList& list = lists.NewList();
        try {
            list.LoadFromLines(reply);
        } catch (const Error&) {
            return 0;
        }
        if (list.IsEmpty())
            list.SetKind(TKPmdKind::pkLoad); // as a run stores a kind the agent has no data for
        TKLines written;
        lists.SaveToLines(written);
        TKPmdLists reread;
        reread.LoadFromLines(written);
        TKLines rewritten;
        reread.SaveToLines(rewritten);
        requireSame(joined(written), joined(rewritten), KORVA_FUZZ_REPLY);
    }
    return 0;
}
