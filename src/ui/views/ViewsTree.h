#pragma once

#include "config/KMultiView.h"
#include "config/utViewTree.h"

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QTreeWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QTreeWidgetItem;
class QWidget;

namespace korva {

// The "Views" tree of the main window: view groups and views of a views tree, rebuilt from it on
// every change it announces.
class ViewsTree : public QTreeWidget {
    Q_OBJECT
public:
    // A dragged node names its view or group, so a drop acts on what was dragged and on nothing
    // that came from elsewhere.
    static const QString NodeMimeType;
    // The image of each kind in the main window's status bar too.
    enum Kind { nkGroup = 0, nkView = 2 };

    explicit ViewsTree(QWidget* parent = nullptr);

    // Binds to group (none: empty) and follows the changes of the views.
    void Bind(TKMultiViewGroupItem* group);
    TKMultiViewGroupItem* Root() const { return m_root; }
    // Clears and fills the tree again; the focused node, and every group that was collapsed,
    // stay so.
    void Rebuild();

    static Kind KindOf(const QTreeWidgetItem* node);
    static TKMultiViewGroupItem* GroupOf(const QTreeWidgetItem* node);
    static TKMultiViewItem* ViewOf(const QTreeWidgetItem* node);
    static TKViewNode NodeOf(const QTreeWidgetItem* node);
    QTreeWidgetItem* NodeFor(const void* item) const;
    QString GroupPathOf(const QTreeWidgetItem* node) const;
    bool IsEditing() const { return m_editing != nullptr; }

    // Appends a new group under the focused group (the root when nothing is focused) and starts
    // its rename; none when a view is focused.
    QTreeWidgetItem* NewGroup();
    // Appends a copy of view to group; its node is selected and focused.
    QTreeWidgetItem* AddView(TKMultiViewGroupItem* group, const TKMultiViewItem& view);
    // Asks, then deletes the focused node; not the first node of the tree.
    bool DeleteFocused();
    bool CanDrop(const QTreeWidgetItem* node, const QTreeWidgetItem* target) const;
    // The node of this tree a drag carries; none for anything else.
    QTreeWidgetItem* DraggedNode(const QMimeData* mime) const;
    // Moves the item of node into group (appended); the whole tree is expanded.
    bool MoveNode(QTreeWidgetItem* node, TKMultiViewGroupItem* target);
    void StartRename(QTreeWidgetItem* node);
    void FocusNode(QTreeWidgetItem* node);

signals:
    // A view asked to be opened: a double click or Enter.
    void OpenView(TKMultiViewItem* view);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fill(QTreeWidgetItem* owner, TKMultiViewGroupItem* group);
    void updateCount(QTreeWidgetItem* node);
    void itemEdited(QTreeWidgetItem* node);

    TKMultiViewGroupItem* m_root = nullptr;
    QTreeWidgetItem* m_editing = nullptr;
    bool m_filling = false;
    bool m_ownChange = false; // the tree's own edit is being announced
    QSet<quintptr> m_collapsed;
    QMetaObject::Connection m_following;
};

} // namespace korva
