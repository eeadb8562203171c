#pragma once

#include "sessions/KSysLogMsg.h"
#include "ui/framework/SysLogViewer.h"
#include "ui/monitor/syslog/SysLogListModel.h"

class QString;

namespace korva {

class ListView;

// One page: the list of a page's window on the log (its messages and its filter are the
// model's TKSysLogPage).
class SysLogPageViewer : public SysLogViewer {
public:
    static constexpr int MaxMessages = TKSysLogPage::MaxMessages;

    SysLogPageViewer(bool detailed, const QString& filterText, int filterColumn, int filterFlags);
    void Bind(ListView* list);
    // Appends the messages that pass the filter and keeps the newest MaxMessages.
    void SetData(const TKSysLogMessageItems* messages) override;
    // As SetData, but the list stays as it is until Refresh; true when any message passed.
    bool Append(const TKSysLogMessageItems& messages) { return m_page.Append(messages); }
    // Shows what page holds (the default page shows the log's tail as the polls brought it).
    void ShowPage(const TKSysLogPage& page);
    void Refresh() override;
    void Clear();
    bool Passes(const TKSysLogMessageItem& message) const
    {
        return m_page.Filter().Passes(message);
    }

    // The messages held, oldest first.
    const TKSysLogMessageItems& Data() const { return m_page.Messages(); }
    const TKSysLogPage& Page() const { return m_page; }
    bool Detailed() const { return m_page.Filter().Detailed; }
    const QString& FilterText() const { return m_page.Filter().Text; }
    int FilterColumn() const { return m_page.Filter().Column; }
    int FilterFlags() const { return m_page.Filter().Flags; }
    ListView* List() const { return m_list; }
    SysLogListModel& Model() { return m_model; }

private:
    TKSysLogPage m_page;
    ListView* m_list = nullptr;
    SysLogListModel m_model;
};

} // namespace korva
