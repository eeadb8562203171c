/*
 * Tests the alert policy through its public functions, from a host's first list request to the
 * files written at the end. Each test asks for a host's lists, adds alerts, feeds Records to
 * Evaluate or AlertFires, then looks at the history, the captured pop-ups, the log lines and the
 * files. The state they share is the policy itself plus m_env and m_popups, all renewed by init.
 * Changed lists reach the disk in FinalizeAlertPolicy, so tests about files call it themselves and
 * start the policy again when they want to read back.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "alerts/utAlertPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

TKHostItem host(const QString& address = QStringLiteral("10.0.0.5"),
                uint8_t categories = TKHostOption::kAllCategories)
{
    TKHostItem h;
    h.Name = QStringLiteral("web");
    h.Address = address;
    h.Username = QStringLiteral("root");
    h.Password = QStringLiteral("pw");
    h.Options.Categories = categories;
    return h;
}

// Bit c is set for each category c, so an empty list gives 0, a host with nothing to watch.
uint8_t only(std::initializer_list<TKHostCategory> categories)
{
    uint8_t set = 0;
    for (TKHostCategory c : categories)
        set |= uint8_t(1u << c);
    return set;
}

// The start side reads Start < value, so the bound itself does not count: above(80) fails at 80
// and holds at 80.5. Stop is left alone because asIgnore takes that side out.
TKAlertRange above(int64_t start)
{
    TKAlertRange r;
    r.Start = start;
    r.StartSign = asLess;
    r.StopSign = asIgnore;
    return r;
}

// A disabled range takes no part in its condition, so the other ranges decide alone.
TKAlertRange off()
{
    TKAlertRange r;
    r.Enabled = false;
    return r;
}

// A connection's latest records: CPU at cpuUser %, memory at memoryUsed %, one partition
// (8:1) with used bytes, eth0 with received bytes, and the processes named.
struct Records {
    TKResourceDataCenter data;
    // Everything is set through SetData, as the latest record of each kind. The defaults leave
    // partition 8:1 empty and the process list without entries.
    Records(double cpuUser, int memoryUsed, int64_t used = 0,
            std::initializer_list<std::tuple<const char*, float, float>> procs = {})
    {
        TKCpuStatPItems cpu;
        // Two records are needed because a CPU condition never holds with a single one. The first
        // is the one compared with the Total range.
        cpu.Add().User = cpuUser;
        cpu.Add().User = cpuUser;
        data.CpuStatP.SetData(cpu);
        TKMemoryStat m;
        // With a total of 100 the percentage and the amount are the same number: memoryUsed 95
        // leaves 5 free and reads as 95 % used.
        m.Values[0] = 100;
        m.Values[1] = 100 - memoryUsed;
        data.Memory.SetData(m);
        TKDiskPartitionItems disks;
        // Partition 8:2 is present with 0 bytes used whatever the argument, so a disk test can
        // tell the partition that matches from the one that does not.
        for (int minor : {1, 2}) {
            TKDiskPartitionItem& d = disks.Add();
            d.Major = 8;
            d.Minor = minor;
            d.Used = minor == 1 ? used : 0;
        }
        data.Partitions.SetData(disks);
        TKProcessStatItems p;
        for (const auto& [name, cpuPercent, memPercent] : procs) {
            TKProcessStatItem& r = p.Add();
            r.Command = name;
            // State S keeps the zombie rule out of these tests; the counts and percentages decide.
            r.State = 'S';
            r.CpuPercent = cpuPercent;
            r.MemPercent = memPercent;
        }
        data.Processes.SetData(p);
    }
};

// All conditions are filled in, and the sources mask picks those that count: CPU above 80, memory
// above 90, anything received on eth0. The caller either hands the alert to a list's Add or keeps
// it in a unique_ptr.
TKAlert* performance(TKAlertSources sources)
{
    auto* a = new TKAlert;
    a->SetDisplayName(QStringLiteral("perf"));
    a->SetSources(sources);
    a->CpuCondition.Total = above(80);
    a->MemoryCondition.Physical = above(90);
    a->MemoryCondition.Swap = off();
    a->NetworkCondition.InterfaceName = QStringLiteral("eth0");
    a->NetworkCondition.Received = above(0);
    a->NetworkCondition.Sent = off();
    return a;
}

} // namespace

// Qt Test runs init and cleanup around every data row as well as every plain test, so no row sees
// the lists or pop-ups of the row before it.
class AlertPolicyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;
    // One "address name" string per pop-up, in the order they were raised.
    QList<QString> m_popups;

private slots:
    void init()
    {
        // The environment comes before the policy starts and goes after it has ended, because the
        // policy writes files and log lines in between.
        m_env = std::make_unique<HomeAndLog>();
        m_popups.clear();
        InitializeAlertPolicy();
        // The name comes from the history entry, not from the alert, so a matching string also
        // shows that the entry was filled in before the hook was called.
        SetAlertPopupHook([this](const TKHostItem& h, const TKAlertHistory& entry) {
            m_popups << h.Address + QLatin1Char(' ') + entry.DisplayName();
        });
    }
    void cleanup()
    {
        // Finalizing writes the changed lists and logs what fails, so it has to run while m_env
        // still exists.
        FinalizeAlertPolicy();
        m_env.reset();
    }

    // The first request creates both the list and its folders, and the second returns the same
    // pointer, so callers may hold on to it and see each other's changes.
    void firstUseMakesFoldersAndEmptyLists()
    {
        TKAlertList* list = GetAlertList(host());
        QVERIFY(list);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(GetAlertList(host()), list);
        QCOMPARE(GetAlertHistoryList(host())->Count(), 0);
        // The history folder lies inside the alert folder, so this one check covers every level.
        QVERIFY(QDir(DataDir() + QStringLiteral("root@10.0.0.5/alert/history")).exists());
        // Another user on the same address is another host.
        TKHostItem other = host();
        other.Username = QStringLiteral("admin");
        QVERIFY(GetAlertList(other) != list);
        // A missing file is the normal state of a new host and must not be logged as an error.
        QVERIFY(m_env->Log.Lines.isEmpty());
    }

    void listsAreWrittenAtTheEnd()
    {
        // Add marks the list as changed, which is what makes it due for writing; the disk stays
        // untouched until the policy is finalized.
        GetAlertList(host())->Add(performance(AlertSourceBit(srcCpu)));
        // This second host's history is only asked for and never changed.
        GetAlertHistoryList(host(QStringLiteral("10.0.0.6")));
        QVERIFY(!QFile::exists(AlertListFileName(host())));
        FinalizeAlertPolicy();
        QVERIFY(QFile::exists(AlertListFileName(host())));
        // Unchanged lists are not written; the files hold the host's login: owner only.
        QVERIFY(!QFile::exists(AlertHistoryFileName(host(QStringLiteral("10.0.0.6")))));
        QCOMPARE(QFile::permissions(AlertListFileName(host())) &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // Starting again drops the lists held in memory, so the next request has to read the file.
        InitializeAlertPolicy();
        TKAlertList* list = GetAlertList(host());
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->Alerts(0)->DisplayName(), QStringLiteral("perf"));
        // Loading must not count as a change, or each run would rewrite files nobody edited.
        QVERIFY(!list->Modified);
    }

    // Saving goes host by host, and an error with one must not keep the next from being written.
    void unwritableListIsLoggedAndOthersSaved()
    {
        GetAlertList(host(QStringLiteral("10.0.0.7")))->Add(performance(1));
        GetAlertList(host(QStringLiteral("10.0.0.8")))->Add(performance(1));
        // The first host's folder cannot be made: a file has its name.
        QDir().rmdir(DataDir() + QStringLiteral("root@10.0.0.7/alert/history"));
        // QDir::rmdir removes empty folders only, so the tree is taken down from the innermost
        // level outwards before a plain file can take the host folder's name.
        QDir().rmdir(DataDir() + QStringLiteral("root@10.0.0.7/alert"));
        QDir().rmdir(DataDir() + QStringLiteral("root@10.0.0.7"));
        QVERIFY(writeFile(DataDir() + QStringLiteral("root@10.0.0.7"), "x"));
        FinalizeAlertPolicy();
        // Comparing the whole log shows that the failure is reported once, with the cause after
        // the line break, and that the other host adds nothing.
        QCOMPARE(m_env->Log.Lines,
                 QStringList{
                     QStringLiteral("utAlertPolicy: TAlertInstanceList.SaveChanged: Fail to save "
                                    "alert list\nUnable to create directory")});
        QVERIFY(QFile::exists(AlertListFileName(host(QStringLiteral("10.0.0.8")))));
    }

    // A file that breaks off still yields the alerts read before the break, while a file of the
    // wrong kind yields none.
    void damagedFiles()
    {
        // Two alerts written, the file cut in the middle of the second.
        TKAlertList two;
        two.Host = host();
        two.Add(performance(1));
        auto* second = performance(2);
        second->SetDisplayName(QStringLiteral("second"));
        two.Add(second);
        // The file is written directly, before the policy is asked for this host; once a list is
        // loaded, requests are answered from memory and the damage would go unnoticed.
        two.SaveToFile(AlertListFileName(host()));
        const QByteArray whole = readFile(AlertListFileName(host()));
        // An alert record ends with two network ranges and one process range of 32 bytes each, 96
        // bytes besides the texts, so taking 100 bytes off the end breaks the second record and
        // leaves the first whole.
        QVERIFY(writeFile(AlertListFileName(host()), whole.left(whole.size() - 100)));

        TKAlertList* list = GetAlertList(host());
        QVERIFY(list);
        QCOMPARE(list->Count(), 1);
        QCOMPARE(m_env->Log.Lines,
                 QStringList{QStringLiteral("utAlertPolicy: GetAlertList: Stream read error")});
        // Writing the list back keeps the damaged file aside.
        list->Alerts(0)->SetDescription(QStringLiteral("edited"));
        // The edit makes the list count as changed; without it nothing would be written and no
        // .unreadable copy would appear.
        FinalizeAlertPolicy();
        QCOMPARE(readFile(AlertListFileName(host()) + QStringLiteral(".unreadable")),
                 whole.left(whole.size() - 100));

        // A file that is no alert list: this request gets nothing, the next an empty list.
        InitializeAlertPolicy();
        // The read error from the first half would otherwise show up in the comparison below.
        m_env->Log.Lines.clear();
        const TKHostItem other = host(QStringLiteral("10.0.0.9"));
        QVERIFY(writeFile(AlertListFileName(other), QByteArray(40, 'x')));
        QVERIFY(writeFile(AlertHistoryFileName(other), QByteArray(40, 'x')));
        // The null is returned once. The second request succeeds without another log line, so a
        // caller has to check the pointer but may simply ask again.
        QVERIFY(!GetAlertList(other));
        QVERIFY(GetAlertList(other));
        // The history behaves differently from the alert list: the same wrong format is logged,
        // yet the first request already returns a usable list.
        QVERIFY(GetAlertHistoryList(other));
        QCOMPARE(m_env->Log.Lines,
                 (QStringList{QStringLiteral("utAlertPolicy: GetAlertList: Wrong alert format"),
                              QStringLiteral("utAlertPolicy: GetAlertHistoryList: Failed load "
                                             "alert history list\nWrong alert format")}));
    }

    // Each host's list and history has a notifier of its own; a window that goes away is not
    // called again.
    void listeners()
    {
        // A notifier exists once its list has been asked for; before that the lookup gives null,
        // and connecting to it would fail.
        QVERIFY(!AlertListNotifier(host()));
        QVERIFY(!AlertHistoryListNotifier(host()));
        TKAlertList* list = GetAlertList(host());
        TKAlertList* other = GetAlertList(host(QStringLiteral("10.0.0.9")));
        TKAlertHistoryList* history = GetAlertHistoryList(host());
        QVERIFY(list && other && history);
        int heard = 0, heardHistory = 0;
        auto window = std::make_unique<QObject>();
        // The window is passed as the context object, so Qt drops both connections when it is
        // destroyed.
        connect(AlertListNotifier(host()), &StoreNotifier::listChanged, window.get(),
                [&] { ++heard; });
        connect(AlertHistoryListNotifier(host()), &StoreNotifier::listChanged, window.get(),
                [&] { ++heardHistory; });
        list->Add(performance(1));
        list->Alerts(0)->SetLevel(lvMajor);
        other->Add(performance(2));
        // Two calls: the Add and the change of level. The Add on the other host's list goes to
        // that host's notifier and is not heard here.
        QCOMPARE(heard, 2);
        QCOMPARE(heardHistory, 0);
        history->Add(new TKAlertHistory);
        QCOMPARE(heard, 2);
        QCOMPARE(heardHistory, 1);
        window.reset();
        // The level really changes, from lvMajor to lvMinor. Setting an equal value would notify
        // nobody and prove nothing about the lost window.
        list->Alerts(0)->SetLevel(lvMinor);
        history->Add(new TKAlertHistory);
        QCOMPARE(heard, 2);
        QCOMPARE(heardHistory, 1);
    }

    // The rule behind the rows: every chosen source that can be tested must hold, sources that
    // cannot be tested are left out, and an alert with no source left does not fire.
    void fires_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sources");
        QTest::addColumn<int>("categories");
        QTest::addColumn<double>("cpu");
        QTest::addColumn<int>("memory");
        QTest::addColumn<bool>("fires");
        const int cpuMem = AlertSourceBit(srcCpu) | AlertSourceBit(srcMemory);
        const int all = TKHostOption::kAllCategories;
        QTest::newRow("cpu+mem, both hold") << 0 << cpuMem << all << 90.0 << 95 << true;
        // CPU 90 is above 80, but memory 50 is not above 90, and one failing source is enough to
        // keep the alert quiet.
        QTest::newRow("cpu+mem, cpu only") << 0 << cpuMem << all << 90.0 << 50 << false;
        // The host has no CPU category, so CPU at 10 does not count against the alert; memory, 95
        // above 90, decides alone.
        QTest::newRow("mem-only host, mem holds")
            << 0 << cpuMem << int(only({hcMemory})) << 10.0 << 95 << true;
        // The reverse: CPU at 90 cannot help on a host that does not watch it.
        QTest::newRow("mem-only host, mem fails")
            << 0 << cpuMem << int(only({hcMemory})) << 90.0 << 50 << false;
        // Leaving out the single chosen source leaves nothing to hold, which counts as not firing.
        QTest::newRow("network on host without network")
            << 0 << int(AlertSourceBit(srcNetwork)) << int(only({hcCpu, hcMemory})) << 90.0 << 95
            << false;
        QTest::newRow("no sources") << 0 << 0 << all << 90.0 << 95 << false;
        QTest::newRow("disk I/O without partitions")
            << 0 << int(AlertSourceBit(srcDiskIO)) << all << 90.0 << 95 << false;
        // The alert lists no partitions, so disk I/O has nothing to test. Alone it gives false, as
        // in the row above; beside CPU it drops out and 90 above 80 fires.
        QTest::newRow("disk I/O beside cpu, no partitions")
            << 0 << int(AlertSourceBit(srcDiskIO) | AlertSourceBit(srcCpu)) << all << 90.0 << 0
            << true;
    }
    void fires()
    {
        QFETCH(int, type);
        QFETCH(int, sources);
        QFETCH(int, categories);
        QFETCH(double, cpu);
        QFETCH(int, memory);
        QFETCH(bool, fires);
        std::unique_ptr<TKAlert> a(performance(TKAlertSources(sources)));
        a->SetAlertType(TKAlertType(type));
        TKHostOption options;
        options.Categories = uint8_t(categories);
        Records r(cpu, memory);
        // AlertFires is called on its own, so the row's category mask decides and neither lists
        // nor history are involved.
        QCOMPARE(AlertFires(*a, options, r.data), fires);
    }

    // Unlike the sources of a performance alert, which must all hold, the count, CPU and memory
    // parts of a process alert each suffice. It also works with a sources mask of 0.
    void processAlert()
    {
        std::unique_ptr<TKAlert> a(performance(0));
        a->SetAlertType(atProcess);
        a->ProcessCondition.ProcessName = QStringLiteral("nginx");
        // The sign stands between Start and the count: 1 > running holds when no process is
        // running, so the alert fires when the minimum is missed.
        a->ProcessCondition.RunningCount.StartSign = asGreater; // at least one
        a->ProcessCondition.RunningCount.Start = 1;
        a->ProcessCondition.RunningCount.StopSign = asIgnore;
        a->CpuCondition.Total = above(50);
        a->MemoryCondition.Physical = above(30);
        TKHostOption all;
        // No nginx is running, so 1 > 0 fires. The load of bash is not looked at.
        QVERIFY(AlertFires(*a, all, Records(0, 0, 0, {{"bash", 90, 90}}).data));
        // One nginx at 10 % is neither missing nor above the limits of 50 and 30.
        QVERIFY(!AlertFires(*a, all, Records(0, 0, 0, {{"nginx", 10, 10}}).data));
        // CPU alone, 60 above 50, is enough although memory stays at 10; the next line does the
        // same with memory, 40 above 30.
        QVERIFY(AlertFires(*a, all, Records(0, 0, 0, {{"nginx", 60, 10}}).data));
        QVERIFY(AlertFires(*a, all, Records(0, 0, 0, {{"nginx", 10, 40}}).data));
        TKHostOption noProcesses;
        noProcesses.Categories = only({hcCpu, hcMemory, hcDisk});
        // The same records fired above; without the process category the missing nginx means
        // nothing.
        QVERIFY(!AlertFires(*a, noProcesses, Records(0, 0, 0, {{"bash", 90, 90}}).data));
    }

    // One partition over its limit is enough, and a condition whose partition is not among the
    // records is passed over.
    void diskAlert()
    {
        std::unique_ptr<TKAlert> a(performance(0));
        a->SetAlertType(atDisk);
        for (int minor : {1, 2}) {
            TKDiskPartitionCondition* p = a->DiskCondition.AddPartition();
            p->Major = 8;
            p->Minor = minor;
            p->UsageRange = above(1000);
        }
        TKHostOption all;
        // 500 bytes on 8:1 and 0 on 8:2 are both below the limit of 1000.
        QVERIFY(!AlertFires(*a, all, Records(0, 0, 500).data));
        QVERIFY(AlertFires(*a, all, Records(0, 0, 5000).data)); // the first partition
        a->DiskCondition.Partitions(0)->Minor = 3;              // gone: only the second counts
        QVERIFY(!AlertFires(*a, all, Records(0, 0, 5000).data));
        // Partition 8:2 holds 0 bytes, and -1 < 0 is true, so the second condition fires even
        // though the first finds no partition.
        a->DiskCondition.Partitions(1)->UsageRange = above(-1);
        QVERIFY(AlertFires(*a, all, Records(0, 0, 5000).data));
        TKHostOption noDisks;
        noDisks.Categories = only({hcCpu});
        QVERIFY(!AlertFires(*a, noDisks, Records(0, 0, 5000).data));
    }

    // With the default notify options each poll that holds adds one entry and one pop-up, however
    // long the alert has been holding.
    void evaluateRecordsEveryFiring()
    {
        TKAlertList* alerts = GetAlertList(host());
        alerts->Add(performance(AlertSourceBit(srcCpu)));
        TKAlert* disabled = performance(AlertSourceBit(srcCpu));
        disabled->SetDisplayName(QStringLiteral("later"));
        disabled->SetEnabled(false);
        alerts->Add(disabled);
        const Records busy(90, 0);
        for (int poll = 0; poll < 3; ++poll)
            Evaluate(host(), busy.data);
        Evaluate(host(), Records(10, 0).data); // holds no more
        TKAlertHistoryList* history = GetAlertHistoryList(host());
        // Three busy polls give three entries. The idle poll adds none, and neither does the
        // disabled alert, whose condition held each time.
        QCOMPARE(history->Count(), 3);
        QCOMPARE(m_popups, QList<QString>(3, QStringLiteral("10.0.0.5 perf")));
        QVERIFY(history->Modified);
        const TKAlertHistory* first = history->Histories(0);
        // The entry takes over the alert's creation time, which together with the name leads back
        // to the alert.
        QCOMPARE(first->Created(), alerts->Alerts(0)->Created());
        QVERIFY(!first->Seen);
        QVERIFY(first->OccurredTime > 0);

        // The list works on this very object, so the switch takes effect at the next poll.
        disabled->SetEnabled(true);
        Evaluate(host(), busy.data);
        // Both alerts fire now, 3 + 2 = 5, and the one added last comes last.
        QCOMPARE(history->Count(), 5);
        QCOMPARE(m_popups.last(), QStringLiteral("10.0.0.5 later"));
    }

    // Quiet pop-ups: an alert that keeps holding pops up once per episode; every firing still
    // lands in the history.
    void quietPopups_data()
    {
        QTest::addColumn<int>("holdOffMinutes");
        QTest::addColumn<QString>("busyPolls"); // b: busy, i: idle
        QTest::addColumn<int>("popups");
        // Ten minutes is far longer than the test runs, so the hold-off cannot expire here; a new
        // pop-up needs the episode to end.
        QTest::newRow("holding") << 10 << "bbb" << 1;
        // Pop-up, quiet, then the idle poll ends the episode; pop-up, quiet: two in all.
        QTest::newRow("held again after a pause") << 10 << "bbibb" << 2;
        // The letter d switches the alert off for one poll and also feeds idle data; the episode
        // ends and the next busy poll pops up again.
        QTest::newRow("disabled in between") << 10 << "bdb" << 2;
        // A hold-off of 0 has passed by every poll, so each firing pops up even though QuietPopups
        // is set.
        QTest::newRow("no hold-off") << 0 << "bbb" << 3;
    }
    void quietPopups()
    {
        QFETCH(int, holdOffMinutes);
        QFETCH(QString, busyPolls);
        QFETCH(int, popups);
        TKAlertNotifyOptions quiet;
        quiet.QuietPopups = true;
        quiet.HoldOffMinutes = holdOffMinutes;
        SetAlertNotifyOptions(quiet);
        TKAlert* alert = performance(AlertSourceBit(srcCpu));
        GetAlertList(host())->Add(alert);
        const Records busy(90, 0), idle(10, 0);
        int fired = 0;
        for (QChar poll : busyPolls) {
            alert->SetEnabled(poll != u'd');
            Evaluate(host(), poll == u'b' ? busy.data : idle.data);
            // Each busy poll should reach the history, whether or not it popped up.
            fired += poll == u'b';
        }
        // The options are put back before the checks because a failing QCOMPARE leaves the
        // function at once and would skip the reset.
        SetAlertNotifyOptions(TKAlertNotifyOptions());
        QCOMPARE(m_popups.size(), popups);
        QCOMPARE(GetAlertHistoryList(host())->Count(), fired);
    }

    void markSeen()
    {
        GetAlertList(host())->Add(performance(AlertSourceBit(srcCpu)));
        Evaluate(host(), Records(90, 0).data);
        TKAlertHistoryList* history = GetAlertHistoryList(host());
        // Adding the entry marked the list as changed; the flag is cleared so that the check below
        // sees the effect of MarkSeen alone.
        history->Modified = false;
        TKAlertHistory copy;
        // MarkSeen gets a copy, so it has to find the entry by its contents and not by its
        // address.
        copy.Assign(history->Histories(0));
        MarkSeen(host(), copy);
        QVERIFY(history->Histories(0)->Seen);
        QVERIFY(!history->Modified); // the flag alone does not make the list changed

        history->Delete(0);
        MarkSeen(host(), copy); // gone: nothing happens
        QCOMPARE(history->Count(), 0);
    }

    // A damaged item count with two stray bytes after it once made the load spin for 2^31
    // rounds: it ends at once, the error is logged and the file is kept aside at the next save.
    void runawayItemCount_data()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("list.atl") << false;
        QTest::newRow("history.ath") << true;
    }
    void runawayItemCount()
    {
        QFETCH(bool, history);
        const TKHostItem h = host(QStringLiteral("10.0.0.8"));
        const QString path = history ? AlertHistoryFileName(h) : AlertListFileName(h);
        // No list has been requested for this host, so its folder does not exist yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        TKAlertList alerts;
        TKAlertHistoryList entries;
        // Through the common base class both kinds of list are given a host and saved by the same
        // code.
        TKHostSerializerList& empty = history ? static_cast<TKHostSerializerList&>(entries)
                                              : static_cast<TKHostSerializerList&>(alerts);
        empty.SetHost(h);
        empty.SaveToFile(path);
        const QByteArray damaged = damageWithRunawayCount(path);
        QVERIFY(!damaged.isEmpty());
        m_env->Log.Lines.clear();
        if (history) {
            // Reading stops at the damaged count, but the header was good, so the caller gets an
            // empty list and not null.
            TKAlertHistoryList* list = GetAlertHistoryList(h);
            QVERIFY(list);
            QCOMPARE(list->Count(), 0);
            QCOMPARE(m_env->Log.Lines, QStringList{QStringLiteral(
                                           "utAlertPolicy: GetAlertHistoryList: Failed load alert "
                                           "history list\nStream read error")});
            // Marks the list as changed without adding anything; an unchanged list would not be
            // saved, and the damaged file would not be moved aside.
            list->Changed();
        } else {
            TKAlertList* list = GetAlertList(h);
            QVERIFY(list);
            QCOMPARE(list->Count(), 0);
            QCOMPARE(m_env->Log.Lines,
                     QStringList{QStringLiteral("utAlertPolicy: GetAlertList: Stream read error")});
            list->Changed();
        }
        FinalizeAlertPolicy();
        QCOMPARE(readFile(path + QStringLiteral(".unreadable")), damaged);
        InitializeAlertPolicy();
    }
};

KORVA_TEST_CLASS(AlertPolicyTest)
#include "AlertPolicyTest.moc"
