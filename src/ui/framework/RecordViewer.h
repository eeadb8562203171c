#pragma once

#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/Viewer.h"

#include <QDateTime>

#include <variant>

namespace korva {

// The records a sample of each kind carries, or none: what the viewer of Records can replay.
template <typename Records> const Records* SampleRecords(const TKPmd& sample)
{
    return std::get_if<Records>(&sample.Records);
}

// A viewer of one record kind: the record copy, the sample, and the rule every viewer of
// live and replayed data follows.
template <typename Records, typename SampleItems = Records> class RecordViewer : public Viewer {
public:
    // A null argument is ignored; otherwise the copy is replaced and the control redrawn.
    virtual void SetData(const Records* data)
    {
        if (!data)
            return;
        m_data = *data;
        Refresh();
    }
    virtual void SetSample(const TKPmd* sample)
    {
        if (!sample)
            return;
        m_sample = *sample;
        Refresh();
    }

    const Records& Data() const { return m_data; }
    const TKPmd& Sample() const { return m_sample; }

protected:
    // A sample that is not empty replaces the record copy and gives the time of the shown
    // values (replay); otherwise the copy is shown as of now.
    QDateTime TakeSample()
    {
        if (m_sample.IsEmpty())
            return QDateTime::currentDateTime();
        if (const SampleItems* records = SampleRecords<SampleItems>(m_sample))
            TakeRecords(*records);
        return m_sample.Timestamp;
    }
    // Whether the sample holds records to show.
    bool SampleHasRecords() const
    {
        const SampleItems* records = SampleRecords<SampleItems>(m_sample);
        return !m_sample.IsEmpty() && records && records->Count() > 0;
    }
    virtual void TakeRecords(const SampleItems& records)
    {
        if constexpr (std::is_same_v<Records, SampleItems>)
            m_data = records;
    }

    Records m_data{};
    TKPmd m_sample;
};

using CpuViewer = RecordViewer<TKCpuStatPItems>;

using DiskViewer = RecordViewer<TKDiskPartitionItems>;

using NetworkViewer = RecordViewer<TKNetDeviceStatItems>;

using LoadViewer = RecordViewer<TKLoadAvgItems>;

using ModuleViewer = RecordViewer<TKModuleItems>;

// Process viewers show live records only: samples are kept but never shown.
using ProcessViewer = RecordViewer<TKProcessStatItems>;

} // namespace korva
