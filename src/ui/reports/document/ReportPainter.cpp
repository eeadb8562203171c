/*
 * Lays a report out as a TKReportDocument and draws its pages item by item, or writes the same
 * document as text. Paint prepares the device, builds the document for the resulting paper and
 * passes each page to PaintPage; SavePdf goes through Paint with a PDF writer as the device, while
 * Text and SaveText need no painter. Item positions are in inches and become device units when
 * multiplied by the dpi, so one layout serves any resolution.
 */
#include "ui/reports/document/ReportPainter.h"

#include "ui/charts/ChartWidget.h"
#include "ui/reports/document/ReportChart.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace korva {

namespace {

// The size is in points, so the device's own resolution decides how large the glyphs come out in
// dots.
QFont documentFont(double points, bool bold)
{
    QFont font;
    // Tahoma where installed; otherwise the closest sans-serif faces of a Linux desktop.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x336699 gives 51, 102, 153.
// Higher bits are dropped and the colour is opaque.
QColor rgb(uint32_t color)
{
    return QColor(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
}

// The chart's own font, in its pixels (96 to the inch).
constexpr int kChartFontPixels = 11;

} // namespace

ReportPainter::ReportPainter(const TKHostItem& host, const TKReport& report, const TKPmdLists& data,
                             const QDateTime& now)
    : m_host(host), m_report(report), m_data(data), m_now(now)
{
}

bool ReportPainter::Paint(QPagedPaintDevice& device) const
{
    // Puts the printer's origin at the paper's corner instead of the printable area's, which is
    // where the document measures from.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    // The page layout is settled before painter.begin(), and the paper is read only after the turn
    // to portrait, so the document gets the upright width and height.
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Inch).size();
    const TKReportDocument document(m_host, m_report, m_data, paper, m_now);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    for (qsizetype i = 0; i < document.Pages().size(); ++i) {
        // begin() has already opened the first page, so a new one is started only between pages
        // and no blank page trails the last.
        if (i > 0)
            device.newPage();
        PaintPage(painter, document.Pages()[i], m_data, dpi);
    }
    return painter.end();
}

bool ReportPainter::SavePdf(const QString& fileName, const QSizeF& paper) const
{
    // Orientation and margins are left to Paint, which sets them on any device.
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(paper, QPageSize::Inch));
    writer.setTitle(m_report.DisplayName);
    writer.setCreator(QStringLiteral("Korva"));
    return Paint(writer);
}

QString ReportPainter::Text(const QSizeF& paper) const
{
    return ReportDocumentText(TKReportDocument(m_host, m_report, m_data, paper, m_now));
}

bool ReportPainter::SaveText(const QString& fileName, const QSizeF& paper) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file intact. commit() also reports an earlier write error, which is why
    // write() is not checked.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(Text(paper).toUtf8());
    return file.commit();
}

void ReportPainter::PaintPage(QPainter& painter, const TKDocPage& page, const TKPmdLists& data,
                              double dpi)
{
    for (const TKDocItem& item : page.Items) {
        switch (item.Kind) {
        case TKDocItem::Text: {
            if (item.Content.isEmpty())
                break;
            QFont font = documentFont(item.FontSize, item.Bold);
            QString text = item.Content;
            if (item.MaxWidth > 0) {
                // Down to three quarters of its size before any of it is left out: long
                // mount points and counters stay whole.
                const double room = item.MaxWidth * dpi;
                const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
                if (width > room) {
                    // With room for 90 of 100 units a 12 pt text becomes 12 * 0.9 * 0.97 = 10.5
                    // pt; the 0.97 leaves some slack, as glyph widths don't scale exactly. With
                    // room for 60 the 9 pt floor applies and the text is then elided.
                    font.setPointSizeF(
                        std::max(item.FontSize * 0.75, item.FontSize * room / width * 0.97));
                    text = QFontMetricsF(font, painter.device())
                               .elidedText(text, item.ElideStart ? Qt::ElideLeft : Qt::ElideMiddle,
                                           room);
                }
            }
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Measured again because both font and text may have changed above; right and centred
            // alignment need the final width. Y is the baseline.
            const QFontMetricsF fm(font, painter.device());
            const double width = fm.horizontalAdvance(text);
            double x = item.X * dpi;
            if (item.Align == TKDocAlign::Right)
                x -= width;
            else if (item.Align == TKDocAlign::Center)
                x -= width / 2;
            painter.drawText(QPointF(x, item.Y * dpi), text);
            break;
        }
        case TKDocItem::Line: {
            // Widths in printer dots, never thinner than half a point.
            const double width = std::max(item.Width / 600, 1.0 / 144) * dpi;
            // A Width of 4 is 4/600 inch, below 1/144, and is raised to it; 5 is used as it is.
            painter.setPen(QPen(rgb(item.Color), width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(item.X * dpi, item.Y * dpi),
                             QPointF(item.X2 * dpi, item.Y2 * dpi));
            break;
        }
        case TKDocItem::Fill: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.ButtonFace ? QApplication::palette().color(QPalette::Button)
                                             : rgb(item.Color));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawRoundedRect(
                QRectF(QPointF(item.X * dpi, item.Y * dpi), QPointF(item.X2 * dpi, item.Y2 * dpi)),
                item.Radius * dpi, item.Radius * dpi);
            // Later items share this painter and must not inherit the fill.
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case TKDocItem::Chart: {
            // An item without a valid list or pixel width leaves its area blank; the width is also
            // the divisor of the scale below.
            if (item.List < 0 || item.List >= data.Count() || item.PixelWidth <= 0)
                break;
            // Made, painted and dropped one at a time: a long period's chart holds every sample.
            const std::unique_ptr<ChartWidget> chart = ReportChart::Make(item, data[item.List]);
            // Device units per chart pixel. An item 7 by 3 inches with PixelWidth 700 at 600 dpi
            // gives 4200 / 700 = 6, and a height of 1800 / 6 = 300 chart pixels, so the
            // proportions hold.
            const double scale = (item.X2 - item.X) * dpi / item.PixelWidth;
            const QSizeF size(item.PixelWidth, (item.Y2 - item.Y) * dpi / scale);
            // Translation, scale and font apply to the chart alone; without the matching restore()
            // the next item would be drawn scaled and displaced.
            painter.save();
            painter.translate(item.X * dpi, item.Y * dpi);
            painter.scale(scale, scale);
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font = QApplication::font();
            font.setPixelSize(kChartFontPixels);
            painter.setFont(font);
            chart->Render(painter, QRectF(QPointF(0, 0), size));
            painter.restore();
            break;
        }
        }
    }
}

} // namespace korva
