/*
 * Checks that changes to the stores reach the disk, both by the delayed save and by the save at
 * the end of a session. For each store, change() alters the live data, changed() names the
 * expected result and stored() reads the file into new objects, so memory and disk are not mixed
 * up. The three functions pick their branch by the file name and have to be extended together when
 * a store is added to kStores. An application core must exist first, since the savers are looked
 * up and the live data is changed while it runs.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "alerts/utAlertPolicy.h"
#include "config/KStoreSaver.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utOptionPolicy.h"
#include "reports/utReportPolicy.h"
#include "shell/KApplicationCore.h"

#include <QTest>

using namespace korva;
using namespace korva::test;
using namespace std::chrono_literals;

namespace {

// The names are also the keys for TKStoreSaver::Find. The first four stores have one file for the
// whole program, the last three have one for each host.
const QStringList kStores{"host.hst", "options.kos", "view.hvt",  "cmdtools.ctl",
                          "list.atl", "history.ath", "report.rtl"};

// Each call builds a new item, so the per-host lists and files have to be found by the host's
// values and not by its address.
TKHostItem watched()
{
    TKHostItem host;
    host.Name = QStringLiteral("db1");
    host.Address = QStringLiteral("10.0.0.9");
    host.Username = QStringLiteral("root");
    host.Password = QStringLiteral("pw");
    return host;
}

// A few changes in a row, the way a dialog's work makes them.
void change(const QString& store)
{
    // The group is added, renamed and given a host, which makes several changes in one burst.
    if (store == u"host.hst") {
        TKHostGroupItem* root = HostRoot();
        TKHostGroupItem* lab = AddHostGroup(root, root);
        RenameHostNode(root, {lab, nullptr}, QStringLiteral("Lab"));
        *lab->Hosts.Add() = watched();
    } else if (store == u"options.kos") {
        // As the options dialog applies its pages.
        TKOptionGeneral general;
        // Starts from a copy of the live options, so that assigning it back changes just the field
        // set here. The second Assign makes a second change in the same burst.
        general.Assign(GeneralOptions());
        general.AutoRunAtLogon = false;
        GeneralOptions()->Assign(&general);
        general.RecursiveToolForGroup = true;
        GeneralOptions()->Assign(&general);
        TKOptionDisplay display;
        display.Assign(DisplayOptions());
        display.Alerts.LevelColors.Set(0, 0x123456);
        DisplayOptions()->Assign(&display);
    } else if (store == u"view.hvt") {
        for (const char* name : {"Racks", "Spare"})
            ViewRoot()->Groups.Add()->Name = QLatin1String(name);
    } else if (store == u"cmdtools.ctl") {
        // The default list begins with two tools. Removing the first leaves ping, which is why
        // changed() expects ping, ssh, mc.
        CommandToolList()->Delete(0);
        for (const char* title : {"ssh", "mc"}) {
            auto* tool = new TKCommandTool;
            tool->Title = QLatin1String(title);
            CommandToolList()->Add(tool);
        }
    } else if (store == u"list.atl") {
        // The new items are handed to the list and are not deleted here. The host itself need not
        // be in the host tree for this.
        for (const char* name : {"CPU high", "Disk full"}) {
            auto* alert = new TKAlert;
            alert->SetDisplayName(QLatin1String(name));
            GetAlertList(watched())->Add(alert);
        }
    } else if (store == u"history.ath") {
        for (const char* name : {"CPU high", "Disk full"}) {
            auto* entry = new TKAlertHistory;
            entry->SetDisplayName(QLatin1String(name));
            GetAlertHistoryList(watched())->Add(entry);
        }
    } else if (store == u"report.rtl") {
        for (const char* name : {"Daily", "Weekly"}) {
            auto* report = new TKReport;
            report->DisplayName = QLatin1String(name);
            GetReportList(watched())->Add(report);
        }
    }
}

// What those changes leave in the store's file.
QStringList changed(const QString& store)
{
    if (store == u"host.hst")
        return {"Hosts", "Lab", "db1"};
    // The colour is written in hexadecimal without a prefix, as stored() formats it: 0x123456
    // becomes "123456".
    if (store == u"options.kos")
        return {"AutoRunAtLogon 0", "RecursiveToolForGroup 1", "alert colour 123456"};
    if (store == u"view.hvt")
        return {"Views", "Racks", "Spare"};
    if (store == u"cmdtools.ctl")
        return {"ping", "ssh", "mc"};
    if (store == u"report.rtl")
        return {"Daily", "Weekly"};
    // The alert list and the alert history are given the same two names, so both end up here.
    return {"CPU high", "Disk full"};
}

// Walks the tree depth first: a subgroup's name, then all that is in it, and the group's own hosts
// last. A group Lab holding db1 gives "Lab", "db1". The name of the group passed in is not part of
// the result.
QStringList groupNames(const TKHostGroupItem& group)
{
    QStringList names;
    for (int i = 0; i < group.Groups.Count(); ++i)
        names << group.Groups.Items(i)->Name << groupNames(*group.Groups.Items(i));
    for (int i = 0; i < group.Hosts.Count(); ++i)
        names << group.Hosts.Items(i)->Name;
    return names;
}

// List is given by the caller, while Name is deduced from the function that turns an item into its
// text.
template <typename List, typename Name> QStringList listNames(const QString& file, Name name)
{
    List list;
    list.LoadFromFile(file);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << name(list.Items(i));
    return names;
}

// The store's file read as the next run would read it.
QStringList stored(const QString& store)
{
    if (store == u"host.hst") {
        TKHostGroupItem root;
        root.LoadFromFile(HostsFileName());
        return groupNames(root);
    }
    if (store == u"options.kos") {
        TKOptionList list;
        // The classes are registered before loading, so that the list has an object of each class
        // to look up afterwards.
        list.RegisterClass<TKOptionGeneral>();
        list.RegisterClass<TKOptionChart>();
        list.RegisterClass<TKOptionDisplay>();
        list.LoadFromFile(OptionsFileName());
        const auto* general = list.FindByClass<TKOptionGeneral>();
        return {QStringLiteral("AutoRunAtLogon %1").arg(int(general->AutoRunAtLogon)),
                QStringLiteral("RecursiveToolForGroup %1").arg(int(general->RecursiveToolForGroup)),
                QStringLiteral("alert colour %1")
                    .arg(list.FindByClass<TKOptionDisplay>()->Alerts.LevelColors.Get(0), 0, 16)};
    }
    if (store == u"view.hvt") {
        TKMultiViewGroupItem root;
        root.LoadFromFile(ViewsFileName());
        QStringList names;
        for (int i = 0; i < root.Groups.Count(); ++i)
            names << root.Groups.Items(i)->Name;
        return names;
    }
    const auto title = [](TKSerializeObjectBase* item) {
        if (auto* tool = dynamic_cast<TKCommandTool*>(item))
            return tool->Title;
        if (auto* report = dynamic_cast<TKReport*>(item))
            return report->DisplayName;
        // What is left is taken for a TKAlert, history entries included, without a check. A
        // further kind of item needs its own branch above this line.
        return static_cast<TKAlert*>(item)->DisplayName();
    };
    if (store == u"cmdtools.ctl")
        return listNames<TKCommandToolList>(CommandToolsFileName(), title);
    if (store == u"list.atl")
        return listNames<TKAlertList>(AlertListFileName(watched()), title);
    if (store == u"history.ath")
        return listNames<TKAlertHistoryList>(AlertHistoryFileName(watched()), title);
    return listNames<TKReportList>(ReportListFileName(watched()), title);
}

} // namespace

class StoreSavingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;
    // The delay is shared by all savers and outlives a test, so the value found in init is put
    // back in cleanup.
    std::chrono::milliseconds m_delay{};

private slots:
    void init()
    {
        m_env = std::make_unique<HomeAndLog>();
        m_delay = TKStoreSaver::Delay();
    }
    void cleanup()
    {
        // Put back even after a failed check, since Qt Test runs cleanup then too; otherwise the
        // hour set below would carry over into later tests.
        TKStoreSaver::SetDelay(m_delay);
        m_env.reset();
    }

    // A change the console makes is on disk soon after, by one save for the whole burst, while
    // the console still runs: killed then, it loses nothing.
    void changeIsWrittenSoonAfter_data()
    {
        QTest::addColumn<QString>("store");
        for (const QString& store : kStores)
            QTest::newRow(qPrintable(store)) << store;
    }
    void changeIsWrittenSoonAfter()
    {
        QFETCH(QString, store);
        // Set before the core is built, and short enough for the wait below to end quickly.
        TKStoreSaver::SetDelay(20ms);
        TKApplicationCore core({QStringLiteral("korva")});
        TKStoreSaver* saver = TKStoreSaver::Find(store);
        QVERIFY(saver);
        QVERIFY(!saver->IsPending()); // loading is no change
        change(store);
        QVERIFY(saver->IsPending());
        // The change has only marked the store so far. The save comes while QTRY_VERIFY below
        // processes events, so nothing before it may run the event loop.
        QCOMPARE(saver->Saves(), 0);
        QTRY_VERIFY(!saver->IsPending());
        // For the tool list, one removal and two additions are three changes but a single save.
        QCOMPARE(saver->Saves(), 1);
        QCOMPARE(stored(store), changed(store));
        // The file could look right although some save went wrong, so the captured log must not
        // mention a failure either.
        QCOMPARE(m_env->Log.Lines.filter(QStringLiteral("Fail")), QStringList());
    }

    // The end of the desktop session: every store is written at once, pending saves and all,
    // and nothing is left to come.
    void sessionEndWritesEveryStore()
    {
        // With an hour to wait no delayed save can come due during the test, so what is on disk
        // was put there by SaveStores.
        TKStoreSaver::SetDelay(std::chrono::hours(1));
        TKApplicationCore core({QStringLiteral("korva")});
        for (const QString& store : kStores)
            change(store);
        core.SaveStores();
        for (const QString& store : kStores) {
            QCOMPARE(stored(store), changed(store));
            // A save still pending here would mean that SaveStores wrote the file but left the
            // timed save to come.
            QVERIFY2(!TKStoreSaver::Find(store)->IsPending(), qPrintable(store));
        }
    }
};

KORVA_TEST_CLASS(StoreSavingTest)
#include "StoreSavingTest.moc"
