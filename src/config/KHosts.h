#pragma once

// The tree of watched hosts: groups holding subgroups and hosts, with the host and group
// records of the hosts file.

#include "config/utSerializer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korva {

enum TKHostCategory : int {
    hcSystemLoad = 0,
    hcCpu = 1,
    hcMemory = 2,
    hcDisk = 3,
    hcNetwork = 4,
    hcProcess = 5,
    hcSyslog = 6,
};

struct TKHostOption {
    static constexpr uint8_t kAllCategories = 0x7F;

    uint8_t Categories = kAllCategories; // bit n: category n
    QStringList Values;                  // name=value entries ("sysloglist", "syslogofview")

    bool Has(TKHostCategory c) const { return Categories & (1u << c); }
    // "System Load", "Cpu", "Memory", "Disk", "Network", "Process", "Syslog", as the log names
    // them.
    static QString CategoryText(int bit);
    // The texts of the set bits in bit order, joined with ",".
    static QString CategoriesText(uint8_t categories);
    // The same names in the user's language, as windows show them.
    static QString CategoryCaption(int bit);
    static QString CategoriesCaption(uint8_t categories);
    bool operator==(const TKHostOption&) const = default;
};

// A collection that owns its items and reports changes to one handler unless locked.
template <typename T> class TKOwnedItems {
public:
    TKOwnedItems() = default;
    TKOwnedItems(const TKOwnedItems&) = delete;
    TKOwnedItems& operator=(const TKOwnedItems&) = delete;
    ~TKOwnedItems()
    {
        Locked = true;
        while (!m_items.isEmpty())
            delete m_items.takeLast();
    }

    bool Locked = false;
    std::function<void()> OnChange;
    void* Owner = nullptr; // the object holding this collection

    int Count() const { return int(m_items.size()); }
    T* Items(int i) const { return m_items.at(i); }
    int IndexOf(const T* item) const { return int(m_items.indexOf(const_cast<T*>(item))); }
    T* Add()
    {
        T* item = new T;
        Insert(item);
        return item;
    }
    // Takes ownership of item.
    void Insert(T* item, int at = -1)
    {
        item->m_collection = this;
        m_items.insert(at < 0 ? m_items.size() : at, item);
        Changed();
    }
    // Gives up ownership of item without destroying it.
    void Extract(T* item)
    {
        if (m_items.removeOne(item)) {
            item->m_collection = nullptr;
            Changed();
        }
    }
    void Delete(int i) { delete m_items.at(i); }
    void Clear()
    {
        if (m_items.isEmpty())
            return;
        BeginUpdate();
        while (!m_items.isEmpty())
            delete m_items.last();
        EndUpdate();
    }
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate()
    {
        --m_updateCount;
        Changed();
    }
    void Changed()
    {
        if (!Locked && m_updateCount == 0 && OnChange)
            OnChange();
    }

private:
    friend T;
    void Forget(T* item)
    {
        if (m_items.removeOne(item))
            Changed();
    }
    QList<T*> m_items;
    int m_updateCount = 0;
};

class TKHostGroupItem;

class TKHostItem {
public:
    TKHostItem() = default;
    // Copies every field but Reserved.
    TKHostItem(const TKHostItem& other) { *this = other; }
    TKHostItem& operator=(const TKHostItem& other);
    ~TKHostItem();

    QString Name;
    QString Description;
    QString Address;
    int32_t Port = 8888;
    QString Username;
    QString Password; // plain in memory, encrypted in files
    TKHostOption Options;
    int32_t Reserved = -1;

    bool IsEmpty() const;
    TKOwnedItems<TKHostItem>* Collection() const { return m_collection; }
    // The group holding this host, if any.
    TKHostGroupItem* ParentGroup() const;
    void Changed();

    void LoadFromStream(TKStream& stream, bool withOptions);
    void SaveToStream(TKStream& stream, bool withOptions) const;

private:
    friend class TKOwnedItems<TKHostItem>;
    TKOwnedItems<TKHostItem>* m_collection = nullptr;
};

// The identity of a host everywhere a copy must be matched with the tree.
bool SameHost(const TKHostItem& a, const TKHostItem& b);

using TKHostItems = TKOwnedItems<TKHostItem>;

class TKHostGroupItem;
using TKHostGroupItems = TKOwnedItems<TKHostGroupItem>;

class TKHostGroupItem {
public:
    TKHostGroupItem();
    TKHostGroupItem(const TKHostGroupItem&) = delete;
    ~TKHostGroupItem();
    // Copies the name, description and deep copies of both collections.
    void Assign(const TKHostGroupItem& other);

    QString Name;
    QString Description;
    TKHostGroupItems Groups;
    TKHostItems Hosts;
    bool Locked = false;
    std::function<void()> OnChange;

    int EntryCount() const { return Groups.Count() + Hosts.Count(); }
    TKHostGroupItems* Collection() const { return m_collection; }
    TKHostGroupItem* ParentGroup() const;
    // Unless locked: tells the collection holding this group (and so the parent), then the
    // group's own handler.
    void Changed();

    static constexpr int kMaxDepth = 256;

    // Raises on damaged data; a damaged host costs that host, a damaged subgroup ends the read.
    void LoadFromStream(TKStream& stream, int depth = 0);
    void SaveToStream(TKStream& stream) const;
    // A missing file changes nothing. The file holds passwords: it is readable by its owner only.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    friend class TKOwnedItems<TKHostGroupItem>;
    TKHostGroupItems* m_collection = nullptr;
};

// A single list that belongs to one host: the host record (without its options) is stored
// between the header and the items.
class TKHostSerializerList : public TKSingleSerializerList {
public:
    using TKSingleSerializerList::TKSingleSerializerList;

    TKHostItem Host;
    void SetHost(const TKHostItem& host) { Host = host; }

    void Assign(const TKSerializerList* source) override
    {
        if (const auto* list = dynamic_cast<const TKHostSerializerList*>(source))
            Host = list->Host;
        TKSingleSerializerList::Assign(source);
    }

protected:
    void ReadExtra(TKStream& stream) override { Host.LoadFromStream(stream, false); }
    void WriteExtra(TKStream& stream) const override { Host.SaveToStream(stream, false); }
};

} // namespace korva
