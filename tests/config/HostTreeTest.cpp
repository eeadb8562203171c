/*
 * Exercises the operations on a tree of host groups: delete, move, rename, add, choosing a tool's
 * target hosts, and a three-way merge. Trees are written as one-line shapes, so a row states the
 * tree before and after as text and a test compares strings. The fixture tree records its shape at
 * each change announcement, which lets the tests check both how often a change is announced and
 * that the tree is finished by then. Locked flags are set before an operation and compared during
 * and after it. The merge test builds its three trees from shapes instead and expects no
 * announcement.
 */
#include "TestMain.h"

#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"

#include <QRegularExpression>
#include <QTest>

using namespace korva;

namespace {

// A tree of its own, not the console's:
//   Office [ Lab [ Deep [ deep1 ] printer ] Annex [ scanner ] web db ]  Home [ nas ]  Empty [ ]
// Every announcement through the root is recorded with the tree as it was then.
struct Tree {
    TKHostGroupItem Root;
    // One shape per announcement, oldest first; a refused operation must leave it empty.
    QStringList Heard;

    Tree()
    {
        TKHostGroupItem* office = group(&Root, "Office");
        TKHostGroupItem* lab = group(office, "Lab");
        host(group(lab, "Deep"), "deep1");
        host(lab, "printer");
        host(group(office, "Annex"), "scanner");
        host(office, "web");
        host(office, "db");
        host(group(&Root, "Home"), "nas");
        group(&Root, "Empty");
        // Set last, so that building the tree is not recorded. The handler holds this object's
        // address, so a Tree has to stay where it was created.
        Root.OnChange = [this] { Heard.append(Shape()); };
    }

    static TKHostGroupItem* group(TKHostGroupItem* parent, const char* name)
    {
        TKHostGroupItem* g = parent->Groups.Add();
        g->Name = QString::fromLatin1(name);
        return g;
    }
    static void host(TKHostGroupItem* parent, const char* name)
    {
        parent->Hosts.Add()->Name = QString::fromLatin1(name);
    }

    // "Office/Lab/printer": groups by name, the last step a group or a host.
    TKHostNode Node(const QString& path)
    {
        // An empty path gives an invalid node, not the root; callers that mean the root take &Root
        // themselves.
        if (path.isEmpty())
            return {};
        QStringList names;
        // Each step is quoted and the steps are joined by commas, so "Office/web" is looked up as
        // "Office","web" in quotes. A name containing a slash or a quote cannot be reached this
        // way.
        for (const QString& name : path.split(u'/'))
            names.append(u'"' + name + u'"');
        return ResolveGroupPath(names.join(u','), &Root);
    }

    // Writes the contents of a group without its own name, which is why the root adds no brackets.
    // Groups come before hosts whatever order they were added in: Lab gives "Deep [deep1]
    // printer". An empty group still shows as "Empty []".
    static QString shape(const TKHostGroupItem* g)
    {
        QStringList parts;
        for (int i = 0; i < g->Groups.Count(); ++i)
            parts.append(g->Groups.Items(i)->Name + QStringLiteral(" [") +
                         shape(g->Groups.Items(i)) + u']');
        for (int i = 0; i < g->Hosts.Count(); ++i)
            parts.append(g->Hosts.Items(i)->Name);
        return parts.join(u' ');
    }
    QString Shape() const { return shape(&Root); }

