/*
 * Stores the records of a connection and tells listeners about each replacement. The partition and
 * system log centers first work the new data into what they kept from earlier polls, then hand it
 * to the base SetData, which replaces the copy and notifies at once. Whatever a listener may read
 * must therefore be ready before that call.
 */
#include "KDataCenters.h"

namespace korva {

void TKDataCenterBase::Notify()
{
    DataChanged();
    m_listeners.Broadcast(this);
}

void TKDataCenterBase::Subscribe(const void* target, TKNotifyEventBroadCast::Callback callback)
{
    m_listeners.Subscribe(target, std::move(callback));
    ListenersChanged();
}

void TKDataCenterBase::Unsubscribe(const void* target)
{
    m_listeners.Unsubscribe(target);
    ListenersChanged();
}

void TKDataCenterBase::Reset()
{
    // Broadcast before clearing, or no listener would learn of the reset.
    m_listeners.Broadcast(nullptr);
    m_listeners.Clear();
}

void TKResourceDataCenter::ResetAll()
{
    for (TKDataCenterBase* center : std::initializer_list<TKDataCenterBase*>{
             &CpuStat, &CpuStatP, &DeviceInfo, &Partitions, &PartitionList, &PartitionStat,
             &PartitionUsage, &LoadAvg, &Memory, &Network, &Processes, &SysLog})
        center->Reset();
}

void TKDiskPartitionDataCenter::SetData(const TKDiskPartitionItems& data)
{
    if (&data == &Data())
        return;
    // Data() still holds the previous poll here; the base SetData overwrites it, so the merge has
    // to come first.
    TKDiskPartitionItems fresh = data;
    fresh.TakePreviousFrom(Data());
    TKDataCenter::SetData(fresh);
}

void TKSysLogMessageDataCenter::SetData(const TKSysLogMessageItems& data)
{
    // Without this check, passing the center its own copy would append the same messages to the
    // tail twice.
    if (&data == &Data())
        return;
    const QString path = QString::fromUtf8(data.FileName);
    if (!path.isEmpty()) {
        m_tails[path].Append(data);
        m_problems.remove(path);
    }
    TKDataCenter::SetData(data);
}

void TKSysLogMessageDataCenter::SetFailed(const QString& path, const QString& problem)
{
    m_problems.insert(path, problem);
    TKSysLogMessageItems none;
    none.FileName = path.toUtf8();
    // Calls the base version, as this class's SetData would remove the problem just stored.
    TKDataCenter::SetData(none);
}

const TKSysLogPage* TKSysLogMessageDataCenter::Tail(const QString& path) const
{
    const auto at = m_tails.constFind(path);
    return at == m_tails.cend() ? nullptr : &*at;
}

QByteArray TKSysLogMessageDataCenter::ResumeText(const QString& path) const
{
    const TKSysLogPage* tail = Tail(path);
    return tail ? tail->NewestRawLine() : QByteArray();
}

QString TKSysLogMessageDataCenter::Problem(const QString& path) const
{
    return m_problems.value(path);
}

void TKSysLogMessageDataCenter::Forget(const QString& path)
{
    m_tails.remove(path);
    m_problems.remove(path);
}

} // namespace korva
