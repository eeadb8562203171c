/*
 * Checks the stored lists of report definitions: their byte layout in two stream versions, the
 * lookups, and the per-host store with its behaviour on files it can't read or write. The format
 * tests compare with bytes assembled by hand, so a layout change shows up even when saving and
 * loading still agree with each other. In the store tests a finalize followed by an initialize
 * stands for leaving and restarting the program: finalizing writes the changed lists, and the next
 * request for a host reads its list from disk.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "platform/Folders.h"
#include "reports/utReportPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

TKHostItem host(const QString& address = QStringLiteral("10.0.0.5"))
{
    TKHostItem h;
    h.Address = address;
    h.Username = QStringLiteral("root");
    return h;
}

// Returns a bare pointer that the tests hand straight to Add and never delete. Dates are day
// counts whose fraction is the time of day, so a creation time of 39156.5 is noon on the stop
// date.
TKReport* definition(const QString& name, double created, TKPmdKinds kinds)
{
    auto* r = new TKReport;
    r->DisplayName = name;
    // Distinct values, one of them negative, so that swapped fields or a lost sign would change
    // the golden bytes.
    r->Delivery = 7;
    r->FileFormat = -1;
    r->FileName = QStringLiteral("x.pdf");
    r->StartDate = 39142.0;
    r->StopDate = 39156.0;
    r->Created = created;
    r->Kinds = kinds;
    return r;
}

// Twelve bytes with the version in the seventh and eighth. It takes only two bytes, hence the cut
// of the four-byte integer.
QByteArray header(char16_t version)
{
    return hex("45204b005200") + integer(version).left(2) + hex("20004620");
}

// Uses the host's own writer, so these tests pin where the host record sits in the list, not its
// inner layout.
QByteArray hostRecord(const TKHostItem& h)
{
    TKStream s;
    h.SaveToStream(s, false);
    return s.Data();
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<HomeAndLog>();
        // Comes after the environment, so the policy starts with this test's own folders and log.
        InitializeReportPolicy();
    }
    void cleanup()
    {
        // Finalizing can still write lists and log lines, so it runs before the environment goes.
        // failures() has already finalized and does not initialize again, so a second finalize in
        // a row must do no harm.
        FinalizeReportPolicy();
        m_env.reset();
    }

    void recordGolden()
    {
        TKReportList list;
        list.Host = host();
        list.Add(definition(QStringLiteral("March"), 39156.5,
                            PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkDisk)));
        TKStream s;
        list.SaveToStream(s);
        // Name, two integers, file name, three eight-byte dates, then one integer for each of six
        // kinds: 1 0 0 1 0 0 sets the first, load, and the fourth, disk.
        const QByteArray record = wide(QStringLiteral("March")) + integer(7) + integer(-1) +
                                  wide(QStringLiteral("x.pdf")) + hex("00000000c01ce340") +
                                  hex("00000000801ee340") + hex("00000000901ee340") + integer(1) +
                                  integer(0) + integer(0) + integer(1) + integer(0) + integer(0);
        // Compared as hex text, so a mismatch prints readable bytes.
        QCOMPARE(s.Data().toHex(),
                 (header(2) + hostRecord(list.Host) + integer(1) + record).toHex());
    }

    // A version 1 record has no load flag, so its first flag means cpu: 1 0 0 0 1 is cpu and
    // process, and 0 1 0 0 0 in the second record is memory.
    void versionOneRecord()
    {
        // Five kind flags, from "cstatp" on: cpu and process.
        const QByteArray file =
            header(1) + hostRecord(host()) + integer(2) + wide(QStringLiteral("old")) + integer(0) +
            integer(0) + wide(QString()) + hex("00000000c01ce340") + hex("00000000801ee340") +
            hex("00000000901ee340") + integer(1) + integer(0) + integer(0) + integer(0) +
            integer(1) +
            // the second record proves the first used exactly five flags
            wide(QStringLiteral("next")) + integer(0) + integer(0) + wide(QString()) +
            hex("00000000c01ce340") + hex("00000000801ee340") + hex("00000000a81ee340") +
            integer(0) + integer(1) + integer(0) + integer(0) + integer(0);
        TKReportList list;
        TKStream in(file);
        list.LoadFromStream(in);
        // Reading six flags would take four bytes of the second record's name and shift everything
        // after it.
        QVERIFY(in.AtEnd());
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Reports(0)->Kinds,
                 TKPmdKinds(PmdKindBit(TKPmdKind::pkCpu) | PmdKindBit(TKPmdKind::pkProcess)));
        QCOMPARE(list.Reports(1)->Kinds, PmdKindBit(TKPmdKind::pkMemory));
        QCOMPARE(list.Reports(1)->Created, 39157.25);
        // Written back as version 2 with all six flags.
        TKStream out;
        list.SaveToStream(out);
        // Loading an old list does not keep it old: saving always uses the newer header.
        QCOMPARE(out.Data().left(12), header(2));
        TKReportList again;
        TKStream in2(out.Data());
        again.LoadFromStream(in2);
        QCOMPARE(again.Reports(0)->Kinds, list.Reports(0)->Kinds);
        // A version-2 list read later in the same object reads six flags again.
        QCOMPARE(again.StreamVersion(), 2);
    }

    // Two reports may share a name, so a lookup needs the creation time too. The name is
    // case-sensitive, and a time half a day off finds nothing.
    void lookups()
    {
        TKReportList list;
        list.Add(definition(QStringLiteral("Daily"), 39156.5, 1));
        list.Add(definition(QStringLiteral("Daily"), 39157.25, 1));
        QCOMPARE(list.IndexOfReport(QStringLiteral("Daily"), 39157.25), 1);
        QCOMPARE(list.IndexOfReport(QStringLiteral("Daily"), 39156.5), 0);
        QCOMPARE(list.IndexOfReport(QStringLiteral("daily"), 39156.5), -1);
        QCOMPARE(list.IndexOfReport(QStringLiteral("Daily"), 39156.0), -1);
        QCOMPARE(ReportKindText(TKPmdKind::pkNetwork),
                 QStringLiteral("Average Network Device Usage"));
        // The kind that stands for none has an empty text, not an error.
        QCOMPARE(ReportKindText(TKPmdKind::pkNone), QString());
    }

    void storeAcrossRuns()
    {
        QVERIFY(!QDir(DataDir() + QStringLiteral("root@10.0.0.5/report")).exists());
        // Asking for a host's list also creates its report directory, which the check before
        // showed to be absent.
        TKReportList* list = GetReportList(host());
        QVERIFY(list);
        QVERIFY(QDir(DataDir() + QStringLiteral("root@10.0.0.5/report")).exists());
        // With 321 ms the time is a fraction of a day that a double can only approximate, a harder
        // value to store than noon. The file name expected below stops at the seconds.
        const double created = DateTimeToDays(QDateTime(QDate(2007, 3, 15), QTime(14, 5, 9, 321)));
        list->Add(definition(QStringLiteral("March"), created, 1));
        int heard = 0;
        auto window = std::make_unique<QObject>();
        QVERIFY(ReportListNotifier(host()));
        // The window is the connection's context object, so Qt drops the connection when the
        // window is destroyed.
        connect(ReportListNotifier(host()), &StoreNotifier::listChanged, window.get(),
                [&] { ++heard; });
        list->Reports(0)->Changed();
        QCOMPARE(heard, 1);
        window.reset(); // a window that goes away is not called again
        list->Reports(0)->Changed();
        QCOMPARE(heard, 1);
        // No list was requested for this host, so there is no notifier to return.
        QVERIFY(!ReportListNotifier(host(QStringLiteral("10.9.9.9"))));
        FinalizeReportPolicy();

        InitializeReportPolicy();
        // Fetched anew: the pointer from before the finalize is not used again.
        TKReportList* loaded = GetReportList(host());
        QCOMPARE(loaded->Count(), 1);
        QCOMPARE(loaded->Reports(0)->Created, created); // to the last bit: the same data file
        QCOMPARE(ReportDataFileName(host(), *loaded->Reports(0)),
                 DataDir() + QStringLiteral("root@10.0.0.5/report/20070315_140509.pmd"));
        QVERIFY(m_env->Log.Lines.isEmpty());
    }

    void failures()
    {
        const TKHostItem bad = host(QStringLiteral("10.0.0.6"));
        // Version 3 is neither of the two versions the other tests read, so the load stops with a
        // version error.
        QVERIFY(writeFile(ReportListFileName(bad), header(3) + QByteArray(20, '\0')));
        QVERIFY(!GetReportList(bad)); // this request gets nothing
        // The second request gets a usable list, and the log below still holds one line, so the
        // failed load was not reported twice.
        TKReportList* list = GetReportList(bad);
        QVERIFY(list);
        QCOMPARE(m_env->Log.Lines,
                 QStringList{QStringLiteral("utReportPolicy: GetReportList: Fail to load report "
                                            "list\nWrong alert stream version")});

        // A list that cannot be written is logged; the others are still written.
        list->Add(definition(QStringLiteral("a"), 1, 1));
        GetReportList(host())->Add(definition(QStringLiteral("b"), 2, 1));
        // A plain file takes the place of the host's directory, so creating the directory fails
        // when the list is saved.
        QDir(DataDir() + QStringLiteral("root@10.0.0.6")).removeRecursively();
        QVERIFY(writeFile(DataDir() + QStringLiteral("root@10.0.0.6"), "x"));
        // Drops the load error, leaving only what finalizing logs.
        m_env->Log.Lines.clear();
        FinalizeReportPolicy();
        QCOMPARE(m_env->Log.Lines, QStringList{QStringLiteral(
                                       "utReportPolicy: TReportInstanceList.SaveChanged: Fail to "
                                       "save report list\nUnable to create directory")});
        QVERIFY(QFile::exists(ReportListFileName(host())));
    }

    // A damaged item count with two stray bytes after it once made the load spin for 2^31
    // rounds: it ends at once, the error is logged and the file is kept aside at the next save.
    void runawayItemCount()
    {
        const TKHostItem h = host(QStringLiteral("10.0.0.8"));
        const QString path = ReportListFileName(h);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Starts from a valid file with no reports, so the damage added next is all that is wrong
        // with it.
        TKReportList empty;
        empty.SetHost(h);
        empty.SaveToFile(path);
        const QByteArray damaged = damageWithRunawayCount(path);
        // An empty result would mean the file was not damaged, and the rest would prove nothing.
        QVERIFY(!damaged.isEmpty());
        m_env->Log.Lines.clear();
        TKReportList* list = GetReportList(h);
        QVERIFY(list);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(
            m_env->Log.Lines,
            QStringList{QStringLiteral(
                "utReportPolicy: GetReportList: Fail to load report list\nStream read error")});
        // Gives the list a change, so that finalizing has something to save over the damaged file.
        list->Add(definition(QStringLiteral("kept"), 1, 1));
        FinalizeReportPolicy();
        // The copy set aside holds the damaged bytes exactly as they were.
        QCOMPARE(readFile(path + QStringLiteral(".unreadable")), damaged);
        InitializeReportPolicy();
    }
};

KORVA_TEST_CLASS(ReportsTest)
#include "ReportsTest.moc"
