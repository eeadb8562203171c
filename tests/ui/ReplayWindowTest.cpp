/*
 * Drives the replay window from outside: the helpers write a data file of made-up samples one
 * minute apart, ReplayWindow::Open reads it, and a manual clock replaces the timer, so a step
 * happens when the test calls for it. What came of it is read back from chart point counts, tab
 * texts, action states and the questions the scripted dialogs recorded. In the tests, the dialogs
 * and clocks are set up before a window is opened, and answers are queued before the action that
 * asks. Replay windows still open after a test are deleted before the environment is cleaned up.
 */
#include "ui/reports/replay/ReplayWindow.h"
#include "ManualReplayClock.h"
#include "ReportFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "platform/utFormats.h"
#include "sessions/KConnections.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/DiskChart.h"
#include "ui/charts/LoadChart.h"
#include "ui/framework/DialogService.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionPanel.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/system/SystemLoadView.h"
#include "ui/reports/ReportListView.h"
#include "ui/reports/ReportRunDialog.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

using namespace korva;
using namespace korva::test;

namespace {

// Sample i lies i minutes later, so i = 9 is at 09:39; the day is the first of the period that
// setMarch gives the definition.
const QDateTime kFirst(QDate(2007, 3, 1), QTime(9, 30));

// The records of sample i of a kind, as the agent writes them; the values wander like a day's.
QByteArray records(const QByteArray& keyword, int i)
{
    // Both curves stay within 0 to 1 and stand at 0.5 for i = 0. This one takes about 157 samples
    // for a full turn (2 pi * 25), the ripple about 19.
    const double wave = std::sin(i / 25.0) * 0.5 + 0.5;
    const double ripple = std::sin(i / 3.0) * 0.5 + 0.5;
    // For i = 0 the line is 2.05, 1.40 and 1.30: 0.3 + 1.25 + 0.5, then 0.3 + 1.1, then 0.4 + 0.9.
    if (keyword == "sload")
        return QByteArray::number(0.3 + 2.5 * wave + ripple, 'f', 2) + '\t' +
               QByteArray::number(0.3 + 2.2 * wave, 'f', 2) + '\t' +
               QByteArray::number(0.4 + 1.8 * wave, 'f', 2) + "\r\n";
    if (keyword == "cstatp") {
        QByteArray out;
        // Processor -1 is the record for all processors together, so a sample has three records
        // for two processors.
        for (int c = -1; c < 2; ++c) {
            const double user = 10 + 50 * wave * (c == 0 ? 1.3 : 0.7) + 8 * ripple;
            const double sys = 3 + 10 * ripple;
            // Idle is what the other shares leave of 100. At the highest, processor 0 has user 10
            // + 65 + 8 = 83 and sys 13, which with the 0.50 leaves 3.5, so idle cannot go
            // negative.
            out += QByteArray::number(c) + '\t' + QByteArray::number(user, 'f', 2) + "\t0.50\t" +
                   QByteArray::number(sys, 'f', 2) + '\t' +
                   QByteArray::number(100 - user - sys - 0.5, 'f', 2) + "\r\n";
        }
        return out;
    }
    if (keyword == "minfo") {
        // MemTotal, MemFree, Buffers, Cached at 0 to 3, swap at 11 and 12, VM at 19 and 20.
        qint64 fields[22] = {};
        // Fields not set here stay 0 and are still written, because the record has to keep its 22
        // places.
        fields[0] = 16000000;
        // Free memory moves between 12 and 47 percent of the total, 1920000 to 7520000, against
        // the wave. With the highest buffers and cache that makes 11340000, still below the
        // 16000000 of the total.
        fields[1] = qint64(fields[0] * (0.12 + 0.35 * (1 - wave)));
        fields[2] = 420000;
        fields[3] = 3200000 + qint64(ripple * 200000);
        fields[11] = 8000000;
        // Swap free stays between 6200000 and 6800000, below the swap total of 8000000.
        fields[12] = 6800000 - qint64(wave * 600000);
        fields[19] = 34359738;
        fields[20] = 9000000 + qint64(wave * 2000000);
        QByteArray out;
        // The tab goes before every field but the first, so the line has no empty field at its
        // end.
        for (int f = 0; f < 22; ++f)
            out += (f ? "\t" : "") + QByteArray::number(fields[f]);
        return out + "\r\n";
    }
    if (keyword == "dinfo") {
        QByteArray out;
        for (int p = 0; p < 2; ++p) {
            // Free space shrinks with time, twice as fast on the second partition. The qint64 cast
            // widens the product before it is multiplied; at i = 239 the second partition still
            // has 121512000 blocks free.
            const qint64 free = 131072000 - qint64(i) * 20000 * (p + 1);
            // The two counters that depend on i never fall from one sample to the next: the ripple
            // moves the first by at most about 67 a step (400 * 0.5 / 3) against a growth of 120,
            // the wave the second by about 18 against 300.
            out += "/dev/sda" + QByteArray::number(p + 1) + '\t' +
                   (p ? QByteArray("/home") : QByteArray("/")) + "\text4\t8\t" +
                   QByteArray::number(p + 1) + "\t262144000\t4096\t" + QByteArray::number(free) +
                   '\t' + QByteArray::number(free - 4000000) + '\t' +
                   QByteArray::number(100000 + qint64(i) * 120 + qint64(ripple * 400)) +
                   "\t2345\t98765432\t345678\t" +
                   QByteArray::number(50000 + qint64(i) * 300 + qint64(wave * 900)) +
                   "\t4567\t87654321\t456789\t0\t567890\t901234\r\n";
        }
        return out;
    }
    if (keyword == "ndevstat") {
        QByteArray out;
        for (const char* name : {"lo", "eth0"}) {
            // Running totals, as with the disk counters: the slope per sample is far larger than
            // what wave or ripple can take back, so the totals keep rising. Both interfaces get
            // the same numbers.
            const qint64 received = qint64(i) * 1200000 + qint64(wave * 900000);
            const qint64 sent = qint64(i) * 400000 + qint64(ripple * 300000);
            out += QByteArray(name) + '\t' + QByteArray::number(received) + '\t' +
                   QByteArray::number(received / 1000) + "\t0\t0\t0\t" + QByteArray::number(sent) +
                   '\t' + QByteArray::number(sent / 1000) + "\t0\t0\t0\r\n";
        }
        return out;
    }
    return {}; // a process sample holds its time only
}

// A .pmd file's text: each list with count samples, one a minute from kFirst.
QByteArray pmdText(const QList<QPair<QByteArray, int>>& lists)
{
    QByteArray text;
    for (const auto& [keyword, count] : lists) {
        // A list is its keyword line, then for each sample a time line, the records and an empty
        // line, and one more empty line at the end of the list. Records bring their own line ends,
        // so a process sample is a time line followed directly by the empty line.
        text += keyword + "\r\n";
        for (int i = 0; i < count; ++i)
            text +=
                FormatPmdTimestamp(kFirst.addSecs(60 * i)) + "\r\n" + records(keyword, i) + "\r\n";
        text += "\r\n";
    }
    return text;
}

// The bits are joined with OR, so the order of the lists has no effect on the result.
TKPmdKinds kindsOf(const QList<QPair<QByteArray, int>>& lists)
{
    TKPmdKinds kinds = 0;
    for (const auto& list : lists)
        kinds |= PmdKindBit(PmdKindOfKeyword(list.first.toStdString()));
    return kinds;
}

// A null chart gives a null series, which lets the callers pass on whatever a form returned and
// test once.
const ChartSeries* series(const ChartWidget* chart, const char* name)
{
    return chart ? chart->FindSeries(QString::fromLatin1(name)) : nullptr;
}

// Gives -1 when the form or the series is missing, so that a cleared chart, which counts 0, can be
// told from one that is not there.
int loadPoints(ReplayWindow* window)
{
    auto* form = qobject_cast<SystemLoadView*>(window->Form(TKPmdKind::pkLoad));
    const ChartSeries* one = form ? series(form->Chart(), "LOADAVG_HISTORY_1MIN") : nullptr;
    return one ? one->Count() : -1;
}

// Unlike loadPoints(), a missing form or a form without panels counts as 0 here; -1 means that the
// first panel lacks the series.
int diskPoints(ReplayWindow* window)
{
    auto* form = qobject_cast<PartitionsView*>(window->Form(TKPmdKind::pkDisk));
    if (!form || form->Panels().isEmpty())
        return 0;
    const ChartSeries* read = series(form->Panels()[0]->StatChart(), "DISK_STAT_READIO");
    return read ? read->Count() : -1;
}

QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// The replay windows on the screen.
QList<ReplayWindow*> openReplays()
{
    // The windows are collected into a list first, so the caller can delete them without
    // disturbing the walk over the top-level widgets. Hidden windows are left out, so one that has
    // been closed no longer counts.
    QList<ReplayWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<ReplayWindow*>(w); r && r->isVisible())
            windows.append(r);
    return windows;
}

