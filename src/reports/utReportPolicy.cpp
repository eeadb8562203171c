#include "utReportPolicy.h"

#include "config/KHostListRegistry.h"
#include "config/KStoreFile.h"
#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "shell/utLog.h"

namespace korva {

namespace {

std::unique_ptr<TKHostListRegistry<TKReportList>>& instance()
{
    static std::unique_ptr<TKHostListRegistry<TKReportList>> registry;
    return registry;
}

TKHostListRegistry<TKReportList>& registry()
{
    if (!instance())
        instance() = std::make_unique<TKHostListRegistry<TKReportList>>();
    return *instance();
}

} // namespace

void InitializeReportPolicy()
{
    registry();
}

void FinalizeReportPolicy()
{
    std::unique_ptr<TKHostListRegistry<TKReportList>>& r = instance();
    if (!r)
        return;
    for (int i = 0; i < r->Count(); ++i) {
        TKReportList* list = r->Lists(i);
        if (!list->Modified)
            continue;
        try {
            list->SaveToFile(ReportListFileName(list->Host), true); // holds the host's login
        } catch (const Error&) {
            WriteLog(QStringLiteral("utReportPolicy: TReportInstanceList.SaveChanged: Fail to save "
                                    "report list"));
        }
    }
    r.reset();
}

QString GetReportFolder(const TKHostItem& host)
{
    const QString dir = GetHostDataDir(host) + QStringLiteral("report/");
    if (!ForceDirectories(dir))
        throw Error(QStringLiteral("Unable to create directory"));
    return dir;
}

QString ReportListFileName(const TKHostItem& host)
{
    return GetReportFolder(host) + QStringLiteral("report.rtl");
}

QString ReportDataFileName(const TKHostItem& host, const TKReport& report)
{
    const QDateTime created = DaysToDateTime(report.Created);
    const QDate d = created.date();
    const QTime t = created.time();
    return GetReportFolder(host) + QString::asprintf("%.4d%.2d%.2d_%.2d%.2d%.2d.pmd", d.year(),
                                                     d.month(), d.day(), t.hour(), t.minute(),
                                                     t.second());
}

TKReportList* GetReportList(const TKHostItem& host)
{
    TKHostListRegistry<TKReportList>& r = registry();
    if (TKReportList* list = r.Find(host))
        return list;
    TKReportList* list = r.Register(host);
    bool failed = false;
    QString fileName;
    try {
        fileName = ReportListFileName(host);
        list->LoadFromFile(fileName);
    } catch (const Error&) {
        failed = true;
    }
    list->Host = host; // a stored host record does not replace the host asked for
    if (!failed && list->ItemError().isEmpty())
        return list;
    WriteLog(QStringLiteral("utReportPolicy: GetReportList: Fail to load report list"));
    if (failed)
        return nullptr;
    // Read to its end, some definitions dropped: the file is kept aside before it is
    // written over.
    MarkUnreadable(fileName);
    return list;
}

int SubscribeReportList(const TKHostItem& host, const void* target,
                        TKNotifyEventBroadCast::Callback callback)
{
    return registry().Subscribe(host, target, std::move(callback));
}

void UnsubscribeReportList(const TKHostItem& host, const void* target)
{
    registry().Unsubscribe(host, target);
}

} // namespace korva
