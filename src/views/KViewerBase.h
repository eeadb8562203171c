#pragma once

// Viewers: the objects that decide what one list or chart shows. Each owns a copy of the last
// records it was given and of one performance sample (for replay); it never keeps a pointer to
// the caller's records, so a data center may change them at any time.

#include "alerts/KAlerts.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "sessions/KSysLogMsg.h"

#include <QDateTime>

#include <memory>

namespace korva {

class TKViewerBase {
public:
    TKViewerBase() = default;
    virtual ~TKViewerBase() = default;
    TKViewerBase(const TKViewerBase&) = delete;
    TKViewerBase& operator=(const TKViewerBase&) = delete;

    // Redraws the bound control from the copies.
    virtual void Refresh() {}
};

// The records a sample of each kind carries, or none: what the viewer of Records can replay.
template <typename Records> const Records* SampleRecords(const TKPmd& sample)
{
    return std::get_if<Records>(&sample.Records);
}

// A viewer of one record kind: the record copy, the sample, and the rule every viewer of
// live and replayed data follows.
template <typename Records, typename SampleItems = Records>
class TKRecordViewerBase : public TKViewerBase {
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

using TKCpuStatPViewerBase = TKRecordViewerBase<TKCpuStatPItems>;
using TKDiskPartitionViewerBase = TKRecordViewerBase<TKDiskPartitionItems>;
using TKNetDevStatViewerBase = TKRecordViewerBase<TKNetDeviceStatItems>;
using TKLoadAvgViewerBase = TKRecordViewerBase<TKLoadAvgItems>;
using TKModuleViewerBase = TKRecordViewerBase<TKModuleItems>;

// The memory viewers hold one record; a memory sample holds a list of them, of which the
// first is the one shown.
class TKMemoryViewerBase : public TKRecordViewerBase<TKMemoryStat, TKMemoryStatItems> {
protected:
    void TakeRecords(const TKMemoryStatItems& records) override
    {
        if (records.Count() > 0)
            m_data = records[0];
    }
};

// Process viewers show live records only: samples are kept but never shown.
using TKProcessViewerBase = TKRecordViewerBase<TKProcessStatItems>;

// The viewers of the stored lists copy them through the lists' own Assign.
template <typename List> class TKListCopyViewerBase : public TKViewerBase {
public:
    TKListCopyViewerBase() : m_list(std::make_unique<List>()) {}
    virtual void SetData(const List* list)
    {
        if (!list)
            return;
        m_list->Assign(list);
        Refresh();
    }
    const List& Data() const { return *m_list; }

protected:
    std::unique_ptr<List> m_list;
};

using TKAlertViewerBase = TKListCopyViewerBase<TKAlertList>;
using TKReportViewerBase = TKListCopyViewerBase<TKReportList>;

class TKSysLogViewerBase : public TKViewerBase {
public:
    virtual void SetData(const TKSysLogMessageItems* messages)
    {
        if (!messages)
            return;
        m_messages = *messages;
        Refresh();
    }
    const TKSysLogMessageItems& Data() const { return m_messages; }

protected:
    TKSysLogMessageItems m_messages;
};

// Subclasses learn of a change before and after the copy, to keep what the user selected.
class TKAlertHistoryViewerBase : public TKListCopyViewerBase<TKAlertHistoryList> {
public:
    void SetData(const TKAlertHistoryList* list) override
    {
        if (!list)
            return;
        BeforeDataChange();
        m_list->Assign(list);
        Refresh();
        AfterDataChange();
    }

protected:
    virtual void AfterDataChange() {}
    virtual void BeforeDataChange() {}
};

} // namespace korva