// A report list form in a monitor form whose connection names the host.
struct ListForm {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // monitor form goes before the notifier it points to, and the factory that gave the provider
    // goes last.
    TKConnectionFactory factory;
    TKConnectionNotifier notifier;
    TestMonitorForm monitor;
    // Made by AddForm() and not deleted here.
    ReportListView* form;

    // The provider and the connection are set before the list form is added, so the form finds its
    // host when it is created.
    explicit ListForm(const TKHostItem& host)
    {
        notifier.SetProvider(factory.AddProvider(host));
        monitor.Connection = &notifier;
        form = monitor.AddForm<ReportListView>();
    }
    // Runs while all members still exist, so the notifier lets go of the provider before the
    // factory is destroyed.
    ~ListForm() { notifier.SetProvider(nullptr); }
};

// In the form the scripted dialogs record: the kind of dialog, a colon, then the text shown.
const QString kLoadFailed = QStringLiteral(
    "error: Load report data failed.\r\n\r\nIf you don't run report, run report first.");

} // namespace

// Qt Test runs init() and cleanup() around each data row, but the object itself lives through all
// of them. m_report therefore keeps the values of the row before, and a test that opens it fills
// it anew first.
class ReplayWindowTest : public QObject {
    Q_OBJECT

    ReportEnvironment m_env;
    // Names the data file and appears in the window title; no agent is started for it, since the
    // samples come from the file.
    TKHostItem m_host = agentHost(1);
    TKReport m_report;

