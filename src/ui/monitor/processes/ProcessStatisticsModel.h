#pragma once

#include "protocol/KClientCommands.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"

#include <QColor>
#include <QCoreApplication>
#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva {

// The processes of one command.
struct ProcessGroup {
    TKText Name;
    // Into the model's copy of the records, in record order.
    std::vector<int> Processes;
    double CpuSum = 0;
    double MemSum = 0;
    // A space without processes; the common state, or '?' as soon as two differ.
    char State = ' ';
    // The shown child rows in the sort order, as places in Processes (child rows only with
    // more than one process).
    std::vector<int> Shown;

    // Adds record r, the record-th of the model's copy, and recounts.
    void Add(const TKProcessStatItem& r, int record);
};

class ProcessStatisticsModel : public ProcessTreeModelBase {
    Q_DECLARE_TR_FUNCTIONS(ProcessStatisticsModel)

public:
    ProcessStatisticsModel();
    // Regroups the records: one group per command, in order of first appearance.
    void SetRecords(const TKProcessStatItems& records);
    const std::vector<ProcessGroup>& Groups() const { return m_groups; }
    // The group of a row (a process row's group too), or null.
    const ProcessGroup* GroupOf(const QModelIndex& index) const;
    // The process of a process row, or null.
    const TKProcessStatItem* ProcessOf(const QModelIndex& index) const;
    // The process a row stands for: a process row's, or that of a group of one, which shows
    // no process rows of its own.
    const TKProcessStatItem* ChosenProcessOf(const QModelIndex& index) const;
    QModelIndex IndexOfGroup(const QString& name, int column = 0) const;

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
    // A group row or one process row of a group.
    struct Node {
        int Group;
        int Process; // the place in the group's Processes; -1: the group row
        int Row;     // among the shown rows beside it
    };
    const TKProcessStatItem& process(int record) const { return m_records[record]; }

    TKProcessStatItems m_records;
    std::vector<ProcessGroup> m_groups;
    std::unordered_map<TKText, int> m_groupOfName;
    // The groups in the sort order.
    std::vector<int> m_shown;
    // What the model indexes point at: one per group row and per process row.
    std::vector<Node> m_groupNodes;
    std::vector<std::vector<Node>> m_processNodes;
    // Process number -> (group, place in its Processes), for the process rows.
    std::unordered_map<int32_t, std::pair<int, int>> m_placeOfPid;
};

} // namespace korva
