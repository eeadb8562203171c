#include "utAlertPolicy.h"

#include "config/KHostListRegistry.h"
#include "config/KStoreFile.h"
#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "shell/utLog.h"

namespace korva {

namespace {

struct AlertRegistries {
    TKHostListRegistry<TKAlertList> Alerts;
    TKHostListRegistry<TKAlertHistoryList> Histories;
    TKAlertPopupHook Popup;
};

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

QString folderOf(const TKHostItem& host, const QString& sub)
{
    const QString dir = GetHostDataDir(host) + sub;
    if (!ForceDirectories(dir))
        throw Error(QStringLiteral("Unable to create directory"));
    return dir;
}

// Loads a registered list; returns the error message, empty when it loaded. A file whose
// records could only partly be read is kept aside before the list is next written over it.
template <typename List> QString load(List* list, const QString& fileName)
{
    try {
        list->LoadFromFile(fileName);
    } catch (const Error& e) {
        return e.message();
    }
    if (!list->ItemError().isEmpty()) {
        MarkUnreadable(fileName);
        return list->ItemError();
    }
    return QString();
}

template <typename List>
void saveChanged(TKHostListRegistry<List>& registry, QString (*fileName)(const TKHostItem&),
                 const QString& failure)
{
    for (int i = 0; i < registry.Count(); ++i) {
        List* list = registry.Lists(i);
        if (!list->Modified)
            continue;
        try {
            list->SaveToFile(fileName(list->Host), true); // holds the host's login
        } catch (const Error&) {
            WriteLog(failure);
        }
    }
}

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
    bool tested = false;
    auto source = [&](TKAlertSource s, TKHostCategory category, auto&& test) {
        if (!alert.HasSource(s) || !options.Has(category))
            return true;
        tested = true;
        return bool(test());
    };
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
    if (alert.ProcessCondition.Test(records))
        return true;
    const int at = records.IndexOfName(alert.ProcessCondition.ProcessName.toStdString());
    if (at < 0)
        return false;
    return alert.CpuCondition.Total.TestFloat(records[at].CpuPercent, false) ||
           alert.MemoryCondition.Physical.TestFloat(records[at].MemPercent, false);
}

} // namespace

void InitializeAlertPolicy()
{
    registries();
}

void FinalizeAlertPolicy()
{
    std::unique_ptr<AlertRegistries>& r = instance();
    if (!r)
        return;
    saveChanged(r->Histories, AlertHistoryFileName,
                QStringLiteral("utAlertPolicy: TAlertHistoryInstanceList.SaveChanged: Fail to save "
                               "alert history list"));
    saveChanged(
        r->Alerts, AlertListFileName,
        QStringLiteral("utAlertPolicy: TAlertInstanceList.SaveChanged: Fail to save alert list"));
    r.reset();
}

QString AlertListFileName(const TKHostItem& host)
{
    return folderOf(host, QStringLiteral("alert/")) + QStringLiteral("list.atl");
}

QString AlertHistoryFileName(const TKHostItem& host)
{
    return folderOf(host, QStringLiteral("alert/history/")) + QStringLiteral("history.ath");
}

TKAlertList* GetAlertList(const TKHostItem& host)
{
    AlertRegistries& r = registries();
    if (TKAlertList* list = r.Alerts.Find(host))
        return list;
    TKAlertList* list = r.Alerts.Register(host);
    QString error;
    try {
        AlertHistoryFileName(host); // both folders exist from the first use on
        error = load(list, AlertListFileName(host));
    } catch (const Error& e) {
        error = e.message();
    }
    list->Host = host; // a stored host record does not replace the host asked for
    if (error.isEmpty())
        return list;
    WriteLog(QStringLiteral("utAlertPolicy: GetAlertList: ") + error);
    // Only a list that was read to its end, dropping damaged alerts, is handed out now.
    return list->ItemError().isEmpty() ? nullptr : list;
}

TKAlertHistoryList* GetAlertHistoryList(const TKHostItem& host)
{
    AlertRegistries& r = registries();
    if (TKAlertHistoryList* list = r.Histories.Find(host))
        return list;
    TKAlertHistoryList* list = r.Histories.Register(host);
    QString error;
    try {
        error = load(list, AlertHistoryFileName(host));
    } catch (const Error& e) {
        error = e.message();
    }
    list->Host = host;
    if (!error.isEmpty())
        WriteLog(
            QStringLiteral("utAlertPolicy: GetAlertHistoryList: Failed load alert history list"));
    return list;
}

int SubscribeAlertList(const TKHostItem& host, const void* target,
                       TKNotifyEventBroadCast::Callback callback)
{
    return registries().Alerts.Subscribe(host, target, std::move(callback));
}

void UnsubscribeAlertList(const TKHostItem& host, const void* target)
{
    registries().Alerts.Unsubscribe(host, target);
}

int SubscribeAlertHistoryList(const TKHostItem& host, const void* target,
                              TKNotifyEventBroadCast::Callback callback)
{
    return registries().Histories.Subscribe(host, target, std::move(callback));
}

void UnsubscribeAlertHistoryList(const TKHostItem& host, const void* target)
{
    registries().Histories.Unsubscribe(host, target);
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
    return false;
}

void Evaluate(const TKHostItem& host, const TKResourceDataCenter& data)
{
    TKAlertList* alerts = GetAlertList(host);
    if (!alerts)
        return;
    TKAlertHistoryList* history = GetAlertHistoryList(host);
    // Indexes, not iterators: a pop-up may let the user edit the list while we go on.
    for (int i = 0; i < alerts->Count(); ++i) {
        const TKAlert* alert = alerts->Alerts(i);
        if (!alert->Enabled() || !AlertFires(*alert, host.Options, data))
            continue;
        auto* entry = new TKAlertHistory;
        entry->Assign(alert);
        history->Add(entry);
        if (registries().Popup)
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
        if (h->DisplayName() == entry.DisplayName() && h->Description() == entry.Description() &&
            h->OccurredTime == entry.OccurredTime) {
            h->Seen = true;
            return;
        }
    }
}

void SetAlertPopupHook(TKAlertPopupHook hook)
{
    registries().Popup = std::move(hook);
}

} // namespace korva
