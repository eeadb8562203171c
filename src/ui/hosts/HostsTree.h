#pragma once

#include "config/KHosts.h"
#include "config/utHostPolicy.h"

#include <QMetaObject>
#include <QString>
#include <QTreeWidget>

class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTreeWidgetItem;
class QWidget;

namespace korva {

class HostsTree : public QTreeWidget {
    Q_OBJECT
public:
    enum Kind { nkGroup = 0, nkHost = 1 };

    // groupsOnly: subgroups only (the group picker); readOnly: no editing, moving, deleting or
    // opening.
    explicit HostsTree(QWidget* parent = nullptr, bool groupsOnly = false, bool readOnly = false);

    // Binds to group (none: empty) and follows the changes of the hosts.
    void Bind(TKHostGroupItem* group);
    TKHostGroupItem* Root() const { return m_root; }
    bool GroupsOnly() const { return m_groupsOnly; }
    bool ReadOnly() const { return m_readOnly; }
    // Brings the nodes in line with the hosts: nodes are added, removed, renamed and moved one
    // by one, so every node that stays keeps its state (expanded, selected, current).
    void Rebuild();

    static Kind KindOf(const QTreeWidgetItem* node);
    static TKHostGroupItem* GroupOf(const QTreeWidgetItem* node);
    static TKHostItem* HostOf(const QTreeWidgetItem* node);
    TKHostNode NodeOf(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* NodeFor(const void* item) const;
    QString GroupPathOf(const QTreeWidgetItem* node) const;
    // The focused group (the parent group of a focused host) or the root.
    TKHostGroupItem* FocusedGroup() const;
    bool IsEditing() const { return m_editing != nullptr; }

    // Appends a new group under the focused group (the root when none) and starts its rename.
    QTreeWidgetItem* NewGroup();
    // Asks, then deletes the focused node; not the first node of the tree.
    bool DeleteFocused();
    // Moves the item of node into group (appended); false when the move is not allowed.
    bool MoveNode(QTreeWidgetItem* node, TKHostGroupItem* target);
    // Whether a node may be dropped on target.
    bool CanDrop(const QTreeWidgetItem* node, const QTreeWidgetItem* target) const;
    void StartRename(QTreeWidgetItem* node);
    void FocusNode(QTreeWidgetItem* node);

signals:
    // A host asked to be opened: a double click or Enter.
    void OpenHost(TKHostItem* host);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The nodes below owner follow group's subgroups and hosts; new group nodes are expanded.
    void sync(QTreeWidgetItem* owner, TKHostGroupItem* group);
    // A node of its own, not yet in the tree.
    QTreeWidgetItem* makeNode(TKHostGroupItem* group);
    QTreeWidgetItem* makeNode(TKHostItem* host);
    void updateCount(QTreeWidgetItem* node);
    void itemEdited(QTreeWidgetItem* node);

    TKHostGroupItem* m_root = nullptr;
    bool m_groupsOnly;
    bool m_readOnly;
    QTreeWidgetItem* m_editing = nullptr;
    bool m_filling = false;
    bool m_ownChange = false; // the tree's own edit is being announced
    QMetaObject::Connection m_following;
};

} // namespace korva
