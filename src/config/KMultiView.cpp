/*
 * Stores saved views as a tree: groups hold groups and views, a view holds rows, and a row holds
 * items of its own type. Each level copies, loads and saves its own fields and then calls the same
 * method on its children, so a call on the root handles the whole tree. Loading replaces the
 * content in place while BeginUpdate holds announcements back, and the matching EndUpdate also
 * runs after a failure. Fields go by position, so reading and writing must keep the same order.
 */
#include "KMultiView.h"

#include "config/KStoreFile.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace korva {

TKViewItem::~TKViewItem()
{
    // The nested items die silently with this one, while the collection holding it is told through
    // Forget.
    Items.Locked = true;
    if (m_collection)
        m_collection->Forget(this);
}

// The source must not be nested in this item, as Clear would destroy it before it is copied.
void TKViewItem::Assign(const TKViewItem& other)
{
    if (&other == this)
        return;
    Host = other.Host;
    Layout = other.Layout;
    Items.BeginUpdate();
    Items.Clear();
    for (int i = 0; i < other.Items.Count(); ++i)
        Items.Add()->Assign(*other.Items.Items(i));
    Items.EndUpdate();
}

// A row starts at depth 0 and each nesting adds one, so an item at depth 257 raises.
void TKViewItem::LoadFromStream(TKStream& s, int depth)
{
    if (depth > TKMultiViewGroupItem::kMaxDepth)
        throw Error(QCoreApplication::translate("StoreFile", "View items nested too deeply"));
    Host.LoadFromStream(s, true);
    // L1 comes last, as SaveToStream writes it. Putting these reads in numeric order would mix up
    // the values of stored files.
    Layout.L2 = s.ReadInteger();
    Layout.L3 = s.ReadInteger();
    Layout.L4 = s.ReadInteger();
    Layout.L1 = s.ReadInteger();
    const int32_t count = std::max(s.ReadInteger(), 0);
    Items.BeginUpdate();
    try {
        Items.Clear();
        for (int32_t i = 0; i < count; ++i)
            Items.Add()->LoadFromStream(s, depth + 1);
    } catch (...) {
        // The items read so far stay, the failed one included. Closing the bracket lets the
        // collection announce again.
        Items.EndUpdate();
        throw;
    }
    Items.EndUpdate();
}

void TKViewItem::SaveToStream(TKStream& s) const
{
    Host.SaveToStream(s, true);
    for (int32_t v : {Layout.L2, Layout.L3, Layout.L4, Layout.L1})
        s.WriteInteger(v);
    s.WriteInteger(Items.Count());
    for (int i = 0; i < Items.Count(); ++i)
        Items.Items(i)->SaveToStream(s);
}

// Layout, the host's description and its option values do not count, so rows that differ only
// there are the same.
bool SameViewItem(const TKViewItem& a, const TKViewItem& b)
{
    if (!SameHost(a.Host, b.Host) || a.Host.Options.Categories != b.Host.Options.Categories ||
        a.Items.Count() != b.Items.Count())
        return false;
    // The counts are equal here, so the index is valid in both items.
    for (int i = 0; i < a.Items.Count(); ++i)
        if (!SameViewItem(*a.Items.Items(i), *b.Items.Items(i)))
            return false;
    return true;
}

// Categories 0x06 on a host with address db1 give "Cpu,Memory of db1" when untranslated. Both
// texts go into one arg call, so a "%2" inside the first is not taken for a placeholder.
QString PanelCaption(const TKViewItem& panel)
{
    return QCoreApplication::translate("TKViewItem", "%1 of %2")
        .arg(TKHostOption::CategoriesCaption(panel.Host.Options.Categories), panel.Host.Address);
}

QString PanelCaptionLong(const TKViewItem& panel)
{
    return QCoreApplication::translate("TKViewItem", "%1 of %2@%3")
        .arg(TKHostOption::CategoriesCaption(panel.Host.Options.Categories), panel.Host.Username,
             panel.Host.Address);
}

TKMultiViewItem::~TKMultiViewItem()
{
    Rows.Locked = true;
    if (m_collection)
        m_collection->Forget(this);
}

void TKMultiViewItem::Assign(const TKMultiViewItem& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    Description = other.Description;
    // Copied here, unlike the Reserved of a host.
    Reserved = other.Reserved;
    Rows.BeginUpdate();
    Rows.Clear();
    for (int i = 0; i < other.Rows.Count(); ++i)
        Rows.Add()->Assign(*other.Rows.Items(i));
    Rows.EndUpdate();
}

