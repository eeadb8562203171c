#pragma once

#include "ui/monitor/processes/ProcessListViewerBase.h"

#include <QMetaObject>
#include <QSet>
#include <QString>

namespace korva {

class ProcessTreeModelBase;

// The tree viewers expand every row that gains children, except those the user collapsed, and
// keep the row at the top of the list at the top.
class ProcessTreeViewerBase : public ProcessListViewerBase {
public:
    ~ProcessTreeViewerBase() override;
    void Refresh() override;

protected:
    virtual ProcessTreeModelBase& TreeModel() = 0;
    virtual void Rebuild() = 0;
    void SetupTree(bool rootDecorated);

private:
    QSet<QString> m_collapsed;
    QMetaObject::Connection m_onCollapsed;
    QMetaObject::Connection m_onExpanded;
};

} // namespace korva
