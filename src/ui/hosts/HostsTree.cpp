/*
 * Shows host groups and hosts as a tree and carries the user's edits back to the model. Nodes
 * store the address and kind of their item, which is how the two sides are matched. A change
 * announced by the store leads to Rebuild, which adjusts the existing nodes through sync. Edits
 * made here set m_ownChange to hold that rebuild back, then bring the nodes up to date themselves.
 * While m_filling is set, itemEdited ignores changes to nodes.
 */
#include "ui/hosts/HostsTree.h"

#include "config/KHosts.h"
#include "config/StoreNotifier.h"
#include "config/utHostPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"
#include "ui/widgets/CountDelegate.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScopedValueRollback>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace korva {

namespace {

// Holds the node's Kind as an int; KindOf reads it back.
constexpr int kKindRole = Qt::UserRole;

// Holds the item's address as a quintptr. GroupOf and HostOf turn it back into a pointer, so a
// node must be removed when its item goes.
constexpr int kItemRole = Qt::UserRole + 1;

// Holds the number for a group node; updateCount writes it and the delegate is given the role to
// read it.
constexpr int kCountRole = Qt::UserRole + 2;

QIcon groupIcon()
{
    return ThemedIcon("folder");
}

QIcon hostIcon()
{
    return ThemedIcon("computer");
}

} // namespace

HostsTree::HostsTree(QWidget* parent, bool groupsOnly, bool readOnly)
    : QTreeWidget(parent), m_groupsOnly(groupsOnly), m_readOnly(readOnly)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new CountDelegate(kCountRole, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No click or key opens an editor by itself; a rename has to come through StartRename.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAccessibleName(tr("Hosts"));
    // A read-only tree never enables drag and drop, and makeNode leaves out the matching item
    // flags.
    if (!readOnly) {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
    }
    // Qt emits this signal for changes made by code as well, so itemEdited has to sort out the
    // user's own.
    connect(this, &QTreeWidget::itemChanged, this, &HostsTree::itemEdited);
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_editing)
            updateCount(m_editing);
        m_editing = nullptr;
    });
}

void HostsTree::Bind(TKHostGroupItem* group)
{
    // The old connection goes first, or a second Bind would rebuild twice per change. Binding null
    // ends the following and empties the tree.
    disconnect(m_following);
    m_root = group;
    if (group)
        m_following = connect(HostsNotifier(), &StoreNotifier::listChanged, this, [this] {
            if (!m_ownChange)
                Rebuild();
        });
    Rebuild();
}

void HostsTree::Rebuild()
{
    QTreeWidgetItem* current = currentItem();
    // The item's address is remembered instead of the node, because sync may delete the node and
    // create another for the same item.
    const quintptr focused = current ? current->data(0, kItemRole).value<quintptr>() : 0;
    {
        QScopedValueRollback filling(m_filling, true);
        // The node being renamed may be deleted by sync, so the pointer must not survive it.
        m_editing = nullptr;
        if (m_root)
            sync(invisibleRootItem(), m_root);
        else
            clear();
    }
    current = currentItem();
    // The focused item kept its node and its focus, so nothing needs restoring.
    if (current && focused && current->data(0, kItemRole).value<quintptr>() == focused)
        return;
    // An item that changed its group has a new node by now, which is looked up by address. If the
    // item is gone, the first top-level node takes the focus.
    if (QTreeWidgetItem* node = focused ? NodeFor(reinterpret_cast<const void*>(focused)) : nullptr)
        FocusNode(node);
    else if (topLevelItemCount() > 0)
        FocusNode(topLevelItem(0));
}

namespace {

// A node's item and kind in one value: items are aligned, so the low bit is free.
quintptr nodeKey(const QTreeWidgetItem* node)
{
    return node->data(0, kItemRole).value<quintptr>() | quintptr(node->data(0, kKindRole).toInt());
}

// Must give the same value as nodeKey for the node of this item, since sync compares the two
// directly.
quintptr itemKey(const void* item, HostsTree::Kind kind)
{
    return quintptr(item) | quintptr(kind);
}

// Hosts end the recursion; nested groups are opened all the way down.
void expandGroups(QTreeWidgetItem* node)
{
    if (HostsTree::KindOf(node) != HostsTree::nkGroup)
        return;
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        expandGroups(node->child(i));
}

} // namespace

