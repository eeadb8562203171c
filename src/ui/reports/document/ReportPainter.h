#pragma once

#include "config/KHosts.h"
#include "reports/KPmd.h"
#include "reports/KReportDocument.h"
#include "reports/KReports.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace korva {

// Draws a report document with QPainter: on a printer, the preview's printer or a PDF writer.
// Charts are painted by the charts themselves straight onto the page, so they stay vector.
class ReportPainter {
public:
    // Keeps references: the arguments outlive the painter.
    ReportPainter(const TKHostItem& host, const TKReport& report, const TKPmdLists& data,
                  const QDateTime& now);

    // Lays the document out for the device's paper and paints every page; the device's margins
    // become 0, the frame is the document's. False when the device could not be painted on.
    bool Paint(QPagedPaintDevice& device) const;
    // The document as a PDF file on paper of the size (inches).
    bool SavePdf(const QString& fileName, const QSizeF& paper) const;
    // The document as text, laid out for the paper.
    QString Text(const QSizeF& paper) const;
    bool SaveText(const QString& fileName, const QSizeF& paper) const;

    // One page; dpi: device units per inch.
    static void PaintPage(QPainter& painter, const TKDocPage& page, const TKPmdLists& data,
                          double dpi);

private:
    const TKHostItem& m_host;
    const TKReport& m_report;
    const TKPmdLists& m_data;
    QDateTime m_now;
};

} // namespace korva
