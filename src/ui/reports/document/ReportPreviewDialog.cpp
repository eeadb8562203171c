/*
 * Shows a report in a print preview and offers printing, PDF and text from the same data. The
 * window works on its own copies of host, report and lists, and m_painter refers to those members,
 * so they must stay alive and in place as long as it does. Preview pages and print-outs are both
 * produced by the paintRequested handler, while the file exports call m_painter directly with
 * Paper(). The time is taken once, so all outputs carry the same one.
 */
#include "ui/reports/document/ReportPreviewDialog.h"

#include "ui/framework/DialogService.h"
#include "ui/framework/Icons.h"

#include <QAction>
#include <QKeySequence>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva {

// m_painter is initialised last: it keeps references to m_host, m_report and m_data and copies
// m_now, so those members must stay declared before it.
ReportPreviewDialog::ReportPreviewDialog(QWidget* parent, const QString& title,
                                         const TKHostItem& host, const TKReport& report,
                                         const TKPmdLists& lists)
    : QDialog(parent), m_host(host), m_data(lists), m_now(QDateTime::currentDateTime()),
      m_printer(QPrinter::HighResolution), m_painter(m_host, m_report, m_data, m_now)
{
    // The painter already refers to m_report, still empty at this point; it has to be filled
    // before the first paint request.
    m_report.Assign(&report);
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The current printer's paper, upright.
    const QPrinter& current = CurrentPrinter();
    // The settings are copied into the window's own printer, so choices made in its print dialog
    // stay out of the current printer object.
    m_printer.setPrinterName(current.printerName());
    m_printer.setPageLayout(current.pageLayout());
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setDocName(title);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_painter.Paint(*printer); });

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Adds one tool and returns its action, so that the caller can go on to set a shortcut. The
    // object name allows it to be looked up.
    auto add = [&](const char* name, const QString& text, const char* icon, auto slot) -> QAction* {
        QAction* action = bar->addAction(ThemedIcon(icon), text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("actPrint", tr("&Print..."), "document-print", [this] {
        Print();
    })->setShortcut(QKeySequence::Print);
    add("actSavePdf", tr("Save as &PDF..."), "document-save-as", [this] { SavePdf(); });
    add("actSaveText", tr("Save as &Text..."), "text-x-generic", [this] { SaveText(); });
    // The tools after these show just their icon where the desktop has one, so the bar fits.
    const int mainTools = int(bar->actions().size());
    bar->addSeparator();
    add("actFirstPage", tr("First"), "go-first", [this] { m_preview->setCurrentPage(1); });
    add("actPreviousPage", tr("Previous"), "go-previous", [this] { showPage(-1); });
    add("actNextPage", tr("Next"), "go-next", [this] { showPage(1); });
    add("actLastPage", tr("Last"), "go-last",
        [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    bar->addSeparator();
    add("actZoomIn", tr("Zoom In"), "zoom-in", [this] { m_preview->zoomIn(); });
    add("actZoomOut", tr("Zoom Out"), "zoom-out", [this] { m_preview->zoomOut(); });
    add("actFitWidth", tr("Fit Width"), "zoom-fit-width", [this] { m_preview->fitToWidth(); });
    add("actFitPage", tr("Whole"), "zoom-fit-best", [this] { m_preview->fitInView(); });
    bar->addSeparator();
    add("actClose", tr("&Close"), "window-close", [this] { close(); });
    for (qsizetype i = mainTools; i < bar->actions().size(); ++i) {
        QAction* action = bar->actions().at(i);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        // Separators have no QToolButton and fail the cast; a tool whose theme icon is missing
        // keeps its text, or its button would be blank.
        if (button && !action->icon().isNull())
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview);
    m_preview->fitToWidth();
    resize(900, 1000);
}

ReportPreviewDialog* ReportPreviewDialog::Open(QWidget* parent, const QString& title,
                                               const TKHostItem& host, const TKReport& report,
                                               const TKPmdLists& lists)
{
    // Callers must expect null here; otherwise the dialog owns itself and is deleted on closing,
    // so the pointer is good only until then.
    if (lists.Count() == 0)
        return nullptr;
    auto* dialog = new ReportPreviewDialog(parent, title, host, report, lists);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->showMaximized();
    return dialog;
}

QSizeF ReportPreviewDialog::Paper() const
{
    // Works on a copy of the layout, leaving the printer alone. The print dialog can turn
    // m_printer to landscape, but Paint sets portrait again, so the exports use the same upright
    // paper as the pages.
    QPageLayout layout = m_printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    return layout.fullRect(QPageLayout::Inch).size();
}

int ReportPreviewDialog::PageCount() const
{
    // Lays the document out anew, so the count doesn't depend on whether the preview has generated
    // its pages yet.
    return int(TKReportDocument(m_host, m_report, m_data, Paper(), m_now).Pages().size());
}

void ReportPreviewDialog::showPage(int delta)
{
    // On page 5 of 5 a step of 1 stays at 5. The inner max keeps the upper bound at 1 with no
    // pages, as std::clamp needs bounds in order.
    m_preview->setCurrentPage(
        std::clamp(m_preview->currentPage() + delta, 1, std::max(1, m_preview->pageCount())));
}

void ReportPreviewDialog::Print()
{
    // The dialog edits m_printer itself, the printer the preview was built on, so print() uses
    // what was chosen.
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (Dialogs().Exec(dialog) == QDialog::Accepted)
        m_preview->print();
}

bool ReportPreviewDialog::SavePdf()
{
    const QString fileName = Dialogs().SaveFileName(
        this, tr("Save Report As"), tr("Adobe Acrobat (PDF) (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the user cancelled: false without a message, unlike a failed write.
    if (fileName.isEmpty())
        return false;
    if (!m_painter.SavePdf(fileName, Paper())) {
        Dialogs().Error(this, tr("Could not write the file %1").arg(fileName));
        return false;
    }
    return true;
}

bool ReportPreviewDialog::SaveText()
{
    const QString fileName = Dialogs().SaveFileName(
        this, tr("Save Report As"), tr("Plain Text (TXT) (*.txt)"), QStringLiteral("txt"));
    if (fileName.isEmpty())
        return false;
    // False covers a file that can't be opened as well as one that can't be completed.
    if (!m_painter.SaveText(fileName, Paper())) {
        Dialogs().Error(this, tr("Could not write the file %1").arg(fileName));
        return false;
    }
    return true;
}

} // namespace korva
