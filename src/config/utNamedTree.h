#pragma once

// What the hosts tree and the views tree share: groups that hold groups and named leaves (hosts,
// views), paths of quoted names, and editing that announces its change once.

#include "config/utSerializer.h"

#include <QString>
#include <QStringList>

namespace korva {

// Keeps a collection quiet while an operation works on it, and puts its Locked flag back as it
// found it: the operation announces its change once, when the tree is whole again.
template <typename Items> class QuietScope {
public:
    explicit QuietScope(Items& items) : m_items(items), m_locked(items.Locked)
    {
        items.Locked = true;
    }
    ~QuietScope() { m_items.Locked = m_locked; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    Items& m_items;
    bool m_locked;
};

// Whether a group or leaf anywhere below group has the name, in any case.
template <typename Group, typename Leaves>
bool NameBelow(const Group* group, const QString& name, Leaves Group::*leaves)
{
    const Leaves& items = group->*leaves;
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    for (int i = 0; i < group->Groups.Count(); ++i) {
        const Group* sub = group->Groups.Items(i);
        if (sub->Name.compare(name, Qt::CaseInsensitive) == 0 || NameBelow(sub, name, leaves))
            return true;
    }
    return false;
}

// The names from the top level down, quoted and separated by ",".
inline QString QuotedPath(QStringList names)
{
    for (QString& name : names)
        name = QLatin1Char('"') + name + QLatin1Char('"');
    return names.join(QLatin1Char(','));
}

// At each level the first group, else the first leaf, of that name; an empty node when a name
// is not found or the path names nothing.
template <typename Node, typename Group, typename Leaves, typename Leaf>
Node ResolveNamedPath(const QString& path, Group* root, Leaves Group::*leaves, Leaf* Node::*leaf)
{
    Node node{root, nullptr};
    bool any = false;
    for (const QString& name : ParseCommaText(path)) {
        if (name.isEmpty())
            continue;
        if (!node.Group)
            return {};
        Node next;
        for (int i = 0; i < node.Group->Groups.Count() && !next.IsValid(); ++i)
            if (node.Group->Groups.Items(i)->Name == name)
                next.Group = node.Group->Groups.Items(i);
        Leaves& items = node.Group->*leaves;
        for (int i = 0; i < items.Count() && !next.IsValid(); ++i)
            if (items.Items(i)->Name == name)
                next.*leaf = items.Items(i);
        if (!next.IsValid())
            return {};
        node = next;
        any = true;
    }
    return any ? node : Node{};
}

} // namespace korva
