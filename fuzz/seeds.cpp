// Writes the store seeds of the fuzz targets with the stores' own writers: small files holding
// each kind of record once or twice. Usage: fuzz_seeds CORPUS_FOLDER (fuzz/corpus).

#include "alerts/KAlerts.h"
#include "config/KCommandTools.h"
#include "config/KHosts.h"
#include "config/KMultiView.h"
#include "config/KOptions.h"
#include "reports/KReports.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace korva;

namespace {

// Set once by main before any writer runs. write() puts every seed below this folder.
QString corpus;

// Serialises the store in memory, then writes it to corpus/target/name, so target
// "fuzz_store_hosts" and name "tree" give fuzz_store_hosts/tree below the corpus folder. A failure
// ends the whole program with status 1, so status 0 means that no write() call reported an error.
template <typename Store> void write(const char* target, const char* name, const Store& store)
{
    TKStream stream;
    store.SaveToStream(stream);
    const QString folder = corpus + QLatin1Char('/') + QLatin1String(target);
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    // An existing folder is fine for mkpath. WriteOnly alone truncates, so a shorter seed leaves
    // no tail of an older, longer file. The size comparison also catches a partial write.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(stream.Data()) != stream.Data().size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Gives every seed that embeds a host the same kind of record. The categories are a bit mask, and
// the option values are name=value lines, one of them with a comma inside its value.
void fillHost(TKHostItem& host, const QString& address, uint8_t categories)
{
    host.Name = address;
    host.Description = QStringLiteral("web server");
    host.Address = address;
    host.Port = 8888;
    host.Username = QStringLiteral("root");
    host.Password = QStringLiteral("secret");
    host.Options.Categories = categories;
    host.Options.Values = {QStringLiteral("sysloglist=/var/log/syslog,/var/log/auth.log"),
                           QStringLiteral("syslogofview=/var/log/syslog")};
}

// The untouched root is saved first as the smallest valid form. The same object is then filled
// with a host directly under the root and another inside a group, so both levels occur in one
// file.
void hosts()
{
    TKHostGroupItem root;
    write("fuzz_store_hosts", "empty", root);
    root.Name = QStringLiteral("All");
    TKHostGroupItem* group = root.Groups.Add();
    group->Name = QStringLiteral("Office");
    group->Description = QStringLiteral("first floor");
    fillHost(*group->Hosts.Add(), QStringLiteral("10.0.0.1"), TKHostOption::kAllCategories);
    // 0x05 sets bits 0 and 2 only, in contrast to the full mask of the host in the group.
    fillHost(*root.Hosts.Add(), QStringLiteral("db.example.org"), 0x05);
    write("fuzz_store_hosts", "tree", root);
}

// Builds the whole nesting in one chain: group, view, row, and two panels that each carry a host
// of their own.
void views()
{
    TKMultiViewGroupItem root;
    write("fuzz_store_views", "empty", root);
    root.Name = QStringLiteral("Views");
    TKMultiViewGroupItem* group = root.Groups.Add();
    group->Name = QStringLiteral("Servers");
    TKMultiViewItem* view = group->Views.Add();
    view->Name = QStringLiteral("Load");
    view->Description = QStringLiteral("load of both");
    TKViewItem* row = view->Rows.Add();
    row->Layout = {1, 2, 3, 4};
    for (const char* address : {"10.0.0.1", "10.0.0.2"}) {
        TKViewItem* panel = row->Items.Add();
        // hcCpu is a bit number, not a mask, hence the shift.
        fillHost(panel->Host, QLatin1String(address), 1u << hcCpu);
    }
    write("fuzz_store_views", "tree", root);
}

// Registers the same three classes in the same order as the options list in fuzz/fuzz_store.cpp;
// keep the two in step. Registration must come before the FindByClass calls, whose results are
// used directly.
void options()
{
    TKOptionList list;
    list.RegisterClass<TKOptionGeneral>();
    list.RegisterClass<TKOptionChart>();
    list.RegisterClass<TKOptionDisplay>();
    write("fuzz_store_options", "defaults", list);
    list.FindByClass<TKOptionGeneral>()->AutoRunAtLogon = false;
    list.FindByClass<TKOptionChart>()->Charts[ckDisk].ValueColors.Set(0, 0x123456);
    list.FindByClass<TKOptionDisplay>()->Properties = {QStringLiteral("a=1"),
                                                       QStringLiteral("b=two words")};
    write("fuzz_store_options", "changed", list);
}

// Both tools are built from their title, so "ssh" gets the program /usr/bin/ssh.
void tools()
{
    TKCommandToolList list;
    write("fuzz_store_tools", "empty", list);
    for (const char* title : {"ssh", "ping"}) {
        auto* tool = new TKCommandTool;
        tool->Title = QLatin1String(title);
        tool->Program = QStringLiteral("/usr/bin/") + QLatin1String(title);
        tool->WorkingDir = QStringLiteral("/tmp");
        tool->Parameters = QStringLiteral("$USER@$HOST -p $PORT");
        // True for ping and false for ssh, so both states of the flag are in the file.
        tool->PromptParameters = tool->Title == QLatin1String("ping");
        list.Add(tool);
    }
    write("fuzz_store_tools", "two", list);
}

// A template so that plain alerts and history entries share it. All conditions are filled whatever
// the type, because an alert saves all of them regardless of its type.
template <typename Alert> void fillAlert(Alert& alert, TKAlertType type)
{
    alert.SetDisplayName(QStringLiteral("busy"));
    alert.SetDescription(QStringLiteral("the host is busy"));
    alert.SetAlertType(type);
    alert.SetLevel(lvMajor);
    alert.SetSources(AlertSourceBit(srcCpu) | AlertSourceBit(srcDiskIO));
    // Replaces the clock time that the constructor stored, so the seed does not depend on when it
    // was made. The fraction .5 is exact in a double.
    alert.SetCreated(45000.5);
    // The values run enabled, start, start sign, stop sign, stop: this one reads 10 < value <= 90.
    // The swap range below ignores its start and reads value > 50.
    alert.CpuCondition.Total = {true, 10, asLess, asLessEqual, 90};
    alert.MemoryCondition.Swap = {true, 0, asIgnore, asGreater, 50};
    TKDiskPartitionCondition* disk = alert.DiskCondition.AddPartition();
    disk->Major = 8;
    disk->Minor = 1;
    disk->Mount = QStringLiteral("/");
    disk->UsageRange = {true, 0, asIgnore, asGreaterEqual, 95};
    alert.NetworkCondition.InterfaceName = QStringLiteral("eth0");
    alert.ProcessCondition.ProcessName = QStringLiteral("nginx");
    alert.ProcessCondition.NotifyZombie = true;
    alert.ProcessCondition.RunningCount = {true, 1, asLessEqual, asIgnore, 0};
}

// Writes the seeds of two targets, the alert list and the history list. Between them the three
// filled records use the types performance, process and disk.
void alerts()
{
    TKAlertList list;
    fillHost(list.Host, QStringLiteral("10.0.0.1"), TKHostOption::kAllCategories);
    write("fuzz_store_alerts", "empty", list);
    auto* performance = new TKAlert;
    fillAlert(*performance, atPerformance);
    list.Add(performance);
    auto* process = new TKAlert;
    fillAlert(*process, atProcess);
    list.Add(process);
    write("fuzz_store_alerts", "two", list);

    TKAlertHistoryList history;
    fillHost(history.Host, QStringLiteral("10.0.0.1"), TKHostOption::kAllCategories);
    // Fixed stamps in place of the constructor's clock reading, set before the first save.
    history.FirstStamp = history.SecondStamp = 45000.25;
    write("fuzz_store_history", "empty", history);
    auto* fired = new TKAlertHistory;
    fillAlert(*fired, atDisk);
    fired->OccurredTime = 45001.75;
    fired->Seen = true;
    history.Add(fired);
    write("fuzz_store_history", "one", history);
}

void reports()
{
    TKReportList list;
    fillHost(list.Host, QStringLiteral("10.0.0.1"), TKHostOption::kAllCategories);
    write("fuzz_store_reports", "empty", list);
    auto* report = new TKReport;
    report->DisplayName = QStringLiteral("weekly");
    report->FileName = QStringLiteral("weekly.pdf");
    // A span of seven days, with the creation time half a day after its end.
    report->StartDate = 45000;
    report->StopDate = 45007;
    report->Created = 45007.5;
    report->Kinds = PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkNetwork);
    list.Add(report);
    write("fuzz_store_reports", "one", list);
}

} // namespace

// Status 2 means wrong usage, while write() exits with 1. The folder must be set before the first
// writer runs; the writers build their own objects and can run in any order.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);
    hosts();
    views();
    options();
    tools();
    alerts();
    reports();
    return 0;
}
