#pragma once

#include "config/KHosts.h"
#include "config/KMultiView.h"

#include <QMetaObject>
#include <QString>
#include <QTreeWidget>

class QTreeWidgetItem;
class QWidget;

namespace korva {

// A tree of the groups (and, unless groups only, the hosts) of a hosts or views tree, rebuilt
// on every change that tree announces. Read only: the pickers choose in it, they do not edit.
class GroupPickerTree : public QTreeWidget {
    Q_OBJECT
public:
    enum NodeKind { nkGroup = 0, nkHost = 1 };

    explicit GroupPickerTree(QWidget* parent = nullptr);

    void BindHosts(TKHostGroupItem* root, bool groupsOnly);
    // Groups only.
    void BindViews(TKMultiViewGroupItem* root);
    // Keeps the focused node when it is still there.
    void Rebuild();

    // The quoted names from the top level down to the focused node, separated by ","; empty
    // when nothing is focused.
    QString FocusedPath() const;
    bool FocusedIsGroup() const;
    // Selects and focuses the node of path; false when the path does not resolve.
    bool SelectPath(const QString& path);
    static NodeKind Kind(const QTreeWidgetItem* node);
    // A group node's entries as shown after its name; 0 when nothing is shown.
    static int Count(const QTreeWidgetItem* node);

private:
    void addHostGroup(QTreeWidgetItem* parent, TKHostGroupItem* group);
    void addViewGroup(QTreeWidgetItem* parent, TKMultiViewGroupItem* group);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& name, NodeKind kind,
                             int count);
    void unbind();

    TKHostGroupItem* m_hosts = nullptr;
    TKMultiViewGroupItem* m_views = nullptr;
    bool m_groupsOnly = false;
    QMetaObject::Connection m_following;
};

} // namespace korva
