#pragma once

#include "alerts/KAlerts.h"
#include "reports/KReports.h"
#include "ui/framework/Viewer.h"

#include <memory>

namespace korva {

// The viewers of the stored lists copy them through the lists' own Assign.
template <typename List> class ListCopyViewer : public Viewer {
public:
    ListCopyViewer() : m_list(std::make_unique<List>()) {}
    virtual void SetData(const List* list)
    {
        if (!list)
            return;
        m_list->Assign(list);
        Refresh();
    }
    const List& Data() const { return *m_list; }

protected:
    std::unique_ptr<List> m_list;
};

using AlertListViewer = ListCopyViewer<TKAlertList>;

using ReportListViewer = ListCopyViewer<TKReportList>;

} // namespace korva
