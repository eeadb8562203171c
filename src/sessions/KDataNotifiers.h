#pragma once

// What a viewer holds to follow one kind of data of its connection: bound to one data center,
// it signals attached, data changed and detached (on the main thread, as the centers change).

#include "sessions/KConnections.h"
#include "sessions/KDataCenters.h"

#include <QObject>

#include <functional>
#include <typeindex>

namespace korva {

class TKDataNotifierBase : public QObject {
    Q_OBJECT
public:
    explicit TKDataNotifierBase(std::type_index accepted) : m_accepted(accepted) {}
    ~TKDataNotifierBase() override;
    TKDataNotifierBase(const TKDataNotifierBase&) = delete;
    TKDataNotifierBase& operator=(const TKDataNotifierBase&) = delete;

    // Unbinds (detached), then binds to center (attached). A center of another class raises
    // "Invalid DataCenter class" and leaves the notifier unbound.
    void SetDataCenter(TKDataCenterBase* center);
    // The matching center of the notifier's provider, or none.
    void BindConnection(const TKConnectionNotifier* connection);
    bool IsAttached() const { return m_center != nullptr; }
    TKDataCenterBase* DataCenter() const { return m_center; }

signals:
    void attached();
    void dataChanged();
    // Unbound, or the center was reset (its connection went).
    void detached();

protected:
    virtual TKDataCenterBase* CenterOf(TKResourceDataCenter& data) const = 0;

private:
    void Notice(void* sender);
    std::type_index m_accepted;
    TKDataCenterBase* m_center = nullptr;
};

template <typename Center, Center TKResourceDataCenter::*Member>
class TKDataNotifier : public TKDataNotifierBase {
public:
    TKDataNotifier() : TKDataNotifierBase(typeid(Center)) {}
    // The center's copy, or none when unbound.
    const auto* Data() const
    {
        return IsAttached() ? &static_cast<Center*>(DataCenter())->Data() : nullptr;
    }

protected:
    TKDataCenterBase* CenterOf(TKResourceDataCenter& data) const override
    {
        return &(data.*Member);
    }
};

using TKCpuStatPDataNotifier =
    TKDataNotifier<TKCpuStatPDataCenter, &TKResourceDataCenter::CpuStatP>;
using TKDiskPartitionDataNotifier =
    TKDataNotifier<TKDiskPartitionDataCenter, &TKResourceDataCenter::Partitions>;
using TKMemoryStatDataNotifier =
    TKDataNotifier<TKMemoryStatDataCenter, &TKResourceDataCenter::Memory>;
using TKNetDevStatDataNotifier =
    TKDataNotifier<TKNetDevStatDataCenter, &TKResourceDataCenter::Network>;
using TKProcessStatDataNotifier =
    TKDataNotifier<TKProcessStatDataCenter, &TKResourceDataCenter::Processes>;
using TKSysLogMessageDataNotifier =
    TKDataNotifier<TKSysLogMessageDataCenter, &TKResourceDataCenter::SysLog>;

// Several kinds of one connection at once; kinds 0 to 10 (load averages, CPU counters, CPU
// percentages, memory, partition list, partition usage, partition statistics, partitions,
// processes, network, system log messages).
class TKResourceDataNotifier : public QObject {
    Q_OBJECT
public:
    TKResourceDataNotifier() = default;
    ~TKResourceDataNotifier() override;
    TKResourceDataNotifier(const TKResourceDataNotifier&) = delete;

    void SetDataCenter(TKResourceDataCenter* center);
    // Subscribes the kinds that enter the set, unsubscribes those that leave it. Adding kinds
    // while unbound raises "Must be set DataCenter".
    void SetKinds(uint16_t kinds);
    uint16_t Kinds() const { return m_kinds; }
    TKResourceDataCenter* DataCenter() const { return m_center; }

    static TKDataCenterBase* CenterOfKind(TKResourceDataCenter& data, int kind);

signals:
    void attached();
    void dataChanged(int kind);
    void detached();

private:
    void SubscribeKind(int kind);
    void UnsubscribeKind(int kind);
    TKResourceDataCenter* m_center = nullptr;
    uint16_t m_kinds = 0;
};

} // namespace korva
