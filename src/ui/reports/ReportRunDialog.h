#pragma once

#include "config/KHosts.h"
#include "reports/KReportRun.h"
#include "reports/KReports.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/FormDialog.h"

#include <QString>

#include <memory>

class QCheckBox;
class QPushButton;
class QWidget;

namespace korva {

// "Report Execute": shows a run of a report definition (connecting, each kind fetched, saving)
// and ends with it.
class ReportRunDialog : public FormDialog {
    Q_OBJECT
public:
    ReportRunDialog(QWidget* parent, const TKHostItem& host, const TKReport& report);
    ~ReportRunDialog() override;

    // Runs the definition in a window of its own and returns at once.
    static ReportRunDialog* RunModeless(QWidget* parent, const TKHostItem& host,
                                        const TKReport& report);
    // Runs it and returns when the window ends: true only when it ended with OK (the data is
    // written, and either the window closed itself or the user pressed "Completed").
    static bool RunModal(QWidget* parent, const TKHostItem& host, const TKReport& report);

    // Connects and fetches.
    void Start();

    TKReportRun& Run() { return *m_run; }
    QString Heading() const { return m_status.Title(); }
    QString Progress() const { return m_status.Description(); }
    QCheckBox* CloseWhenDone() const { return m_closeWhenDone; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ReplayButton() const { return m_replay; }
    bool IsCompleted() const { return m_completed; }

protected:
    void done(int result) override;

private:
    void finished(TKReportRunState state);
    void cancelClicked();
    // Opens the replay of the data just written and ends the window.
    void replayClicked();
    // Ends a modal window with result, closes a modeless one.
    void end(int result);

    std::unique_ptr<TKReportRun> m_run;
    DescriptionPainter m_status;
    QCheckBox* m_closeWhenDone;
    QPushButton* m_replay;
    QPushButton* m_cancel;
    bool m_completed = false;
    bool m_optionStored = false;
};

} // namespace korva
