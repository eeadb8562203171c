#pragma once

// Views: saved layouts of rows of panels, each panel one category of one host, kept in a tree
// of view groups (view.hvt).

#include "config/KHosts.h"

namespace korva {

struct TKViewLayout {
    int32_t L1 = 0, L2 = 0, L3 = 0, L4 = 0;
    bool operator==(const TKViewLayout&) const = default;
};

class TKViewItem;
using TKViewItems = TKOwnedItems<TKViewItem>;

// A row (its Items are the panels) or a panel (its host copy shows one category).
class TKViewItem {
public:
    TKViewItem() = default;
    TKViewItem(const TKViewItem&) = delete;
    ~TKViewItem();
    void Assign(const TKViewItem& other);

    TKHostItem Host;
    TKViewLayout Layout;
    TKViewItems Items;

    TKViewItems* Collection() const { return m_collection; }
    void LoadFromStream(TKStream& stream, int depth = 0);
    void SaveToStream(TKStream& stream) const;

private:
    friend class TKOwnedItems<TKViewItem>;
    TKViewItems* m_collection = nullptr;
};

// Same host, same categories, and pairwise the same nested items in order.
bool SameViewItem(const TKViewItem& a, const TKViewItem& b);
// "<categories> of <address>", and the long form "<categories> of <user>@<address>".
QString PanelCaption(const TKViewItem& panel);
QString PanelCaptionLong(const TKViewItem& panel);

class TKMultiViewItem {
public:
    TKMultiViewItem() = default;
    TKMultiViewItem(const TKMultiViewItem&) = delete;
    ~TKMultiViewItem();
    void Assign(const TKMultiViewItem& other);

    QString Name;
    QString Description;
    uint8_t Reserved = 0;
    TKViewItems Rows;

    bool IsEmpty() const { return Name.isEmpty() && Rows.Count() == 0; }
    TKOwnedItems<TKMultiViewItem>* Collection() const { return m_collection; }
    void LoadFromStream(TKStream& stream);
    void SaveToStream(TKStream& stream) const;

private:
    friend class TKOwnedItems<TKMultiViewItem>;
    TKOwnedItems<TKMultiViewItem>* m_collection = nullptr;
};

class TKMultiViewGroupItem;
using TKMultiViewItems = TKOwnedItems<TKMultiViewItem>;
using TKMultiViewGroupItems = TKOwnedItems<TKMultiViewGroupItem>;

class TKMultiViewGroupItem {
public:
    static constexpr int kMaxDepth = 256;

    TKMultiViewGroupItem();
    TKMultiViewGroupItem(const TKMultiViewGroupItem&) = delete;
    ~TKMultiViewGroupItem();
    void Assign(const TKMultiViewGroupItem& other);

    QString Name;
    TKMultiViewGroupItems Groups;
    TKMultiViewItems Views;
    // Only the root has one: changes inside deeper groups reach no one.
    std::function<void()> OnChange;

    int EntryCount() const { return Groups.Count() + Views.Count(); }
    TKMultiViewGroupItems* Collection() const { return m_collection; }

    void LoadFromStream(TKStream& stream, int depth = 0);
    void SaveToStream(TKStream& stream) const;
    // A missing file changes nothing; the file holds passwords and is readable by its owner only.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    friend class TKOwnedItems<TKMultiViewGroupItem>;
    TKMultiViewGroupItems* m_collection = nullptr;
};

} // namespace korva
