/*
 * Checks the operations that edit a tree of view groups against a fixed sample tree. Each row of
 * the data table names an operation, a node path and an argument. The slot builds a fresh tree,
 * runs the operation through the root, then compares the result flag, the tree written out as text
 * and the list of announcements. The other slots cover turning path text into a node and back,
 * nodes that belong to a different tree, and the numbering of default group names.
 */
#include "TestMain.h"

#include "config/utViewTree.h"

#include <QTest>

using namespace korva;

namespace {

// A views tree of its own: Office [ Lab [ Deep [ deep1 ] printers ] web db ] Home [ nas ]
// Empty [ ]. Every announcement through the root is recorded with the tree as it was then.
struct Tree {
    // The callback on the root holds the address of this Tree, so a Tree is used where it was
    // built and not copied or moved.
    TKMultiViewGroupItem Root;
    QStringList Heard;

    Tree()
    {
        TKMultiViewGroupItem* office = group(&Root, "Office");
        TKMultiViewGroupItem* lab = group(office, "Lab");
        view(group(lab, "Deep"), "deep1");
        view(lab, "printers");
        view(office, "web");
        view(office, "db");
        view(group(&Root, "Home"), "nas");
        group(&Root, "Empty");
        // Attached after the sample is built, so Heard starts empty whatever the building steps
        // announce.
        Root.OnChange = [this] { Heard.append(Shape()); };
    }

    static TKMultiViewGroupItem* group(TKMultiViewGroupItem* parent, const char* name)
    {
        // Adds straight to the collection instead of calling AddViewGroup, so the setup does not
        // depend on the operation under test.
        TKMultiViewGroupItem* g = parent->Groups.Add();
        g->Name = QString::fromLatin1(name);
        return g;
    }
    static void view(TKMultiViewGroupItem* parent, const char* name)
    {
        parent->Views.Add()->Name = QString::fromLatin1(name);
    }

    // "Office/Lab/printers": groups by name, the last step a group or a view.
    TKViewNode Node(const QString& path)
    {
        // Gives a default node, not the root; Group() and operations() turn an empty path into the
        // root themselves.
        if (path.isEmpty())
            return {};
        QStringList names;
        // Office/Lab becomes "Office","Lab". The sample names hold no quote or slash, so nothing
        // is escaped.
        for (const QString& name : path.split(u'/'))
            names.append(u'"' + name + u'"');
        return ResolveViewGroupPath(names.join(u','), &Root);
    }
    TKMultiViewGroupItem* Group(const QString& path)
    {
        return path.isEmpty() ? &Root : Node(path).Group;
    }

    static QString shape(const TKMultiViewGroupItem* g)
    {
        // Groups come before views whatever order they were added in, and each group's content is
        // written by recursion: Lab, with group Deep and view printers, gives "Deep [deep1]
        // printers".
        QStringList parts;
        for (int i = 0; i < g->Groups.Count(); ++i)
            parts.append(g->Groups.Items(i)->Name + QStringLiteral(" [") +
                         shape(g->Groups.Items(i)) + QStringLiteral("]"));
        for (int i = 0; i < g->Views.Count(); ++i)
            parts.append(g->Views.Items(i)->Name);
        return parts.join(u' ');
    }
    QString Shape() const { return shape(&Root); }
};

// The untouched sample tree. The refused rows expect it, so it has to change together with the
// constructor of Tree.
const QString kShape =
    QStringLiteral("Office [Lab [Deep [deep1] printers] web db] Home [nas] Empty []");

} // namespace

