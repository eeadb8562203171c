/*
 * Shows groups and views as tree nodes and turns renames, additions, deletions and drags into
 * calls on the model. A node stores the address of its model item as a number, which identifies it
 * across rebuilds, in drags and in the set of collapsed groups. Rebuild deletes the nodes, so a
 * node pointer must not be used after it; look the item up again with NodeFor. Two flags keep
 * signals from feeding back: m_filling marks node changes made by code, m_ownChange marks model
 * changes that the tree shows by itself. The tree stays empty until Bind gives it a group.
 */
#include "ui/views/ViewsTree.h"

#include "config/StoreNotifier.h"
#include "config/utMultiViewPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"
#include "ui/widgets/CountDelegate.h"

#include <QAbstractItemDelegate>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTreeWidgetItemIterator>

#include <utility>

namespace korva {

namespace {

// Data kept in column 0 of a node: its Kind as an int, the model item's address as a quintptr, and
// for groups the number that CountDelegate is given to show.
constexpr int kKindRole = Qt::UserRole;
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kCountRole = Qt::UserRole + 2;

} // namespace

const QString ViewsTree::NodeMimeType = QStringLiteral("application/x-korva-view-node");

ViewsTree::ViewsTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new CountDelegate(kCountRole, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts through StartRename alone, because m_editing must be set before the editor
    // opens; itemEdited ignores a change to a node that is not in m_editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAccessibleName(tr("Views"));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QTreeWidget::itemChanged, this, &ViewsTree::itemEdited);
    // These two keep m_collapsed in step with what the user folds. Folding done while the tree is
    // being filled is left out, since it is itself taken from that set.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        if (!m_filling)
            m_collapsed.insert(node->data(0, kItemRole).value<quintptr>());
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (!m_filling)
            m_collapsed.remove(node->data(0, kItemRole).value<quintptr>());
    });
    // Runs after a committed and after a cancelled edit. After a commit itemEdited has already
    // cleared m_editing, so updateCount gets null and returns; after a cancel, or when the text
    // did not change, this is what ends the rename and brings the count back.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        QTreeWidgetItem* node = std::exchange(m_editing, nullptr);
        updateCount(node);
    });
}

void ViewsTree::Bind(TKMultiViewGroupItem* group)
{
    // Drops the connection of an earlier Bind, so that a second call does not rebuild the tree
    // twice for one change.
    disconnect(m_following);
    m_root = group;
    if (group)
        m_following = connect(ViewsNotifier(), &StoreNotifier::listChanged, this, [this] {
            // The methods that set m_ownChange bring the tree up to date themselves, and some
            // still use their node after the model call; a rebuild here would delete it under
            // them.
            if (!m_ownChange)
                Rebuild();
        });
    Rebuild();
}

void ViewsTree::Rebuild()
{
    // The key is read before clear() deletes the node. Later it is compared with the keys of the
    // new nodes and not followed as a pointer, so the item it names may be gone by then; the first
    // top-level node then gets the focus.
    QTreeWidgetItem* current = currentItem();
    const quintptr focused = current ? current->data(0, kItemRole).value<quintptr>() : 0;
    {
        QScopedValueRollback filling(m_filling, true);
        // The node being edited is about to be deleted, so the rename ends here.
        m_editing = nullptr;
        clear();
        if (m_root)
            fill(invisibleRootItem(), m_root);
    }
    if (QTreeWidgetItem* node = focused ? NodeFor(reinterpret_cast<const void*>(focused)) : nullptr)
        FocusNode(node);
    else if (topLevelItemCount() > 0)
        FocusNode(topLevelItem(0));
}

// Adds the content of group below owner, depth first, groups before views. A group with 2
// subgroups and 3 views gives 5 children: the groups at 0 and 1, the views at 2 to 4.
void ViewsTree::fill(QTreeWidgetItem* owner, TKMultiViewGroupItem* group)
{
    for (int i = 0; i < group->Groups.Count(); ++i) {
        TKMultiViewGroupItem* sub = group->Groups.Items(i);
        auto* node = new QTreeWidgetItem(owner);
        node->setText(0, sub->Name);
        node->setIcon(0, ThemedIcon("folder"));
        node->setData(0, kKindRole, int(nkGroup));
        node->setData(0, kItemRole, QVariant::fromValue(quintptr(sub)));
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        updateCount(node);
        fill(node, sub);
        // Groups are remembered when collapsed, not when expanded, so a group that is new to the
        // tree starts open.
        node->setExpanded(!m_collapsed.contains(quintptr(sub)));
    }
    for (int i = 0; i < group->Views.Count(); ++i) {
        TKMultiViewItem* view = group->Views.Items(i);
        auto* node = new QTreeWidgetItem(owner);
        node->setText(0, view->Name);
        node->setIcon(0, ThemedIcon("utilities-system-monitor"));
        node->setData(0, kKindRole, int(nkView));
        node->setData(0, kItemRole, QVariant::fromValue(quintptr(view)));
        // Unlike a group, a view gets no drop flag: nothing can be put into it.
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsDragEnabled);
    }
}

