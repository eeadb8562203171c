#pragma once

// Editing a views tree (root: its top group, ViewRoot() in the console): the operations the
// views tree of the main window offers. Each one that changes the tree keeps the collections
// quiet while it works and then announces one change through root, so every view of the tree
// follows and the tree is written soon after; a refused one changes and announces nothing.

#include "config/KMultiView.h"

#include <QString>

namespace korva {

// A node of the tree: a view group or a view.
struct TKViewNode {
    TKMultiViewGroupItem* Group = nullptr;
    TKMultiViewItem* View = nullptr;
    bool IsValid() const { return Group || View; }
};

// The group holding the node; none for the root or a node outside any tree.
TKMultiViewGroupItem* ViewParentGroup(const TKViewNode& node);
// The quoted names from the top level down to the node, separated by ",".
QString ViewGroupPath(const TKViewNode& node);
// At each level the first group, else the first view, of that name.
TKViewNode ResolveViewGroupPath(const QString& path, TKMultiViewGroupItem* root);

// "New Group", or "New Group" and the smallest number no name below parent uses (groups and
// views at any depth, compared without regard to case).
QString NewViewGroupName(const TKMultiViewGroupItem* parent);
// A group named by NewViewGroupName, appended to parent's subgroups; none when parent is not in
// the tree.
TKMultiViewGroupItem* AddViewGroup(TKMultiViewGroupItem* root, TKMultiViewGroupItem* parent);
// A copy of view appended to group's views.
TKMultiViewItem* AddView(TKMultiViewGroupItem* root, TKMultiViewGroupItem* group,
                         const TKMultiViewItem& view);
// Deletes the view or the group with everything below it; never root itself.
bool DeleteViewNode(TKMultiViewGroupItem* root, const TKViewNode& node);
// The name is trimmed; one that is then empty, or the same as before, changes nothing.
bool RenameViewNode(TKMultiViewGroupItem* root, const TKViewNode& node, const QString& name);
// Whether node may move into target: not into its current group and, for a group, not into
// itself or one of its own subgroups.
bool CanMoveViewNode(const TKViewNode& node, const TKMultiViewGroupItem* target);
// Appends node to target's views or subgroups.
bool MoveViewNode(TKMultiViewGroupItem* root, const TKViewNode& node, TKMultiViewGroupItem* target);

} // namespace korva
