/*
 * Checks the report document from sample lists to finished pages. Small builders make lists with
 * known averages, ReportPainter lays them out, and the pages are read back as plain text, either
 * from its text output or from a PDF through pdftotext, so that one table of patterns serves both.
 * Further tests look at the pixels of a chart over a month, go through the preview with its saving
 * and printing, and run a report against a real agent on this machine. The PDF checks need
 * pdftotext to be installed.
 */
#include "RealAgent.h"
#include "ReportFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "reports/KReportDocument.h"
#include "reports/KReportRun.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartWidget.h"
#include "ui/reports/ReportPrepareDialog.h"
#include "ui/reports/document/ReportChart.h"
#include "ui/reports/document/ReportPainter.h"
#include "ui/reports/document/ReportPreviewDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace korva;
using namespace korva::test;

namespace {

const QDateTime kStart(QDate(2007, 3, 1), QTime(10, 0));
// Paper sizes are in inches, width first.
const QSizeF kA4(8.27, 11.69);
const QSizeF kLetter(8.5, 11);

// Makes a sample with a time and no records. The builders below add theirs, and the table uses it
// bare for a list whose sample is empty.
TKPmd sampleAt(TKPmdKind kind, int minute)
{
    return TKPmd(kind, kStart.addSecs(60 * minute));
}

TKPmd loadSample(int minute, double l1, double l5, double l15)
{
    TKPmd s = sampleAt(TKPmdKind::pkLoad, minute);
    // Add() returns the new record inside the sample, so it is filled in place. The type given to
    // std::get has to be the record list of the kind passed to sampleAt().
    TKLoadAvg& r = std::get<TKLoadAvgItems>(s.Records).Add();
    r.Load1 = l1;
    r.Load5 = l5;
    r.Load15 = l15;
    return s;
}

// Processor -1 is all together.
TKPmd cpuSample(int minute, const QList<std::pair<int, double>>& userByProcessor)
{
    TKPmd s = sampleAt(TKPmdKind::pkCpu, minute);
    for (const auto& [p, user] : userByProcessor) {
        TKCpuStatPItem& r = std::get<TKCpuStatPItems>(s.Records).Add();
        r.Processor = p;
        r.User = user;
        // Idle is the rest of 100, so a user value of 10 also fixes the expected idle of 90.
        r.Idle = 100 - user;
    }
    return s;
}

TKPmd memorySample(int minute, int64_t total, int64_t free)
{
    TKPmd s = sampleAt(TKPmdKind::pkMemory, minute);
    // Values 0 and 1 are total and free. Used is not stored; the report has to work it out from
    // these two.
    TKMemoryStat& r = std::get<TKMemoryStatItems>(s.Records).Add();
    r.Values[0] = total;
    r.Values[1] = free;
    return s;
}

TKPmd diskSample(int minute, int64_t blocks, int64_t size, int64_t free)
{
    TKPmd s = sampleAt(TKPmdKind::pkDisk, minute);
    TKDiskPartitionItem& r = std::get<TKDiskPartitionItems>(s.Records).Add();
    r.FileSystem = "/dev/sda1";
    r.Mount = "/";
    r.Major = 8;
    r.Minor = 1;
    // Blocks and free are counts of blocks, size is the bytes in one: 1000 blocks of 4096 are
    // 4096000 bytes, shown as 4 MB.
    r.BBlocks = blocks;
    r.BSize = size;
    r.BFree = free;
    r.BAvail = free;
    return s;
}

TKPmd netSample(int minute, const QList<std::pair<const char*, int64_t>>& received)
{
    TKPmd s = sampleAt(TKPmdKind::pkNetwork, minute);
    for (const auto& [name, bytes] : received) {
        // The name and the received bytes are all that is filled in, as the patterns look at no
        // other counter.
        TKNetDeviceStatItem& r = std::get<TKNetDeviceStatItems>(s.Records).Add();
        r.Name = name;
        r.RBytes = bytes;
    }
    return s;
}

// The kind is set on the list itself, so it is known even when there are no samples, as in the
// empty sets.
TKPmdList listOf(TKPmdKind kind, const QList<TKPmd>& samples)
{
    TKPmdList list;
    list.SetKind(kind);
    for (const TKPmd& s : samples)
        list.Append(s);
    return list;
}

// The data sets the tables name.
TKPmdLists dataSet(const QString& name)
{
    // A name that matches no branch gives a set without lists.
    TKPmdLists data;
    // The record for all processors together comes first, with a user share of 10.
    QList<std::pair<int, double>> cpus = {{-1, 10}};
    if (name == QLatin1String("load and network")) {
        data.Add(listOf(TKPmdKind::pkLoad,
                        {loadSample(0, 0.5, 0.25, 0.1), loadSample(1, 1.5, 0.75, 0.2)}));
        data.Add(listOf(TKPmdKind::pkNetwork,
                        {netSample(0, {{"eth0", 100}}), netSample(1, {{"eth0", 300}})}));
    } else if (name.startsWith(QLatin1String("cpus "))) {
        // The number counts the record for all processors too, so one less is added: "cpus 3"
        // gives -1, 0 and 1 with user 10, 20 and 21.
        for (int p = 0; p < name.mid(5).toInt() - 1; ++p)
            cpus.append({p, 20 + p});
        data.Add(listOf(TKPmdKind::pkCpu, {cpuSample(0, cpus)}));
    } else if (name == QLatin1String("cpu missing later")) {
        // Processor 0 is missing from the second sample. Its average must be 40, over the one
        // sample that has it, and not 20; all together come to (10 + 30) / 2 = 20.
        data.Add(listOf(TKPmdKind::pkCpu,
                        {cpuSample(0, {{-1, 10}, {0, 40}}), cpuSample(1, {{-1, 30}})}));
    } else if (name == QLatin1String("memory")) {
        // The totals average 1000.33, shown as 1000, and free is 400. Used is 501, 600 and 700, on
        // average 600.33, shown as 600.
        data.Add(
            listOf(TKPmdKind::pkMemory, {memorySample(0, 1001, 500), memorySample(1, 1000, 400),
                                         memorySample(2, 1000, 300)}));
    } else if (name == QLatin1String("empty sload")) {
        data.Add(listOf(TKPmdKind::pkLoad, {}));
    } else if (name == QLatin1String("partition")) {
        // Averages are 1000 blocks with 250 free, so 75 % used. The first sample alone would give
        // 78 % and the second 73 %, so the percentage shows that both were taken.
        data.Add(listOf(TKPmdKind::pkDisk,
                        {diskSample(0, 900, 4096, 200), diskSample(1, 1100, 4096, 300)}));
    } else if (name == QLatin1String("empty dinfo")) {
        data.Add(listOf(TKPmdKind::pkDisk, {}));
    } else if (name == QLatin1String("ndevstat without records")) {
        // Differs from the empty lists: here there is a sample, but it has no records.
        data.Add(listOf(TKPmdKind::pkNetwork, {sampleAt(TKPmdKind::pkNetwork, 0)}));
    }
    return data;
}

// The address is replaced by one that can be recognised on the page; nothing connects to it.
TKHostItem reportHost()
{
    TKHostItem host = agentHost(8888);
    host.Address = QStringLiteral("192.0.2.7");
    return host;
}

QStringList splitPages(const QString& text)
{
    // Pages end in a form feed, so "a\fb\f" splits into "a", "b" and an empty rest, which is
    // dropped. A blank page elsewhere is kept and counts.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The PDF's pages as pdftotext reads them.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    // -layout keeps label and value on one line, which the patterns rely on, and "-" sends the
    // text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also true when the program could not be started. The message is returned as if it were a
    // page, so it appears in the output of the check that then fails.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed (scripts/deps.sh installs poppler-utils): ") +
                p.errorString()};
    return splitPages(QString::fromUtf8(p.readAllStandardOutput()));
}

