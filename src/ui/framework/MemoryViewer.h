#pragma once

#include "protocol/KTypes.h"
#include "ui/framework/RecordViewer.h"

namespace korva {

// The memory viewers hold one record; a memory sample holds a list of them, of which the
// first is the one shown.
class MemoryViewer : public RecordViewer<TKMemoryStat, TKMemoryStatItems> {
protected:
    void TakeRecords(const TKMemoryStatItems& records) override
    {
        if (records.Count() > 0)
            m_data = records[0];
    }
};

} // namespace korva
