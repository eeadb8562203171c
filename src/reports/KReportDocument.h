#pragma once

// The report document: the averages of a run's data and the pages that show them, laid out in
// inches. A painter draws the pages (print, preview, PDF); PlainText writes the same content
// line by line.

#include "config/KHosts.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace korva {

// --- averages over every sample of a list ---------------------------------------------------

struct TKLoadAverages {
    double Load1 = 0, Load5 = 0, Load15 = 0;
};
// Over every record of every sample.
TKLoadAverages AverageLoad(const TKPmdList& list);

struct TKCpuAverages {
    double User = 0, Nice = 0, System = 0, Idle = 0;
};
// Over the samples holding the processor.
TKCpuAverages AverageCpu(const TKPmdList& list, int32_t processor);

// kB, integer averages.
struct TKMemoryAverages {
    int64_t MemTotal = 0, MemUsed = 0, MemFree = 0, Buffers = 0, Cached = 0;
    int64_t SwapTotal = 0, SwapUsed = 0, SwapFree = 0;
    int64_t VmTotal = 0, VmUsed = 0, VmFree = 0;
};
// Over the first record of every sample that has one.
TKMemoryAverages AverageMemory(const TKPmdList& list);

// The partition's block counts and I/O counters averaged over the samples holding the mount
// point, with sizes and use derived from them.
TKDiskPartitionItem AveragePartition(const TKPmdList& list, const TKText& mount);

// The interface's counters averaged over the samples holding it.
TKNetDeviceStatItem AverageInterface(const TKPmdList& list, const TKText& name);

// "4 MB": divided by 1024 while at least 1024 (at most four times), rounded half to even.
QString SizeWithUnit(int64_t bytes);

// --- pages ----------------------------------------------------------------------------------

enum class TKDocAlign : uint8_t { Left, Right, Center };

// One thing drawn on a page. Coordinates in inches from the top left corner of the paper.
struct TKDocItem {
    enum Type : uint8_t { Text, Line, Fill, Chart };
    Type Kind = Text;
    // Text: the anchor (X) and the baseline (Y). Line: from (X, Y) to (X2, Y2). Fill and
    // Chart: the rectangle's corners.
    double X = 0, Y = 0, X2 = 0, Y2 = 0;

    // Text.
    QString Content;
    double FontSize = 8; // points
    bool Bold = false;
    TKDocAlign Align = TKDocAlign::Left;
    // Room for the text: a painter draws a longer one smaller, then shortened; 0 for no limit.
    double MaxWidth = 0;
    // Shortened at its start rather than in its middle: titles keep their last words.
    bool ElideStart = false;

    // Line width in printer dots (1/600 inch); Fill's corner radius in inches.
    double Width = 1;
    double Radius = 0;
    uint32_t Color = 0; // 0xRRGGBB
    // Fill: the desktop's button face rather than Color.
    bool ButtonFace = false;

    // Chart: the list of the data set it shows, its subject (the processor, the mount point or
    // the interface; none for load and memory), its caption, and its width in pixels: the
    // chart is laid out that wide and scaled into the rectangle.
    int List = -1;
    int32_t Processor = -1;
    TKText Subject;
    QString Caption;
    int PixelWidth = 0;
};

struct TKDocPage {
    QList<TKDocItem> Items;
};

class TKReportDocument {
    Q_DECLARE_TR_FUNCTIONS(TKReportDocument)

public:
    static constexpr double LeftMargin = 0.7;
    static constexpr double TopMargin = 1.0;
    static constexpr double RightMargin = 0.7;
    static constexpr double BottomMargin = 0.8;
    // A subject takes this much height; less left starts a new page.
    static constexpr double SubjectHeight = 3.0;

    // Lays out the pages of the data set on paper of the size (inches); now is the report date.
    TKReportDocument(const TKHostItem& host, const TKReport& report, const TKPmdLists& data,
                     const QSizeF& paper, const QDateTime& now);

    const QString& Title() const { return m_title; }
    const QList<TKDocPage>& Pages() const { return m_pages; }
    // The distance between lines of text of a font size (points), in inches.
    static double LineHeight(double points);

private:
    struct Box {
        QString Title;
        QList<std::pair<QString, QString>> Lines;
        bool Separator = true;
        bool TitleBar = true;
        double Width = 0;
        double Top = 0;
        double Left = 0;
        // The value column's right end, for values that would run on; 0 for none.
        double ValueLimit = 0;
    };

    void pageHeader();
    void pageFooter();
    void informationBlock();
    void box(const Box& b);
    void loadSection(int list);
    void memorySection(int list);
    void subjectSections(int list);
    void chart(int list, double x, double y, double width, double height, int pixelWidth,
               const QString& caption, int32_t processor = -1, const TKText& subject = {});
    void newPage();

    // The cursor: the current line's baseline and font.
    void setFont(double points, bool bold);
    void newLine() { m_y += LineHeight(m_fontSize); }
    void text(double x, const QString& content, TKDocAlign align = TKDocAlign::Left,
              double maxWidth = 0, bool elideStart = false);
    void line(double x1, double y1, double x2, double y2, double width, uint32_t color);
    void fill(double x1, double y1, double x2, double y2, double radius, uint32_t color,
              bool buttonFace = false);

    const TKHostItem& m_host;
    const TKReport& m_report;
    const TKPmdLists& m_data;
    QSizeF m_paper;
    QDateTime m_now;
    QString m_title;
    QList<TKDocPage> m_pages;
    // The page frame.
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    double m_y = 0;
    double m_fontSize = 8;
    bool m_bold = false;
};

// The document as text: each page's lines top to bottom, the texts of a line placed by their
// position across the page, rules as dashes and charts as their caption; a form feed ends
// each page.
QString ReportDocumentText(const TKReportDocument& document);

} // namespace korva
