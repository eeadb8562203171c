/*
 * Edits a tree of view groups and views, and converts between its nodes and paths. Each edit
 * climbs the parent links to check that the nodes lie under the given root, changes the
 * collections inside a QuietScope, and calls the root's OnChange once after that scope has closed.
 * An edit that is refused returns false or nullptr, changes nothing and calls nothing. Where a
 * node has a view set, the view is what is meant and the group is ignored.
 */
#include "utViewTree.h"

#include "config/utNamedTree.h"
#include "config/utSerializer.h"

namespace korva {

namespace {

// The root belongs to no collection, so the climb ends there with nullptr. The cast is unchecked:
// the Owner of a group collection must be a group.
TKMultiViewGroupItem* parentOfGroup(const TKMultiViewGroupItem* group)
{
    return group && group->Collection()
               ? static_cast<TKMultiViewGroupItem*>(group->Collection()->Owner)
               : nullptr;
}

// A group counts as part of its own tree, so the root passes too; a null group does not.
bool inTree(const TKMultiViewGroupItem* group, const TKMultiViewGroupItem* root)
{
    for (; group; group = parentOfGroup(group))
        if (group == root)
            return true;
    return false;
}

// Tests the parent, not the node, so the root itself fails: it cannot be deleted, renamed or
// moved.
bool belowRoot(const TKViewNode& node, const TKMultiViewGroupItem* root)
{
    return root && node.IsValid() && inTree(ViewParentGroup(node), root);
}

bool nameBelow(const TKMultiViewGroupItem* group, const QString& name)
{
    return NameBelow(group, name, &TKMultiViewGroupItem::Views);
}

void announce(TKMultiViewGroupItem* root)
{
    if (root->OnChange)
        root->OnChange();
}

} // namespace

TKMultiViewGroupItem* ViewParentGroup(const TKViewNode& node)
{
    if (node.View)
        return node.View->Collection()
                   ? static_cast<TKMultiViewGroupItem*>(node.View->Collection()->Owner)
                   : nullptr;
    return parentOfGroup(node.Group);
}

QString ViewGroupPath(const TKViewNode& node)
{
    QStringList names;
    TKMultiViewGroupItem* group = node.Group;
    if (node.View) {
        names.prepend(node.View->Name);
        group = ViewParentGroup(node);
    }
    // The root has no collection and is not named.
    for (; group && group->Collection(); group = parentOfGroup(group))
        names.prepend(group->Name);
    return QuotedPath(names);
}

TKViewNode ResolveViewGroupPath(const QString& path, TKMultiViewGroupItem* root)
{
    return ResolveNamedPath(path, root, &TKMultiViewGroupItem::Views, &TKViewNode::View);
}

// Numbers start at 1 once the parent has entries, so the second name is "New Group1". The parent
// must not be null.
QString NewViewGroupName(const TKMultiViewGroupItem* parent)
{
    const QString base = QStringLiteral("New Group");
    if (parent->EntryCount() == 0)
        return base;
    for (int n = 1;; ++n)
        if (!nameBelow(parent, base + QString::number(n)))
            return base + QString::number(n);
}

TKMultiViewGroupItem* AddViewGroup(TKMultiViewGroupItem* root, TKMultiViewGroupItem* parent)
{
    if (!root || !inTree(parent, root))
        return nullptr;
    // Picked before the group is added, so the new entry does not take part in the search.
    const QString name = NewViewGroupName(parent);
    TKMultiViewGroupItem* group = nullptr;
    {
        QuietScope quiet(parent->Groups);
        group = parent->Groups.Add();
        group->Name = name;
    }
    announce(root);
    return group;
}

TKMultiViewItem* AddView(TKMultiViewGroupItem* root, TKMultiViewGroupItem* group,
                         const TKMultiViewItem& view)
{
    if (!root || !inTree(group, root))
        return nullptr;
    TKMultiViewItem* added = nullptr;
    {
        QuietScope quiet(group->Views);
        added = group->Views.Add();
        added->Assign(view);
    }
    announce(root);
    return added;
}

bool DeleteViewNode(TKMultiViewGroupItem* root, const TKViewNode& node)
{
    if (!belowRoot(node, root))
        return false;
    if (node.View) {
        // The collection is taken from the node before the delete. Afterwards the caller's node
        // points to a destroyed object and must not be used.
        QuietScope quiet(*node.View->Collection());
        delete node.View;
    } else {
        QuietScope quiet(*node.Group->Collection());
        delete node.Group;
    }
    announce(root);
    return true;
}

bool RenameViewNode(TKMultiViewGroupItem* root, const TKViewNode& node, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !belowRoot(node, root))
        return false;
    QString& current = node.View ? node.View->Name : node.Group->Name;
    // The comparison is case-sensitive, so changing daily to Daily is a rename, while adding
    // blanks around the same name is not.
    if (current == trimmed)
        return false;
    current = trimmed;
    announce(root);
    return true;
}

bool CanMoveViewNode(const TKViewNode& node, const TKMultiViewGroupItem* target)
{
    if (!node.IsValid() || !target || ViewParentGroup(node) == target)
        return false;
    // A group may not go into itself or a group below it, which would cut the branch off from the
    // root. With B inside A, moving A to B is refused. A view has nothing below it, so this test
    // does not apply.
    return node.View || !inTree(target, node.Group);
}

bool MoveViewNode(TKMultiViewGroupItem* root, const TKViewNode& node, TKMultiViewGroupItem* target)
{
    // The root is a valid target, since inTree() includes it; CanMoveViewNode() knows no root, so
    // both ends are checked here.
    if (!belowRoot(node, root) || !inTree(target, root) || !CanMoveViewNode(node, target))
        return false;
    if (node.View) {
        TKMultiViewItems* from = node.View->Collection();
        QuietScope quietFrom(*from);
        QuietScope quietTo(target->Views);
        // The same object changes collections, so it is taken out of the old one before it enters
        // the new one. The old collection is fetched beforehand, while the view still belongs to
        // it.
        from->Extract(node.View);
        target->Views.Insert(node.View);
    } else {
        TKMultiViewGroupItems* from = node.Group->Collection();
        QuietScope quietFrom(*from);
        QuietScope quietTo(target->Groups);
        from->Extract(node.Group);
        target->Groups.Insert(node.Group);
    }
    announce(root);
    return true;
}

} // namespace korva