    // The collections whose Locked flag is set, as "Office/Lab:Hosts".
    static void locked(const TKHostGroupItem* g, const QString& path, QStringList& out)
    {
        if (g->Groups.Locked)
            out.append(path + QStringLiteral(":Groups"));
        if (g->Hosts.Locked)
            out.append(path + QStringLiteral(":Hosts"));
        for (int i = 0; i < g->Groups.Count(); ++i) {
            const TKHostGroupItem* sub = g->Groups.Items(i);
            // The root has an empty path, so its own flags read ":Groups" and ":Hosts" and its
            // subgroups get no leading slash. The list comes out in tree order, so callers sort it
            // before comparing.
            locked(sub, path.isEmpty() ? sub->Name : path + u'/' + sub->Name, out);
        }
    }
    QStringList Locked() const
    {
        QStringList out;
        locked(&Root, QString(), out);
        return out;
    }
    void Lock(const QString& entry)
    {
        // Takes the same form that Locked() returns: "Office:Groups" locks the groups of Office,
        // and nothing before the colon means the root. An ending other than ":Groups" locks the
        // hosts.
        const QString path = entry.section(u':', 0, 0);
        TKHostGroupItem* g = path.isEmpty() ? &Root : Node(path).Group;
        QVERIFY(g);
        if (entry.endsWith(QLatin1String(":Groups")))
            g->Groups.Locked = true;
        else
            g->Hosts.Locked = true;
    }
};

// Builds a tree from a shape as Tree::Shape writes it, hosts written "name=address".
void build(TKHostGroupItem& root, const QString& shape)
{
    // A token is a single bracket or a run without blanks and brackets, so "Old [a=1 b]" gives
    // Old, [, a=1, b and ]. Names in these shapes therefore cannot contain blanks.
    static const QRegularExpression token(QStringLiteral("\\[|\\]|[^\\s\\[\\]]+"));
    // The groups still open, innermost last. The brackets have to balance, since one closing
    // bracket too many would take the root off and leave nothing to add to.
    QList<TKHostGroupItem*> open{&root};
    QStringList tokens;
    for (const QRegularExpressionMatch& m : token.globalMatch(shape))
        tokens.append(m.captured());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Only the token after a name tells a group from a host: a name followed by an opening
        // bracket is a group, and that bracket is skipped along with it.
        if (tokens[i] == u']') {
            open.removeLast();
        } else if (i + 1 < tokens.size() && tokens[i + 1] == u'[') {
            TKHostGroupItem* group = open.last()->Groups.Add();
            group->Name = tokens[i];
            open.append(group);
            ++i;
        } else {
            TKHostItem* host = open.last()->Hosts.Add();
            host->Name = tokens[i].section(u'=', 0, 0);
            // Everything after the first equals sign, so "a=1" is host a at address 1 and a plain
            // "a" gets an empty address.
            host->Address = tokens[i].section(u'=', 1);
        }
    }
}

// The inverse of build, provided the shape lists groups before hosts at each level, as the rows
// do. A host without an address is written without the equals sign, so that the text comes back
// unchanged.
QString shapeWithAddresses(const TKHostGroupItem* g)
{
    QStringList parts;
    for (int i = 0; i < g->Groups.Count(); ++i)
        parts.append(g->Groups.Items(i)->Name + QStringLiteral(" [") +
                     shapeWithAddresses(g->Groups.Items(i)) + u']');
    for (int i = 0; i < g->Hosts.Count(); ++i) {
        const TKHostItem* host = g->Hosts.Items(i);
        parts.append(host->Address.isEmpty() ? host->Name : host->Name + u'=' + host->Address);
    }
    return parts.join(u' ');
}

// What Tree's constructor builds, as Shape() writes it. The two must be changed together, as must
// the expected shapes in operations_data.
const QString kShape = QStringLiteral("Office [Lab [Deep [deep1] printer] Annex [scanner] web db] "
                                      "Home [nas] Empty []");

} // namespace

class HostTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Every operation: whether it is done, the tree afterwards, one announcement of the finished
    // tree when done (none when refused), and the Locked flags as they were before.
    void operations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("argument"); // the target group's path, or the new name
        QTest::addColumn<QStringList>("lockedBefore");
        QTest::addColumn<QString>("after"); // empty: refused, the tree as it was

        // String literals in a row are stored as QString, which is what the columns are declared
        // as.
        QTest::newRow("delete a host")
            << "delete"
            << "Office/web"
            << "" << QStringList()
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] db] Home [nas] Empty []";
        QTest::newRow("delete a group with all below it")
            << "delete"
            << "Office/Lab"
            << "" << QStringList() << "Office [Annex [scanner] web db] Home [nas] Empty []";
        // A locked collection does not refuse the operation; the flag only has to be the same
        // afterwards.
        QTest::newRow("delete from a locked collection")
            << "delete"
            << "Home/nas"
            << "" << QStringList{"Home:Hosts"}
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] web db] Home [] Empty []";
        // An empty node path is an invalid node, which must be refused without an announcement.
        QTest::newRow("delete nothing") << "delete"
                                        << ""
                                        << "" << QStringList() << "";

        // The moved host goes behind those already in the target: nas, then web.
        QTest::newRow("move a host")
            << "move"
            << "Office/web"
            << "Home" << QStringList()
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] db] Home [nas web] Empty []";
        // Lab appears before nas only because shapes list groups first.
        QTest::newRow("move a group")
            << "move"
            << "Office/Lab"
            << "Home" << QStringList()
            << "Office [Annex [scanner] web db] Home [Lab [Deep [deep1] printer] nas] Empty []";
        // An empty argument means the root as the target here, whereas an empty node means no
        // node.
        QTest::newRow("move a group up to the top")
            << "move"
            << "Office/Lab/Deep"
            << "" << QStringList()
            << "Office [Lab [printer] Annex [scanner] web db] Home [nas] Empty [] Deep [deep1]";
        // Source and target are both locked, and Home, which takes no part, is locked too, so
        // flags elsewhere are checked as well.
        QTest::newRow("move between locked collections")
            << "move"
            << "Office/Annex"
            << "Empty" << QStringList{"Office:Groups", "Empty:Groups", "Home:Hosts"}
            << "Office [Lab [Deep [deep1] printer] web db] Home [nas] Empty [Annex [scanner]]";
        QTest::newRow("move a host out of a locked collection")
            << "move"
            << "Office/db"
            << "Office/Lab/Deep" << QStringList{"Office:Hosts"}
            << "Office [Lab [Deep [deep1 db] printer] Annex [scanner] web] Home [nas] Empty []";
        // This move would cut Office off from the root and hang it below itself, so a target at
        // any depth inside the moved group is refused, as is the group itself.
        QTest::newRow("move into its own subgroup") << "move"
                                                    << "Office"
                                                    << "Office/Lab" << QStringList() << "";
        QTest::newRow("move into a deeper subgroup")
            << "move"
            << "Office"
            << "Office/Lab/Deep" << QStringList{"Office:Groups"} << "";
        QTest::newRow("move into itself") << "move"
                                          << "Office/Lab"
                                          << "Office/Lab" << QStringList() << "";
        // The target is already the parent, so nothing would change. This counts as refused, for
        // hosts and for top groups moved to the root as well.
        QTest::newRow("move a group into its parent") << "move"
                                                      << "Office/Lab"
                                                      << "Office" << QStringList() << "";
        QTest::newRow("move a host into its parent") << "move"
                                                     << "Office/web"
                                                     << "Office" << QStringList() << "";
        QTest::newRow("move a top group to the top") << "move"
                                                     << "Home"
                                                     << "" << QStringList() << "";

        // Blanks around the new name are cut off, so a name of blanks alone ends up empty and is
        // refused like an empty one.
        QTest::newRow("rename a host")
            << "rename"
            << "Office/web"
            << " www " << QStringList()
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] www db] Home [nas] Empty []";
        QTest::newRow("rename a group")
            << "rename"
            << "Office/Lab"
            << "Test" << QStringList{"Office:Groups"}
            << "Office [Test [Deep [deep1] printer] Annex [scanner] web db] Home [nas] Empty []";
        QTest::newRow("rename to nothing") << "rename"
                                           << "Office/web"
                                           << "" << QStringList() << "";
        QTest::newRow("rename to blanks") << "rename"
                                          << "Home"
                                          << " \t " << QStringList() << "";

        QTest::newRow("new group in an empty group")
            << "add"
            << "Empty"
            << "" << QStringList{"Empty:Groups"}
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] web db] Home [nas] Empty "
               "[New Group []]";
        // Home holds only a host, yet that is enough for the numbered name; the plain "New Group"
        // is for a group with no entries.
        QTest::newRow("new group beside entries")
            << "add"
            << "Home"
            << "" << QStringList()
            << "Office [Lab [Deep [deep1] printer] Annex [scanner] web db] Home [New Group1 [] "
               "nas] Empty []";
    }
    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, node);
        QFETCH(QString, argument);
        QFETCH(QStringList, lockedBefore);
        QFETCH(QString, after);
        Tree tree;
        QCOMPARE(tree.Shape(), kShape);
        for (const QString& entry : lockedBefore)
            tree.Lock(entry);
        // Locked() lists flags in tree order and the rows in their own, so both sides are sorted
        // before they are compared.
        lockedBefore.sort();
        QStringList lockedWhenHeard;
        // Replaces the fixture's handler to note the flags at the moment of the announcement too.
        // Listeners must see them already restored, not in some state used while the tree was
        // being changed.
        tree.Root.OnChange = [&] {
            tree.Heard.append(tree.Shape());
            lockedWhenHeard = tree.Locked();
        };
        const TKHostNode n = tree.Node(node);
        // Also catches a mistyped path in a row, which would otherwise look like a refusal.
        QCOMPARE(n.IsValid(), !node.isEmpty());

        bool done = false;
        if (op == u"delete") {
            done = DeleteHostNode(&tree.Root, n);
        } else if (op == u"move") {
            TKHostGroupItem* target = argument.isEmpty() ? &tree.Root : tree.Node(argument).Group;
            QVERIFY(target);
            // Asked before the move, while the tree is unchanged, and it must give the same answer
            // as the move itself.
            QCOMPARE(CanMoveHostNode(n, target), !after.isEmpty());
            done = MoveHostNode(&tree.Root, n, target);
        } else if (op == u"rename") {
            done = RenameHostNode(&tree.Root, n, argument);
        } else {
            // The rows for adding have no refused case, so a group must come back, placed directly
            // in the one named.
            TKHostGroupItem* added = AddHostGroup(&tree.Root, n.Group);
            QVERIFY(added);
            QCOMPARE(added->ParentGroup(), n.Group);
            done = true;
        }

        QCOMPARE(done, !after.isEmpty());
        QCOMPARE(tree.Shape(), after.isEmpty() ? kShape : after);
        // Exactly one entry, equal to the final shape. A move that announced its removal and its
        // insertion separately would leave two, and a new group announced before it was named
        // would show an empty name.
        QCOMPARE(tree.Heard, after.isEmpty() ? QStringList() : QStringList{after});
        QStringList locked = tree.Locked();
        locked.sort();
        QCOMPARE(locked, lockedBefore);
        // Without an announcement the list was never filled, so a refusal has nothing to compare
        // here.
        if (done) {
            lockedWhenHeard.sort();
            QCOMPARE(lockedWhenHeard, lockedBefore);
        }
    }

    // Nodes and groups of another tree are refused and nothing is announced anywhere.
    void nodesOfAnotherTree()
    {
        Tree tree;
        Tree other;
        const TKHostNode web = tree.Node(QStringLiteral("Office/web"));
        TKHostGroupItem* home = tree.Node(QStringLiteral("Home")).Group;
        QVERIFY(!DeleteHostNode(&other.Root, web));
        QVERIFY(!RenameHostNode(&other.Root, web, QStringLiteral("www")));
        // Node and target belong together but not to the root passed in; the next call has the
        // right root and node but a foreign target. Each of the three has to be checked against
        // the others.
        QVERIFY(!MoveHostNode(&other.Root, web, home));
        QVERIFY(!MoveHostNode(&tree.Root, web, other.Node(QStringLiteral("Home")).Group));
        QVERIFY(!AddHostGroup(&other.Root, home));
        QVERIFY(!DeleteHostNode(&tree.Root, TKHostNode{&tree.Root, nullptr})); // the root itself
        QCOMPARE(tree.Shape(), kShape);
        QCOMPARE(other.Shape(), kShape);
        QVERIFY(tree.Heard.isEmpty());
        QVERIFY(other.Heard.isEmpty());
    }

    // "New Group" in an empty group, then the smallest number whose name nothing below the
    // group uses, in any case.
    void newGroupNames()
    {
        Tree tree;
        TKHostGroupItem* empty = tree.Node(QStringLiteral("Empty")).Group;
        QCOMPARE(NewGroupName(empty), QStringLiteral("New Group"));
        QCOMPARE(AddHostGroup(&tree.Root, empty)->Name, QStringLiteral("New Group"));
        // The group added just before makes Empty no longer empty, so numbering starts at 1.
        QCOMPARE(AddHostGroup(&tree.Root, empty)->Name, QStringLiteral("New Group1"));
        // A host, in lower case and one level further down, still takes number 2, so the next
        // group gets 3.
        Tree::host(empty->Groups.Items(0), "new group2");
        QCOMPARE(AddHostGroup(&tree.Root, empty)->Name, QStringLiteral("New Group3"));
        // The helper names the host after adding it, and that assignment announces nothing;
        // otherwise there would be a fifth entry.
        QCOMPARE(tree.Heard.size(), 4); // three new groups and the host added by hand
        // The names in Empty are below the root too.
        QCOMPARE(NewGroupName(&tree.Root), QStringLiteral("New Group4"));
    }

    // The hosts a tool runs on, in the order it runs on them.
    void toolTargets_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("host") << "Office/web" << false << QStringList{"web"};
        QTest::newRow("host, recursively") << "Office/web" << true << QStringList{"web"};
        QTest::newRow("group") << "Office" << false << QStringList{"web", "db"};
        // A group's own hosts come first, then each subgroup in turn with everything below it: web
        // and db, then Lab with printer and deep1, then Annex. Shapes list groups first, so this
        // order cannot be read off them.
        QTest::newRow("group, recursively")
            << "Office" << true << QStringList{"web", "db", "printer", "deep1", "scanner"};
        QTest::newRow("group of groups and hosts, recursively")
            << "Office/Lab" << true << QStringList{"printer", "deep1"};
        QTest::newRow("empty group") << "Empty" << false << QStringList();
        QTest::newRow("empty group, recursively") << "Empty" << true << QStringList();
        // No node means no hosts, not the whole tree.
        QTest::newRow("nothing") << "" << true << QStringList();
    }
    void toolTargets()
    {
        QFETCH(QString, node);
        QFETCH(bool, recursive);
        Tree tree;
        QStringList names;
        for (const TKHostItem* host : ToolTargets(tree.Node(node), recursive))
            names.append(host->Name);
        QTEST(names, "hosts");
    }

    // Another writer's changes to the file (base to theirs) merged into the console's tree
    // (base to mine): theirs are taken unless mine changed the same thing; nothing either side
    // added is lost; what mine keeps stays the same objects.
    void mergeAnotherWritersChanges_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged"); // empty: mine as it was

        // Base and theirs are equal, so there is nothing to take over and mine stays, including
        // its own removal of a.
        QTest::newRow("nothing new on their side") << "Hosts [a]"
                                                   << "Hosts [b] Mine []"
                                                   << "Hosts [a]"
                                                   << "";
        // What they added goes behind mine, so b follows c although both sides added one host.
        QTest::newRow("they added a host") << "Hosts [a]"
                                           << "Hosts [a c]"
                                           << "Hosts [a b]"
                                           << "Hosts [a c b]";
        QTest::newRow("they added groups") << "Hosts [a]"
                                           << "Hosts [a]"
                                           << "Hosts [a] Web [Db [x] y]"
                                           << "Hosts [a] Web [Db [x] y]";
        QTest::newRow("both added the same name: mine kept") << "Hosts []"
                                                             << "Hosts [a=1]"
                                                             << "Hosts [a=2]"
                                                             << "";
        // Only theirs differs from base at a, so address 2 is taken and the host keeps its
        // position.
        QTest::newRow("they changed a host mine kept") << "Hosts [a=1 b]"
                                                       << "Hosts [a=1 b c]"
                                                       << "Hosts [a=2 b]"
                                                       << "Hosts [a=2 b c]";
        // Mine went from 1 to 3 and theirs from 1 to 2; with both changed, 3 stays and the merge
        // reports no change.
        QTest::newRow("both changed a host: mine kept") << "Hosts [a=1]"
                                                        << "Hosts [a=3]"
                                                        << "Hosts [a=2]"
                                                        << "";
        QTest::newRow("they removed a host") << "Hosts [a b]"
                                             << "Hosts [a b c]"
                                             << "Hosts [b]"
                                             << "Hosts [b c]";
        // A removal counts as a change like any other, so mine's edit of a outweighs it. The next
        // row is the reverse: mine's removal outweighs their edit.
        QTest::newRow("they removed a host mine changed") << "Hosts [a=1 b]"
                                                          << "Hosts [a=3 b]"
                                                          << "Hosts [b]"
                                                          << "";
        QTest::newRow("mine removed a host they changed") << "Hosts [a=1 b]"
                                                          << "Hosts [b]"
                                                          << "Hosts [a=2 b]"
                                                          << "";
        // Old is created again only to hold b, which base did not have. Host a is not brought
        // back, since mine removed it and they left it as it was.
        QTest::newRow("mine removed a group they added to") << "Old [a] Hosts []"
                                                            << "Hosts []"
                                                            << "Old [a b] Hosts []"
                                                            << "Hosts [] Old [b]";
        // Their removal takes a, which mine had not changed, but Old has to stay for c, which only
        // mine has.
        QTest::newRow("they removed a group mine added to") << "Old [a] Hosts []"
                                                            << "Old [a c] Hosts []"
                                                            << "Hosts []"
                                                            << "Old [c] Hosts []";
        QTest::newRow("they removed a group and all in it") << "Old [Sub [a] b] Hosts []"
                                                            << "Old [Sub [a] b] Hosts [c]"
                                                            << "Hosts []"
                                                            << "Hosts [c]";
        // There is no notion of a move: x is gone from A and new in B, so it lands behind mine's
        // y.
        QTest::newRow("they moved a host") << "A [x] B []"
                                           << "A [x] B [y]"
                                           << "A [] B [x]"
                                           << "A [] B [y x]";
        // Likewise a rename is Old removed and New added, which is why New comes after Mine.
        QTest::newRow("they renamed a group") << "Old [a]"
                                              << "Old [a] Mine []"
                                              << "New [a]"
                                              << "Mine [] New [a]";
        // Hosts that share a name are not folded into one; the third is recognised as an addition.
        QTest::newRow("equal names stay apart") << "Hosts [a=1 a=2]"
                                                << "Hosts [a=1 a=2]"
                                                << "Hosts [a=1 a=2 a=3]"
                                                << "Hosts [a=1 a=2 a=3]";
    }
    void mergeAnotherWritersChanges()
    {
        QFETCH(QString, base);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        TKHostGroupItem baseTree, mineTree, theirTree;
        build(baseTree, base);
        build(mineTree, mine);
        build(theirTree, theirs);
        // Makes sure the shapes were read as meant, so a badly written row fails here and not as a
        // wrong merge.
        QCOMPARE(shapeWithAddresses(&baseTree), base);
        QCOMPARE(shapeWithAddresses(&mineTree), mine);
        QCOMPARE(shapeWithAddresses(&theirTree), theirs);
        // A host is kept when it stays in a group of the same name with the same address.
        const auto place = [](const TKHostItem* host) {
            return host->ParentGroup()->Name + u'/' + host->Name + u'=' + host->Address;
        };
        const QList<TKHostItem*> before = AllHosts(&mineTree);
        QStringList kept;
        // The descriptions are taken before the merge because a host may be deleted by it. The old
        // pointers are only compared later, not followed.
        for (const TKHostItem* host : before)
            kept.append(place(host));
        int heard = 0;
        mineTree.OnChange = [&] { ++heard; };

        QCOMPARE(MergeHostTrees(mineTree, baseTree, theirTree), !merged.isEmpty());
        QCOMPARE(shapeWithAddresses(&mineTree), merged.isEmpty() ? mine : merged);
        // Their tree is only read: entries taken over must be copied, not moved out of it.
        QCOMPARE(shapeWithAddresses(&theirTree), theirs);
        QCOMPARE(heard, 0); // the caller announces the merge once
        // Hosts whose description is new, such as an added one or one with a changed address, are
        // passed over. For the rest, a merge that rebuilt the tree would give the right shape but
        // fail here, because the objects would be different ones.
        for (const TKHostItem* host : AllHosts(&mineTree))
            if (const qsizetype at = kept.indexOf(place(host)); at >= 0)
                QCOMPARE(host, before[at]);
    }
};

KORVA_TEST_CLASS(HostTreeTest)
#include "HostTreeTest.moc"
