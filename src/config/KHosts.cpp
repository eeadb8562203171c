/*
 * Keeps groups and hosts as a tree in memory, reads and writes it as a stream, and merges the
 * edits of two writers. A group owns its subgroups and hosts through two collections; a change in
 * either runs the group's Changed, which climbs through the collection holding the group towards
 * the root, unless a lock or an open BeginUpdate stops it. Deleting an item also takes it out of
 * its collection. Load and save go by position, so both must keep the same field order. The merge
 * compares flat maps of three trees and edits one tree in place.
 */
#include "KHosts.h"

#include "config/KCrypt.h"
#include "config/KStoreFile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QHash>

#include <map>

namespace korva {

namespace {

// Indexed by bit number, so the order must stay that of TKHostCategory. The macro only marks a
// text for translation; CategoryCaption does the lookup.
const char* const kCategoryTexts[] = {
    QT_TRANSLATE_NOOP("TKHostOption", "System Load"), QT_TRANSLATE_NOOP("TKHostOption", "Cpu"),
    QT_TRANSLATE_NOOP("TKHostOption", "Memory"),      QT_TRANSLATE_NOOP("TKHostOption", "Disk"),
    QT_TRANSLATE_NOOP("TKHostOption", "Network"),     QT_TRANSLATE_NOOP("TKHostOption", "Process"),
    QT_TRANSLATE_NOOP("TKHostOption", "Syslog")};

// With categories 0x06, bits 1 and 2 are set and CategoryText gives "Cpu,Memory". Bit 7 is
// ignored, and 0 gives an empty text.
QString joinCategories(uint8_t categories, QString (*text)(int))
{
    QStringList parts;
    for (int bit = 0; bit < 7; ++bit)
        if (categories & (1u << bit))
            parts.append(text(bit));
    return parts.join(QLatin1Char(','));
}

} // namespace

QString TKHostOption::CategoryText(int bit)
{
    return bit >= 0 && bit < 7 ? QLatin1String(kCategoryTexts[bit]) : QString();
}

QString TKHostOption::CategoriesText(uint8_t categories)
{
    return joinCategories(categories, &CategoryText);
}

QString TKHostOption::CategoryCaption(int bit)
{
    // Translated at each call, so the caption follows the translator installed at that moment.
    return bit >= 0 && bit < 7 ? QCoreApplication::translate("TKHostOption", kCategoryTexts[bit])
                               : QString();
}

QString TKHostOption::CategoriesCaption(uint8_t categories)
{
    return joinCategories(categories, &CategoryCaption);
}

// The place in a collection is not copied: a new copy belongs to none, and an assigned item stays
// where it is. Nothing is announced; a caller that wants the change known calls Changed.
TKHostItem& TKHostItem::operator=(const TKHostItem& other)
{
    if (this != &other) {
        Name = other.Name;
        Description = other.Description;
        Address = other.Address;
        Port = other.Port;
        Username = other.Username;
        Password = other.Password;
        Options = other.Options;
    }
    return *this;
}

// Clear and Delete of the collection rely on this: they only delete the item, and Forget takes it
// off the list. Without it Clear would delete the same pointer again.
TKHostItem::~TKHostItem()
{
    if (m_collection)
        m_collection->Forget(this);
}

bool TKHostItem::IsEmpty() const
{
    return Name.isEmpty() && Address.isEmpty() && Username.isEmpty() && Password.isEmpty();
}

// The fields are plain members, so assigning them tells nobody. This passes the news on after an
// edit.
void TKHostItem::Changed()
{
    if (m_collection)
        m_collection->Changed();
}

// Description, Options and Reserved do not count: a host with other categories is still the same
// host.
bool SameHost(const TKHostItem& a, const TKHostItem& b)
{
    return a.Name == b.Name && a.Address == b.Address && a.Port == b.Port &&
           a.Username == b.Username && a.Password == b.Password;
}

void TKHostItem::LoadFromStream(TKStream& stream, bool withOptions)
{
    Name = stream.ReadWideString();
    Description = stream.ReadWideString();
    Address = stream.ReadWideString();
    Port = stream.ReadInteger();
    Username = stream.ReadWideString();
    const QString stored = stream.ReadWideString();
    try {
        Password = DecryptPassword(stored);
    } catch (const Error&) {
        // Files holding plain passwords still load. The text is kept as it will be encrypted
        // at the next save: a broken UTF-16 sequence cannot survive the trip through UTF-8.
        Password = QString::fromUtf8(stored.toUtf8());
    }
    Reserved = stream.ReadInteger();
    if (!withOptions)
        return;
    try {
        // Gathered in a local, so that a flag that cannot be read leads to all categories and not
        // to the few bits read before it.
        uint8_t categories = 0;
        for (int bit = 0; bit < 7; ++bit)
            if (stream.ReadBoolean())
                categories |= uint8_t(1u << bit);
        Options.Categories = categories;
    } catch (const Error&) {
        Options.Categories = TKHostOption::kAllCategories;
    }
    Options.Values = ParseCommaText(stream.ReadWideString());
}

// Mirrors LoadFromStream. A field added on one side alone would shift everything read after it.
void TKHostItem::SaveToStream(TKStream& stream, bool withOptions) const
{
    stream.WriteWideString(Name);
    stream.WriteWideString(Description);
    stream.WriteWideString(Address);
    stream.WriteInteger(Port);
    stream.WriteWideString(Username);
    stream.WriteWideString(EncryptPassword(Password));
    stream.WriteInteger(Reserved);
    if (!withOptions)
        return;
    // One boolean per category from bit 0 up: 0x05 is written as true, false, true and four times
    // false.
    for (int bit = 0; bit < 7; ++bit)
        stream.WriteBoolean(Options.Categories & (1u << bit));
    stream.WriteWideString(CommaText(Options.Values));
}

// Owner is an untyped pointer, so the cast holds only for a collection whose Owner is a group, as
// the TKHostGroupItem constructor sets it. A collection without an owner gives null.
TKHostGroupItem* TKHostItem::ParentGroup() const
{
    return m_collection ? static_cast<TKHostGroupItem*>(m_collection->Owner) : nullptr;
}

TKHostGroupItem* TKHostGroupItem::ParentGroup() const
{
    return m_collection ? static_cast<TKHostGroupItem*>(m_collection->Owner) : nullptr;
}

// The collections keep this group's address as owner and in their handlers, so a group must stay
// where it is in memory.
TKHostGroupItem::TKHostGroupItem()
{
    Groups.Owner = this;
    Hosts.Owner = this;
    Groups.OnChange = [this] { Changed(); };
    Hosts.OnChange = [this] { Changed(); };
}

TKHostGroupItem::~TKHostGroupItem()
{
    // The members are destroyed after this body, OnChange before the collections, so items deleted
    // then must announce nothing. The collection holding this group is still told that it is gone.
    Groups.Locked = Hosts.Locked = true;
    if (m_collection)
        m_collection->Forget(this);
}

void TKHostGroupItem::Changed()
{
    // A lock here also silences the groups below, as their changes pass through this one on the
    // way up.
    if (Locked)
        return;
    if (m_collection)
        m_collection->Changed();
    if (OnChange)
        OnChange();
}

// The source must not lie inside this group, as Clear would destroy it before it is copied. Locked
// and OnChange keep their values.
void TKHostGroupItem::Assign(const TKHostGroupItem& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    Description = other.Description;
    // Announcements wait until both collections are filled. Each EndUpdate then announces, so a
    // listener hears of one Assign twice.
    Groups.BeginUpdate();
    Hosts.BeginUpdate();
    Groups.Clear();
    Hosts.Clear();
    for (int i = 0; i < other.Groups.Count(); ++i)
        Groups.Add()->Assign(*other.Groups.Items(i));
    for (int i = 0; i < other.Hosts.Count(); ++i)
        *Hosts.Add() = *other.Hosts.Items(i);
    Hosts.EndUpdate();
    Groups.EndUpdate();
}

// The root is at depth 0, so 256 levels may lie below it. When a subgroup fails, the error leaves
// before Hosts is touched, and this group keeps its former hosts.
void TKHostGroupItem::LoadFromStream(TKStream& stream, int depth)
{
    // A crafted file must not exhaust the stack.
    if (depth > kMaxDepth)
        throw Error(QCoreApplication::translate("StoreFile", "Groups nested too deeply"));
    // Every password of the tree is decrypted with one key.
    const PasswordKeyScope keys;
    Name = stream.ReadWideString();
    Description = stream.ReadWideString();

    const int32_t groups = std::max(stream.ReadInteger(), 0);
    Groups.BeginUpdate();
    try {
        Groups.Clear();
        for (int32_t i = 0; i < groups; ++i)
            Groups.Add()->LoadFromStream(stream, depth + 1);
    } catch (...) {
        // Without this the update count would stay above zero and the collection would stay silent
        // after the failure.
        Groups.EndUpdate();
        throw;
    }
    Groups.EndUpdate();

    // The count is an upper limit: with 5 announced and 3 stored up to the end of the stream, the
    // loop stops after the third without an error. A negative count reads as none.
    const int32_t hosts = std::max(stream.ReadInteger(), 0);
    Hosts.BeginUpdate();
    Hosts.Clear();
    // A host that cannot be read ends the load: nothing after it can be found again. The hosts
    // read so far stay, and the file is kept aside before it is written over.
    for (int32_t i = 0; i < hosts && !stream.AtEnd(); ++i) {
        TKHostItem* host = Hosts.Add();
        try {
            host->LoadFromStream(stream, true);
        } catch (...) {
            // The destructor takes the half-read host out of Hosts. A half-read subgroup, in
            // contrast, stays in Groups.
            delete host;
            Hosts.EndUpdate();
            throw;
        }
    }
    Hosts.EndUpdate();
}

void TKHostGroupItem::SaveToStream(TKStream& stream) const
{
    // Every password of the tree is encrypted with one key.
    const PasswordKeyScope keys;
    stream.WriteWideString(Name);
    stream.WriteWideString(Description);
    stream.WriteInteger(Groups.Count());
    for (int i = 0; i < Groups.Count(); ++i)
        Groups.Items(i)->SaveToStream(stream);
    stream.WriteInteger(Hosts.Count());
    for (int i = 0; i < Hosts.Count(); ++i)
        Hosts.Items(i)->SaveToStream(stream, true);
}

void TKHostGroupItem::LoadFromFile(const QString& fileName, QByteArray* data)
{
    LoadStoreFile(
        fileName, [this](TKStream& s) { LoadFromStream(s); }, data);
}

void TKHostGroupItem::SaveToFile(const QString& fileName) const
{
    SaveStoreFile(
        fileName, [this](TKStream& s) { SaveToStream(s); }, true);
}

void EditHostsFile(const QString& fileName, const std::function<void(TKHostGroupItem&)>& edit)
{
    // Declared first and so released last, after the file has been written.
    const TKStoreLock lock(fileName);
    TKHostGroupItem root;
    root.LoadFromFile(fileName);
    edit(root);
    root.SaveToFile(fileName);
}

namespace {

// Where each group and host of a tree is. A step of a path is "n:name": the n-th subgroup (or
// host) of that name in its group, so that equal names stay apart.
template <typename Group, typename Host> struct FlatTree {
    std::map<QStringList, Group*> Groups; // the root at the empty path
    // Two hosts called web in a top group Prod have the keys {"0:Prod", "0:web"} and {"0:Prod",
    // "1:web"}.
    std::map<QStringList, Host*> Hosts;   // the group's path and the host's step

    // The maps are a snapshot with pointers into the tree. They do not follow later changes, so
    // whoever adds or deletes items must update the entries still needed.
    explicit FlatTree(Group* root) { add(root, {}); }

private:
    void add(Group* group, const QStringList& path)
    {
        Groups[path] = group;
        QHash<QString, int> seen;
        for (int i = 0; i < group->Hosts.Count(); ++i) {
            Host* host = group->Hosts.Items(i);
            Hosts[path + QStringList{step(seen, host->Name)}] = host;
        }
        // Hosts and subgroups are numbered apart, since they go into different maps.
        seen.clear();
        for (int i = 0; i < group->Groups.Count(); ++i) {
            Group* sub = group->Groups.Items(i);
            add(sub, path + QStringList{step(seen, sub->Name)});
        }
    }
    static QString step(QHash<QString, int>& seen, const QString& name)
    {
        // A new name is inserted with count 0, and the increment numbers the next one. The number
        // ends at the first colon, so a colon in the name causes no mix-up.
        return QString::number(seen[name]++) + u':' + name;
    }
};

// Compares the same fields that the assignment of a host copies; Reserved is in neither.
bool sameRecord(const TKHostItem& a, const TKHostItem& b)
{
    return SameHost(a, b) && a.Description == b.Description && a.Options == b.Options;
}

} // namespace

// Works in four passes: their groups, their hosts, the hosts they removed, the groups they
// removed. Hosts must go before groups, because only an empty group is deleted.
bool MergeHostTrees(TKHostGroupItem& mine, const TKHostGroupItem& base,
                    const TKHostGroupItem& theirs)
{
    const FlatTree<const TKHostGroupItem, const TKHostItem> b(&base), t(&theirs);
    FlatTree<TKHostGroupItem, TKHostItem> m(&mine);
    bool changed = false;
    // Quiet until the tree is whole: the caller announces the merge once.
    struct Quiet {
        TKHostGroupItem& root;
        bool locked = root.Locked;
        // Runs on every way out, so the former lock state returns also after an exception.
        ~Quiet() { root.Locked = locked; }
    } quiet{mine};
    mine.Locked = true;

    // Mine's group at a path of theirs, made with the groups above it where missing.
    const auto groupAt = [&](const QStringList& path) {
        // An empty path is the root and skips the loop. For {"0:A", "0:B"} with only A in mine,
        // the first turn finds A and the second makes B in it.
        for (qsizetype length = 1; length <= path.size(); ++length) {
            const QStringList at = path.first(length);
            if (m.Groups.count(at))
                continue;
            const TKHostGroupItem* model = t.Groups.at(at);
            TKHostGroupItem* made = m.Groups.at(path.first(length - 1))->Groups.Add();
            made->Name = model->Name;
            made->Description = model->Description;
            // Entered at once, because the next turn looks up its parent here.
            m.Groups[at] = made;
            changed = true;
        }
        return m.Groups.at(path);
    };

    for (const auto& [path, group] : t.Groups) {
        const auto was = b.Groups.find(path);
        if (was == b.Groups.end()) {
            groupAt(path);
            continue;
        }
        const auto now = m.Groups.find(path);
        // Mine removed this group. It stays away unless something they added below it makes
        // groupAt create it again.
        if (now == m.Groups.end())
            continue;
        // Below the root the path contains the name, so names can differ for the root alone. If
        // base has "x" and theirs "y", mine becomes "y" when it still has "x", and keeps a "z" of
        // its own.
        for (auto field : {&TKHostGroupItem::Name, &TKHostGroupItem::Description})
            if (group->*field != was->second->*field &&
                now->second->*field == was->second->*field) {
                now->second->*field = group->*field;
                changed = true;
            }
    }

    // Equal names work by place: if base has records A and B, both called web, and they removed A,
    // then B is now their "0:web". This pass writes B over mine's A, and the next one deletes
    // mine's second web.
    for (const auto& [key, host] : t.Hosts) {
        const auto was = b.Hosts.find(key);
        const auto now = m.Hosts.find(key);
        if (was == b.Hosts.end()) {
            if (now == m.Hosts.end()) {
                *groupAt(key.first(key.size() - 1))->Hosts.Add() = *host;
                changed = true;
            }
        } else if (!sameRecord(*host, *was->second) && now != m.Hosts.end() &&
                   sameRecord(*now->second, *was->second)) {
            *now->second = *host;
            changed = true;
        }
    }
    for (const auto& [key, host] : b.Hosts) {
        const auto now = m.Hosts.find(key);
        if (!t.Hosts.count(key) && now != m.Hosts.end() && sameRecord(*now->second, *host)) {
            // The destructor also takes the host out of its group, whose count can so fall to zero
            // for the last pass.
            delete now->second;
            m.Hosts.erase(now);
            changed = true;
        }
    }
    // A group's path sorts after its parent's: backwards, subgroups go first.
    for (auto it = b.Groups.rbegin(); it != b.Groups.rend(); ++it) {
        const auto now = m.Groups.find(it->first);
        // The root is passed over, and so is a group that still holds something, such as a host
        // mine added.
        if (it->first.isEmpty() || t.Groups.count(it->first) || now == m.Groups.end() ||
            now->second->EntryCount() != 0)
            continue;
        delete now->second;
        m.Groups.erase(now);
        changed = true;
    }
    return changed;
}

} // namespace korva
