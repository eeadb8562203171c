#include "ui/reports/ReportWizard.h"

#include "reports/utReportPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/reports/ReportDisplayPage.h"
#include "ui/reports/ReportRunDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace korva {

ReportWizard::ReportWizard(QWidget* parent, const TKHostItem& host, const TKReport* report)
    : WizardDialog(parent), m_host(host), m_editMode(report != nullptr)
{
    if (report)
        m_report.Assign(report);
    setWindowTitle(tr("Report Wizard"));
    Painter().SetTitle(windowTitle());
}

void ReportWizard::InitializeForm()
{
    WizardDialog::InitializeForm();
    if (!parentWidget())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    ShowPage(WizardPageClassOf<ReportDisplayPage>());
}

ReportWizard::Downloader& ReportWizard::Download()
{
    static Downloader download = [](QWidget* parent, const TKHostItem& host,
                                    const TKReport& report) {
        return ReportRunDialog::RunModal(parent, host, report);
    };
    return download;
}

bool ReportWizard::Finish()
{
    if (!WizardDialog::Finish())
        return false;
    // The data file is written under the working copy's creation time, which the stored
    // definition keeps: the file belongs to it.
    if (Download() && Download()(this, m_host, m_report))
        return true;
    Dialogs().Error(this, tr("Fail to download PMD data"));
    return false;
}

bool ReportWizard::Run(QWidget* owner, const TKHostItem& host, TKReport* report)
{
    auto* wizard = NewForm<ReportWizard>(owner, host, report);
    return RunModal(wizard, [report](ReportWizard* done) {
        if (report)
            report->Assign(&done->WorkingCopy());
    });
}

bool ReportWizard::NewReport(QWidget* owner, const TKHostItem& host)
{
    TKReport made;
    auto* wizard = NewForm<ReportWizard>(owner, host, nullptr);
    if (!RunModal(wizard, [&made](ReportWizard* done) { made.Assign(&done->WorkingCopy()); }))
        return false;
    TKReportList* list = GetReportList(host);
    if (!list)
        return false; // the host's definitions could not be had: nothing to keep it in
    auto* report = new TKReport;
    report->Assign(&made);
    list->Add(report); // tells the host's windows, and marks the list for writing
    return true;
}

ReportWizard* ReportWizard::OpenAlone()
{
    auto* wizard = NewForm<ReportWizard>(nullptr, TKHostItem(), nullptr);
    // The program's own loop runs the wizard, so whatever ends the program ends it too.
    connect(wizard, &QDialog::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    wizard->show();
    return wizard;
}

} // namespace korva
