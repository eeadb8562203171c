#pragma once

#include "ui/framework/RecordViewer.h"

namespace korva {

class ListView;

// A process viewer bound to a list control.
class ProcessListViewerBase : public ProcessViewer {
public:
    void Bind(ListView* list);
    ListView* List() const { return m_list; }

protected:
    virtual void SetupColumns() = 0;
    ListView* m_list = nullptr;
};

} // namespace korva