// Makes the children of owner match group while reusing nodes, so those left in place keep their
// expansion and selection. With children A, B, C and the wanted order C, A, D: B is deleted, C is
// pulled from index 1 to 0, A already fits at 1, and D is created at 2.
void HostsTree::sync(QTreeWidgetItem* owner, TKHostGroupItem* group)
{
    // What belongs below owner, in order: the subgroups, then the hosts.
    std::vector<quintptr> wanted;
    wanted.reserve(size_t(group->Groups.Count() + (m_groupsOnly ? 0 : group->Hosts.Count())));
    for (int i = 0; i < group->Groups.Count(); ++i)
        wanted.push_back(itemKey(group->Groups.Items(i), nkGroup));
    if (!m_groupsOnly)
        for (int i = 0; i < group->Hosts.Count(); ++i)
            wanted.push_back(itemKey(group->Hosts.Items(i), nkHost));

    // The nodes of what left the group go first.
    const QSet<quintptr> staying(wanted.begin(), wanted.end());
    // Walking backwards keeps the indexes still to be visited valid after a deletion.
    for (int i = owner->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = owner->child(i);
        if (staying.contains(nodeKey(child)))
            continue;
        // Deleting a node also detaches it from its parent and removes everything below it.
        delete child;
    }

    const int groups = group->Groups.Count();
    for (int at = 0; at < int(wanted.size()); ++at) {
        QTreeWidgetItem* node = at < owner->childCount() ? owner->child(at) : nullptr;
        bool fresh = false;
        if (!node || nodeKey(node) != wanted[size_t(at)]) {
            // Moved within the group, or new to it.
            node = nullptr;
            // Places before at are settled, so the search starts behind it. takeChild only
            // detaches the node, and insertChild below puts it back.
            for (int j = at + 1; j < owner->childCount() && !node; ++j)
                if (nodeKey(owner->child(j)) == wanted[size_t(at)])
                    node = owner->takeChild(j);
            if (!node) {
                fresh = true;
                // Places from groups onwards belong to hosts: with 2 groups, place 3 is the host
                // at index 1.
                node = at < groups ? makeNode(group->Groups.Items(at))
                                   : makeNode(group->Hosts.Items(at - groups));
            }
            owner->insertChild(at, node);
        }
        if (at < groups) {
            TKHostGroupItem* sub = group->Groups.Items(at);
            if (node->text(0) != sub->Name)
                node->setText(0, sub->Name);
            sync(node, sub);
            updateCount(node);
            // Only a new group is opened, so one the user has collapsed stays collapsed. This must
            // follow the insert, because setExpanded does nothing on a node without a tree.
            if (fresh)
                expandGroups(node);
        } else if (const TKHostItem* host = group->Hosts.Items(at - groups);
                   node->text(0) != host->Name) {
            node->setText(0, host->Name);
        }
    }
}