    // The definition (1 to 15 March) with the kinds of lists, and its data file.
    void writeData(const QList<QPair<QByteArray, int>>& lists)
    {
        // The definition comes first because the file name is made from it. Its kinds are taken
        // from the lists, so the tabs and the data agree.
        setMarch(m_report, kindsOf(lists));
        // A failed QVERIFY returns from this helper alone; the test goes on and checks the opened
        // window itself.
        QVERIFY(writeFile(ReportDataFileName(m_host, m_report), pmdText(lists)));
    }

private slots:
    void init() { m_env.init(); }
    void cleanup()
    {
        // Most tests leave their window open, and a failed check may too. Without this,
        // openReplays() in the next row would count the old windows as well.
        qDeleteAll(openReplays());
        m_env.cleanup();
    }

    // A missing or unreadable data file says so and opens nothing; data opens the window with a
    // tab per kind of the definition, in kind order, and plays the first samples at once.
    void opens_data()
    {
        QTest::addColumn<QString>("file"); // "none", "unreadable" or "data"
        QTest::addColumn<TKPmdKinds>("kinds");
        QTest::addColumn<QStringList>("tabs");
        // 0x3f has bits 0 to 5 set, one for each of the six kinds. An empty tab list marks a row
        // where no window may open.
        QTest::newRow("no data file") << "none" << TKPmdKinds(0x3f) << QStringList();
        QTest::newRow("unreadable") << "unreadable" << TKPmdKinds(0x3f) << QStringList();
        QTest::newRow("every kind")
            << "data" << TKPmdKinds(0x3f)
            << QStringList{"LoadAvg", "Cpu", "Memory", "Disk", "Network", "Process"};
        // Network is named before Cpu on purpose of no effect: a set of bits has no order, so the
        // tabs must come as Cpu, Network.
        QTest::newRow("two kinds")
            << "data" << TKPmdKinds(PmdKindBit(TKPmdKind::pkNetwork) | PmdKindBit(TKPmdKind::pkCpu))
            << QStringList{"Cpu", "Network"};
    }
    void opens()
    {
        QFETCH(QString, file);
        QFETCH(TKPmdKinds, kinds);
        QFETCH(QStringList, tabs);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        LogCapture log;
        setMarch(m_report, kinds);
        const QString dataFile = ReportDataFileName(m_host, m_report);
        if (file == QLatin1String("unreadable")) {
            QVERIFY(QDir().mkpath(dataFile)); // there, but no file to read
        } else if (file == QLatin1String("data")) {
            QList<QPair<QByteArray, int>> lists;
            // Walks the bits upwards, so the file holds its lists in kind order, with four samples
            // each.
            for (int k = 0; k < 6; ++k)
                if (kinds & (1u << k))
                    lists.append({PmdKindKeyword(TKPmdKind(k)), 4});
            QVERIFY(writeFile(dataFile, pmdText(lists)));
        }

        ReplayWindow* window = ReplayWindow::Open(nullptr, m_host, m_report);
        if (tabs.isEmpty()) {
            QVERIFY(!window);
            QVERIFY(openReplays().isEmpty());
            QCOMPARE(dialogs->Asked, QStringList{kLoadFailed});
            // The user gets the same message in both cases; the log tells them apart, with one
            // line for the unreadable file and none for the missing one.
            QCOMPARE(log.Lines.filter(QStringLiteral("fmReplayContainer")).size(),
                     file == QLatin1String("unreadable") ? 1 : 0);
            return;
        }
        QVERIFY(window);
        QVERIFY(dialogs->Asked.isEmpty());
        QCOMPARE(openReplays(), QList<ReplayWindow*>{window});
        // The default locale formats the expected dates too, so the title matches whatever short
        // date format the machine uses.
        const QLocale locale;
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("[admin@127.0.0.1] %1 ~ %2 - Replay")
                     .arg(locale.toString(QDate(2007, 3, 1), QLocale::ShortFormat),
                          locale.toString(QDate(2007, 3, 15), QLocale::ShortFormat)));
        QCOMPARE(tabTexts(window->Tabs()), tabs);
        QCOMPARE(window->Tabs()->currentIndex(), 0);
        QCOMPARE(window->CurrentForm(), window->Tabs()->widget(0));
        // A replay works from the file and has no connection to hand to its forms.
        QVERIFY(window->GetConnectionNotifier() == nullptr);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(window->Form(TKPmdKind(k)) != nullptr, bool(kinds & (1u << k)));
        // Started: the first samples are shown and the timer waits at the default speed.
        QCOMPARE(window->SpeedBox()->currentText(), QStringLiteral("8x"));
        // One start, with 1250 for 8x; 2x gives 5000 further down, so the interval is 10000
        // divided by the speed.
        QCOMPARE(clocks.Last()->Starts, QList<int>{1250});
        // Four samples make four steps, and the first is already shown, hence value 1 and 1 / 4 =
        // 25 %.
        QCOMPARE(window->Timeline()->maximum(), 4);
        QCOMPARE(window->Timeline()->value(), 1);
        QCOMPARE(window->ProgressLabel()->text(), QStringLiteral(" 25 % "));
        QCOMPARE(window->Action(QStringLiteral("actStart"))->toolTip(),
                 QStringLiteral("Start replay"));
    }

    // Every list hands its sample at the step's index to its kind's form; the first list decides
    // how many steps there are. The actions follow the state; Start after the end plays again
    // from the first sample; a new speed paces the next step.
    void playsThroughTheForms_data()
    {
        // The first sample is shown on opening, so n samples in the first list need n - 1 ticks: 9
        // for 10, none for 1.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("ticks");
        QTest::newRow("10 and 12 samples") << 10 << 12 << 9;
        QTest::newRow("one sample") << 1 << 12 << 0;
    }
    void playsThroughTheForms()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, ticks);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        // The load list stands first and so sets the number of steps; the 12 disk samples are
        // longer in both rows to show that the surplus is not played.
        writeData({{"sload", first}, {"dinfo", second}});
        ReplayWindow* window = ReplayWindow::Open(nullptr, m_host, m_report);
        QVERIFY(window);
        // Stays valid for the whole test: the window uses the same clock again after Start, Pause
        // and Resume.
        ManualReplayClock* clock = clocks.Last();
        QCOMPARE(clock->RunOut(), ticks);
        QCOMPARE(loadPoints(window), first);
        // Also first, not second: the disk chart ends with the load list.
        QCOMPARE(diskPoints(window), first);
        const ChartSeries* one =
            series(qobject_cast<SystemLoadView*>(window->Form(TKPmdKind::pkLoad))->Chart(),
                   "LOADAVG_HISTORY_1MIN");
        // The last point carries the time of its own sample: with 10 samples, index 9 and 09:39.
        QCOMPARE(one->Label(first - 1), FormatSampleTime(kFirst.addSecs(60 * (first - 1))));
        QCOMPARE(window->Timeline()->value(), first);
        QCOMPARE(window->ProgressLabel()->text(), QStringLiteral(" 100 % "));
        // Names come in the fixed order of this list, which the expected lists below have to
        // follow.
        auto enabled = [window] {
            QStringList names;
            for (const char* name : {"actStart", "actStop", "actPause", "actResume"})
                if (window->Action(QString::fromLatin1(name))->isEnabled())
                    names.append(QString::fromLatin1(name));
            return names;
        };
        QCOMPARE(enabled(), QStringList{"actStart"});

        // Again from the first sample, the charts cleared first.
        window->Action(QStringLiteral("actStart"))->trigger();
        QCOMPARE(loadPoints(window), 1);
        QCOMPARE(diskPoints(window), 1);
        // With one sample the restart is at its end at once, so there is no running state left to
        // pause or stop.
        if (first == 1)
            return;
        QCOMPARE(enabled(), (QStringList{"actStop", "actPause"}));
        window->SpeedBox()->setCurrentText(QStringLiteral("2x"));
        // A new speed starts the waiting clock again with the new interval instead of letting the
        // old one run out.
        QCOMPARE(clock->Starts.last(), 5000);
        window->Action(QStringLiteral("actPause"))->trigger();
        QCOMPARE(enabled(), (QStringList{"actStart", "actResume"}));
        // The paused clock is not running, so a tick does nothing and no sample is added.
        QVERIFY(!clock->Tick());
        window->Action(QStringLiteral("actResume"))->trigger();
        QCOMPARE(clock->Starts.last(), 5000);
        // The tick after Resume shows the second sample: the replay goes on from where it was
        // paused, at the speed chosen before.
        QVERIFY(clock->Tick());
        QCOMPARE(loadPoints(window), 2);
        window->Action(QStringLiteral("actStop"))->trigger();
        QCOMPARE(enabled(), QStringList{"actStart"});
        // Stop empties the series but leaves it in the chart, hence 0 and not -1.
        QCOMPARE(loadPoints(window), 0);
        QCOMPARE(window->Timeline()->value(), 0);
        // The stopped label has no spaces around it, unlike the " 25 % " of a running replay.
        QCOMPARE(window->ProgressLabel()->text(), QStringLiteral("0 %"));
    }

    // Each of the six kinds reaches the form of its tab; the pictures are for a person to look at.
    void everyKindReachesItsForm()
    {
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        const int samples = 240;
        writeData({{"sload", samples},
                   {"cstatp", samples},
                   {"minfo", samples},
                   {"dinfo", samples},
                   {"ndevstat", samples},
                   {"plist", samples}});
        ReplayWindow* window = ReplayWindow::Open(nullptr, m_host, m_report);
        QVERIFY(window);
        // One sample from opening plus 179 ticks are 180 of 240 steps, which is the 75 % checked
        // below.
        for (int i = 0; i < 179; ++i)
            QVERIFY(clocks.Last()->Tick());
        QCOMPARE(loadPoints(window), 180);
        QCOMPARE(diskPoints(window), 180);
        auto* cpu = qobject_cast<CpuStatsView*>(window->Form(TKPmdKind::pkCpu));
        // The records name -1, 0 and 1, but the form has panels for the two real processors alone.
        QCOMPARE(cpu->Panels().size(), 2);
        // Sample 179 is 2 hours 59 minutes after the first, at 12:29, so the list shows the newest
        // sample and not an earlier one.
        QCOMPARE(cpu->ListViewer().Sample().Timestamp, kFirst.addSecs(60 * 179));
        auto* memory = qobject_cast<MemoryStatsView*>(window->Form(TKPmdKind::pkMemory));
        QCOMPARE(memory->ListViewer().Sample().Timestamp, kFirst.addSecs(60 * 179));
        auto* network = qobject_cast<NetworkInterfacesView*>(window->Form(TKPmdKind::pkNetwork));
        QCOMPARE(network->Panels().size(), 2);
        // The process samples carry no records, so the type of the form is all there is to check.
        QVERIFY(qobject_cast<ProcessListView*>(window->Form(TKPmdKind::pkProcess)));
        QCOMPARE(window->ProgressLabel()->text(), QStringLiteral(" 75 % "));
        for (int t = 0; t < window->Tabs()->count(); ++t) {
            // The events are run after the switch so that the page is laid out and painted before
            // its picture is taken.
            window->Tabs()->setCurrentIndex(t);
            QCoreApplication::processEvents();
            keepPicture(window, QStringLiteral("replay-%1.png").arg(window->Tabs()->tabText(t)));
        }
    }

    // The pictures are of the selected tab's form; an empty choice saves nothing.
    void exportsTheSelectedForm_data()
    {
        // The column asked holds the recorded save dialog: its kind, its title and its filter. An
        // empty name stands for a cancelled dialog.
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asked");
        QTest::newRow("BMP") << false << "disk.bmp"
                             << "save: Export as BMP File | BMP File (*.bmp)";
        QTest::newRow("JPEG") << true << "disk.jpeg"
                              << "save: Export as JPEG File | JPEG File (*.jpeg)";
        QTest::newRow("cancelled") << false << ""
                                   << "save: Export as BMP File | BMP File (*.bmp)";
    }
    void exportsTheSelectedForm()
    {
        QFETCH(bool, jpeg);
        QFETCH(QString, name);
        QFETCH(QString, asked);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        writeData({{"sload", 3}, {"dinfo", 3}});
        ReplayWindow* window = ReplayWindow::Open(nullptr, m_host, m_report);
        QVERIFY(window);
        // Tab 1 is Disk, as the lists are load and disk. Leaving the first tab shows that the
        // export follows the selection.
        window->Tabs()->setCurrentIndex(1);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        // Queued before the action is triggered, because the dialog takes its answer during the
        // call.
        dialogs->Texts.push_back(path);
        window->Action(jpeg ? QStringLiteral("actExportJpeg") : QStringLiteral("actExportBmp"))
            ->trigger();
        QCOMPARE(dialogs->Asked, QStringList{asked});
        // The whole directory is compared, so a stray file fails the test as well as a missing
        // one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 name.isEmpty() ? QStringList() : QStringList{name});
        if (name.isEmpty())
            return;
        QImageReader reader(path);
        QCOMPARE(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("bmp"));
        // Compared with a fresh grab of the disk form, so a picture of the entire window or of
        // another size would not pass.
        QCOMPARE(reader.size(), window->Form(TKPmdKind::pkDisk)->grab().size());
    }

    // Print puts the window's picture on the printer.
    void printsTheWindow()
    {
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        writeData({{"sload", 3}});
        ReplayWindow* window = ReplayWindow::Open(nullptr, m_host, m_report);
        QVERIFY(window);
        QTemporaryDir dir;
        // A reference, so that the settings made here reach the printer the window uses. PDF
        // output to a file does without a real printer.
        QPrinter& printer = CurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("replay.pdf")));
        window->Action(QStringLiteral("actPrint"))->trigger();
        // The printer outlives this test, so the name is cleared before the temporary directory
        // goes; a later print would otherwise aim at a path that no longer exists.
        printer.setOutputFileName(QString());
        QVERIFY(readFile(dir.filePath(QStringLiteral("replay.pdf"))).startsWith("%PDF"));
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // Closing asks first; only Yes closes and frees the window.
    void closeAsks_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
    }
    void closeAsks()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closed);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        writeData({{"sload", 3}});
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // window was freed.
        QPointer<ReplayWindow> window = ReplayWindow::Open(nullptr, m_host, m_report);
        QVERIFY(window);
        dialogs->Buttons.push_back(answer);
        window->Action(QStringLiteral("actClose"))->trigger();
        QCOMPARE(dialogs->Asked, QStringList{"question: Are you sure to close replay?"});
        if (closed) {
            // Freeing happens through the event loop, after the action has returned, so the check
            // is tried again until it holds.
            QTRY_VERIFY(window.isNull());
        } else {
            // A close that was merely queued would take effect here, before the window is checked
            // to be still open.
            QCoreApplication::processEvents();
            QVERIFY(window);
            QVERIFY(window->isVisible());
        }
    }

    // "Replay" of a completed run window opens the replay of its definition and ends the run
    // window (OK when modal).
    void replayFromTheRunWindow_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modeless") << false;
        QTest::newRow("modal") << true;
    }
    void replayFromTheRunWindow()
    {
        QFETCH(bool, modal);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        FakeAgent agent;
        reportReplies(agent, "400 no data");
        agent.start();
        const TKHostItem host = agentHost(agent.port());
        TKReport report;
        setMarch(report, kLoadAndDisk);
        // The run window has to stay after it completes, or there would be no button left to
        // press.
        GeneralOptions()->CloseDialogWhenReportCompleted = false;
        // Shared by both rows. It waits for the run to complete first, since Replay is disabled
        // until then.
        auto pressReplay = [](ReportRunDialog* run) {
            QTRY_VERIFY(run->IsCompleted());
            QVERIFY(run->ReplayButton()->isEnabled());
            QVERIFY(run->ReplayButton()->toolTip().isEmpty());
            run->ReplayButton()->click();
        };
        if (modal) {
            // Registered before RunModal(), which does not return until the run window has ended;
            // the press has to come from inside its event loop.
            onModal([&](QWidget* w) { pressReplay(qobject_cast<ReportRunDialog*>(w)); });
            QVERIFY(ReportRunDialog::RunModal(nullptr, host, report));
        } else {
            // RunModeless() returns at once, so the button can be seen disabled before the run is
            // complete.
            QPointer<ReportRunDialog> run = ReportRunDialog::RunModeless(nullptr, host, report);
            QVERIFY(!run->ReplayButton()->isEnabled());
            pressReplay(run);
            QTRY_VERIFY(run.isNull());
        }
        const QList<ReplayWindow*> replays = openReplays();
        QCOMPARE(replays.size(), 1);
        QCOMPARE(replays[0]->Report().DisplayName, QStringLiteral("March"));
        QCOMPARE(replays[0]->Host().Port, host.Port);
        QCOMPARE(tabTexts(replays[0]->Tabs()), (QStringList{"LoadAvg", "Disk"}));
        // The replay has started by itself and shows the first sample, just as when it is opened
        // directly.
        QCOMPARE(loadPoints(replays[0]), 1);
        QVERIFY(dialogs->Asked.isEmpty());
        QTRY_VERIFY(agent.waitDone(10));
    }

    // "Replay" in the list opens the focused definition's replay, or says there is no data.
    void replayFromTheList_data()
    {
        QTest::addColumn<bool>("data");
        QTest::newRow("data") << true;
        QTest::newRow("no data") << false;
    }
    void replayFromTheList()
    {
        QFETCH(bool, data);
        ScriptedDialogsScope dialogs;
        ManualReplayClocks clocks;
        // A second, older report, so that the list has to focus the right one of two.
        addReport(m_host, QStringLiteral("Older"), days(2, 1), days(2, 1));
        TKReport* march =
            addReport(m_host, QStringLiteral("March"), days(3, 16), days(3, 1), kLoadAndDisk);
        if (data)
            QVERIFY(writeFile(ReportDataFileName(m_host, *march),
                              pmdText({{"sload", 5}, {"dinfo", 5}})));
        ListForm list(m_host);
        QAction* replay = list.form->Action(QStringLiteral("actReplay"));
        // Enabled whether or not there is data; a missing file comes to light when the action is
        // triggered.
        QVERIFY(replay->isEnabled());
        QVERIFY(replay->toolTip() == QStringLiteral("Replay Report Result"));
        // The test selects nothing: the list has focused the newer report itself.
        QCOMPARE(list.form->FocusedReport()->DisplayName, QStringLiteral("March"));
        replay->trigger();
        const QList<ReplayWindow*> replays = openReplays();
        if (!data) {
            QVERIFY(replays.isEmpty());
            QCOMPARE(dialogs->Asked, QStringList{kLoadFailed});
            return;
        }
        QCOMPARE(replays.size(), 1);
        QCOMPARE(replays[0]->Report().DisplayName, QStringLiteral("March"));
        // The creation time shows that the stored definition itself was handed on, not just one of
        // the same name.
        QCOMPARE(replays[0]->Report().Created, days(3, 16));
        QCOMPARE(loadPoints(replays[0]), 1);
        // It is a window of its own: it stays when the monitor window goes.
        QVERIFY(replays[0]->parentWidget() == nullptr);
        QVERIFY(dialogs->Asked.isEmpty());
    }
};

// Q_OBJECT stands in a .cpp here, so the moc file has to be included after the class.
KORVA_TEST_CLASS(ReplayWindowTest)
#include "ReplayWindowTest.moc"
