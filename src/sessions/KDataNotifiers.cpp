/*
 * Turns the callbacks of data centers into Qt signals. One notifier binds to a single center of an
 * accepted class, the other to a whole set of centers, of which a bit mask selects the kinds it
 * listens to. In both, a callback with a sender becomes dataChanged, while one without a sender
 * means a reset, clears the binding and becomes detached.
 */
#include "KDataNotifiers.h"

#include "platform/Error.h"

namespace korva {

TKDataNotifierBase::~TKDataNotifierBase()
{
    // Leaves quietly: whoever listens is going too, or no longer cares.
    blockSignals(true);
    SetDataCenter(nullptr);
}

void TKDataNotifierBase::SetDataCenter(TKDataCenterBase* center)
{
    if (m_center) {
        m_center->Unsubscribe(this);
        m_center = nullptr;
        emit detached();
    }
    if (!center)
        return;
    // The dynamic type must match exactly, so a derived center is refused too. The old center is
    // already unbound by now, and a throw leaves the notifier unbound.
    if (std::type_index(typeid(*center)) != m_accepted)
        throw Error(QStringLiteral("Invalid DataCenter class"));
    m_center = center;
    center->Subscribe(this, [this](void* sender) { Notice(sender); });
    emit attached();
}

void TKDataNotifierBase::BindConnection(const TKConnectionNotifier* connection)
{
    SetDataCenter(connection && connection->IsAttached() ? CenterOf(connection->Provider()->Data())
                                                         : nullptr);
}

void TKDataNotifierBase::Notice(void* sender)
{
    if (sender) {
        emit dataChanged();
        return;
    }
    // A reset: the center has already dropped its listeners.
    m_center = nullptr;
    emit detached();
}

TKResourceDataNotifier::~TKResourceDataNotifier()
{
    blockSignals(true);
    SetDataCenter(nullptr);
}

TKDataCenterBase* TKResourceDataNotifier::CenterOfKind(TKResourceDataCenter& d, int kind)
{
    // The position is both the kind and its bit in the mask: 0x12 has bits 1 and 4 set, which
    // selects CpuStat and PartitionList.
    TKDataCenterBase* centers[] = {&d.LoadAvg,       &d.CpuStat,       &d.CpuStatP,
                                   &d.Memory,        &d.PartitionList, &d.PartitionUsage,
                                   &d.PartitionStat, &d.Partitions,    &d.Processes,
                                   &d.Network,       &d.SysLog};
    return kind >= 0 && kind < 11 ? centers[kind] : nullptr;
}

void TKResourceDataNotifier::SubscribeKind(int kind)
{
    if (!m_center)
        throw Error(QStringLiteral("Must be set DataCenter"));
    CenterOfKind(*m_center, kind)->Subscribe(this, [this, kind](void* sender) {
        if (sender) {
            emit dataChanged(kind);
        } else if (m_center) {
            // A reset reaches every subscribed kind; tell the owner once.
            m_center = nullptr;
            emit detached();
        }
    });
}

void TKResourceDataNotifier::UnsubscribeKind(int kind)
{
    if (m_center)
        CenterOfKind(*m_center, kind)->Unsubscribe(this);
}

void TKResourceDataNotifier::SetDataCenter(TKResourceDataCenter* center)
{
    if (m_center) {
        for (int kind = 0; kind < 11; ++kind)
            if (m_kinds & (1u << kind))
                UnsubscribeKind(kind);
        // Cleared only after the loop, because UnsubscribeKind does nothing without a center.
        m_center = nullptr;
        emit detached();
    }
    // Set before subscribing, as SubscribeKind throws without a center. m_kinds survives
    // rebinding, so the new center gets the same kinds.
    m_center = center;
    if (center) {
        for (int kind = 0; kind < 11; ++kind)
            if (m_kinds & (1u << kind))
                SubscribeKind(kind);
        emit attached();
    }
}

void TKResourceDataNotifier::SetKinds(uint16_t kinds)
{
    if (kinds == m_kinds)
        return;
    for (int kind = 0; kind < 11; ++kind) {
        // Only differences are acted on: going from 0x3 to 0x6 drops kind 0, leaves kind 1 alone
        // and adds kind 2. Adding a kind needs a bound center.
        const bool was = m_kinds & (1u << kind), is = kinds & (1u << kind);
        if (was && !is)
            UnsubscribeKind(kind);
        else if (!was && is)
            SubscribeKind(kind);
    }
    m_kinds = kinds;
}

} // namespace korva
