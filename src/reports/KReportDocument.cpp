/*
 * Averages a report's samples and lays the report out as pages of positioned items, in inches,
 * without drawing anything. The constructor does the whole layout: each list of samples starts a
 * page with header, information block and footer, then gets the section for its kind. The helpers
 * share a cursor, m_y, and a current font, and they append to the last page, so a page must exist
 * and pageHeader must have set the frame before the rest is placed. ReportDocumentText walks the
 * finished pages and renders them as plain text.
 */
#include "reports/KReportDocument.h"

#include "config/utSerializer.h"
#include "protocol/KRecordFields.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace korva {

namespace {

// Null when the sample holds records of another kind, which lets the averages skip it where
// std::get would throw.
template <typename Records> const Records* recordsOf(const TKPmd& sample)
{
    return std::get_if<Records>(&sample.Records);
}

// Rounds half to even, as the figures of the live lists do.
int64_t roundEven(double v)
{
    // nearbyint follows the floating-point rounding mode; in the default one 2.5 gives 2 and 3.5
    // gives 4.
    return int64_t(std::nearbyint(v));
}

QString dateText(double days)
{
    const QDate d = DaysToDateTime(days).date();
    return QString::asprintf("%.4d-%.2d-%.2d", d.year(), d.month(), d.day());
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kTitleBar = 0xD6DFF7;
// Font sizes are in points, while kValueOffset and kSubjectBoxWidth are in inches like the
// positions.
constexpr double kHeaderFont = 15;
constexpr double kTextFont = 8;
constexpr double kBoxTitleFont = 9;
constexpr double kPeriodFont = 10;
constexpr double kValueOffset = 1.2;
constexpr double kSubjectBoxWidth = 1.85;

} // namespace

// --- averages -------------------------------------------------------------------------------

TKLoadAverages AverageLoad(const TKPmdList& list)
{
    // Each record has the same weight, so a sample with two records counts twice.
    TKLoadAverages sum;
    int64_t n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        if (const auto* records = recordsOf<TKLoadAvgItems>(list[i]))
            for (const TKLoadAvg& r : *records) {
                sum.Load1 += r.Load1;
                sum.Load5 += r.Load5;
                sum.Load15 += r.Load15;
                ++n;
            }
    }
    // Without a single record the divisor is 1 and the averages come out as zeros; 0.0 / 0 would
    // give NaN.
    const double d = double(std::max<int64_t>(n, 1));
    return {sum.Load1 / d, sum.Load5 / d, sum.Load15 / d};
}

TKCpuAverages AverageCpu(const TKPmdList& list, int32_t processor)
{
    TKCpuAverages sum;
    int64_t n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* records = recordsOf<TKCpuStatPItems>(list[i]);
        // A sample without this processor is left out of the divisor as well: 40 and 60 in two of
        // three samples average to 50, not 33.
        const int at = records ? records->IndexOfProcessor(processor) : -1;
        if (at < 0)
            continue;
        const TKCpuStatPItem& r = (*records)[at];
        sum.User += r.User;
        sum.Nice += r.Nice;
        sum.System += r.System;
        sum.Idle += r.Idle;
        ++n;
    }
    const double d = double(std::max<int64_t>(n, 1));
    return {sum.User / d, sum.Nice / d, sum.System / d, sum.Idle / d};
}

TKMemoryAverages AverageMemory(const TKPmdList& list)
{
    // Sums are kept whole and divided at the end, so a fraction is cut off once per figure and not
    // once per sample.
    int64_t total = 0, free = 0, buffers = 0, cached = 0, swapTotal = 0, swapFree = 0, vmTotal = 0,
            vmUsed = 0, n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* records = recordsOf<TKMemoryStatItems>(list[i]);
        if (!records || records->IsEmpty())
            continue;
        const TKMemoryStat& r = (*records)[0];
        total += r.MemTotal();
        free += r.MemFree();
        buffers += r.Buffers();
        cached += r.Cached();
        swapTotal += r.SwapTotal();
        swapFree += r.SwapFree();
        vmTotal += r.VmTotal();
        vmUsed += r.VmUsed();
        ++n;
    }
    n = std::max<int64_t>(n, 1);
    TKMemoryAverages a;
    a.MemTotal = total / n;
    // Used is formed from the sums, not from the truncated averages, so the parts may miss the
    // total by one: totals of 100 and 100 with 33 and 34 free give 66 used and 33 free.
    a.MemUsed = (total - free) / n;
    a.MemFree = free / n;
    a.Buffers = buffers / n;
    a.Cached = cached / n;
    a.SwapTotal = swapTotal / n;
    a.SwapUsed = (swapTotal - swapFree) / n;
    a.SwapFree = swapFree / n;
    a.VmTotal = vmTotal / n;
    a.VmUsed = vmUsed / n;
    a.VmFree = (vmTotal - vmUsed) / n;
    return a;
}