class ViewTreeTest : public QObject {
    Q_OBJECT

private slots:
    // op: delete, rename, move, newgroup, addview; a refused operation announces nothing.
    void operations_data()
    {
        // The argument depends on the operation: the new name for rename, the destination path for
        // move, the view's name for addview, and unused for delete and newgroup. The done column
        // stands both for the expected result and for whether an announcement is due.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("shape");

        QTest::newRow("delete a view") << "delete"
                                       << "Office/web"
                                       << "" << true
                                       << "Office [Lab [Deep [deep1] printers] db] Home [nas] "
                                          "Empty []";
        QTest::newRow("delete a group with all below it")
            << "delete"
            << "Office/Lab"
            << "" << true << "Office [web db] Home [nas] Empty []";
        // An empty node path stands for the root.
        QTest::newRow("the root is not deleted") << "delete"
                                                 << ""
                                                 << "" << false << kShape;
        QTest::newRow("rename a view")
            << "rename"
            << "Home/nas"
            << "storage" << true
            << "Office [Lab [Deep [deep1] printers] web db] Home [storage] Empty []";
        QTest::newRow("rename a group, trimmed")
            << "rename"
            << "Empty"
            << " Spare " << true
            << "Office [Lab [Deep [deep1] printers] web db] Home [nas] Spare []";
        // Two spaces instead of an empty string: a test for emptiness made before trimming would
        // let this name through.
        QTest::newRow("a blank name is refused") << "rename"
                                                 << "Home"
                                                 << "  " << false << kShape;
        QTest::newRow("the same name changes nothing") << "rename"
                                                       << "Home"
                                                       << "Home" << false << kShape;
        // The moved view goes behind the views already there: nas, then db.
        QTest::newRow("move a view to another group")
            << "move"
            << "Office/db"
            << "Home" << true << "Office [Lab [Deep [deep1] printers] web] Home [nas db] Empty []";
        QTest::newRow("move a group up")
            << "move"
            << "Office/Lab/Deep"
            << "Empty" << true << "Office [Lab [printers] web db] Home [nas] Empty [Deep [deep1]]";
        // Lab lies below Office, so this move would cut Office off from the root and make it its
        // own ancestor.
        QTest::newRow("a group into its own child is refused") << "move"
                                                               << "Office"
                                                               << "Office/Lab" << false << kShape;
        QTest::newRow("a group into itself is refused") << "move"
                                                        << "Office/Lab"
                                                        << "Office/Lab" << false << kShape;
        QTest::newRow("into the current group is refused") << "move"
                                                           << "Office/web"
                                                           << "Office" << false << kShape;
        QTest::newRow("new group in an empty group")
            << "newgroup"
            << "Empty"
            << "" << true
            << "Office [Lab [Deep [deep1] printers] web db] Home [nas] Empty [New Group []]";
        QTest::newRow("add a view")
            << "addview"
            << "Office/Lab/Deep"
            << "deep2" << true
            << "Office [Lab [Deep [deep1 deep2] printers] web db] Home [nas] Empty []";
    }

    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, node);
        QFETCH(QString, argument);
        QFETCH(bool, done);
        QFETCH(QString, shape);
        Tree tree;
        const TKViewNode target =
            node.isEmpty() ? TKViewNode{&tree.Root, nullptr} : tree.Node(node);
        // A mistyped path in a row would otherwise look like a refused operation.
        QVERIFY(target.IsValid());
        bool result = false;
        if (op == u"delete") {
            result = DeleteViewNode(&tree.Root, target);
        } else if (op == u"rename") {
            result = RenameViewNode(&tree.Root, target, argument);
        } else if (op == u"move") {
            QVERIFY(tree.Group(argument));
            // Asked before the move, because the answer depends on where the node is now: once db
            // is in Home, moving it there is refused.
            QCOMPARE(CanMoveViewNode(target, tree.Group(argument)), done);
            result = MoveViewNode(&tree.Root, target, tree.Group(argument));
        } else if (op == u"newgroup") {
            result = AddViewGroup(&tree.Root, target.Group) != nullptr;
        } else {
            // The view handed in is a local with one row. The tree has to hold an object of its
            // own, so the result must differ from the local's address and still carry the row.
            TKMultiViewItem view;
            view.Name = argument;
            view.Rows.Add();
            TKMultiViewItem* added = AddView(&tree.Root, target.Group, view);
            result = added != nullptr;
            QVERIFY(added && added != &view);
            QCOMPARE(added->Rows.Count(), 1);
        }
        QCOMPARE(result, done);
        QCOMPARE(tree.Shape(), shape);
        // One announcement for a change, with the tree already changed; none for a refusal.
        QCOMPARE(tree.Heard, done ? QStringList{shape} : QStringList());
    }

    void paths()
    {
        Tree tree;
        const TKViewNode printers = tree.Node(QStringLiteral("Office/Lab/printers"));
        QVERIFY(printers.View);
        QCOMPARE(ViewGroupPath(printers), QStringLiteral("\"Office\",\"Lab\",\"printers\""));
        // Compares pointers: the parent must be the very Lab group of this tree, not one with an
        // equal name.
        QCOMPARE(ViewParentGroup(printers), tree.Group(QStringLiteral("Office/Lab")));
        QCOMPARE(ViewGroupPath({tree.Group(QStringLiteral("Home")), nullptr}),
                 QStringLiteral("\"Home\""));
        // An unknown last step makes the whole path invalid; the lookup does not stop at Office.
        QVERIFY(!ResolveViewGroupPath(QStringLiteral("\"Office\",\"none\""), &tree.Root).IsValid());
        QVERIFY(!ResolveViewGroupPath(QString(), &tree.Root).IsValid());
        // A view of another tree is none of this one's.
        Tree other;
        // Both trees have the same names in the same places, so only a check by identity can
        // refuse this node.
        QVERIFY(!DeleteViewNode(&tree.Root, other.Node(QStringLiteral("Home/nas"))));
        QVERIFY(!MoveViewNode(&tree.Root, tree.Node(QStringLiteral("Home/nas")),
                              other.Group(QStringLiteral("Empty"))));
        QCOMPARE(tree.Shape(), kShape);
    }

    void newGroupNames()
    {
        Tree tree;
        TKMultiViewGroupItem* empty = tree.Group(QStringLiteral("Empty"));
        // The first default name has no number; the next one gets 1, with no space before it.
        QCOMPARE(AddViewGroup(&tree.Root, empty)->Name, QStringLiteral("New Group"));
        QCOMPARE(AddViewGroup(&tree.Root, empty)->Name, QStringLiteral("New Group1"));
        // A view anywhere below the parent takes a number, whatever its case.
        Tree::view(tree.Group(QStringLiteral("Office/Lab/Deep")), "new group1");
        TKMultiViewGroupItem* office = tree.Group(QStringLiteral("Office"));
        // The earlier new groups are under Empty, not Office. The view two levels below Office is
        // enough to make the next name end in 2.
        QCOMPARE(AddViewGroup(&tree.Root, office)->Name, QStringLiteral("New Group2"));
    }
};

KORVA_TEST_CLASS(ViewTreeTest)
#include "ViewTreeTest.moc"
