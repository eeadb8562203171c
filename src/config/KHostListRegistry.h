#pragma once

// The per-host stored lists of the running console (alerts, alert history, reports): one list
// per host, loaded on first use and kept until the end, each with a broadcaster that tells the
// windows showing that host's list about every change.

#include "config/KHosts.h"

#include <memory>
#include <vector>

namespace korva {

// List is a TKSerializerList with a public TKHostItem Host.
template <typename List> class TKHostListRegistry {
public:
    TKHostListRegistry() = default;
    TKHostListRegistry(const TKHostListRegistry&) = delete;
    TKHostListRegistry& operator=(const TKHostListRegistry&) = delete;
    ~TKHostListRegistry()
    {
        // Lists tell their host's listeners about the clear while being freed: nobody listens.
        for (Entry& e : m_entries) {
            e.list->OnChange = nullptr;
            e.listeners->Clear();
        }
    }

    // A host is its user name and address, compared exactly.
    List* Find(const TKHostItem& host) const
    {
        for (const Entry& e : m_entries)
            if (e.list->Host.Username == host.Username && e.list->Host.Address == host.Address)
                return e.list.get();
        return nullptr;
    }

    // A new empty list for host, registered with its own broadcaster.
    List* Register(const TKHostItem& host)
    {
        Entry& e = m_entries.emplace_back(
            Entry{std::make_unique<List>(), std::make_unique<TKNotifyEventBroadCast>()});
        e.list->Host = host;
        TKNotifyEventBroadCast* listeners = e.listeners.get();
        e.list->OnChange = [listeners](TKSerializerList* list) { listeners->Broadcast(list); };
        return e.list.get();
    }

    // -1 when the host has no list yet.
    int Subscribe(const TKHostItem& host, const void* target,
                  TKNotifyEventBroadCast::Callback callback)
    {
        TKNotifyEventBroadCast* listeners = broadcasterOf(host);
        return listeners ? listeners->Subscribe(target, std::move(callback)) : -1;
    }
    void Unsubscribe(const TKHostItem& host, const void* target)
    {
        if (TKNotifyEventBroadCast* listeners = broadcasterOf(host))
            listeners->Unsubscribe(target);
    }

    int Count() const { return int(m_entries.size()); }
    List* Lists(int i) const { return m_entries.at(std::size_t(i)).list.get(); }

private:
    struct Entry {
        std::unique_ptr<List> list;
        std::unique_ptr<TKNotifyEventBroadCast> listeners;
    };

    TKNotifyEventBroadCast* broadcasterOf(const TKHostItem& host) const
    {
        for (const Entry& e : m_entries)
            if (e.list->Host.Username == host.Username && e.list->Host.Address == host.Address)
                return e.listeners.get();
        return nullptr;
    }

    std::vector<Entry> m_entries;
};

} // namespace korva