TKDiskPartitionItem AveragePartition(const TKPmdList& list, const TKText& mount)
{
    TKDiskPartitionItem a;
    a.Mount = mount;
    int64_t n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* records = recordsOf<TKDiskPartitionItems>(list[i]);
        const int at = records ? records->IndexOfMount(mount) : -1;
        if (at < 0)
            continue;
        const TKDiskPartitionItem& r = (*records)[at];
        // The descriptive fields come from the first sample that has this mount; later ones add
        // figures only.
        if (n == 0) {
            a.FileSystem = r.FileSystem;
            a.FileType = r.FileType;
            a.Major = r.Major;
            a.Minor = r.Minor;
        }
        a.BBlocks += r.BBlocks;
        a.BSize += r.BSize;
        a.BFree += r.BFree;
        a.BAvail += r.BAvail;
        a.Rio += r.Rio;
        a.Wio += r.Wio;
        ++n;
    }
    n = std::max<int64_t>(n, 1);
    // Each field summed above has to stand in this list, or it would keep its sum.
    for (int64_t* v : {&a.BBlocks, &a.BSize, &a.BFree, &a.BAvail, &a.Rio, &a.Wio})
        *v /= n;
    // The sizes are rebuilt from the averaged block figures: 1000 blocks of 4096 bytes with 400
    // free give a Size of 4096000, a Used of 2457600 and 60 percent. A free count above the block
    // count would make Used negative, hence the floor of 0. The percentage is taken against the
    // whole Size, and a zero Size skips the division.
    a.Size = a.BBlocks * a.BSize;
    a.Used = std::max<int64_t>(0, (a.BBlocks - a.BFree) * a.BSize);
    a.Avail = a.BAvail * a.BSize;
    a.UsePercent =
        a.Used > 0 && a.Size > 0 ? int32_t(roundEven(double(a.Used) / double(a.Size) * 100)) : 0;
    return a;
}

TKNetDeviceStatItem AverageInterface(const TKPmdList& list, const TKText& name)
{
    TKNetDeviceStatItem a;
    a.Name = name;
    int64_t n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* records = recordsOf<TKNetDeviceStatItems>(list[i]);
        const int at = records ? records->IndexOfName(name) : -1;
        if (at < 0)
            continue;
        const TKNetDeviceStatItem& r = (*records)[at];
        a.RBytes += r.RBytes;
        a.RPackets += r.RPackets;
        a.RErrs += r.RErrs;
        a.RDrop += r.RDrop;
        a.SBytes += r.SBytes;
        a.SPackets += r.SPackets;
        a.SErrs += r.SErrs;
        a.SDrop += r.SDrop;
        ++n;
    }
    // The division truncates: 7 and 8 packets average to 7. When no sample has the interface, the
    // divisor of 1 leaves zeros.
    n = std::max<int64_t>(n, 1);
    for (int64_t* v :
         {&a.RBytes, &a.RPackets, &a.RErrs, &a.RDrop, &a.SBytes, &a.SPackets, &a.SErrs, &a.SDrop})
        *v /= n;
    return a;
}