void TKMultiViewItem::LoadFromStream(TKStream& s)
{
    Name = s.ReadWideString();
    Description = s.ReadWideString();
    // Only the low byte is kept: a stored 257 becomes 1.
    Reserved = uint8_t(s.ReadInteger() & 0xFF);
    const int32_t count = std::max(s.ReadInteger(), 0);
    Rows.BeginUpdate();
    try {
        Rows.Clear();
        for (int32_t i = 0; i < count; ++i)
            Rows.Add()->LoadFromStream(s);
    } catch (...) {
        Rows.EndUpdate();
        throw;
    }
    Rows.EndUpdate();
}

void TKMultiViewItem::SaveToStream(TKStream& s) const
{
    s.WriteWideString(Name);
    s.WriteWideString(Description);
    s.WriteInteger(Reserved);
    s.WriteInteger(Rows.Count());
    for (int i = 0; i < Rows.Count(); ++i)
        Rows.Items(i)->SaveToStream(s);
}

TKMultiViewGroupItem::TKMultiViewGroupItem()
{
    Groups.Owner = this;
    Views.Owner = this;
    // OnChange is checked when a change arrives, so it may be set after construction. The parent
    // group is not told, unlike in TKHostGroupItem.
    Groups.OnChange = [this] {
        if (OnChange)
            OnChange();
    };
    Views.OnChange = Groups.OnChange;
}

TKMultiViewGroupItem::~TKMultiViewGroupItem()
{
    // OnChange is destroyed before the two collections, so they must be silent by then.
    Groups.Locked = Views.Locked = true;
    if (m_collection)
        m_collection->Forget(this);
}

void TKMultiViewGroupItem::Assign(const TKMultiViewGroupItem& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    // Both collections are filled before either bracket closes, so a listener sees the finished
    // copy, though it hears of it twice.
    Groups.BeginUpdate();
    Views.BeginUpdate();
    Groups.Clear();
    Views.Clear();
    for (int i = 0; i < other.Groups.Count(); ++i)
        Groups.Add()->Assign(*other.Groups.Items(i));
    for (int i = 0; i < other.Views.Count(); ++i)
        Views.Add()->Assign(*other.Views.Items(i));
    Views.EndUpdate();
    Groups.EndUpdate();
}

void TKMultiViewGroupItem::LoadFromStream(TKStream& s, int depth)
{
    if (depth > kMaxDepth)
        throw Error(QCoreApplication::translate("StoreFile", "View groups nested too deeply"));
    Name = s.ReadWideString();
    Groups.BeginUpdate();
    Views.BeginUpdate();
    // Both brackets close in every case, also after a failure.
    try {
        const int32_t groups = std::max(s.ReadInteger(), 0);
        Groups.Clear();
        for (int32_t i = 0; i < groups; ++i)
            Groups.Add()->LoadFromStream(s, depth + 1);
        const int32_t views = std::max(s.ReadInteger(), 0);
        // Cleared only now: a failure among the subgroups leaves the former views in place.
        Views.Clear();
        for (int32_t i = 0; i < views; ++i)
            Views.Add()->LoadFromStream(s);
    } catch (...) {
        Views.EndUpdate();
        Groups.EndUpdate();
        throw;
    }
    Views.EndUpdate();
    Groups.EndUpdate();
}

// Each count stands before its items, as LoadFromStream needs it to know where the subgroups end
// and the views begin.
void TKMultiViewGroupItem::SaveToStream(TKStream& s) const
{
    s.WriteWideString(Name);
    s.WriteInteger(Groups.Count());
    for (int i = 0; i < Groups.Count(); ++i)
        Groups.Items(i)->SaveToStream(s);
    s.WriteInteger(Views.Count());
    for (int i = 0; i < Views.Count(); ++i)
        Views.Items(i)->SaveToStream(s);
}

void TKMultiViewGroupItem::LoadFromFile(const QString& fileName)
{
    LoadStoreFile(fileName, [this](TKStream& s) { LoadFromStream(s); });
}

void TKMultiViewGroupItem::SaveToFile(const QString& fileName) const
{
    SaveStoreFile(
        fileName, [this](TKStream& s) { SaveToStream(s); }, true);
}

} // namespace korva
