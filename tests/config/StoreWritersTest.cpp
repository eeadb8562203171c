#include "TestHelpers.h"
#include "TestMain.h"

#include "config/KHosts.h"
#include "config/KStoreSaver.h"
#include "config/KStoreWatcher.h"
#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/StoreFile.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTest>

#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace korva;
using namespace korva::test;
using namespace std::chrono_literals;

namespace {

// The hosts of a tree, in tree order, as "Group/name".
QStringList hostNames(TKHostGroupItem* root)
{
    QStringList names;
    for (const TKHostItem* host : AllHosts(root))
        names.append((host->ParentGroup() && host->ParentGroup() != root
                          ? host->ParentGroup()->Name + u'/'
                          : QString()) +
                     host->Name);
    return names;
}

QStringList fileHostNames(const QString& path)
{
    TKHostGroupItem root;
    root.LoadFromFile(path);
    return hostNames(&root);
}

// What korva-cli --add-host does to the file: the host appended to the group, made if missing.
void addHost(const QString& path, const QString& groupName, const QString& name)
{
    EditHostsFile(path, [&](TKHostGroupItem& root) {
        TKHostGroupItem* group = nullptr;
        for (int i = 0; i < root.Groups.Count() && !group; ++i)
            if (root.Groups.Items(i)->Name == groupName)
                group = root.Groups.Items(i);
        if (!group) {
            group = root.Groups.Add();
            group->Name = groupName;
        }
        group->Hosts.Add()->Name = name;
    });
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The hosts file has more than one writer: korva-cli runs, and the console while they run.
class StoreWritersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;
    std::chrono::milliseconds m_saverDelay{}, m_watcherDelay{};

private slots:
    void init()
    {
        m_env = std::make_unique<HomeAndLog>();
        ForceDirectories(DataDir());
        m_saverDelay = TKStoreSaver::Delay();
        m_watcherDelay = TKStoreWatcher::Delay();
    }
    void cleanup()
    {
        FinalizeHostPolicy();
        TKStoreSaver::SetDelay(m_saverDelay);
        TKStoreWatcher::SetDelay(m_watcherDelay);
        m_env.reset();
    }

    // Two writers each adding hosts one read-modify-write at a time, at once: each waits for the
    // other's write, and every host is there at the end.
    void twoWritersLoseNoHost()
    {
        const QString path = HostsFileName();
        constexpr int kEach = 20;
        std::mutex mutex;
        QStringList errors;
        const auto writer = [&](const QString& prefix) {
            for (int i = 0; i < kEach; ++i)
                try {
                    addHost(path, QStringLiteral("Hosts"), prefix + QString::number(i));
                } catch (const Error& e) {
                    std::lock_guard lock(mutex);
                    errors.append(e.message());
                }
        };
        std::thread first(writer, QStringLiteral("a")), second(writer, QStringLiteral("b"));
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

        QStringList expected;
        for (int i = 0; i < kEach; ++i)
            expected << QStringLiteral("Hosts/a%1").arg(i) << QStringLiteral("Hosts/b%1").arg(i);
        expected.sort();
        QStringList found = fileHostNames(path);
        found.sort();
        QCOMPARE(found, expected);
        QVERIFY(!QFile::exists(TKStoreLock::LockFileName(path)));
    }

    // The console with an unsaved edit while another program adds a host to the file: the
    // change on disk is noticed (or found at the console's save), merged in, and the file and
    // the tree end with both. The hosts the console had stay the same objects.
    void consoleKeepsAnotherWritersHosts_data()
    {
        QTest::addColumn<bool>("watching");
        QTest::newRow("noticed on disk") << true;
        QTest::newRow("found at the console's save") << false;
    }
    void consoleKeepsAnotherWritersHosts()
    {
        QFETCH(bool, watching);
        TKStoreSaver::SetDelay(1h); // the console's edit stays unsaved
        TKStoreWatcher::SetDelay(watching ? 10ms : 1h);
        const QString path = HostsFileName();
        addHost(path, QStringLiteral("Hosts"), QStringLiteral("old"));
        InitializeHostPolicy();
        TKHostGroupItem* group = HostRoot()->Groups.Items(0);
        TKHostItem* old = group->Hosts.Items(0);
        int heard = 0;
        QObject window;
        connect(HostsNotifier(), &StoreNotifier::listChanged, &window, [&] { ++heard; });

        group->Hosts.Add()->Name = QStringLiteral("console");
        QCOMPARE(heard, 1);
        QVERIFY(TKStoreSaver::Find(QStringLiteral("host.hst"))->IsPending());
        addHost(path, QStringLiteral("Hosts"), QStringLiteral("cli"));

        const QStringList both{"Hosts/old", "Hosts/console", "Hosts/cli"};
        if (watching) {
            QTRY_COMPARE(hostNames(HostRoot()), both);
            QCOMPARE(heard, 2); // the window follows the reload
        } else {
            SaveHostPolicy();
            QCOMPARE(hostNames(HostRoot()), both);
        }
        QCOMPARE(fileHostNames(path), both);
        QCOMPARE(HostRoot()->Groups.Items(0), group);
        QCOMPARE(group->Hosts.Items(0), old);
    }

    // The console's own saves come back from the watcher and change nothing: no reload, no
    // second write.
    void ownSavesAreNotReloaded()
    {
        TKStoreSaver::SetDelay(1h);
        TKStoreWatcher::SetDelay(10ms);
        InitializeHostPolicy();
        TKStoreSaver* saver = TKStoreSaver::Find(QStringLiteral("host.hst"));
        TKStoreWatcher* watcher = TKStoreWatcher::Find(QStringLiteral("host.hst"));
        QVERIFY(saver && watcher);
        int heard = 0;
        QObject window;
        connect(HostsNotifier(), &StoreNotifier::listChanged, &window, [&] { ++heard; });
        for (int round = 1; round <= 3; ++round) {
            AddHostGroup(HostRoot(), HostRoot());
            const int checks = watcher->Checks();
            saver->Flush();
            const ino_t written = inodeOf(HostsFileName());
            QVERIFY(written != 0);
            QTRY_VERIFY(watcher->Checks() > checks);
            // A loop would write the file again and look at it again every delay.
            QTest::qWait(int(5 * TKStoreWatcher::Delay().count()));
            QCOMPARE(inodeOf(HostsFileName()), written);
            QCOMPARE(heard, round);
            QVERIFY(!saver->IsPending());
        }
    }

    // A save killed in the middle leaves its temporary file beside the store: the console's
    // start removes it, but not one that may still be written (a young one, or any while
    // another writer holds the store's lock), nor any other file beside the store.
    void staleTemporariesRemovedAtStart_data()
    {
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("locked"); // by another writer
        QTest::addColumn<bool>("removed");
        QTest::newRow("left by a killed save") << true << false << true;
        QTest::newRow("a save under way") << false << false << false;
        QTest::newRow("another writer holds the lock") << true << true << false;
    }
    void staleTemporariesRemovedAtStart()
    {
        QFETCH(bool, old);
        QFETCH(bool, locked);
        const QString path = HostsFileName();
        {
            // Written without a load: the first load of the run is the console's start.
            TKHostGroupItem root;
            TKHostGroupItem* group = root.Groups.Add();
            group->Name = QStringLiteral("Hosts");
            group->Hosts.Add()->Name = QStringLiteral("kept");
            root.SaveToFile(path);
        }
        const QString temporary = path + QStringLiteral(".x7Qa2Z");
        const QStringList others{path + QStringLiteral(".unreadable"),
                                 path + QStringLiteral(".x7Qa2"), path + QStringLiteral(".x7-a2Z")};
        for (const QString& file : others + QStringList{temporary}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("partial");
            f.flush();
            if (old)
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
        }
        QLockFile other(TKStoreLock::LockFileName(path));
        if (locked)
            QVERIFY(other.tryLock(0));

        InitializeHostPolicy();
        QCOMPARE(hostNames(HostRoot()), QStringList{"Hosts/kept"});
        QTEST(!QFile::exists(temporary), "removed");
        for (const QString& file : others)
            QVERIFY2(QFile::exists(file), qPrintable(file));
        other.unlock();
    }
};

KORVA_TEST_CLASS(StoreWritersTest)
#include "StoreWritersTest.moc"
