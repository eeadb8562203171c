#pragma once

#include "config/KHosts.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "ui/reports/document/ReportPainter.h"

#include <QDateTime>
#include <QDialog>
#include <QPrinter>

class QAction;
class QPrintPreviewWidget;
class QWidget;

namespace korva {

// The report document's preview, from which the user prints it and saves it as PDF or text.
// The paper is the current printer's; the report date is the time the window opened.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(QWidget* parent, const QString& title, const TKHostItem& host,
                        const TKReport& report, const TKPmdLists& lists);

    // Opens the window (deleted on close); none without a list to show.
    static ReportPreviewDialog* Open(QWidget* parent, const QString& title, const TKHostItem& host,
                                     const TKReport& report, const TKPmdLists& lists);

    void Print();
    // Each asks for the file name; false when cancelled or not written (the user was told).
    bool SavePdf();
    bool SaveText();

    QPrintPreviewWidget* Preview() const { return m_preview; }
    QPrinter& Printer() { return m_printer; }
    // The paper, in inches.
    QSizeF Paper() const;
    int PageCount() const;

private:
    void showPage(int delta);

    TKHostItem m_host;
    TKReport m_report;
    TKPmdLists m_data;
    QDateTime m_now;
    QPrinter m_printer;
    ReportPainter m_painter;
    QPrintPreviewWidget* m_preview;
};

} // namespace korva
