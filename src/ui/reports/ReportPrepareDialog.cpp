/*
 * Turns the stored data of a report definition into an open document, with a small progress window
 * meanwhile. Prepare shows the window and queues Load, which finds the data file, reads it into a
 * TKPmdLists and passes that to the function held by OpenDocument. Whether this succeeds or fails,
 * Load then closes the window, which deletes itself.
 */
#include "ui/reports/ReportPrepareDialog.h"

#include "platform/Error.h"
#include "reports/utReportPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/reports/document/ReportPreviewDialog.h"
#include "ui/widgets/Controls.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korva {

ReportPrepareDialog::ReportPrepareDialog(QWidget* parent, const TKHostItem& host,
                                         const TKReport& report)
    : FormDialog(parent), m_host(host), m_cancel(DialogButton(tr("&Cancel")))
{
    // The window works on its own copies of host and definition, because Load runs after Prepare
    // has returned and the caller's definition may have changed by then.
    m_report.Assign(&report);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Reporting..."));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* painted = new QWidget;
    painted->setMinimumSize(320, 72);
    layout->addWidget(painted);
    QFont heading = m_status.TitleFont();
    heading.setPointSize(10);
    m_status.SetTitleFont(heading);
    m_status.SetPaintBox(painted);
    m_status.SetTitle(tr("Preparing Report"));
    m_status.SetDescription(QString());
    layout->addLayout(ButtonRow({m_cancel}));
    setFixedSize(sizeHint());
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

// Returns a reference to one function shared by all these windows, so assigning to it replaces the
// opener for each later Load. An empty function is allowed: Load then shows a message instead.
ReportPrepareDialog::DocumentOpener& ReportPrepareDialog::OpenDocument()
{
    static DocumentOpener opener = [](QWidget* parent, const QString& title, const TKHostItem& host,
                                      const TKReport& report, const TKPmdLists& data) {
        ReportPreviewDialog::Open(parent, title, host, report, data);
    };
    return opener;
}

ReportPrepareDialog* ReportPrepareDialog::Prepare(QWidget* parent, const TKHostItem& host,
                                                  const TKReport& report)
{
    auto* dialog = NewForm<ReportPrepareDialog>(parent, host, report);
    dialog->show();
    // Loaded once the window is on the screen, so its progress is seen.
    QTimer::singleShot(0, dialog, &ReportPrepareDialog::Load);
    return dialog;
}

void ReportPrepareDialog::Load()
{
    // Message boxes and the opener can run an event loop in which this window is closed and
    // deleted, so each close() below first checks alive.
    QPointer<ReportPrepareDialog> alive(this);
    QString fileName;
    // An Error here leaves fileName empty, which is then reported in the same way as a file that
    // does not exist.
    try {
        fileName = ReportDataFileName(m_host, m_report);
    } catch (const Error&) {
    }
    if (fileName.isEmpty() || !QFile::exists(fileName)) {
        Dialogs().Information(this, tr("There is no pmd data. Run first"));
        if (alive)
            close();
        return;
    }
    m_status.SetDescription(tr("Loading pmd datas"));
    TKPmdLists lists;
    try {
        lists.LoadFromFile(fileName);
    } catch (const Error& e) {
        Dialogs().Error(this, tr("Fail to load PMD data\r\n\r\n%1").arg(e.message()));
        if (alive)
            close();
        return;
    }
    m_status.SetDescription(tr("Prepare report"));
    if (const DocumentOpener& open = OpenDocument())
        open(parentWidget(), m_report.DisplayName, m_host, m_report, lists);
    else
        Dialogs().Information(this, tr("The report document is not available yet."));
    if (alive)
        close();
}

} // namespace korva
