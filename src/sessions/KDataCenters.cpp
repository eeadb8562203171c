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

} // namespace korva
