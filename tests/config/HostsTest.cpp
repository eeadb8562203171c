/*
 * Checks how hosts and host groups are stored, compared, searched and reported to listeners. Some
 * tests work on free-standing TKHostItem and TKHostGroupItem objects and compare their streams
 * with bytes put together by hand, which pins the stored format. Others use the shared tree behind
 * HostRoot(), which InitializeHostPolicy loads and FinalizeHostPolicy saves, and count the
 * listChanged signals of HostsNotifier(). Because that tree is global state, a new HomeAndLog is
 * made before a test and the tree is finalized after it.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// Two calls with the same arguments give hosts that count as equal, which sameHost and
// findAndOptions build on. Port and Options keep the defaults of TKHostItem.
TKHostItem host(const QString& name, const QString& address = QStringLiteral("10.0.0.5"))
{
    TKHostItem h;
    h.Name = name;
    h.Address = address;
    h.Username = QStringLiteral("root");
    h.Password = QStringLiteral("pw");
    return h;
}

} // namespace

// Qt Test runs the private slots as tests, except init, cleanup and the slots ending in _data,
// which fill the rows for the slot of the same name. init and cleanup run around each row, so no
// row sees the tree of the one before.
class HostsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;

private slots:
    void init() { m_env = std::make_unique<HomeAndLog>(); }
    void cleanup()
    {
        // Finalizing comes first because it can write the host file and needs the environment of
        // the test for that. It also runs after tests that never initialized the policy and after
        // startAndExit, which has already finalized, so it has to cope with both.
        FinalizeHostPolicy();
        m_env.reset();
    }

    // The record of a host with an empty password, written by hand from the format.
    void hostRecordBytes()
    {
        TKHostItem h;
        h.Name = QStringLiteral("web");
        h.Address = QStringLiteral("10.0.0.5");
        h.Port = 8888;
        h.Username = QStringLiteral("root");
        // Bits 1, 2 and 5 are set. In the stream the seven categories become four-byte booleans,
        // lowest bit first, so the expected block reads 0, 1, 1, 0, 0, 1, 0.
        h.Options.Categories = 0b0100110;
        h.Options.Values = {QStringLiteral("sysloglist=/var/log/syslog")};
        TKStream s;
        h.SaveToStream(s, true);
        // Port 8888 is 0x22B8, hence b8 22 00 00 in little-endian order, and ffffffff is Reserved.
        // As these bytes do not come from SaveToStream, a format change made in both the writer
        // and the reader still shows up here.
        const QByteArray expected = wide(QStringLiteral("web")) + wide(QString()) +
                                    wide(QStringLiteral("10.0.0.5")) + hex("b8220000") +
                                    wide(QStringLiteral("root")) +
                                    wide(QStringLiteral("Zjz/tpeDnMQ=")) + hex("ffffffff") +
                                    hex("00000000"
                                        "01000000"
                                        "01000000"
                                        "00000000"
                                        "00000000"
                                        "01000000"
                                        "00000000") +
                                    wide(QStringLiteral("sysloglist=/var/log/syslog"));
        QCOMPARE(s.Data(), expected);

        TKHostItem back;
        // Loading the hand-made bytes tests the reader independently of the writer. SameHost
        // ignores options, so they are compared on their own below.
        TKStream r(expected);
        back.LoadFromStream(r, true);
        QVERIFY(SameHost(back, h));
        QCOMPARE(back.Options, h.Options);
        QCOMPARE(back.Password, QString());

        // Without the options block the record ends after Reserved.
        TKStream bare;
        h.SaveToStream(bare, false);
        // The 28 bytes are the seven four-byte booleans; the other part cut off is the option text
        // with its length.
        QCOMPARE(bare.Data(),
                 expected.left(expected.size() - 28 -
                               wide(QStringLiteral("sysloglist=/var/log/syslog")).size()));
    }

    // A plain password in a file loads, and is written back in a form that reads back to the
    // same record, also when the stored text is no valid UTF-16 (a damaged file).
    void plainPasswordInFileLoads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("secret") << QStringLiteral("secret");
        // 0xDFBD is a low surrogate with no high one before it. Conversion to UTF-8 replaces it,
        // so the expected password is computed by that same round trip and differs from the stored
        // text.
        const QChar lone[] = {QChar(u'a'), QChar(0xDFBD), QChar(u'b')};
        QTest::newRow("lone surrogate")
            << QString(lone, 3) << QString::fromUtf8(QString(lone, 3).toUtf8());
    }
    void plainPasswordInFileLoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        // Field order is name, description, address, port, user, password, Reserved. No options
        // block follows, which is why the loads and saves below pass false.
        const QByteArray record = wide(QStringLiteral("h")) + wide(QString()) +
                                  wide(QStringLiteral("a")) + integer(8888) +
                                  wide(QStringLiteral("u")) + wide(stored) + integer(-1);
        TKHostItem h;
        TKStream r(record);
        h.LoadFromStream(r, false);
        QCOMPARE(h.Password, password);

        TKStream written;
        h.SaveToStream(written, false);
        TKHostItem back;
        TKStream again(written.Data());
        back.LoadFromStream(again, false);
        // The reference is the password after the first load, not the stored text, because damaged
        // text is already changed by that load. From then on it must stay the same.
        QCOMPARE(back.Password, h.Password);
    }

    void sameHost_data()
    {
        // The rows fix which fields identify a host. Options are left out, so a copy whose options
        // were edited still matches its stored host, and UpdateHostOptions depends on that.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("same");
        QTest::newRow("description only") << "Description" << true;
        QTest::newRow("address case") << "Address" << false;
        QTest::newRow("port") << "Port" << false;
        // This row sets "pw" against "PW", so passwords that differ only in case belong to
        // different hosts.
        QTest::newRow("password") << "Password" << false;
        QTest::newRow("options only") << "Options" << true;
    }
    void sameHost()
    {
        QFETCH(QString, field);
        const TKHostItem a = host(QStringLiteral("web"));
        TKHostItem b = a;
        // Exactly one field changes per row. The last branch serves the Options row and would also
        // take a misspelt field name.
        if (field == "Description")
            b.Description = QStringLiteral("other");
        else if (field == "Address")
            b.Address = QStringLiteral("WEB.example");
        else if (field == "Port")
            b.Port = 9999;
        else if (field == "Password")
            b.Password = QStringLiteral("PW");
        else
            b.Options.Categories = 1;
        QTEST(SameHost(a, b), "same");
    }

    void groupFileRoundTripAndDamage()
    {
        TKHostGroupItem root;
        // Add creates the item inside the list and returns it. Assigning host() to it further down
        // fills in the fields and leaves the item in its place in the tree.
        TKHostGroupItem* g = root.Groups.Add();
        g->Name = QStringLiteral("Web");
        *g->Hosts.Add() = host(QStringLiteral("one"));
        *g->Hosts.Add() = host(QStringLiteral("two"));
        TKHostGroupItem* sub = g->Groups.Add();
        sub->Name = QStringLiteral("Backends");
        *sub->Hosts.Add() = host(QStringLiteral("db"));
        const QString path = m_env->Home.filePath(QStringLiteral("export.hst"));
        root.SaveToFile(path);
        // The file holds passwords, so neither the group nor other users may read it. The mask
        // keeps the owner and write bits out of the comparison.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        TKHostGroupItem back;
        back.LoadFromFile(path);
        QCOMPARE(back.Groups.Count(), 1);
        QCOMPARE(back.Groups.Items(0)->Hosts.Count(), 2);
        QCOMPARE(back.Groups.Items(0)->Groups.Items(0)->Hosts.Items(0)->Name, QStringLiteral("db"));
        QCOMPARE(back.Groups.Items(0)->Hosts.Items(1)->Password, QStringLiteral("pw"));

        // A host cut short ends the load with an error; the ones before it stay.
        const QByteArray bytes = readFile(path);
        TKHostGroupItem top;
        *top.Hosts.Add() = host(QStringLiteral("a"));
        *top.Hosts.Add() = host(QStringLiteral("b"));
        TKStream full;
        top.SaveToStream(full);
        TKHostGroupItem cut;
        // Hosts come last in the record of a group, so the ten missing bytes belong to host b,
        // while a is complete.
        TKStream truncated(full.Data().left(full.Data().size() - 10));
        QCOMPARE(errorOf([&] { cut.LoadFromStream(truncated); }),
                 QStringLiteral("Stream read error"));
        QCOMPARE(cut.Hosts.Count(), 1);
        QCOMPARE(cut.Hosts.Items(0)->Name, QStringLiteral("a"));

        // Negative counts read as empty collections.
        TKHostGroupItem negative;
        // After an empty name and description come a group count of -3 and a host count of -1.
        TKStream neg(wide(QString()) + wide(QString()) + integer(-3) + integer(-1));
        negative.LoadFromStream(neg);
        QCOMPARE(negative.EntryCount(), 0);
        QVERIFY(!bytes.isEmpty());
    }

    void randomBytesNeverCrash()
    {
        for (int seed = 1; seed <= 200; ++seed) {
            // Seeding with the loop number makes a round repeatable, so a failing seed can be run
            // again by itself.
            std::srand(unsigned(seed));
            QByteArray junk(std::rand() % 300, Qt::Uninitialized);
            for (char& c : junk)
                c = char(std::rand());
            // Small counts now and then, so the reader gets past the first fields.
            if (junk.size() > 16)
                junk.replace(8, 4, integer(std::rand() % 3));
            TKHostGroupItem g;
            TKStream s(junk);
            // Both outcomes are accepted, a load that happens to succeed and an Error. An
            // exception of another type would escape and fail the test.
            try {
                g.LoadFromStream(s);
            } catch (const Error&) {
            }
        }
        // Groups nested deeper than any real tree are refused, not recursed into.
        QByteArray deep;
        // A level takes 12 bytes: two empty strings of four bytes each and a group count of 1,
        // which sends the reader one level further down.
        for (int i = 0; i < 100000; ++i)
            deep += wide(QString()) + wide(QString()) + integer(1);
        TKHostGroupItem g;
        TKStream s(deep);
        bool refused = false;
        try {
            g.LoadFromStream(s);
        } catch (const Error&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void startAndExit()
    {
        // With no host file yet, the start supplies a single group named Hosts below an unnamed
        // root.
        InitializeHostPolicy();
        QCOMPARE(HostRoot()->Groups.Count(), 1);
        QCOMPARE(HostRoot()->Groups.Items(0)->Name, QStringLiteral("Hosts"));
        FinalizeHostPolicy();
        const QByteArray saved = readFile(DataDir() + QStringLiteral("host.hst"));
        // The bytes show the layout of a group: name, description, group count, the groups, host
        // count, the hosts. The 1 is the root's group count and the final 0 its host count, with
        // the whole Hosts group in between.
        QCOMPARE(saved, wide(QString()) + wide(QString()) + integer(1) +
                            wide(QStringLiteral("Hosts")) + wide(QString()) + integer(0) +
                            integer(0) + integer(0));
        QCOMPARE(QFile::permissions(HostsFileName()) & QFileDevice::ReadOther,
                 QFileDevice::Permissions());

        // A damaged file is logged, kept aside at exit, and the console goes on.
        QVERIFY(writeFile(HostsFileName(), saved.left(saved.size() - 2) + "\x07"));
        // Dropping two bytes and adding one leaves three of the four bytes of the last count, so
        // reading fails at the very end, after the group Hosts.
        InitializeHostPolicy();
        QCOMPARE(m_env->Log.Lines,
                 QStringList{QStringLiteral(
                     "utHostPolicy: initialization: Fail to load host list\nStream read error")});
        FinalizeHostPolicy();
        QVERIFY(QFile::exists(HostsFileName() + QStringLiteral(".unreadable")));
    }

    void importReplacesTree()
    {
        InitializeHostPolicy();
        int broadcasts = 0;
        // The connection ends with this object. It is declared after the counter and so destroyed
        // before it, which means a signal sent later, for instance from cleanup(), cannot reach a
        // counter that is gone.
        QObject receiver;
        connect(HostsNotifier(), &StoreNotifier::listChanged, &receiver, [&] { ++broadcasts; });
        *HostRoot()->Groups.Items(0)->Hosts.Add() = host(QStringLiteral("web"));
        // Add sends the signal; filling in the new host by assignment adds no second one.
        QCOMPARE(broadcasts, 1);
        const QString path = m_env->Home.filePath(QStringLiteral("all.hst"));
        ExportHosts(path);

        TKHostGroupItem other;
        other.Groups.Add()->Name = QStringLiteral("Imported");
        other.SaveToFile(m_env->Home.filePath(QStringLiteral("other.hst")));
        ImportHosts(m_env->Home.filePath(QStringLiteral("other.hst")));
        // The count is 1 and not 2, so the imported tree takes the place of the old one and is not
        // merged into it.
        QCOMPARE(HostRoot()->Groups.Count(), 1);
        QCOMPARE(HostRoot()->Groups.Items(0)->Name, QStringLiteral("Imported"));
        // How many signals an import sends is left open, but at least one must arrive.
        QVERIFY(broadcasts >= 2);
        ImportHosts(path);
        QCOMPARE(HostRoot()->Groups.Items(0)->Hosts.Items(0)->Name, QStringLiteral("web"));
    }

    void changePropagation()
    {
        TKHostGroupItem* root = HostRoot();
        int broadcasts = 0;
        QObject receiver;
        connect(HostsNotifier(), &StoreNotifier::listChanged, &receiver, [&] { ++broadcasts; });
        TKHostGroupItem* top = root->Groups.Add();
        TKHostGroupItem* deep = top->Groups.Add();
        QCOMPARE(broadcasts, 2);
        TKHostItem* h = deep->Hosts.Add();
        QCOMPARE(broadcasts, 3); // climbs from a second-level group to the root
        h->Name = QStringLiteral("renamed");
        QCOMPARE(broadcasts, 3); // setting a field tells nobody
        // The lock is on top while the next host is added one level below it, in deep. The change
        // climbs from deep, meets the lock and goes no further.
        top->Locked = true;
        deep->Hosts.Add();
        QCOMPARE(broadcasts, 3); // a locked group stops the change
        top->Locked = false;
        QCOMPARE(broadcasts, 3); // and unlocking sends nothing
        // Destroying a host takes it out of its list, which is a change. The count rises by one
        // only, so the addition made under the lock is not reported late.
        delete h;
        QCOMPARE(broadcasts, 4);
    }

    // What a monitor window hands back when it closes and the certificate pinned at a first
    // connection change the tree as the user's edits do, so they are written soon after; the
    // same values again are no change.
    void optionsAndPinsAreChanges_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("same");
        QTest::newRow("options") << "options" << false;
        QTest::newRow("same options") << "options" << true;
        QTest::newRow("pin") << "pin" << false;
        QTest::newRow("same pin") << "pin" << true;
    }
    void optionsAndPinsAreChanges()
    {
        QFETCH(QString, what);
        QFETCH(bool, same);
        const QString pin(64, QLatin1Char('a'));
        // The host and its fingerprint are set up before the signal is connected, so only the call
        // under test is counted.
        TKHostItem* stored = HostRoot()->Hosts.Add();
        *stored = host(QStringLiteral("web"));
        SetHostTlsFingerprint(*stored, pin);
        int broadcasts = 0;
        QObject receiver;
        connect(HostsNotifier(), &StoreNotifier::listChanged, &receiver, [&] { ++broadcasts; });
        // The calls below receive this separate copy and have to carry the new value over to the
        // matching host in the tree, which is why the checks look at stored.
        TKHostItem copy = *stored;
        if (what == u"options") {
            if (!same)
                copy.Options.Categories = 0b11;
            UpdateHostOptions(copy);
            QCOMPARE(stored->Options.Categories, copy.Options.Categories);
        } else {
            const QString next = same ? pin : QString(64, QLatin1Char('b'));
            PinHostCertificate(copy, next);
            QCOMPARE(HostTlsFingerprint(*stored), next);
        }
        QCOMPARE(broadcasts, same ? 0 : 1);
    }

    void findAndOptions()
    {
        TKHostGroupItem* root = HostRoot();
        TKHostGroupItem* a = root->Groups.Add();
        TKHostGroupItem* b = root->Groups.Add();
        *b->Hosts.Add() = host(QStringLiteral("web"));
        *a->Groups.Add()->Hosts.Add() = host(QStringLiteral("web"));
        TKHostItem copy = host(QStringLiteral("web"));
        // Group b holds an equal host directly and a only in a subgroup, yet a wins: it was added
        // first and is searched to the bottom before b.
        QCOMPARE(FindEqualHost(copy, root), a->Groups.Items(0)->Hosts.Items(0)); // depth first
        copy.Options.Categories = 0b11;
        UpdateHostOptions(copy);
        QCOMPARE(a->Groups.Items(0)->Hosts.Items(0)->Options.Categories, uint8_t(0b11));
        QVERIFY(!FindEqualHost(host(QStringLiteral("none")), root));
    }

    void sysLogFiles()
    {
        TKHostItem h = host(QStringLiteral("web"));
        QStringList files;
        // The host has no stored list yet, so the default file is reported and counted.
        QCOMPARE(GetSysLogFiles(h, files), 1);
        QCOMPARE(files, QStringList{"/var/log/messages"});
        QVERIFY(AddSysLogFile(h, QStringLiteral("/var/log/my app.log")));
        // A file already in the list is refused with false and the list stays as it was.
        QVERIFY(!AddSysLogFile(h, QStringLiteral("/var/log/my app.log")));
        // files still holds the entry from the first call. Getting two entries and not three shows
        // that the call replaces the contents.
        GetSysLogFiles(h, files);
        QCOMPARE(files, (QStringList{"/var/log/messages", "/var/log/my app.log"}));
        QVERIFY(RemoveSysLogFile(h, QStringLiteral("/var/log/messages")));
        QVERIFY(RemoveSysLogFile(h, QStringLiteral("/var/log/my app.log")));
        // Removing the last file drops the whole sysloglist entry. The next reading therefore
        // falls back to the default file instead of giving an empty list.
        QVERIFY(!h.Options.Values.join(QString()).contains(QLatin1String("sysloglist")));
        GetSysLogFiles(h, files);
        QCOMPARE(files, QStringList{"/var/log/messages"});
        SetSysLogOfView(h, QStringLiteral("/var/log/auth.log"));
        QCOMPARE(GetSysLogOfView(h), QStringLiteral("/var/log/auth.log"));
    }

    void categoriesText()
    {
        // This is the same set of bits as in hostRecordBytes: three set bits give three names, and
        // no bits give an empty text.
        QCOMPARE(TKHostOption::CategoriesText(0b0100110), QStringLiteral("Cpu,Memory,Process"));
        QCOMPARE(TKHostOption::CategoriesText(0), QString());
    }

    void groupPaths()
    {
        TKHostGroupItem* root = HostRoot();
        TKHostGroupItem* top = root->Groups.Add();
        top->Name = QStringLiteral("Data centre");
        TKHostGroupItem* second = top->Groups.Add();
        second->Name = QStringLiteral("Rack 1");
        TKHostItem* h = second->Hosts.Add();
        *h = host(QStringLiteral("db,1"));
        // The node names only the host; the groups come from its position in the tree. The unnamed
        // root is left out, and the quotes keep the comma in "db,1" from splitting the name.
        const QString path = GroupPath({nullptr, h});
        QCOMPARE(path, QStringLiteral("\"Data centre\",\"Rack 1\",\"db,1\""));
        const TKHostNode found = ResolveGroupPath(path, root);
        QCOMPARE(found.Host, h);
        // The empty element between the two commas is skipped, and a path that ends at a group
        // fills Group.
        QCOMPARE(ResolveGroupPath(QStringLiteral("\"Data centre\",,\"Rack 1\""), root).Group,
                 second);
        // One unknown name makes the whole path invalid; the result does not fall back to "Data
        // centre".
        QVERIFY(!ResolveGroupPath(QStringLiteral("\"Data centre\",\"Rack 2\""), root).IsValid());
    }

    void hostDataDir()
    {
        TKHostItem h = host(QStringLiteral("web"), QStringLiteral("10.0.0.5"));
        // Asking for the path also creates the directory, as the next check shows.
        QCOMPARE(GetHostDataDir(h), DataDir() + QStringLiteral("root@10.0.0.5/"));
        QVERIFY(QFileInfo(DataDir() + QStringLiteral("root@10.0.0.5")).isDir());
        h.Username = QStringLiteral("../../..");
        h.Address = QStringLiteral("/etc");
        // User and address become part of a directory name, so separators and dots in them must
        // not lead out of DataDir(). The base is cut off before the search for "/etc/", so the
        // location of the data directory itself cannot affect the result.
        QVERIFY(GetHostDataDir(h).startsWith(DataDir()));
        QVERIFY(!GetHostDataDir(h)
                     .mid(DataDir().size())
                     .contains(QLatin1Char('/') + QLatin1String("etc/")));
    }
};

KORVA_TEST_CLASS(HostsTest)
#include "HostsTest.moc"