// Takes null and view nodes and does nothing for them. A group under rename gets 0 in place of its
// count.
void ViewsTree::updateCount(QTreeWidgetItem* node)
{
    if (!node || KindOf(node) != nkGroup)
        return;
    // Writing the count raises itemChanged. StartRename calls this for the node it has just put in
    // m_editing, so without the flag itemEdited would take the count for a finished rename.
    const QScopedValueRollback filling(m_filling, true);
    node->setData(0, kCountRole, node == m_editing ? 0 : GroupOf(node)->EntryCount());
}

ViewsTree::Kind ViewsTree::KindOf(const QTreeWidgetItem* node)
{
    return Kind(node->data(0, kKindRole).toInt());
}

TKMultiViewGroupItem* ViewsTree::GroupOf(const QTreeWidgetItem* node)
{
    if (!node || KindOf(node) != nkGroup)
        return nullptr;
    return reinterpret_cast<TKMultiViewGroupItem*>(node->data(0, kItemRole).value<quintptr>());
}

TKMultiViewItem* ViewsTree::ViewOf(const QTreeWidgetItem* node)
{
    if (!node || KindOf(node) != nkView)
        return nullptr;
    return reinterpret_cast<TKMultiViewItem*>(node->data(0, kItemRole).value<quintptr>());
}

// At most one of the two pointers is set, as GroupOf and ViewOf each return null for the other's
// kind; for a null node both are null.
TKViewNode ViewsTree::NodeOf(const QTreeWidgetItem* node)
{
    return TKViewNode{GroupOf(node), ViewOf(node)};
}

// Walks the whole tree comparing keys. The iterator wants a non-const tree, hence the cast;
// nothing is changed.
QTreeWidgetItem* ViewsTree::NodeFor(const void* item) const
{
    for (QTreeWidgetItemIterator it(const_cast<ViewsTree*>(this)); *it; ++it)
        if ((*it)->data(0, kItemRole).value<quintptr>() == quintptr(item))
            return *it;
    return nullptr;
}

QString ViewsTree::GroupPathOf(const QTreeWidgetItem* node) const
{
    return node ? ViewGroupPath(NodeOf(node)) : QString();
}

void ViewsTree::FocusNode(QTreeWidgetItem* node)
{
    setCurrentItem(node);
    if (node) {
        node->setSelected(true);
        scrollToItem(node);
    }
}

QTreeWidgetItem* ViewsTree::NewGroup()
{
    if (!m_root)
        return nullptr;
    QTreeWidgetItem* parentNode = currentItem();
    if (parentNode && KindOf(parentNode) != nkGroup)
        return nullptr;
    TKMultiViewGroupItem* parent = parentNode ? GroupOf(parentNode) : m_root;
    TKMultiViewGroupItem* group = nullptr;
    {
        // Holds back the rebuild by the listener; the one below comes after the parent has been
        // taken out of m_collapsed, so the new node shows up in an open group.
        QScopedValueRollback own(m_ownChange, true);
        group = AddViewGroup(m_root, parent);
    }
    if (!group)
        return nullptr;
    m_collapsed.remove(quintptr(parent));
    Rebuild();
    // The nodes from before Rebuild are gone, parentNode too, so the new group is found by its
    // address.
    QTreeWidgetItem* node = NodeFor(group);
    FocusNode(node);
    StartRename(node);
    return node;
}

QTreeWidgetItem* ViewsTree::AddView(TKMultiViewGroupItem* group, const TKMultiViewItem& view)
{
    if (!m_root || !group)
        return nullptr;
    TKMultiViewItem* added = nullptr;
    {
        QScopedValueRollback own(m_ownChange, true);
        // The qualified name is needed: inside the class, plain AddView means this method and
        // hides the model's function.
        added = korva::AddView(m_root, group, view);
    }
    if (!added)
        return nullptr;
    m_collapsed.remove(quintptr(group));
    Rebuild();
    QTreeWidgetItem* node = NodeFor(added);
    FocusNode(node);
    setFocus();
    return node;
}

void ViewsTree::StartRename(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Set before updateCount, which then blanks the count, and before editItem, so that the commit
    // is recognised as a rename.
    m_editing = node;
    updateCount(node);
    editItem(node, 0);
}

