#pragma once

#include "ui/framework/RecordViewer.h"

namespace korva {

class ListView;

// A viewer bound to a list control; subclasses give the columns.
class NetworkListViewerBase : public NetworkViewer {
public:
    void Bind(ListView* list);
    ListView* List() const { return m_list; }

protected:
    virtual void SetupColumns() = 0;
    ListView* m_list = nullptr;
};

} // namespace korva
