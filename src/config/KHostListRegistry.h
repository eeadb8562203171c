#pragma once

// The per-host stored lists of the running console (alerts, alert history, reports): one list
// per host, loaded on first use and kept until the end, each with its notifier that tells the
// windows showing that host's list about every change. Once saving has started, a change of any
// list has every changed list written soon after it, by one save.

#include "config/KHosts.h"
#include "config/KStoreSaver.h"
#include "platform/Error.h"
#include "platform/utLog.h"

#include <memory>
#include <vector>

namespace korva {

// List is a TKHostSerializerList. FileName gives a host's file, making its folders.
template <typename List> class TKHostListRegistry {
public:
    using FileName = QString (*)(const TKHostItem&);

    // storeName names the saver (the lists' file name); failure heads the log of a save that
    // failed.
    TKHostListRegistry(FileName fileName, const QString& storeName, const QString& failure)
        : m_fileName(fileName), m_failure(failure), m_saver(storeName, [this] { SaveChanged(); })
    {
    }
    TKHostListRegistry(const TKHostListRegistry&) = delete;
    TKHostListRegistry& operator=(const TKHostListRegistry&) = delete;

    // A host is its user name and address, compared exactly.
    List* Find(const TKHostItem& host)
    {
        for (const std::unique_ptr<List>& list : m_lists)
            if (list->Host.Username == host.Username && list->Host.Address == host.Address)
                return list.get();
        return nullptr;
    }

    // The host's list; on first use a new one, loaded from the host's file. error receives why the
    // file could not be read, or a dropped item's error; the list keeps what was read either way.
    List* Get(const TKHostItem& host, QString& error)
    {
        error.clear();
        if (List* list = Find(host))
            return list;
        List* list = m_lists.emplace_back(std::make_unique<List>()).get();
        try {
            list->LoadFromFile(m_fileName(host));
            error = list->ItemError();
        } catch (const Error& failure) {
            error = failure.message();
        }
        // A stored host record does not replace the host asked for: it is how we find it.
        list->Host = host;
        if (m_saving)
            follow(list);
        return list;
    }

    // From now on every change of a list is written soon after it.
    void StartSaving()
    {
        if (m_saving)
            return;
        m_saving = true;
        for (const std::unique_ptr<List>& list : m_lists)
            follow(list.get());
    }

    // The notifier of the host's list, which lives as long as the registry; none when the host
    // has no list yet.
    StoreNotifier* Notifier(const TKHostItem& host)
    {
        List* list = Find(host);
        return list ? list->Notifier() : nullptr;
    }

    // A change that is no news for the other windows (an alert switched off, an entry seen) is
    // still written soon, so that it is not lost when the console is killed.
    void ScheduleSave() { m_saver.Schedule(); }

    // Writes every changed list to its host's file, in place of a pending save; one that cannot
    // be written is logged and the next is written.
    void SaveChanged()
    {
        m_saver.Cancel();
        for (const std::unique_ptr<List>& list : m_lists) {
            if (!list->Modified)
                continue;
            try {
                list->SaveToFile(m_fileName(list->Host), true); // holds the host's login
            } catch (const Error& error) {
                WriteLog(m_failure, error);
            }
        }
    }

private:
    void follow(List* list) { m_saver.Follow(list->Notifier()); }

    FileName m_fileName;
    QString m_failure;
    std::vector<std::unique_ptr<List>> m_lists;
    bool m_saving = false;
    // Last: it goes first, before the lists its save writes.
    TKStoreSaver m_saver;
};

} // namespace korva