QString SizeWithUnit(int64_t bytes)
{
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int unit = 0;
    // The unit is chosen before rounding and stops at TB. 1536 bytes are 1.5 KB and show as "2
    // KB", 2560 are 2.5 KB and show as "2 KB" too, and 1048575 falls just short of a MB and shows
    // as "1024 KB".
    while (v >= 1024 && unit < 4) {
        v /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(roundEven(v)).arg(QLatin1String(units[unit]));
}

// --- layout ---------------------------------------------------------------------------------

double TKReportDocument::LineHeight(double points)
{
    // The usual leading of a sans-serif face: 1.2 times its size.
    return points * 1.2 / 72;
}

TKReportDocument::TKReportDocument(const TKHostItem& host, const TKReport& report,
                                   const TKPmdLists& data, const QSizeF& paper,
                                   const QDateTime& now)
    : m_host(host), m_report(report), m_data(data), m_paper(paper), m_now(now),
      m_title(report.DisplayName)
{
    for (int i = 0; i < m_data.Count(); ++i) {
        if (i == 0)
            m_pages.append(TKDocPage());
        else
            newPage();
        // The order matters: pageHeader sets the margins and m_y that the other two use, and
        // pageFooter puts m_y and the font back, so the section goes on below the information
        // block.
        pageHeader();
        informationBlock();
        pageFooter();
        switch (m_data[i].Kind()) {
        case TKPmdKind::pkLoad:
            loadSection(i);
            break;
        case TKPmdKind::pkMemory:
            memorySection(i);
            break;
        case TKPmdKind::pkCpu:
        case TKPmdKind::pkDisk:
        case TKPmdKind::pkNetwork:
            subjectSections(i);
            break;
        // A process list, or one without a kind, still gets its page, with no section below the
        // information block.
        default:
            break;
        }
    }
    // The footers learn the page count now that it is known.
    const int count = int(m_pages.size());
    // The placeholder from pageFooter is told by its null string, which differs from a merely
    // empty one, and by its right alignment.
    for (int p = 0; p < count; ++p)
        for (TKDocItem& item : m_pages[p].Items)
            if (item.Kind == TKDocItem::Text && item.Content.isNull() &&
                item.Align == TKDocAlign::Right)
                item.Content = tr("Page %1 of %2").arg(p + 1).arg(count);
}

// Leaves m_y where it was; pageHeader has to follow to move it back to the top.
void TKReportDocument::newPage()
{
    m_pages.append(TKDocPage());
}

void TKReportDocument::setFont(double points, bool bold)
{
    m_fontSize = points;
    m_bold = bold;
}

// Takes height, size and weight from the state at the time of the call and does not move m_y, so
// several texts can share a line before newLine is called. With right or centre alignment x is the
// right edge or the middle of the text.
void TKReportDocument::text(double x, const QString& content, TKDocAlign align, double maxWidth,
                            bool elideStart)
{
    TKDocItem item;
    item.Kind = TKDocItem::Text;
    item.X = x;
    item.Y = m_y;
    item.Content = content;
    item.FontSize = m_fontSize;
    item.Bold = m_bold;
    item.Align = align;
    item.MaxWidth = maxWidth;
    item.ElideStart = elideStart;
    m_pages.last().Items.append(item);
}

// Takes explicit coordinates and, like fill and chart, neither reads nor moves m_y.
void TKReportDocument::line(double x1, double y1, double x2, double y2, double width,
                            uint32_t color)
{
    TKDocItem item;
    item.Kind = TKDocItem::Line;
    item.X = x1;
    item.Y = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Width = width;
    item.Color = color;
    m_pages.last().Items.append(item);
}

void TKReportDocument::fill(double x1, double y1, double x2, double y2, double radius,
                            uint32_t color, bool buttonFace)
{
    TKDocItem item;
    item.Kind = TKDocItem::Fill;
    item.X = x1;
    item.Y = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Radius = radius;
    item.Color = color;
    item.ButtonFace = buttonFace;
    m_pages.last().Items.append(item);
}

// Stores the index of the list and the key of the subject, not the samples, so the index must keep
// pointing at the same list in the data.
void TKReportDocument::chart(int list, double x, double y, double width, double height,
                             int pixelWidth, const QString& caption, int32_t processor,
                             const TKText& subject)
{
    TKDocItem item;
    item.Kind = TKDocItem::Chart;
    item.X = x;
    item.Y = y;
    item.X2 = x + width;
    item.Y2 = y + height;
    item.List = list;
    item.Processor = processor;
    item.Subject = subject;
    item.Caption = caption;
    item.PixelWidth = pixelWidth;
    m_pages.last().Items.append(item);
}

void TKReportDocument::pageHeader()
{
    // The frame is worked out again for each page and m_y returns to its top, which is why this
    // runs before anything else is placed.
    m_left = LeftMargin;
    m_top = TopMargin;
    m_right = m_paper.width() - RightMargin;
    m_bottom = m_paper.height() - BottomMargin;
    m_y = m_top;
    setFont(kHeaderFont, true);
    text(m_left, m_title);
    text(m_right, QStringLiteral("Korva"), TKDocAlign::Right);
    newLine();
    line(m_left, m_y, m_right, m_y, 1, kBlack);
    newLine();
    setFont(kTextFont, false);
    text(m_left + 0.05, tr("Report"));
    // Uses the time handed to the constructor, so the headers of one document agree.
    const QDate d = m_now.date();
    const QTime t = m_now.time();
    text(m_right - 0.05,
         tr("Report Date: ") + QString::asprintf("%d-%.2d-%.2d %.2d:%.2d:%.2d", d.year(), d.month(),
                                                 d.day(), t.hour(), t.minute(), t.second()),
         TKDocAlign::Right);
    line(m_left, m_y + 0.05, m_right, m_y + 0.05, 20, kBlack);
    newLine();
    newLine();
}

void TKReportDocument::pageFooter()
{
    // The footer is placed before the page's content, so cursor and font are saved here and
    // restored at the end; otherwise the content would go on below the bottom rule.
    const double y = m_y;
    const double size = m_fontSize;
    const bool bold = m_bold;
    m_y = m_bottom;
    setFont(kTextFont, false);
    line(m_left, m_y, m_right, m_y, 1, kBlack);
    newLine();
    text(m_left + 0.05, tr("Korva server performance report"));
    // The page number: filled in once the page count is known.
    text(m_right - 0.05, QString(), TKDocAlign::Right);
    m_y = y;
    setFont(size, bold);
}

// Leaves m_y below the last line of the box and the font at regular text size, whatever they were
// before. Callers that place boxes side by side have to start from Top again and find the lowest
// end themselves.
void TKReportDocument::box(const Box& b)
{
    if (b.TitleBar) {
        fill(b.Left, b.Top, b.Left + b.Width, b.Top + 0.15, 0.075, kTitleBar);
        m_y = b.Top + 0.30;
    } else {
        m_y = b.Top;
    }
    setFont(kBoxTitleFont, true);
    // The title may run up to ValueLimit, less its own indent of 0.05, and asks to be shortened at
    // its start when it is too long.
    text(b.Left + 0.05, b.Title, TKDocAlign::Left,
         b.ValueLimit > 0 ? b.ValueLimit - b.Left - 0.05 : 0, true);
    setFont(kTextFont, false);
    if (b.Separator) {
        line(b.Left + 0.05, m_y + 0.05, b.Left + b.Width - 0.05, m_y + 0.05, 1, kGrey);
        m_y += 0.05;
    } else {
        newLine();
    }
    newLine();
    const double valueX = b.Left + kValueOffset;
    // Width left for a value, or 0 when ValueLimit does not reach past the value column. A subject
    // box has its limit 2.0 inches from its left edge, so 2.0 - 1.2 leaves 0.8.
    const double room = b.ValueLimit > valueX ? b.ValueLimit - valueX : 0;
    for (const auto& [name, value] : b.Lines) {
        setFont(kTextFont, true);
        // The name starts 0.1 in and may take 1.05 inches, so it ends 0.05 before the value
        // column.
        text(b.Left + 0.1, name, TKDocAlign::Left, kValueOffset - 0.15);
        setFont(kTextFont, false);
        text(valueX, value, TKDocAlign::Left, room);
        newLine();
    }
}

void TKReportDocument::informationBlock()
{
    const double y0 = m_y;
    const double width = m_paper.width() / 2 - 0.5;
    Box host;
    host.Title = tr("Host Information");
    host.Separator = false;
    host.TitleBar = false;
    host.Width = width;
    host.Top = y0;
    host.Left = m_left;
    host.ValueLimit = m_paper.width() / 2 - 0.1;
    host.Lines = {{tr("Display Name"), m_host.Name},
                  {tr("Address"), m_host.Address},
                  {tr("Port"), QString::number(m_host.Port)},
                  {tr("User Name"), m_host.Username}};
    box(host);

    // The copy keeps Top and Width, so the two boxes stand side by side. Both have four lines, so
    // m_y after the second is below the first as well; a line added to the host box alone would
    // run into the bar drawn next.
    Box report = host;
    report.Title = tr("Report Information");
    report.Left = m_paper.width() / 2;
    report.ValueLimit = m_right;
    const QDateTime created = DaysToDateTime(m_report.Created);
    const QDate cd = created.date();
    const QTime ct = created.time();
    report.Lines = {
        {tr("Display Name"), m_report.DisplayName},
        {tr("Start Date"), dateText(m_report.StartDate)},
        {tr("Stop Date"), dateText(m_report.StopDate)},
        {tr("Created Time"), QString::asprintf("%.4d", cd.year()) + QLatin1Char('-') +
                                 QString::asprintf("%.2d", cd.month()) + QLatin1Char('-') +
                                 QString::asprintf("%d %.2d:%.2d:%.2d", cd.day(), ct.hour(),
                                                   ct.minute(), ct.second())}};
    box(report);

    fill(m_left, m_y, m_right, m_y + 0.05, 0.01, 0, true);
    newLine();
    setFont(kPeriodFont, true);
    text(m_left + 0.1,
         tr("Report from %1 to %2").arg(dateText(m_report.StartDate), dateText(m_report.StopDate)));
    setFont(kTextFont, false);
    newLine();
}

void TKReportDocument::loadSection(int list)
{
    chart(list, m_left, m_y, 6.85, 2.8, 658, tr("System load history"));
    m_y += 3.0;
    const TKLoadAverages a = AverageLoad(m_data[list]);
    Box b;
    b.Title = tr("Average System Load Information");
    b.Width = (m_paper.width() - 2 * m_left) / 2 - 0.5;
    b.Top = m_y;
    b.Left = m_left + 0.1;
    b.Lines = {{tr("Average 1min"), QString::asprintf("%.2f", a.Load1)},
               {tr("Average 5min"), QString::asprintf("%.2f", a.Load5)},
               {tr("Average 15min"), QString::asprintf("%.2f", a.Load15)}};
    box(b);
}

void TKReportDocument::memorySection(int list)
{
    chart(list, m_left, m_y, 6.85, 2.8, 658, tr("Memory history"));
    m_y += 3.0;
    const TKMemoryAverages a = AverageMemory(m_data[list]);
    // Three columns with two gaps of 0.3 fill the width between equal margins of m_left. The
    // limits of the first two boxes stop 0.05 short of the next box.
    const double w = (m_paper.width() - 2 * m_left - 0.6) / 3;
    const double top = m_y;
    auto number = [](int64_t v) { return QString::number(v); };
    Box b;
    b.Width = w;
    b.Top = top;
    b.Left = m_left;
    b.ValueLimit = m_left + w + 0.25;
    b.Title = tr("Average Mem Information");
    b.Lines = {{tr("Mem K-total"), number(a.MemTotal)},
               {tr("Mem K-used"), number(a.MemUsed)},
               {tr("Mem K-free"), number(a.MemFree)},
               {tr("Mem K-buffers"), number(a.Buffers)},
               {tr("Mem K-cached"), number(a.Cached)}};
    box(b);
    // box starts from Top each time, so the lowest end is carried along: the five lines of the
    // first box reach lower than the three of the others.
    double bottom = m_y;
    b.Left = m_left + w + 0.3;
    b.ValueLimit = b.Left + w + 0.25;
    b.Title = tr("Average Swap Information");
    b.Lines = {{tr("Swap K-total"), number(a.SwapTotal)},
               {tr("Swap K-used"), number(a.SwapUsed)},
               {tr("Swap K-free"), number(a.SwapFree)}};
    box(b);
    bottom = std::max(bottom, m_y);
    b.Left = m_left + 2 * w + 0.6;
    b.ValueLimit = m_right;
    b.Title = tr("Average VM Information");
    b.Lines = {{tr("VM K-total"), number(a.VmTotal)},
               {tr("VM K-used"), number(a.VmUsed)},
               {tr("VM K-free"), number(a.VmFree)}};
    box(b);
    m_y = std::max(bottom, m_y);
}

void TKReportDocument::subjectSections(int list)
{
    const TKPmdList& l = m_data[list];
    const TKPmdKind kind = l.Kind();
    // The subjects are the records of the first sample.
    const TKCpuStatPItems* cpus = l.Count() > 0 ? recordsOf<TKCpuStatPItems>(l[0]) : nullptr;
    const TKDiskPartitionItems* disks =
        l.Count() > 0 ? recordsOf<TKDiskPartitionItems>(l[0]) : nullptr;
    const TKNetDeviceStatItems* nets =
        l.Count() > 0 ? recordsOf<TKNetDeviceStatItems>(l[0]) : nullptr;
    // The first sample decides which subjects appear: a device that turns up later gets no block.
    // The last branch stands for pkNetwork, the one other kind the constructor sends here.
    const int subjects = kind == TKPmdKind::pkCpu    ? (cpus ? cpus->Count() : 0)
                         : kind == TKPmdKind::pkDisk ? (disks ? disks->Count() : 0)
                                                     : (nets ? nets->Count() : 0);
    // Covers both a list without samples and a first sample without records.
    if (subjects == 0) {
        setFont(kTextFont, false);
        text(m_paper.width() / 2, tr("There is no pmd data"), TKDocAlign::Center);
        newLine();
        return;
    }
    const double boxX = kind == TKPmdKind::pkCpu ? m_left + 0.1 : m_left;
    const double chartX = boxX + kSubjectBoxWidth + 0.2;
    // Within the page frame, like everything else on the page.
    const double chartWidth = std::min(4.8, m_right - chartX);
    for (int s = 0; s < subjects; ++s) {
        const double y1 = m_y;
        Box b;
        b.Width = kSubjectBoxWidth;
        b.Top = y1;
        b.Left = boxX;
        b.ValueLimit = chartX - 0.05;
        if (kind == TKPmdKind::pkCpu) {
            const int32_t p = (*cpus)[s].Processor;
            // Processor -1 is shown as All; AverageCpu looks it up like any other number.
            const TKCpuAverages a = AverageCpu(l, p);
            b.Title = tr("CPU Information");
            b.Lines = {{tr("Processor"), p == -1 ? tr("All") : QString::number(p)},
                       {tr("Average User"), QString::asprintf("%.2f %%", a.User)},
                       {tr("Average Nice"), QString::asprintf("%.2f %%", a.Nice)},
                       {tr("Average Sys"), QString::asprintf("%.2f %%", a.System)},
                       {tr("Average Idle"), QString::asprintf("%.2f %%", a.Idle)}};
            box(b);
            chart(list, chartX, y1, chartWidth, 2.8, 480,
                  p == -1 ? tr("CPU history, all processors") : tr("CPU history #%1").arg(p), p);
        } else if (kind == TKPmdKind::pkDisk) {
            const TKDiskPartitionItem& first = (*disks)[s];
            // The mount identifies the partition across the samples. The chart gets it in the same
            // raw form, while title and caption use the RecordText strings. The major and minor
            // numbers in the caption are those of the first sample.
            const TKDiskPartitionItem a = AveragePartition(l, first.Mount);
            const QString mount = RecordText(first.Mount);
            const QString device = RecordText(first.FileSystem);
            b.Title = tr("%1 Partition Information").arg(mount);
            b.Lines = {{tr("Mount"), mount},
                       {tr("File System"), device},
                       {tr("Size"), SizeWithUnit(a.Size)},
                       {tr("Used"), SizeWithUnit(a.Used)},
                       {tr("Avail"), SizeWithUnit(a.Avail)},
                       {tr("Used%"), QString::number(a.UsePercent) + QStringLiteral(" %")},
                       {tr("Read IO"), QString::number(a.Rio)},
                       {tr("Write IO"), QString::number(a.Wio)}};
            box(b);
            chart(list, chartX, y1, chartWidth, 2.8, 480,
                  QStringLiteral("%1 (%2)(%3,%4)")
                      .arg(mount, device)
                      .arg(first.Major)
                      .arg(first.Minor),
                  -1, first.Mount);
        } else {
            const TKNetDeviceStatItem& first = (*nets)[s];
            const TKNetDeviceStatItem a = AverageInterface(l, first.Name);
            const QString name = RecordText(first.Name);
            auto number = [](int64_t v) { return QString::number(v); };
            b.Title = tr("%1 Interface Information").arg(name);
            b.Lines = {{tr("Interface"), name},
                       {tr("Rbytes"), number(a.RBytes)},
                       {tr("Rpackets"), number(a.RPackets)},
                       {tr("Rerrs"), number(a.RErrs)},
                       {tr("Rdrop"), number(a.RDrop)},
                       {tr("Sbytes"), number(a.SBytes)},
                       {tr("Spackets"), number(a.SPackets)},
                       {tr("Serrs"), number(a.SErrs)},
                       {tr("Sdrop"), number(a.SDrop)}};
            box(b);
            chart(list, chartX, y1, chartWidth, 2.8, 480, tr("%1, unit: bytes").arg(name), -1,
                  first.Name);
        }
        m_y = y1 + SubjectHeight;
        // A subject takes SubjectHeight wherever its box ended. The break is made only when
        // another subject follows, so the list does not end in an empty page. A continued page
        // gets header and footer but not the information block.
        if (s + 1 < subjects && m_bottom - m_y < SubjectHeight) {
            newPage();
            pageHeader();
            pageFooter();
        }
    }
}

// --- plain text -----------------------------------------------------------------------------

namespace {

// Characters per inch across the page.
constexpr double kColumns = 12;

struct TextRow {
    // Pieces of the row: their column and text; a rule fills its span.
    struct Piece {
        int Column;
        QString Text;
    };
    QList<Piece> Pieces;
};

// Columns count from the left margin: 1.2 inches in is 14.4, rounded to 14. Positions left of the
// margin fall on column 0.
int column(double x, double left)
{
    return std::max(0, int(std::lround((x - left) * kColumns)));
}

} // namespace

QString ReportDocumentText(const TKReportDocument& document)
{
    // MaxWidth is not applied here, so texts appear in full. Vertical gaps vanish too, since only
    // positions that hold a piece get a row.
    QString out;
    const double left = TKReportDocument::LeftMargin;
    for (const TKDocPage& page : document.Pages()) {
        // Rows keyed by their position down the page, in hundredths of an inch so that texts
        // on one baseline share a row.
        std::map<long, TextRow> rows;
        for (const TKDocItem& item : page.Items) {
            switch (item.Kind) {
            case TKDocItem::Text: {
                if (item.Content.isEmpty())
                    break;
                const int width = int(item.Content.size());
                int col = column(item.X, left);
                // For these X is the right edge or the middle, so the start is worked out from the
                // length: 10 characters ending at column 80 start at 70.
                if (item.Align == TKDocAlign::Right)
                    col = std::max(0, col - width);
                else if (item.Align == TKDocAlign::Center)
                    col = std::max(0, col - width / 2);
                rows[std::lround(item.Y * 100)].Pieces.append({col, item.Content});
                break;
            }
            case TKDocItem::Line: {
                if (item.Y != item.Y2)
                    break;
                const int from = column(item.X, left), to = column(item.X2, left);
                // The thick rule under the page header, 20 wide, becomes = signs; rules of width 1
                // become dashes.
                const QChar dash = item.Width >= 10 ? QLatin1Char('=') : QLatin1Char('-');
                // Drawn a little below the texts of its line.
                rows[std::lround(item.Y * 100) + 1].Pieces.append(
                    {from, QString(std::max(1, to - from), dash)});
                break;
            }
            case TKDocItem::Chart:
                // A chart is reduced to its caption in brackets, on the row of its top edge.
                rows[std::lround(item.Y * 100)].Pieces.append(
                    {column(item.X, left), QLatin1Char('[') + item.Caption + QLatin1Char(']')});
                break;
            case TKDocItem::Fill:
                break;
            }
        }
        // The map hands the rows out from top to bottom. The stable sort keeps pieces of one
        // column in the order in which they were placed.
        for (auto& [key, row] : rows) {
            std::stable_sort(row.Pieces.begin(), row.Pieces.end(),
                             [](const auto& a, const auto& b) { return a.Column < b.Column; });
            QString line;
            for (const auto& piece : row.Pieces) {
                // Pieces never run into each other: at least one blank between them.
                if (!line.isEmpty() && line.size() >= piece.Column)
                    line += QLatin1Char(' ');
                else
                    line += QString(piece.Column - line.size(), QLatin1Char(' '));
                line += piece.Text;
            }
            out += line + QLatin1Char('\n');
        }
        // A form feed closes each page, the last included.
        out += QLatin1Char('\f');
    }
    return out;
}

} // namespace korva
