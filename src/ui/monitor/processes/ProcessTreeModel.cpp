#include "ui/monitor/processes/ProcessTreeModel.h"
#include "ui/widgets/StableSort.h"

#include "config/utOptionPolicy.h"
#include "protocol/KTypes.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"
#include "ui/widgets/ListModelBase.h"

#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QModelIndex>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva {

namespace {

const QString kInit = QStringLiteral("init");

// The tree a build gives, breadth first: each node's children follow one another in record order.
struct TPlanNode {
    int Record;
    int Parent;
    int ChildBegin = 0;
    int ChildCount = 0;
};

// The root is the first record with the smallest parent number (the first record of a copy
// sorted stably by parent number); a node's children are the records whose parent number is its
// number, in record order, save a record that is its own parent. A stable sort by parent number
// moves no record before another of the same parent, so the children's order is the records'.
std::vector<TPlanNode> planTree(const TKProcessStatItems& records)
{
    const int n = records.Count();
    std::vector<std::pair<int32_t, int>> byParent(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byParent[size_t(i)] = {records[i].PPid, i};
    std::sort(byParent.begin(), byParent.end());

    // A reply with repeated numbers could make a tree far larger than the reply, or an endless
    // one through a loop of parent numbers: a loop stops where a number repeats on the path, and
    // the tree stops growing at a size no reply of distinct numbers comes near.
    const size_t cap = size_t(n) * 4 + 1024;
    std::vector<TPlanNode> plan;
    plan.reserve(size_t(n) + 1);
    plan.push_back({byParent.front().second, -1});
    for (size_t i = 0; i < plan.size(); ++i) {
        const int32_t pid = records[plan[i].Record].Pid;
        plan[i].ChildBegin = int(plan.size());
        bool loop = false;
        for (int a = plan[i].Parent; a >= 0 && !loop; a = plan[size_t(a)].Parent)
            loop = records[plan[size_t(a)].Record].Pid == pid;
        if (loop)
            continue;
        auto it =
            std::lower_bound(byParent.begin(), byParent.end(), std::pair<int32_t, int>{pid, -1});
        for (; it != byParent.end() && it->first == pid && plan.size() < cap; ++it)
            if (records[it->second].Pid != pid)
                plan.push_back({it->second, int(i)});
        plan[i].ChildCount = int(plan.size()) - plan[i].ChildBegin;
    }
    return plan;
}

// The parent of a row, as a key: the top-level row or a process number.
constexpr int64_t kTopRow = INT64_MIN;

} // namespace

ProcessTreeModel::ProcessTreeModel() : ProcessTreeModelBase(ProcessColumns())
{
    ListModelBase::sort(pcCpu, Qt::DescendingOrder);
}

void ProcessTreeModel::SetRecords(const TKProcessStatItems& records)
{
    if (!m_root) {
        beginInsertRows({}, 0, 0);
        m_root = std::make_unique<ProcessTreeNode>();
        m_nodeCount = 1;
        NoteShownNodes();
        endInsertRows();
    }
    if (records.IsEmpty())
        return;
    const std::vector<TPlanNode> plan = planTree(records);

    // A row whose process is gone or has another parent now goes; the rest follow their process
    // number to their new place.
    std::unordered_map<int32_t, int64_t> parentOf;
    parentOf.reserve(plan.size());
    for (size_t i = 1; i < plan.size(); ++i) {
        const int parent = plan[i].Parent;
        parentOf.emplace(records[plan[i].Record].Pid,
                         parent == 0 ? kTopRow : records[plan[size_t(parent)].Record].Pid);
    }
    RemoveGoneRow([&](const void* n) {
        const auto* node = static_cast<const ProcessTreeNode*>(n);
        if (node == m_root.get())
            return true;
        const auto it = parentOf.find(processOf(node).Pid);
        const int64_t parent = node->Parent == m_root.get() ? kTopRow : processOf(node->Parent).Pid;
        return it != parentOf.end() && it->second == parent;
    });

    ChangeLayout([&] {
        m_records = records;
        // Nodes are reused: every node's child list is resized, surplus children freed from the
        // end, missing ones appended.
        std::vector<ProcessTreeNode*> nodes(plan.size());
        nodes[0] = m_root.get();
        for (size_t i = 0; i < plan.size(); ++i) {
            ProcessTreeNode* node = nodes[i];
            node->Process = plan[i].Record;
            node->Children.resize(size_t(plan[i].ChildCount));
            for (int k = 0; k < plan[i].ChildCount; ++k) {
                auto& child = node->Children[size_t(k)];
                if (!child)
                    child = std::make_unique<ProcessTreeNode>();
                child->Parent = node;
                nodes[size_t(plan[i].ChildBegin + k)] = child.get();
            }
        }
        m_nodeCount = int(plan.size());
        m_nodeOfPid.clear();
        m_nodeOfPid.reserve(plan.size());
        for (ProcessTreeNode* node : nodes)
            m_nodeOfPid.emplace(processOf(node).Pid, node);
        SortNodes();
    });
}

void ProcessTreeModel::SortNodes()
{
    if (!m_root)
        return;
    const int column = SortColumn();
    std::vector<double> numbers;
    if (!IsProcessTextColumn(column)) {
        numbers.resize(size_t(m_records.Count()));
        for (int i = 0; i < m_records.Count(); ++i)
            numbers[size_t(i)] = ProcessCellNumber(m_records[i], column);
    }
    auto number = [&](const ProcessTreeNode* n) {
        return numbers.empty() ? 0.0 : numbers[size_t(n->Process)];
    };
    const auto compare = [&](const ProcessTreeNode* a, const ProcessTreeNode* b) {
        return CompareProcesses(processOf(a), number(a), processOf(b), number(b), column);
    };
    std::vector<ProcessTreeNode*> stack{m_root.get()};
    while (!stack.empty()) {
        ProcessTreeNode* node = stack.back();
        stack.pop_back();
        node->Shown.clear();
        for (const auto& child : node->Children)
            node->Shown.push_back(child.get());
        StableSortBy(node->Shown, SortOrder(), compare);
        for (size_t row = 0; row < node->Shown.size(); ++row) {
            node->Shown[row]->Row = int(row);
            stack.push_back(node->Shown[row]);
        }
    }
}

const TKProcessStatItem* ProcessTreeModel::ProcessOf(const QModelIndex& index) const
{
    if (!IsLive(index))
        return nullptr;
    const auto* node = static_cast<const ProcessTreeNode*>(index.internalPointer());
    return node->Process >= 0 ? &processOf(node) : nullptr;
}

QModelIndex ProcessTreeModel::IndexOfPid(int pid, int column) const
{
    const auto it = m_nodeOfPid.find(pid);
    if (it == m_nodeOfPid.end())
        return {};
    return createIndex(it->second->Row, column, it->second);
}

QString ProcessTreeModel::KeyOf(const QModelIndex& index) const
{
    if (!IsLive(index))
        return {};
    const auto* node = static_cast<const ProcessTreeNode*>(index.internalPointer());
    return node == m_root.get() ? kInit : QString::number(processOf(node).Pid);
}

QModelIndex ProcessTreeModel::IndexOfKey(const QString& key) const
{
    if (key == kInit)
        return m_root ? createIndex(0, 0, m_root.get()) : QModelIndex();
    bool ok = false;
    const int pid = key.toInt(&ok);
    return ok ? IndexOfPid(pid) : QModelIndex();
}

int ProcessTreeModel::NodeRowCount(const void* node) const
{
    if (!node)
        return m_root ? 1 : 0;
    return int(static_cast<const ProcessTreeNode*>(node)->Shown.size());
}

const void* ProcessTreeModel::NodeChild(const void* node, int row) const
{
    if (!node)
        return m_root.get();
    return static_cast<const ProcessTreeNode*>(node)->Shown[size_t(row)];
}

const void* ProcessTreeModel::NodeParent(const void* node) const
{
    return static_cast<const ProcessTreeNode*>(node)->Parent;
}

int ProcessTreeModel::NodeRow(const void* node) const
{
    return node == m_root.get() ? 0 : static_cast<const ProcessTreeNode*>(node)->Row;
}

QString ProcessTreeModel::NodeText(const void* node, int column) const
{
    const auto* n = static_cast<const ProcessTreeNode*>(node);
    if (n == m_root.get())
        return column == pcCommand ? kInit : QString();
    return ProcessCellText(processOf(n), column);
}

std::optional<QColor> ProcessTreeModel::NodeColor(const void* node) const
{
    const auto* n = static_cast<const ProcessTreeNode*>(node);
    if (n->Process < 0)
        return std::nullopt;
    return ProcessStateColor(processOf(n).State);
}

void ProcessTreeModel::EraseRows(const void* parent, int first, int last)
{
    auto* node = static_cast<ProcessTreeNode*>(const_cast<void*>(parent));
    node->Shown.erase(node->Shown.begin() + first, node->Shown.begin() + last + 1);
    for (size_t row = size_t(first); row < node->Shown.size(); ++row)
        node->Shown[row]->Row = int(row);
}

} // namespace korva
