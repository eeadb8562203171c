#pragma once

#include "config/KHosts.h"
#include "reports/KReports.h"
#include "ui/framework/WizardDialog.h"

#include <functional>

class QWidget;

namespace korva {

// "Report Wizard": the name, the data kinds and the period of a report definition; finishing
// downloads its data at once, and only a definition whose data came is kept.
class ReportWizard : public WizardDialog {
    Q_OBJECT
public:
    // report: edit mode when given (the working copy starts as a copy of it, Created included).
    ReportWizard(QWidget* parent, const TKHostItem& host, const TKReport* report);
    void InitializeForm() override;
    // The pages' checks and saving, then the download; "Fail to download PMD data" keeps the
    // wizard open on the last page.
    bool Finish() override;

    // True when the wizard ended with OK; report (edit) is then assigned from the working copy.
    static bool Run(QWidget* owner, const TKHostItem& host, TKReport* report);
    // "New Report": on OK a new definition joins the host's report list.
    static bool NewReport(QWidget* owner, const TKHostItem& host);
    // The wizard as the program's only window (no host), shown; the program ends when it is
    // finished or cancelled.
    static ReportWizard* OpenAlone();

    // What downloads the working copy's data at the finish: the modal run window unless a
    // test puts something else here. True when the data came.
    using Downloader =
        std::function<bool(QWidget* parent, const TKHostItem& host, const TKReport& report)>;
    static Downloader& Download();

    TKReport& WorkingCopy() { return m_report; }
    const TKHostItem& Host() const { return m_host; }
    bool EditMode() const { return m_editMode; }

private:
    TKHostItem m_host;
    TKReport m_report;
    bool m_editMode;
};

} // namespace korva
