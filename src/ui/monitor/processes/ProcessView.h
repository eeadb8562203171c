#pragma once

#include "sessions/KDataNotifiers.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"

class QWidget;

namespace korva {

class ListView;

// A viewer form whose one list fills it and shows the live process records.
template <typename Viewer> class ProcessView : public ViewerForm {
public:
    explicit ProcessView(QWidget* parent);
    ~ProcessView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    // The list keeps its rows until the next records: nothing to clear.
    void ClearView() override {}
    void BindConnection() override;

    ListView* List() const { return m_list; }
    Viewer& ListViewer() { return m_viewer; }
    TKProcessStatDataNotifier& Notifier() { return m_notifier; }

private:
    ListView* m_list;
    Viewer m_viewer;
    TKProcessStatDataNotifier m_notifier;
};

} // namespace korva
