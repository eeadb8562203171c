/*
 * Shows one run of a report definition from start to end. The dialog owns the TKReportRun, whose
 * callbacks feed the status text, the error boxes and finished(). A run that does not complete
 * ends the window as rejected; a completed one enables Replay and waits for the user, unless the
 * check box asks to close at once. Every ending passes through done(), which cancels the run and
 * stores the check box.
 */
#include "ui/reports/ReportRunDialog.h"

#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/reports/replay/ReplayWindow.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korva {

ReportRunDialog::ReportRunDialog(QWidget* parent, const TKHostItem& host, const TKReport& report)
    : FormDialog(parent), m_run(std::make_unique<TKReportRun>(host, report)),
      m_closeWhenDone(CaptionedCheck(tr("Close this dialog box when reporting completes"))),
      m_replay(DialogButton(tr("&Replay"))), m_cancel(DialogButton(tr("&Cancel")))
{
    setWindowTitle(tr("%1@%2 - Report").arg(host.Username, host.Address));
    auto* layout = new QVBoxLayout(this);
    auto* painted = new QWidget;
    painted->setMinimumSize(360, 72);
    layout->addWidget(painted);
    QFont heading = m_status.TitleFont();
    heading.setPointSize(10);
    m_status.SetTitleFont(heading);
    m_status.SetPaintBox(painted);
    m_status.SetTitle(tr("Reporting..."));
    m_status.SetDescription(QString());
    layout->addWidget(m_closeWhenDone);
    layout->addLayout(ButtonRow({m_replay, m_cancel}));
    setFixedSize(sizeHint());

    const TKOptionGeneral* general = GeneralOptions();
    // Without general options the box starts unchecked.
    m_closeWhenDone->setChecked(general && general->CloseDialogWhenReportCompleted);
    m_replay->setEnabled(false);
    connect(m_replay, &QPushButton::clicked, this, &ReportRunDialog::replayClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ReportRunDialog::cancelClicked);

    m_run->OnProgress = [this](const QString& message) { m_status.SetDescription(message); };
    m_run->OnMessage = [this](const QString& message) { Dialogs().Error(this, message); };
    m_run->OnFinished = [this](TKReportRunState state) { finished(state); };
}

ReportRunDialog::~ReportRunDialog() = default;

// The window deletes itself on closing, so the returned pointer is good only while it is open.
ReportRunDialog* ReportRunDialog::RunModeless(QWidget* parent, const TKHostItem& host,
                                              const TKReport& report)
{
    auto* dialog = NewForm<ReportRunDialog>(parent, host, report);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    dialog->Start();
    return dialog;
}

bool ReportRunDialog::RunModal(QWidget* parent, const TKHostItem& host, const TKReport& report)
{
    auto* dialog = NewForm<ReportRunDialog>(parent, host, report);
    // Started from the window's own loop, so whatever the run says reaches a shown window.
    QTimer::singleShot(0, dialog, &ReportRunDialog::Start);
    // The qualified name picks the framework's function; a plain RunModal would find this class's
    // own static member.
    return korva::RunModal(dialog);
}

void ReportRunDialog::Start()
{
    m_run->Start();
}

// Once m_completed is set, the former Cancel button ends the window as accepted, so RunModal
// reports success whether the user presses it or the check box closes the window.
void ReportRunDialog::finished(TKReportRunState state)
{
    if (state != TKReportRunState::Completed) {
        end(QDialog::Rejected);
        return;
    }
    m_completed = true;
    m_cancel->setText(tr("Comple&ted"));
    NameControl(m_cancel, m_cancel->text());
    m_replay->setEnabled(true);
    if (m_closeWhenDone->isChecked())
        end(QDialog::Accepted);
}

void ReportRunDialog::replayClicked()
{
    // The button is enabled only after a completed run, so the data to replay has been written by
    // now.
    ReplayWindow::Open(this, m_run->Host(), m_run->Report());
    end(QDialog::Accepted);
}

void ReportRunDialog::cancelClicked()
{
    end(m_completed ? QDialog::Accepted : QDialog::Rejected);
}

// Closing a QDialog rejects it, so a modeless window ends as rejected even after a completed run;
// a modal one needs done() to carry its result to RunModal's caller.
void ReportRunDialog::end(int result)
{
    if (isModal() || testAttribute(Qt::WA_ShowModal))
        done(result);
    else
        close();
}

void ReportRunDialog::done(int result)
{
    // Closing the window comes here too. A run still under way is abandoned with the window:
    // nothing is written.
    m_run->Cancel();
    // Stores the check box once, even if done() is entered again, and also when the run was
    // cancelled. The options are marked as changed only on a real difference: stored false and box
    // checked writes true, while equal values write nothing.
    if (!m_optionStored) {
        m_optionStored = true;
        TKOptionGeneral* general = GeneralOptions();
        if (general && general->CloseDialogWhenReportCompleted != m_closeWhenDone->isChecked()) {
            general->CloseDialogWhenReportCompleted = m_closeWhenDone->isChecked();
            OptionList()->Changed(); // written soon, like every option
        }
    }
    FormDialog::done(result);
}

} // namespace korva
