#pragma once

// The per-host stored lists of the running console (alerts, alert history, reports): one list
// per host, loaded on first use and kept until the end, each with a broadcaster that tells the
// windows showing that host's list about every change.

#include "config/KHosts.h"
#include "platform/Error.h"
#include "platform/utLog.h"

#include <memory>
#include <vector>

namespace korva {

// List is a TKHostSerializerList. FileName gives a host's file, making its folders.
template <typename List> class TKHostListRegistry {
public:
    using FileName = QString (*)(const TKHostItem&);

    explicit TKHostListRegistry(FileName fileName) : m_fileName(fileName) {}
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
    List* Find(const TKHostItem& host)
    {
        const Entry* e = entryOf(host);
        return e ? e->list.get() : nullptr;
    }

    // The host's list; on first use a new one, registered with its own broadcaster and loaded
    // from the host's file. error receives why the file could not be read, or a dropped
    // item's error; the list keeps what was read either way.
    List* Get(const TKHostItem& host, QString& error)
    {
        error.clear();
        if (List* list = Find(host))
            return list;
        Entry& e = m_entries.emplace_back(
            Entry{std::make_unique<List>(), std::make_unique<TKNotifyEventBroadCast>()});
        TKNotifyEventBroadCast* listeners = e.listeners.get();
        e.list->OnChange = [listeners](TKSerializerList* list) { listeners->Broadcast(list); };
        try {
            e.list->LoadFromFile(m_fileName(host));
            error = e.list->ItemError();
        } catch (const Error& failure) {
            error = failure.message();
        }
        // A stored host record does not replace the host asked for: it is how we find it.
        e.list->Host = host;
        return e.list.get();
    }

    // -1 when the host has no list yet.
    int Subscribe(const TKHostItem& host, const void* target,
                  TKNotifyEventBroadCast::Callback callback)
    {
        Entry* e = entryOf(host);
        return e ? e->listeners->Subscribe(target, std::move(callback)) : -1;
    }
    void Unsubscribe(const TKHostItem& host, const void* target)
    {
        if (Entry* e = entryOf(host))
            e->listeners->Unsubscribe(target);
    }

    // Writes every changed list to its host's file; one that cannot be written is logged with
    // failure and the next is written.
    void SaveChanged(const QString& failure)
    {
        for (Entry& e : m_entries) {
            if (!e.list->Modified)
                continue;
            try {
                e.list->SaveToFile(m_fileName(e.list->Host), true); // holds the host's login
            } catch (const Error& error) {
                WriteLog(failure, error);
            }
        }
    }

private:
    struct Entry {
        std::unique_ptr<List> list;
        std::unique_ptr<TKNotifyEventBroadCast> listeners;
    };

    Entry* entryOf(const TKHostItem& host)
    {
        for (Entry& e : m_entries)
            if (e.list->Host.Username == host.Username && e.list->Host.Address == host.Address)
                return &e;
        return nullptr;
    }

    FileName m_fileName;
    std::vector<Entry> m_entries;
};

} // namespace korva