// The pages of the document as the renderer writes them: "text" (our text renderer) or "pdf"
// (the PDF read back by pdftotext).
QStringList pagesOf(const QString& renderer, const TKPmdLists& data, const QSizeF& paper)
{
    const TKHostItem host = reportHost();
    TKReport report;
    // The definition names load alone, whatever the data holds: the pages follow the lists that
    // are passed in, not the kinds of the definition.
    setMarch(report, PmdKindBit(TKPmdKind::pkLoad));
    // A fixed time of printing, which the pattern for the report date expects as 09:05:07.
    const ReportPainter painter(host, report, data, QDateTime(QDate(2007, 3, 16), QTime(9, 5, 7)));
    if (renderer == QLatin1String("text"))
        return splitPages(painter.Text(paper));
    // Removed on return, after pdfPages() has read the file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    if (!painter.SavePdf(pdf, paper))
        return {QStringLiteral("PDF not written")};
    return pdfPages(pdf);
}

void addRenderers(const char* name, const QString& data, const QSizeF& paper, int pages,
                  const QStringList& checks)
{
    // Every case becomes two rows, such as "partition, text" and "partition, pdf". The values
    // follow the order of the columns in content_data().
    for (const char* renderer : {"text", "pdf"})
        QTest::addRow("%s, %s", name, renderer)
            << QString::fromLatin1(renderer) << data << paper << pages << checks;
}

} // namespace

