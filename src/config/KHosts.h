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
    // A missing file changes nothing; data, when given, receives the bytes read. The file holds
    // passwords: it is readable by its owner only.
    void LoadFromFile(const QString& fileName, QByteArray* data = nullptr);
    void SaveToFile(const QString& fileName) const;

private:
    friend class TKOwnedItems<TKHostGroupItem>;
    TKHostGroupItems* m_collection = nullptr;
};

// One read-modify-write of a hosts file, under the file's lock so that writers working at once
// (korva-cli runs, the console) lose none of each other's changes: the file is read (a missing
// one gives an empty tree), edit changes the tree, and it is written back. Failures raise, and
// nothing is written then.
void EditHostsFile(const QString& fileName, const std::function<void(TKHostGroupItem&)>& edit);

// Brings into mine the changes another writer made to the hosts file while mine was being
// edited: base is the file as mine last read or wrote it, theirs the file now. Each of their
// changes since base is applied unless mine changed the same thing since base: the console's
// own unsaved edits win, and nothing either side added is lost.
// - A group is known by the names of the groups down to it, a host by its group and its name
//   (and its place among hosts of that name there). A rename or a move is a removal and an
//   addition.
// - A host or group they added is added (at the end of its group, with the groups above it),
//   unless mine has one of that name there already.
// - A host they changed takes their fields where mine has it unchanged from base.
// - A host they removed goes where mine has it unchanged from base; a group they removed goes
//   once nothing mine added or changed is left in it.
// - The name or description of a group they changed is taken unless mine changed it.
// Items mine keeps stay the same objects; nothing is announced. Whether mine changed.
bool MergeHostTrees(TKHostGroupItem& mine, const TKHostGroupItem& base,
                    const TKHostGroupItem& theirs);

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
