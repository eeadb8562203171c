#pragma once

#include "alerts/KAlerts.h"
#include "ui/framework/ListCopyViewer.h"

namespace korva {

// Subclasses learn of a change before and after the copy, to keep what the user selected.
class AlertHistoryViewer : public ListCopyViewer<TKAlertHistoryList> {
public:
    void SetData(const TKAlertHistoryList* list) override
    {
        if (!list)
            return;
        BeforeDataChange();
        m_list->Assign(list);
        Refresh();
        AfterDataChange();
    }

protected:
    virtual void AfterDataChange() {}
    virtual void BeforeDataChange() {}
};

} // namespace korva