// Each data row gets a fresh environment through init() and cleanup(), so a stored report or data
// file does not reach the next row.
class ReportDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_env.init(); }
    void cleanup() { m_env.cleanup(); }

    // Checks are "N:pattern" (page N shows a line matching the pattern) or "!N:pattern" (page N
    // shows none).
    void content_data()
    {
        // Columns have to be declared before addRenderers() adds rows, and in the order in which
        // it streams the values.
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("checks");
        // Each list is a page group with the page header, the information block and the footer.
        addRenderers("two lists make two page groups", "load and network", kA4, 2,
                     {"1:^\\s*March\\s+Korva$", "1:Report Date:\\s+2007-03-16 09:05:07",
                      "1:Display Name\\s+web\\s+Display Name\\s+March",
                      "1:Address\\s+192\\.0\\.2\\.7\\s+Start Date\\s+2007-03-01",
                      "1:Port\\s+8888\\s+Stop Date\\s+2007-03-15",
                      "1:User Name\\s+admin\\s+Created Time\\s+2007-03-15 14:05:00",
                      "1:Report from 2007-03-01 to 2007-03-15", "1:Average System Load Information",
                      "1:Page 1 of 2$", "!1:Interface Information", "2:^\\s*March\\s+Korva$",
                      "2:Host Information", "2:Report from 2007-03-01 to 2007-03-15",
                      "2:eth0 Interface Information", "2:Interface\\s+eth0\\b",
                      "2:Rbytes\\s+200\\b", "2:Page 2 of 2$", "!2:System Load"});
        // A subject takes 3.0 inches: a new page when less remains above the footer, and
        // pages after the first have no information block.
        addRenderers("three processors", "cpus 3", kA4, 2,
                     {"1:CPU Information", "1:Processor\\s+All\\b", "1:Processor\\s+0\\b",
                      "1:Average User\\s+10\\.00 %", "1:Average Idle\\s+90\\.00 %",
                      "!1:Processor\\s+1\\b", "2:Processor\\s+1\\b", "2:Average User\\s+21\\.00 %",
                      "2:^\\s*March\\s+Korva$", "!2:Host Information", "2:Page 2 of 2$"});
        // Five subjects: the first page has room for two below the information block, the second
        // A4 page for three.
        addRenderers("five processors, A4", "cpus 5", kA4, 2,
                     {"1:Processor\\s+0\\b", "!1:Processor\\s+1\\b", "2:Processor\\s+1\\b",
                      "2:Processor\\s+2\\b", "2:Processor\\s+3\\b"});
        // Letter is 0.69 inches shorter, so the second page holds two and the fifth subject moves
        // to a third page: 2 + 2 + 1.
        addRenderers("five processors, Letter", "cpus 5", kLetter, 3,
                     {"2:Processor\\s+1\\b", "2:Processor\\s+2\\b", "!2:Processor\\s+3\\b",
                      "3:Processor\\s+3\\b", "3:Page 3 of 3$"});
        addRenderers("processor missing from a later sample", "cpu missing later", kA4, 1,
                     {"1:Processor\\s+All\\b", "1:Average User\\s+20\\.00 %",
                      "1:Average User\\s+40\\.00 %", "1:Processor\\s+0\\b"});
        addRenderers("memory averages", "memory", kA4, 1,
                     {"1:Mem K-total\\s+1000\\s", "1:Mem K-used\\s+600\\s",
                      "1:Mem K-free\\s+400\\s", "1:Average Mem Information"});
        // Means of the two samples: (0.5 + 1.5) / 2, (0.25 + 0.75) / 2 and (0.1 + 0.2) / 2.
        addRenderers("load averages", "load and network", kA4, 2,
                     {"1:Average 1min\\s+1\\.00$", "1:Average 5min\\s+0\\.50$",
                      "1:Average 15min\\s+0\\.15$"});
        // Load has one fixed section, which is printed with zeros when there are no samples.
        // Partitions and interfaces are named by their records, so without any the notice takes
        // their place, as two cases below show.
        addRenderers("empty sload", "empty sload", kA4, 1,
                     {"1:Average 1min\\s+0\\.00$", "1:Average 5min\\s+0\\.00$",
                      "1:Average 15min\\s+0\\.00$", "!1:There is no pmd data"});
        addRenderers("partition", "partition", kA4, 1,
                     {"1:/ Partition Information", "1:File System\\s+/dev/sda1\\b",
                      "1:Size\\s+4 MB\\b", "1:Used\\s+3 MB\\b", "1:Used%\\s+75 %"});
        addRenderers("empty dinfo", "empty dinfo", kA4, 1,
                     {"1:^\\s+There is no pmd data$", "!1:Partition Information"});
        addRenderers("ndevstat without records", "ndevstat without records", kA4, 1,
                     {"1:There is no pmd data$", "!1:Interface Information"});
    }
    void content()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, data);
        QFETCH(QSizeF, paper);
        QFETCH(int, pages);
        QFETCH(QStringList, checks);
        const QStringList texts = pagesOf(renderer, dataSet(data), paper);
        // Checked first, because the page numbers in the checks are used as indexes into this
        // list. A failure prints all pages.
        QVERIFY2(texts.size() == pages, qPrintable(texts.join(QStringLiteral("\n====\n"))));
        for (const QString& check : checks) {
            const bool absent = check.startsWith(QLatin1Char('!'));
            // The first colon ends the page number; later ones, as in "Report Date:", belong to
            // the pattern. "!2:System Load" splits into absent, page 2 and "System Load".
            const qsizetype colon = check.indexOf(QLatin1Char(':'));
            const int page = check.mid(absent ? 1 : 0, colon - (absent ? 1 : 0)).toInt();
            // With this option ^ and $ match at each line of the page instead of at its two ends.
            const QRegularExpression pattern(check.mid(colon + 1),
                                             QRegularExpression::MultilineOption);
            const bool found = pattern.match(texts[page - 1]).hasMatch();
            // Holds when a wanted pattern is found and when an unwanted one is not.
            QVERIFY2(found != absent, qPrintable(QStringLiteral("%1\n---- page %2:\n%3")
                                                     .arg(check)
                                                     .arg(page)
                                                     .arg(texts[page - 1])));
        }
    }

    // A month of one-minute samples reaches the chart whole: every point kept, the x axis
    // spanning them all, and a single sample's spike drawn although the plot has far fewer
    // pixel columns than samples.
    void longPeriodChart_data()
    {
        // The rows put the spike near the start, just past the middle and on the last sample,
        // 43199 of 0 to 43199.
        QTest::addColumn<int>("spikeAt"); // -1: none
        QTest::newRow("flat") << -1;
        QTest::newRow("spike early") << 1200;
        QTest::newRow("spike in the middle") << 21601;
        QTest::newRow("spike at the end") << 43199;
    }
    void longPeriodChart()
    {
        QFETCH(int, spikeAt);
        // 43200 samples on a picture 658 pixels wide are more than 65 to a column, so drawing one
        // sample per column would miss most spikes.
        constexpr int kSamples = 30 * 24 * 60;
        TKPmdList list;
        list.SetKind(TKPmdKind::pkLoad);
        // The spike is in the 1 minute load alone, which is the first series of the chart.
        for (int i = 0; i < kSamples; ++i)
            list.Append(loadSample(i, i == spikeAt ? 9 : 1, 1, 1));
        TKDocItem item;
        item.Kind = TKDocItem::Chart;
        item.PixelWidth = 658;
        const std::unique_ptr<ChartWidget> chart = ReportChart::Make(item, list);
        QCOMPARE(chart->SeriesCount(), 3);
        const ChartSeries* series = chart->Series(0);
        QCOMPARE(series->Count(), kSamples);
        const auto [min, max] = chart->XRangeShown();
        // Exact ends: the axis may neither leave out the last samples nor add a margin.
        QCOMPARE(min, series->X(0));
        QCOMPARE(max, series->X(kSamples - 1));

        // The line of 1 lies low in the plot (the axis reaches 10 with a spike, 2 without);
        // only the spike brings the series' colour into the upper third of the picture.
        chart->SetYRange(0, 10);
        QFont font = QApplication::font();
        // A size in pixels keeps the labels, and so the plot beside them, equally large whatever
        // the screen's resolution.
        font.setPixelSize(11);
        chart->setFont(font);
        const QImage image = chart->ToImage(QSize(658, 280));
        const QColor color = ColorFromRGB(series->Color());
        int high = 0;
        for (int y = 0; y < image.height() / 3; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The three colour differences are added up, which lets slightly blended pixels of
                // the line count while other colours do not.
                if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                        std::abs(c.blue() - color.blue()) <
                    30)
                    ++high;
            }
        // Works both ways: a spike must leave pixels up there, and the flat line must leave none.
        QVERIFY2((high > 0) == (spikeAt >= 0), qPrintable(QString::number(high)));
    }

    // Preparing a stored report opens the preview; from there it is saved as PDF and as text.
    void prepareOpensThePreview()
    {
        ScriptedDialogsScope dialogs;
        const TKHostItem host = reportHost();
        TKReport report;
        setMarch(report, PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkMemory));
        // Memory goes in before load, against the order of the kinds. The printed pages below come
        // in this order too.
        TKPmdLists data = dataSet(QStringLiteral("memory"));
        data.Add(dataSet(QStringLiteral("empty sload"))[0]);
        // Stored before Prepare() is called, since the dialog reads the data from this file.
        data.SaveToFile(ReportDataFileName(host, report));

        ReportPrepareDialog::Prepare(nullptr, host, report);
        QPointer<ReportPreviewDialog> preview;
        // The assignment is part of the condition, so each new try looks for the preview again
        // until it is visible.
        QTRY_VERIFY(preview = findPreview());
        QCOMPARE(preview->windowTitle(), QStringLiteral("March"));
        QCOMPARE(preview->PageCount(), 2);
        QVERIFY(dialogs->Asked.isEmpty());
        keepPicture(preview, QStringLiteral("report-preview.png"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("march.pdf"));
        const QString txt = dir.filePath(QStringLiteral("march.txt"));
        // Taken one by one by the three saves below; the empty text cancels the last.
        dialogs->Texts = {pdf, txt, QString()};
        QVERIFY(preview->SavePdf());
        QVERIFY(preview->SaveText());
        QVERIFY(!preview->SavePdf()); // cancelled
        QCOMPARE(dialogs->Asked,
                 QStringList({"save: Save Report As | Adobe Acrobat (PDF) (*.pdf)",
                              "save: Save Report As | Plain Text (TXT) (*.txt)",
                              "save: Save Report As | Adobe Acrobat (PDF) (*.pdf)"}));
        QFile pdfFile(pdf);
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        QVERIFY(pdfFile.read(5) == "%PDF-");
        QFile textFile(txt);
        QVERIFY(textFile.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(textFile.readAll());
        // One form feed for each of the two pages, the last one included.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Mem K-total\\s+1000\\s"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Average 1min\\s+0\\.00\\n"))));

        // Printing goes through the print dialog; here the printer writes a file.
        dialogs->Asked.clear();
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        // One entry for each Print(): the first is rejected and must write nothing, the second
        // names the output file and accepts. The file name is set while the dialog runs, so it is
        // there when printing starts.
        dialogs->DialogRuns = {[](QDialog&) { return int(QDialog::Rejected); },
                               [&](QDialog&) {
                                   preview->Printer().setOutputFileName(printed);
                                   return int(QDialog::Accepted);
                               }};
        preview->Print();
        QVERIFY(!QFile::exists(printed));
        preview->Print();
        QCOMPARE(dialogs->Asked, QStringList({"dialog: PrintDialog", "dialog: PrintDialog"}));
        // The print is read back like a saved report: two pages, memory before load as in the
        // data.
        const QStringList printedPages = pdfPages(printed);
        QCOMPARE(printedPages.size(), 2);
        QVERIFY(printedPages[0].contains(QStringLiteral("Average Mem Information")));
        QVERIFY(printedPages[1].contains(QStringLiteral("Average System Load Information")));
        preview->close();
        // Closing frees the preview through the event loop, hence the repeated check.
        QTRY_VERIFY(preview.isNull());
    }

    // This machine's agent, sampling every second: its report of today makes a page group per
    // kind with every subject the host has. KORVA_PICTURES keeps the PDF and its pages as
    // pictures for a person to look at.
    void realAgentReport()
    {
        RealAgent agent(QStringLiteral("history_interval = 1"));
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        const QDate today = QDate::currentDate();
        const QString history =
            agent.path(QStringLiteral("history/%1.hist").arg(today.toString("yyyyMMdd")));
        // Opens the file anew for each try, as the agent keeps adding to it, and gives 0 while it
        // does not exist yet.
        auto samples = [&] {
            QFile file(history);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count("@ndevstat ") : 0;
        };
        // Network stands for the other kinds here; four samples leave the report more than one to
        // average.
        QTRY_VERIFY_WITH_TIMEOUT(samples() >= 4, 30000);

        TKHostItem host = agentHost(agent.port());
        host.Name = QStringLiteral("this machine");
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        TKReport report;
        report.DisplayName = QStringLiteral("Today");
        // Dates are numbers of days, so adding 1 gives tomorrow.
        report.StartDate = DateTimeToDays(QDateTime(today, QTime(0, 0)));
        report.StopDate = report.StartDate + 1;
        report.Kinds = PmdKindBit(TKPmdKind::pkLoad) | PmdKindBit(TKPmdKind::pkCpu) |
                       PmdKindBit(TKPmdKind::pkMemory) | PmdKindBit(TKPmdKind::pkDisk) |
                       PmdKindBit(TKPmdKind::pkNetwork);
        TKReportRun run(host, report);
        bool finished = false;
        QStringList messages;
        // The callbacks are set before Start(), so that no early message is missed. Any message at
        // all fails the test.
        run.OnMessage = [&](const QString& text) { messages.append(text); };
        run.OnFinished = [&](TKReportRunState) { finished = true; };
        run.Start();
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
        QCOMPARE(messages, QStringList());
        const TKPmdLists& data = run.Data();
        // One list for each kind asked for, in kind order; the checks below take the processors
        // from list 1 and the partitions from list 3.
        QCOMPARE(data.Count(), 5);

        QTemporaryDir dir;
        // With the variable set the PDF stays in that folder; otherwise it goes into the temporary
        // directory and is removed with it.
        const QString folder = qEnvironmentVariable("KORVA_PICTURES");
        const QString pdf = QDir(folder.isEmpty() ? dir.path() : folder)
                                .filePath(QStringLiteral("report-this-machine.pdf"));
        const ReportPainter painter(host, report, data, QDateTime::currentDateTime());
        QVERIFY(painter.SavePdf(pdf, kA4));
        // All pages are joined, because how many subjects fit and where they land depends on the
        // machine.
        const QString text = pdfPages(pdf).join(QLatin1Char('\f'));
        for (const char* section :
             {"Average System Load Information", "Average Mem Information", "Processor\\s+All",
              "Interface\\s+lo\\b", "Report from \\d{4}-\\d\\d-\\d\\d to"})
            QVERIFY2(text.contains(QRegularExpression(QLatin1String(section))), qPrintable(text));
        // Every processor of this machine, and every partition the agent lists.
        const auto& cpus = std::get<TKCpuStatPItems>(data[1][0].Records);
        // The records include the one for all processors, so a machine with 4 processors has to
        // show 5 headings.
        QCOMPARE(text.count(QStringLiteral("CPU Information")), cpus.Count());
        const auto& partitions = std::get<TKDiskPartitionItems>(data[3][0].Records);
        QCOMPARE(text.count(QStringLiteral("Partition Information")), partitions.Count());
        // The notice is accepted on a host without partitions, as in a container, and nowhere
        // else.
        QVERIFY(!text.contains(QStringLiteral("There is no pmd data")) || partitions.IsEmpty());
        // The pages are turned into PNG pictures at 80 dots per inch when there is a folder to
        // keep them in.
        if (!folder.isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                       {QStringLiteral("-r"), QStringLiteral("80"),
                                        QStringLiteral("-png"), pdf,
                                        QDir(folder).filePath(QStringLiteral("report-page"))}),
                     0);
    }

private:
    // Returns null while no preview is visible, which keeps the caller's wait going.
    static ReportPreviewDialog* findPreview()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<ReportPreviewDialog*>(w);
                preview && preview->isVisible())
                return preview;
        return nullptr;
    }

    ReportEnvironment m_env;
};

// As with the other test class, the moc file follows because Q_OBJECT is used in a .cpp.
KORVA_TEST_CLASS(ReportDocumentTest)

#include "ReportDocumentTest.moc"
