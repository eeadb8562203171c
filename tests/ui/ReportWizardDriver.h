#pragma once

// Driving the report wizard in tests: its pages one after the other, and its download
// replaced.

#include "ui/reports/ReportWizard.h"

#include <QPushButton>

#include <memory>
#include <vector>

namespace korva::test {

inline // Goes through the wizard's pages to the last one with the next button.
    void
    toLastPage(ReportWizard* wizard)
{
    for (int i = 0; i < 3 && !wizard->IsLastPage(); ++i)
        wizard->NextButton()->click();
}

// The download the wizard runs at its finish, replaced for a test.
class DownloadScope {
public:
    explicit DownloadScope(bool succeeds) : m_saved(ReportWizard::Download())
    {
        ReportWizard::Download() = [this, succeeds](QWidget*, const TKHostItem&,
                                                    const TKReport& report) {
            Downloaded.emplace_back(std::make_unique<TKReport>());
            Downloaded.back()->Assign(&report);
            return succeeds;
        };
    }
    ~DownloadScope() { ReportWizard::Download() = m_saved; }
    std::vector<std::unique_ptr<TKReport>> Downloaded;

private:
    ReportWizard::Downloader m_saved;
};

} // namespace korva::test