void ViewsTree::itemEdited(QTreeWidgetItem* node)
{
    if (m_filling || node != m_editing)
        return;
    const TKViewNode item = NodeOf(node);
    {
        // The listener must not rebuild during the rename, because node is used again below.
        QScopedValueRollback own(m_ownChange, true);
        RenameViewNode(m_root, item, node->text(0));
    }
    // A refused name gives way to the old one.
    {
        QScopedValueRollback filling(m_filling, true);
        node->setText(0, item.View ? item.View->Name : item.Group->Name);
    }
    // Cleared before updateCount, which would otherwise go on writing 0 for this node.
    m_editing = nullptr;
    updateCount(node);
}

bool ViewsTree::DeleteFocused()
{
    QTreeWidgetItem* node = currentItem();
    // Besides the first top-level node, a node is kept while a rename is open, since the editor
    // belongs to it.
    if (!node || IsEditing() || node == topLevelItem(0))
        return false;
    const QString question =
        KindOf(node) == nkGroup
            ? tr("Are you sure to delete [ %1 ] group?").arg(GroupOf(node)->Name)
            : tr("Are you sure to delete [ %1 ] view?").arg(ViewOf(node)->Name);
    if (Dialogs().Question(this, question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return false;
    // Asked for now, because node is deleted before its parent gets the focus.
    QTreeWidgetItem* parentNode = node->parent();
    {
        QScopedValueRollback own(m_ownChange, true);
        // The model goes first: when it refuses, the node stays and tree and model still agree.
        if (!DeleteViewNode(m_root, NodeOf(node)))
            return false;
    }
    // Takes the child nodes along. No rebuild follows, so the other nodes and their folding stay
    // as they are.
    delete node;
    if (parentNode) {
        updateCount(parentNode);
        FocusNode(parentNode);
    }
    return true;
}

bool ViewsTree::CanDrop(const QTreeWidgetItem* node, const QTreeWidgetItem* target) const
{
    // Accepts null for both, so the drag handlers can pass on what DraggedNode and itemAt return,
    // such as null over empty space. Whether the move itself is allowed is up to CanMoveViewNode.
    if (!node || !target || KindOf(target) != nkGroup)
        return false;
    return CanMoveViewNode(NodeOf(node), GroupOf(target));
}

bool ViewsTree::MoveNode(QTreeWidgetItem* node, TKMultiViewGroupItem* target)
{
    if (!node || !target)
        return false;
    const TKViewNode item = NodeOf(node);
    // The item's address is kept because Rebuild deletes node; the item is then found again under
    // its new group.
    const void* moved = item.View ? static_cast<const void*>(item.View) : item.Group;
    {
        QScopedValueRollback own(m_ownChange, true);
        if (!MoveViewNode(m_root, item, target))
            return false;
    }
    m_collapsed.clear();
    Rebuild();
    FocusNode(NodeFor(moved));
    return true;
}

void ViewsTree::keyPressEvent(QKeyEvent* event)
{
    if (!IsEditing() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Null for a group or when nothing is focused; the key then goes on to the base class.
        if (TKMultiViewItem* view = ViewOf(currentItem())) {
            emit OpenView(view);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void ViewsTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (TKMultiViewItem* view = ViewOf(itemAt(event->position().toPoint())))
        emit OpenView(view);
}

QStringList ViewsTree::mimeTypes() const
{
    return {NodeMimeType};
}

QMimeData* ViewsTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Without data Qt starts no drag.
    if (items.size() != 1 || !items.front())
        return nullptr;
    auto* mime = new QMimeData;
    // The address travels as decimal text: an item at 0x1000 is sent as "4096", which DraggedNode
    // reads back as 4096.
    mime->setData(NodeMimeType,
                  QByteArray::number(items.front()->data(0, kItemRole).value<quintptr>()));
    return mime;
}

QTreeWidgetItem* ViewsTree::DraggedNode(const QMimeData* mime) const
{
    if (!mime || !mime->hasFormat(NodeMimeType))
        return nullptr;
    bool ok = false;
    const quintptr key = mime->data(NodeMimeType).toULongLong(&ok);
    // Looked up among this tree's own nodes: a stale or foreign key finds nothing.
    return ok && key ? NodeFor(reinterpret_cast<const void*>(key)) : nullptr;
}

void ViewsTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering needs just a node of this tree; whether the place under the pointer takes it is
    // decided on each move.
    if (DraggedNode(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewsTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (CanDrop(DraggedNode(event->mimeData()), itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewsTree::dropEvent(QDropEvent* event)
{
    // Both nodes are looked up before MoveNode, whose rebuild deletes them.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* node = DraggedNode(event->mimeData());
    // The model moves and the tree is rebuilt; Qt's own move of the items is not wanted.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (CanDrop(node, target))
        MoveNode(node, GroupOf(target));
}

} // namespace korva
