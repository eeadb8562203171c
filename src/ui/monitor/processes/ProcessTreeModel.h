#pragma once

#include "protocol/KTypes.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"

#include <QColor>
#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korva {

struct ProcessTreeNode {
    // Into the model's copy of the records; -1 before the first records.
    int Process = -1;
    ProcessTreeNode* Parent = nullptr;
    // In record order; reused from one build to the next.
    std::vector<std::unique_ptr<ProcessTreeNode>> Children;
    // The children in the sort order, and this node's place in its parent's.
    std::vector<ProcessTreeNode*> Shown;
    int Row = 0;
};

class ProcessTreeModel : public ProcessTreeModelBase {
public:
    ProcessTreeModel();
    // Rebuilds the nodes from the records; no records keep the previous nodes. The top-level row
    // ("init") is there from the first call on.
    void SetRecords(const TKProcessStatItems& records);
    const ProcessTreeNode* Root() const { return m_root.get(); }
    const TKProcessStatItem* ProcessOf(const QModelIndex& index) const;
    QModelIndex IndexOfPid(int pid, int column = 0) const;
    // Each node of the tree; the top-level row's too.
    int NodeCount() const { return m_nodeCount; }

    QString KeyOf(const QModelIndex& index) const override;
    QModelIndex IndexOfKey(const QString& key) const override;

protected:
    int NodeRowCount(const void* node) const override;
    const void* NodeChild(const void* node, int row) const override;
    const void* NodeParent(const void* node) const override;
    int NodeRow(const void* node) const override;
    QString NodeText(const void* node, int column) const override;
    std::optional<QColor> NodeColor(const void* node) const override;
    void SortNodes() override;
    void EraseRows(const void* node, int first, int last) override;

private:
    const TKProcessStatItem& processOf(const ProcessTreeNode* node) const
    {
        return m_records[node->Process];
    }

    TKProcessStatItems m_records;
    std::unique_ptr<ProcessTreeNode> m_root;
    std::unordered_map<int32_t, ProcessTreeNode*> m_nodeOfPid;
    int m_nodeCount = 0;
};

} // namespace korva
