/*
 * Keeps one registry of report lists, built on first need, and derives the paths of a host's
 * report files. GetReportList loads through the registry, which is given ReportListFileName to
 * find where a host's list is stored. FinalizeReportPolicy ends the registry's life, and with it
 * the lists handed out.
 */
#include "utReportPolicy.h"

#include "config/KHostListRegistry.h"
#include "config/utHostPolicy.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QCoreApplication>

namespace korva {

namespace {

using TReportInstanceList = TKHostListRegistry<TKReportList>;

std::unique_ptr<TReportInstanceList>& instance()
{
    static std::unique_ptr<TReportInstanceList> registry;
    return registry;
}

TReportInstanceList& registry()
{
    if (!instance())
        instance() = std::make_unique<TReportInstanceList>(
            ReportListFileName, QStringLiteral("report.rtl"),
            QStringLiteral(
                "utReportPolicy: TReportInstanceList.SaveChanged: Fail to save report list"));
    return *instance();
}

} // namespace

void InitializeReportPolicy()
{
    registry().StartSaving();
}

void SaveReportPolicy()
{
    // Looks at the pointer directly, since registry() would build an empty registry just to save
    // it.
    if (std::unique_ptr<TReportInstanceList>& r = instance())
        r->SaveChanged();
}

void FinalizeReportPolicy()
{
    // Saving comes before reset(), which frees the lists.
    SaveReportPolicy();
    instance().reset();
}

QString GetReportFolder(const TKHostItem& host)
{
    // The name is joined without a separator, so GetHostDataDir has to end its result with one.
    const QString dir = GetHostDataDir(host) + QStringLiteral("report/");
    if (!ForceDirectories(dir))
        throw Error(QCoreApplication::translate("Folders", "Unable to create directory"));
    return dir;
}

QString ReportListFileName(const TKHostItem& host)
{
    return GetReportFolder(host) + QStringLiteral("report.rtl");
}

QString ReportDataFileName(const TKHostItem& host, const TKReport& report)
{
    // Created 2.5 is noon on 1900-01-01 and gives "19000101_120000.pmd".
    const QDateTime created = DaysToDateTime(report.Created);
    const QDate d = created.date();
    const QTime t = created.time();
    return GetReportFolder(host) + QString::asprintf("%.4d%.2d%.2d_%.2d%.2d%.2d.pmd", d.year(),
                                                     d.month(), d.day(), t.hour(), t.minute(),
                                                     t.second());
}

TKReportList* GetReportList(const TKHostItem& host)
{
    QString error;
    TKReportList* list = registry().Get(host, error);
    if (error.isEmpty())
        return list;
    // Damaged definitions are logged here too, even when the list is returned.
    WriteLog(QStringLiteral("utReportPolicy: GetReportList: Fail to load report list\n") + error);
    // Only a list that was read to its end, dropping damaged definitions, is handed out now.
    return list->ItemError().isEmpty() ? nullptr : list;
}

StoreNotifier* ReportListNotifier(const TKHostItem& host)
{
    return registry().Notifier(host);
}

} // namespace korva