// The node returned belongs to no tree yet; the caller inserts it and sets its count.
QTreeWidgetItem* HostsTree::makeNode(TKHostGroupItem* group)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, group->Name);
    node->setIcon(0, groupIcon());
    node->setData(0, kKindRole, int(nkGroup));
    node->setData(0, kItemRole, QVariant::fromValue(quintptr(group)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Groups accept drops, unlike hosts, whose nodes lack that flag.
    if (!m_readOnly)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    node->setFlags(flags);
    return node;
}

QTreeWidgetItem* HostsTree::makeNode(TKHostItem* host)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, host->Name);
    node->setIcon(0, hostIcon());
    node->setData(0, kKindRole, int(nkHost));
    node->setData(0, kItemRole, QVariant::fromValue(quintptr(host)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    node->setFlags(flags);
    return node;
}

void HostsTree::updateCount(QTreeWidgetItem* node)
{
    if (!node || KindOf(node) != nkGroup)
        return;
    const TKHostGroupItem* group = GroupOf(node);
    // The number comes from the model, not from the child nodes, so it can be refreshed before or
    // after the nodes change.
    const int count = m_groupsOnly ? group->Groups.Count() : group->EntryCount();
    node->setData(0, kCountRole, node == m_editing ? 0 : count);
}

HostsTree::Kind HostsTree::KindOf(const QTreeWidgetItem* node)
{
    // The node must not be null here; GroupOf and HostOf check that before they ask.
    return Kind(node->data(0, kKindRole).toInt());
}

TKHostGroupItem* HostsTree::GroupOf(const QTreeWidgetItem* node)
{
    // Null is accepted, so the result of currentItem() or itemAt() can be passed in directly.
    if (!node || KindOf(node) != nkGroup)
        return nullptr;
    return reinterpret_cast<TKHostGroupItem*>(node->data(0, kItemRole).value<quintptr>());
}

TKHostItem* HostsTree::HostOf(const QTreeWidgetItem* node)
{
    if (!node || KindOf(node) != nkHost)
        return nullptr;
    return reinterpret_cast<TKHostItem*>(node->data(0, kItemRole).value<quintptr>());
}

TKHostNode HostsTree::NodeOf(const QTreeWidgetItem* node) const
{
    // At most one of the two pointers is set, and a null node gives two null pointers.
    return TKHostNode{GroupOf(node), HostOf(node)};
}

// Searches the whole tree and compares addresses without following them, so it may be asked about
// an item that no longer exists. The cast is needed because the iterator takes a non-const tree.
QTreeWidgetItem* HostsTree::NodeFor(const void* item) const
{
    for (QTreeWidgetItemIterator it(const_cast<HostsTree*>(this)); *it; ++it)
        if ((*it)->data(0, kItemRole).value<quintptr>() == quintptr(item))
            return *it;
    return nullptr;
}

QString HostsTree::GroupPathOf(const QTreeWidgetItem* node) const
{
    return node ? GroupPath(NodeOf(node)) : QString();
}

TKHostGroupItem* HostsTree::FocusedGroup() const
{
    QTreeWidgetItem* node = currentItem();
    // A focused group stands for itself and a focused host for the group that holds it; with
    // neither, the bound root is returned, which is null before Bind.
    if (TKHostGroupItem* group = GroupOf(node))
        return group;
    if (TKHostItem* host = HostOf(node))
        if (TKHostGroupItem* parent = host->ParentGroup())
            return parent;
    return m_root;
}

void HostsTree::FocusNode(QTreeWidgetItem* node)
{
    // A null node clears the current item, which happens when NodeFor finds nothing.
    setCurrentItem(node);
    if (node)
        node->setSelected(true);
}

QTreeWidgetItem* HostsTree::NewGroup()
{
    if (!m_root || m_readOnly)
        return nullptr;
    QTreeWidgetItem* parentNode = currentItem();
    // A host cannot hold a group, so the request is refused while a host is focused. Without any
    // focus the new group goes below the root.
    if (parentNode && KindOf(parentNode) != nkGroup)
        return nullptr;
    TKHostGroupItem* parent = parentNode ? GroupOf(parentNode) : m_root;
    TKHostGroupItem* group = nullptr;
    {
        // A rebuild triggered during the call would already give the group a node, and the insert
        // below would add a second one.
        QScopedValueRollback own(m_ownChange, true);
        group = AddHostGroup(m_root, parent);
    }
    if (!group)
        return nullptr;
    m_filling = true;
    QTreeWidgetItem* node = makeNode(group);
    updateCount(node);
    // Subgroups come before the hosts of a group.
    QTreeWidgetItem* owner = parentNode ? parentNode : invisibleRootItem();
    // The count already includes the new group: if there are now 3, its node goes to index 2,
    // directly before the first host. This matches a model that appends new groups at the end.
    owner->insertChild(parent->Groups.Count() - 1, node);
    if (parentNode) {
        updateCount(parentNode);
        parentNode->setExpanded(true);
    }
    m_filling = false;
    FocusNode(node);
    StartRename(node);
    return node;
}

void HostsTree::StartRename(QTreeWidgetItem* node)
{
    if (!node || m_readOnly)
        return;
    m_editing = node;
    updateCount(node);
    editItem(node, 0);
}

void HostsTree::itemEdited(QTreeWidgetItem* node)
{
    // Lets through only the text of the node being renamed; nodes written while the tree is being
    // filled are not user edits.
    if (m_filling || node != m_editing)
        return;
    const TKHostNode item = NodeOf(node);
    {
        QScopedValueRollback own(m_ownChange, true);
        RenameHostNode(m_root, item, node->text(0));
    }
    // A refused name gives way to the old one.
    m_filling = true;
    // The name is read back from the model whether or not it was accepted. m_filling keeps this
    // setText from entering the method again through itemChanged.
    if (item.Host)
        node->setText(0, item.Host->Name);
    else if (item.Group)
        node->setText(0, item.Group->Name);
    m_filling = false;
    // Has to come before updateCount, which writes 0 for the node held in m_editing.
    m_editing = nullptr;
    updateCount(node);
}

bool HostsTree::DeleteFocused()
{
    QTreeWidgetItem* node = currentItem();
    if (!node || m_readOnly || IsEditing() || node == topLevelItem(0))
        return false;
    const bool isGroup = KindOf(node) == nkGroup;
    const QString question =
        isGroup ? tr("Are you sure to delete [ %1 ] group?").arg(GroupOf(node)->Name)
                : tr("Are you sure to delete [ %1 ] host?").arg(HostOf(node)->Name);
    if (Dialogs().Question(this, question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return false;
    // Fetched now because the node is deleted before its parent is refreshed and focused.
    QTreeWidgetItem* parentNode = node->parent();
    {
        QScopedValueRollback own(m_ownChange, true);
        // The model goes first: if it refuses, the node stays and still matches its item.
        if (!DeleteHostNode(m_root, NodeOf(node)))
            return false;
    }
    delete node;
    if (parentNode) {
        updateCount(parentNode);
        FocusNode(parentNode);
    }
    return true;
}

// Both the drag feedback and the drop itself ask here, so they follow one rule. Empty space gives
// a null target and is refused.
bool HostsTree::CanDrop(const QTreeWidgetItem* node, const QTreeWidgetItem* target) const
{
    if (!node || !target || m_readOnly || KindOf(target) != nkGroup)
        return false;
    return CanMoveHostNode(NodeOf(node), GroupOf(target));
}

bool HostsTree::MoveNode(QTreeWidgetItem* node, TKHostGroupItem* target)
{
    if (!node || !target || m_readOnly)
        return false;
    const TKHostNode item = NodeOf(node);
    // Kept for finding the item again, since the node passed in may be deleted by the rebuild
    // below.
    const void* moved = item.Host ? static_cast<const void*>(item.Host) : item.Group;
    {
        // Holds back the rebuild on the store's signal, so the tree is rebuilt once, after the
        // move is complete.
        QScopedValueRollback own(m_ownChange, true);
        if (!MoveHostNode(m_root, item, target))
            return false;
    }
    Rebuild();
    FocusNode(NodeFor(moved));
    return true;
}

void HostsTree::keyPressEvent(QKeyEvent* event)
{
    if (!IsEditing() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // On a group, or in a read-only tree, the key goes on to the base class.
        if (TKHostItem* host = HostOf(currentItem()); host && !m_readOnly) {
            emit OpenHost(host);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void HostsTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class still handles the double click, which is what opens and closes a group.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (TKHostItem* host = HostOf(itemAt(event->position().toPoint())); host && !m_readOnly)
        emit OpenHost(host);
}

void HostsTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // With single selection the dragged node is the current one. The base class is not called, so
    // CanDrop alone decides whether the cursor shows a possible drop.
    if (CanDrop(currentItem(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HostsTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* node = currentItem();
    // The model moves and the tree is rebuilt; Qt's own move of the items is not wanted.
    event->setDropAction(Qt::IgnoreAction);
    // Had the drop ended as a move, the view that started the drag would remove the dragged rows
    // itself, on top of the rebuild.
    event->accept();
    if (CanDrop(node, target))
        MoveNode(node, GroupOf(target));
}

bool HostsTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (TKHostItem* host = HostOf(itemAt(help->pos()))) {
            // User admin on address server with port 80 reads "admin@server:80", then a blank line
            // and the description.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1@%2:%3\n\n%4")
                                   .arg(host->Username, host->Address)
                                   .arg(host->Port)
                                   .arg(host->Description),
                               viewport());
        } else {
            // Takes away the tip of the host the pointer has just left for a group or empty space.
            QToolTip::hideText();
        }
        // Reported as handled, so the base class does not put up a tip of its own.
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

} // namespace korva
