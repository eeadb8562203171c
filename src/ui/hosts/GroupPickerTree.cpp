/*
 * Mirrors a tree of host or view groups in a tree widget and converts between nodes and path
 * strings. A Bind method sets one root, follows its notifier and calls Rebuild, which throws away
 * all nodes and creates them again. Nodes hold copies of the name, kind and count but no pointer
 * into the model, so a focused node is found again by its path. This makes FocusedPath and
 * SelectPath a pair that must agree on the format.
 */
#include "ui/hosts/GroupPickerTree.h"

#include "config/KHosts.h"
#include "config/KMultiView.h"
#include "config/StoreNotifier.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utSerializer.h"
#include "platform/TcpSocket.h"
#include "protocol/KClientThread.h"
#include "ui/framework/Icons.h"
#include "ui/widgets/CountDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDateTime>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QLocale>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWidget>

namespace korva {

namespace {

constexpr int kKindRole = Qt::UserRole;

// The delegate is given this same role in the constructor, so what addNode stores here is what it
// reads.
constexpr int kCountRole = Qt::UserRole + 1;

QIcon nodeIcon(GroupPickerTree::NodeKind kind)
{
    return ThemedIcon(kind == GroupPickerTree::nkHost ? "computer" : "folder");
}

} // namespace

GroupPickerTree::GroupPickerTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so the tree is made its parent.
    setItemDelegate(new CountDelegate(kCountRole, this));
}

void GroupPickerTree::unbind()
{
    // Before the first binding the connection is a default one, and disconnecting it does nothing.
    disconnect(m_following);
    // Both roots are cleared because Rebuild looks at m_hosts first: one left over would hide the
    // views bound next.
    m_hosts = nullptr;
    m_views = nullptr;
}

void GroupPickerTree::BindHosts(TKHostGroupItem* root, bool groupsOnly)
{
    unbind();
    m_hosts = root;
    m_groupsOnly = groupsOnly;
    // Kept so that unbind can cut it; otherwise a tree bound twice would also rebuild on changes
    // of its former source.
    m_following =
        connect(HostsNotifier(), &StoreNotifier::listChanged, this, &GroupPickerTree::Rebuild);
    Rebuild();
}

void GroupPickerTree::BindViews(TKMultiViewGroupItem* root)
{
    unbind();
    m_views = root;
    m_groupsOnly = true;
    m_following =
        connect(ViewsNotifier(), &StoreNotifier::listChanged, this, &GroupPickerTree::Rebuild);
    Rebuild();
}

void GroupPickerTree::Rebuild()
{
    // The path is read before clear() deletes the nodes it is made from.
    const QString focused = FocusedPath();
    clear();
    // The root gets no node of its own: its groups become the top level. With a null root the tree
    // stays empty.
    if (m_hosts)
        addHostGroup(nullptr, m_hosts);
    else if (m_views)
        addViewGroup(nullptr, m_views);
    expandAll();
    // If the node was renamed or removed, the path no longer resolves and nothing is selected.
    // Among siblings of the same name the focus returns to the first.
    if (!focused.isEmpty())
        SelectPath(focused);
}

QTreeWidgetItem* GroupPickerTree::addNode(QTreeWidgetItem* parent, const QString& name,
                                          NodeKind kind, int count)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, name);
    node->setIcon(0, nodeIcon(kind));
    node->setData(0, kKindRole, int(kind));
    node->setData(0, kCountRole, count);
    return node;
}

void GroupPickerTree::addHostGroup(QTreeWidgetItem* parent, TKHostGroupItem* group)
{
    for (int i = 0; i < group->Groups.Count(); ++i) {
        TKHostGroupItem* sub = group->Groups.Items(i);
        // The number matches what the tree shows: with groups only, a group holding 2 subgroups
        // and 5 hosts counts 2.
        const int count = m_groupsOnly ? sub->Groups.Count() : sub->EntryCount();
        // The node is created first and then serves as the parent for the group's own contents,
        // down to the deepest level.
        addHostGroup(addNode(parent, sub->Name, nkGroup, count), sub);
    }
    if (m_groupsOnly)
        return;
    // Hosts are added after the groups, an order SelectPath relies on when a host and a group
    // share a name.
    for (int i = 0; i < group->Hosts.Count(); ++i) {
        const TKHostItem* host = group->Hosts.Items(i);
        QTreeWidgetItem* node = addNode(parent, host->Name, nkHost, 0);
        node->setToolTip(0, QStringLiteral("%1@%2:%3\n\n%4")
                                .arg(host->Username, host->Address)
                                .arg(host->Port)
                                .arg(host->Description));
    }
}

void GroupPickerTree::addViewGroup(QTreeWidgetItem* parent, TKMultiViewGroupItem* group)
{
    for (int i = 0; i < group->Groups.Count(); ++i) {
        TKMultiViewGroupItem* sub = group->Groups.Items(i);
        addViewGroup(addNode(parent, sub->Name, nkGroup, sub->Groups.Count()), sub);
    }
}

GroupPickerTree::NodeKind GroupPickerTree::Kind(const QTreeWidgetItem* node)
{
    return NodeKind(node->data(0, kKindRole).toInt());
}

int GroupPickerTree::Count(const QTreeWidgetItem* node)
{
    return node->data(0, kCountRole).toInt();
}

QString GroupPickerTree::FocusedPath() const
{
    QStringList names;
    // Walking up from the node and prepending gives the order from the top down: "Web" inside
    // "Servers" becomes "Servers","Web". The quotes keep a name with a comma or space in one piece
    // when it is parsed again.
    for (const QTreeWidgetItem* node = currentItem(); node; node = node->parent())
        names.prepend(QLatin1Char('"') + node->text(0) + QLatin1Char('"'));
    return names.join(QLatin1Char(','));
}

bool GroupPickerTree::FocusedIsGroup() const
{
    const QTreeWidgetItem* node = currentItem();
    return node && Kind(node) == nkGroup;
}

bool GroupPickerTree::SelectPath(const QString& path)
{
    // As the models resolve paths: at each level the first entry of that name, groups before
    // hosts (the order of the nodes).
    QTreeWidgetItem* node = nullptr;
    // For "Servers","Web" the first pass searches the top level and the second the children of the
    // node found. Names must match exactly, including case.
    for (const QString& name : ParseCommaText(path)) {
        if (name.isEmpty())
            continue;
        QTreeWidgetItem* next = nullptr;
        const int count = node ? node->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = node ? node->child(i) : topLevelItem(i);
            if (child->text(0) == name)
                next = child;
        }
        // A path that resolves only in part changes nothing: the current selection stays as it
        // was.
        if (!next)
            return false;
        node = next;
    }
    // Reached with no node when the path is empty or holds only empty names.
    if (!node)
        return false;
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
    return true;
}

} // namespace korva
