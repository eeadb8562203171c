#pragma once

// The latest records of one connection, one data center per kind of data, each telling its
// listeners about every replacement.

#include "config/utSerializer.h"
#include "protocol/KTypes.h"
#include "sessions/KSysLogMsg.h"

#include <QHash>

namespace korva {

class TKDataCenterBase {
public:
    TKDataCenterBase() = default;
    TKDataCenterBase(const TKDataCenterBase&) = delete;
    TKDataCenterBase& operator=(const TKDataCenterBase&) = delete;
    // Sends the reset notice first.
    virtual ~TKDataCenterBase() { Reset(); }

    // Calls every listener with this center as sender, the most recently subscribed first.
    virtual void Notify();
    // A (callback, target) pair at most once.
    virtual void Subscribe(const void* target, TKNotifyEventBroadCast::Callback callback);
    virtual void Unsubscribe(const void* target);
    // Calls every listener with no sender, then drops them all; the data is kept.
    void Reset();
    int ListenerCount() const { return m_listeners.Count(); }

protected:
    virtual void ListenersChanged() {}
    virtual void DataChanged() {}

private:
    TKNotifyEventBroadCast m_listeners;
};

// A center holding one copy of T.
template <typename T> class TKDataCenter : public TKDataCenterBase {
public:
    // Copies data (unless it is the center's own copy) and notifies.
    void SetData(const T& data)
    {
        if (&data == &m_data)
            return;
        m_data = data;
        Notify();
    }
    const T& Data() const { return m_data; }

private:
    T m_data{};
};

using TKCpuStatDataCenter = TKDataCenter<TKCpuStatItems>;
using TKCpuStatPDataCenter = TKDataCenter<TKCpuStatPItems>;

// The partitions of the last poll, each with the I/O counters of the poll before, so every
// viewer and alert reads the same I/O since the previous poll.
class TKDiskPartitionDataCenter : public TKDataCenter<TKDiskPartitionItems> {
public:
    void SetData(const TKDiskPartitionItems& data);
};

using TKDiskPartitionInfoDataCenter = TKDataCenter<TKDiskPartitionInfoItems>;
using TKDiskPartitionStatDataCenter = TKDataCenter<TKDiskPartitionStatItems>;
using TKDiskPartitionUseDataCenter = TKDataCenter<TKDiskPartitionUseItems>;
using TKLoadAvgStatDataCenter = TKDataCenter<TKLoadAvg>;
using TKMemoryStatDataCenter = TKDataCenter<TKMemoryStat>;
using TKNetDevStatDataCenter = TKDataCenter<TKNetDeviceStatItems>;
using TKProcessStatDataCenter = TKDataCenter<TKProcessStatItems>;

// The messages of the last "syslog" command (of whichever followed file it read), and per file
// the newest messages all polls brought: what a log view shows when it opens, and where the next
// poll of the file resumes; and per file why its last poll failed, if it did. A reset keeps them,
// so a connection made again goes on where it was.
class TKSysLogMessageDataCenter : public TKDataCenter<TKSysLogMessageItems> {
public:
    // Appends the messages to their file's tail, then replaces the last reply and notifies. The
    // file's problem, if any, is over.
    void SetData(const TKSysLogMessageItems& data);
    // A poll of path failed: keeps why until a poll of it succeeds, and notifies as a reply of
    // path without messages.
    void SetFailed(const QString& path, const QString& problem);
    // The newest messages of a file, oldest first; none when no poll brought any.
    const TKSysLogPage* Tail(const QString& path) const;
    // The raw line the next "syslog" of path resumes after; empty for a file not polled yet.
    QByteArray ResumeText(const QString& path) const;
    // Why the last poll of path failed; empty when it did not.
    QString Problem(const QString& path) const;
    // A file no longer followed: its next poll starts from the agent's default again.
    void Forget(const QString& path);

private:
    QHash<QString, TKSysLogPage> m_tails;
    QHash<QString, QString> m_problems;
};

class TKDeviceInfoDataCenter : public TKDataCenterBase {
public:
    void SetCpuInfo(const TKCpuInfoItems& data) { set(m_cpuInfo, data); }
    void SetFloppy(const TKFloppyDeviceInfo& data) { set(m_floppy, data); }
    void SetInputDevices(const TKInputDeviceInfoItems& data) { set(m_input, data); }
    void SetIoportDevices(const TKIoportDeviceInfoItems& data) { set(m_ioports, data); }
    void SetPciDevices(const TKPciDeviceInfoItems& data) { set(m_pci, data); }
    const TKCpuInfoItems& CpuInfo() const { return m_cpuInfo; }
    const TKFloppyDeviceInfo& Floppy() const { return m_floppy; }
    const TKInputDeviceInfoItems& InputDevices() const { return m_input; }
    const TKIoportDeviceInfoItems& IoportDevices() const { return m_ioports; }
    const TKPciDeviceInfoItems& PciDevices() const { return m_pci; }

private:
    template <typename T> void set(T& copy, const T& data)
    {
        if (&copy == &data)
            return;
        copy = data;
        Notify();
    }
    TKCpuInfoItems m_cpuInfo;
    TKFloppyDeviceInfo m_floppy;
    TKInputDeviceInfoItems m_input;
    TKIoportDeviceInfoItems m_ioports;
    TKPciDeviceInfoItems m_pci;
};

// The twelve centers of one connection.
class TKResourceDataCenter {
public:
    TKResourceDataCenter() = default;
    TKResourceDataCenter(const TKResourceDataCenter&) = delete;
    ~TKResourceDataCenter() { ResetAll(); }

    void ResetAll();

    TKCpuStatDataCenter CpuStat;
    TKCpuStatPDataCenter CpuStatP;
    TKDeviceInfoDataCenter DeviceInfo;
    TKDiskPartitionDataCenter Partitions;
    TKDiskPartitionInfoDataCenter PartitionList;
    TKDiskPartitionStatDataCenter PartitionStat;
    TKDiskPartitionUseDataCenter PartitionUsage;
    TKMemoryStatDataCenter Memory;
    TKNetDevStatDataCenter Network;
    TKProcessStatDataCenter Processes;
    TKLoadAvgStatDataCenter LoadAvg;
    TKSysLogMessageDataCenter SysLog;
};

} // namespace korva
