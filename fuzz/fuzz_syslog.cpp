// A "syslog" reply: a heading, one log line per message, the closing line.

#include "FuzzLines.h"
#include "FuzzSupport.h"

#include "sessions/KSysLogMsg.h"

using namespace korva;
using namespace korva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TKLines reply = splitLines(input(data, size));
    TKSysLogMessageItems items;
    items.LoadFromReply(reply);
    // Every message keeps its line whole, whatever the parse made of it.
    for (int i = 0; i < items.Count(); ++i)
        if (items[i].RawLine != reply.at(i + 1))
            std::abort();
    return 0;
}
