/*
 * Keeps the hosts' alert lists and histories in two registries and turns polled records into
 * history entries and pop-ups. InitializeAlertPolicy hooks Evaluate to the monitors; Evaluate
 * fetches the host's two lists, asks AlertFires about the enabled alerts, and adds an entry to the
 * history before the pop-up hook sees it. AlertFires picks the tests by alert type and does not
 * test a category the host leaves unmonitored. The registries, the hook and the episodes of quiet
 * mode live in one object made on first use, which FinalizeAlertPolicy saves and then frees.
 */
#include "utAlertPolicy.h"

#include "alerts/utAlertPopup.h"
#include "config/KHostListRegistry.h"
#include "config/utHostPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "sessions/HostMonitor.h"

#include <QCoreApplication>
#include <QDateTime>

namespace korva {

namespace {

struct AlertRegistries {
    TKHostListRegistry<TKAlertList> Alerts{
        AlertListFileName, QStringLiteral("list.atl"),
        QStringLiteral("utAlertPolicy: TAlertInstanceList.SaveChanged: Fail to save alert list")};
    TKHostListRegistry<TKAlertHistoryList> Histories{
        AlertHistoryFileName, QStringLiteral("history.ath"),
        QStringLiteral("utAlertPolicy: TAlertHistoryInstanceList.SaveChanged: Fail to save alert "
                       "history list")};
    TKAlertPopupHook Popup;
    TKAlertEpisodes Episodes;
};

// Kept apart from registries() so that saving and finalizing can look at the pointer without
// creating the object.
std::unique_ptr<AlertRegistries>& instance()
{
    static std::unique_ptr<AlertRegistries> registries;
    return registries;
}

AlertRegistries& registries()
{
    if (!instance())
        instance() = std::make_unique<AlertRegistries>();
    return *instance();
}

// <host data folder>/alert/, with its history folder: both exist from the first use on.
QString alertFolder(const TKHostItem& host)
{
    const QString dir = GetHostDataDir(host) + QStringLiteral("alert/");
    // The history folder lies inside alert/, so this one call provides both.
    if (!ForceDirectories(dir + QStringLiteral("history/")))
        throw Error(QCoreApplication::translate("Folders", "Unable to create directory"));
    return dir;
}

// The test comes in as a member pointer, so one loop serves TestIO for performance alerts and
// TestUsage for disk alerts. One matching partition is enough; an empty list gives false.
bool firstHolds(const TKDiskCondition& disk,
                bool (TKDiskPartitionCondition::*test)(const TKDiskPartitionItems&) const,
                const TKDiskPartitionItems& records)
{
    for (int i = 0; i < disk.Count(); ++i)
        if ((disk.Partitions(i)->*test)(records))
            return true;
    return false;
}

bool performanceFires(const TKAlert& alert, const TKHostOption& options,
                      const TKResourceDataCenter& data)
{
    // Tells "all tested sources hold" from "nothing was tested". With only srcCpu chosen on a host
    // that does not monitor hcCpu, holds ends up true but tested stays false, and the alert does
    // not fire.
    bool tested = false;
    auto source = [&](TKAlertSource s, TKHostCategory category, auto&& test) {
        // True is the neutral value of the && chain below: a source that is not chosen or not
        // monitored must not block the others, and it leaves tested alone.
        if (!alert.HasSource(s) || !options.Has(category))
            return true;
        tested = true;
        return bool(test());
    };
    // The chosen sources are joined with AND, so CPU and memory together fire only when both hold.
    // An alert without partitions skips the disk source before it is tested, since firstHolds
    // would give false for the empty list and block the other sources.
    const bool holds =
        source(srcCpu, hcCpu, [&] { return alert.CpuCondition.Test(data.CpuStatP.Data()); }) &&
        source(srcMemory, hcMemory,
               [&] { return alert.MemoryCondition.Test(data.Memory.Data()); }) &&
        (alert.DiskCondition.Count() == 0 ||
         source(srcDiskIO, hcDisk,
                [&] {
                    return firstHolds(alert.DiskCondition, &TKDiskPartitionCondition::TestIO,
                                      data.Partitions.Data());
                })) &&
        source(srcNetwork, hcNetwork,
               [&] { return alert.NetworkCondition.Test(data.Network.Data()); });
    return tested && holds;
}

bool processFires(const TKAlert& alert, const TKProcessStatItems& records)
{
    // Unlike the performance sources, the parts of a process alert are joined with OR: its own
    // condition, the CPU range or the memory range can each fire it. The two ranges need a record
    // with the process's name.
    if (alert.ProcessCondition.Test(records))
        return true;
    const int at = records.IndexOfName(alert.ProcessCondition.ProcessName.toStdString());
    if (at < 0)
        return false;
    // False for whenDisabled keeps a disabled range from firing the alert; with true, switching a
    // range off would make it hold for each process found.
    return alert.CpuCondition.Total.TestFloat(records[at].CpuPercent, false) ||
           alert.MemoryCondition.Physical.TestFloat(records[at].MemPercent, false);
}

} // namespace

void InitializeAlertPolicy()
{
    registries().Alerts.StartSaving();
    registries().Histories.StartSaving();
    // Every monitor that evaluates alerts does so after each good poll.
    SetAfterPollHook(&Evaluate);
}

void SaveAlertPolicy()
{
    // Goes through instance(), so a save before the first use or after the end does nothing
    // instead of making empty registries.
    if (std::unique_ptr<AlertRegistries>& r = instance()) {
        r->Histories.SaveChanged();
        r->Alerts.SaveChanged();
    }
}

void FinalizeAlertPolicy()
{
    // The hook goes first: an Evaluate after the reset would make new registries through
    // registries().
    SetAfterPollHook({});
    SaveAlertPolicy();
    instance().reset();
}

QString AlertListFileName(const TKHostItem& host)
{
    return alertFolder(host) + QStringLiteral("list.atl");
}

QString AlertHistoryFileName(const TKHostItem& host)
{
    return alertFolder(host) + QStringLiteral("history/history.ath");
}

TKAlertList* GetAlertList(const TKHostItem& host)
{
    QString error;
    TKAlertList* list = registries().Alerts.Get(host, error);
    if (error.isEmpty())
        return list;
    WriteLog(QStringLiteral("utAlertPolicy: GetAlertList: ") + error);
    // Only a list that was read to its end, dropping damaged alerts, is handed out now.
    return list->ItemError().isEmpty() ? nullptr : list;
}

TKAlertHistoryList* GetAlertHistoryList(const TKHostItem& host)
{
    QString error;
    TKAlertHistoryList* list = registries().Histories.Get(host, error);
    // A load error is only logged here, which is why Evaluate adds to this list without the null
    // check it makes for the alert list.
    if (!error.isEmpty())
        WriteLog(
            QStringLiteral("utAlertPolicy: GetAlertHistoryList: Failed load alert history list\n") +
            error);
    return list;
}

StoreNotifier* AlertListNotifier(const TKHostItem& host)
{
    return registries().Alerts.Notifier(host);
}

StoreNotifier* AlertHistoryListNotifier(const TKHostItem& host)
{
    return registries().Histories.Notifier(host);
}

bool AlertFires(const TKAlert& alert, const TKHostOption& options, const TKResourceDataCenter& data)
{
    switch (alert.AlertType()) {
    case atPerformance:
        return performanceFires(alert, options, data);
    case atProcess:
        return options.Has(hcProcess) && processFires(alert, data.Processes.Data());
    case atDisk:
        return options.Has(hcDisk) &&
               firstHolds(alert.DiskCondition, &TKDiskPartitionCondition::TestUsage,
                          data.Partitions.Data());
    }
    // Reached for a type code outside the three cases; such an alert does not fire.
    return false;
}

void Evaluate(const TKHostItem& host, const TKResourceDataCenter& data)
{
    TKAlertList* alerts = GetAlertList(host);
    if (!alerts)
        return;
    TKAlertHistoryList* history = GetAlertHistoryList(host);
    const TKAlertNotifyOptions& notify = AlertNotifyOptions();
    TKAlertEpisodes& episodes = registries().Episodes;
    const bool quiet = notify.QuietPopups;
    if (!quiet)
        episodes.Clear(); // turned on again later, every alert starts afresh
    // One clock reading serves the whole pass, so all alerts of a poll are measured against the
    // same moment. Without quiet mode the value is not used.
    const int64_t now = quiet ? QDateTime::currentMSecsSinceEpoch() : 0;
    // Indexes, not iterators: a pop-up may let the user edit the list while we go on.
    for (int i = 0; i < alerts->Count(); ++i) {
        const TKAlert* alert = alerts->Alerts(i);
        if (!alert->Enabled() || !AlertFires(*alert, host.Options, data)) {
            // Disabling an alert ends its episode too, so once enabled again it can pop up without
            // waiting for the hold-off.
            if (quiet)
                episodes.Ends(TKAlertEpisodes::Key(host, *alert));
            continue;
        }
        // An entry is made at each poll where the alert holds, in quiet mode too; the hold-off
        // limits pop-ups, not the history.
        auto* entry = new TKAlertHistory;
        entry->Assign(alert);
        history->Add(entry);
        // Holds also records the pop-up time, so it is called only for an alert that fired in
        // quiet mode. A HoldOffMinutes of 10 gives 10 * 60 * 1000 = 600000 ms; the cast makes the
        // product 64 bits wide.
        const bool popUp = !quiet || episodes.Holds(TKAlertEpisodes::Key(host, *alert), now,
                                                    int64_t(notify.HoldOffMinutes) * 60 * 1000);
        if (popUp && registries().Popup)
            registries().Popup(host, *entry);
    }
}

void MarkSeen(const TKHostItem& host, const TKAlertHistory& entry)
{
    TKAlertHistoryList* history = registries().Histories.Find(host);
    if (!history)
        return;
    for (int i = 0; i < history->Count(); ++i) {
        TKAlertHistory* h = history->Histories(i);
        // The match is by content, not by address, so a copy of the entry works. The time is
        // compared exactly: a caller that rounds OccurredTime finds nothing.
        if (h->DisplayName() == entry.DisplayName() && h->Description() == entry.Description() &&
            h->OccurredTime == entry.OccurredTime) {
            h->Seen = true;
            return;
        }
    }
}

void SaveAlertListsSoon()
{
    registries().Alerts.ScheduleSave();
}

void SetAlertPopupHook(TKAlertPopupHook hook)
{
    registries().Popup = std::move(hook);
}

} // namespace korva
