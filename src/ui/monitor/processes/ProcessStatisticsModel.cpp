/*
 * Shows processes as a tree of two levels: a row per command name with count and summed CPU and
 * memory, and below it the processes if there are two or more. SetRecords groups the records,
 * drops vanished rows while the old data is still in place, then swaps in the new data inside
 * ChangeLayout and sorts. An index points at a Node: group number, place in the group (-1 for the
 * group itself) and shown row. m_shown and each group's Shown map rows back to those numbers, and
 * KeyOf and IndexOfKey name a row independently of them.
 */
#include "ui/monitor/processes/ProcessStatisticsModel.h"
#include "ui/widgets/StableSort.h"

#include "config/utOptionPolicy.h"
#include "protocol/KClientCommands.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"
#include "ui/widgets/ListModelBase.h"

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QLatin1Char>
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
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korva {

namespace {

// Round(a - b): values less than half apart compare as equal.
int roundedDifference(double a, double b)
{
    // A gap of exactly one half is a tie too, since nearbyint by default rounds halves to the even
    // number: 2.5 against 2.0 gives 0, 2.75 against 2.0 gives 1.
    return SignOf(std::nearbyint(a - b));
}

// A byte-exact key for a command name (names need not be valid UTF-8).
QString nameKey(const TKText& name)
{
    // Latin-1 turns each byte into one character and back, so IndexOfKey can recover the name.
    // Decoding as UTF-8 would replace invalid bytes and could make two names alike.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

void ProcessGroup::Add(const TKProcessStatItem& r, int record)
{
    // The sums in record order, as a recount after every addition gives them.
    State = Processes.empty() ? r.State : (State == r.State ? State : '?');
    // Must follow the state line, which takes an empty Processes as the sign of a first member.
    // States R, S, S give R, then '?', and '?' remains whatever is added later.
    Processes.push_back(record);
    CpuSum += r.CpuPercent;
    MemSum += r.MemPercent;
}

ProcessStatisticsModel::ProcessStatisticsModel()
    : ProcessTreeModelBase({{tr("Process Name"), 150, true, false},
                            {tr("Status"), 50, true, false},
                            {tr("Count"), 60, true, true},
                            {tr("Total CPU%"), 80, true, true},
                            {tr("Total Mem%"), 80, true, true}})
{
    HeaderClickRule = HeaderClickMode::KeepDirectionOnNewColumn;
    // Column 3 is the CPU total, so the groups with the highest load start on top.
    ListModelBase::sort(3, Qt::DescendingOrder);
}

void ProcessStatisticsModel::SetRecords(const TKProcessStatItems& records)
{
    std::vector<ProcessGroup> groups;
    std::unordered_map<TKText, int> groupOfName;
    std::unordered_map<int32_t, int> groupOfPid;
    // One entry per record is the most either map can need, so they do not rehash while being
    // filled.
    groupOfName.reserve(size_t(records.Count()));
    groupOfPid.reserve(size_t(records.Count()));
    for (int i = 0; i < records.Count(); ++i) {
        const TKProcessStatItem& r = records[i];
        // An existing entry is left alone, so groups are numbered by first appearance: bash, ssh,
        // bash makes bash group 0 with records 0 and 2, and ssh group 1 with record 1.
        const auto [at, added] = groupOfName.try_emplace(r.Command, int(groups.size()));
        if (added)
            groups.emplace_back().Name = r.Command;
        groups[size_t(at->second)].Add(r, i);
        groupOfPid.emplace(r.Pid, at->second);
    }

    // Groups that are gone and process rows that are gone (or whose group no longer shows them)
    // go; the rest follow their name and number.
    RemoveGoneRow([&](const void* n) {
        // True keeps the row. This runs before the swap: node, m_groups and process() still
        // describe the old records, while groups, groupOfName and groupOfPid describe the new
        // ones.
        const Node& node = *static_cast<const Node*>(n);
        const ProcessGroup& old = m_groups[size_t(node.Group)];
        const auto it = groupOfName.find(old.Name);
        if (it == groupOfName.end())
            return false;
        if (node.Process < 0)
            return true;
        // A group of one shows no process rows, so a group that shrinks from two to one loses both
        // of them, the surviving process's row included.
        if (groups[size_t(it->second)].Processes.size() < 2)
            return false;
        // The pid must still be there under the same name. A pid that now runs another command
        // belongs to another group, and its old row goes.
        const auto pid = groupOfPid.find(process(old.Processes[size_t(node.Process)]).Pid);
        return pid != groupOfPid.end() && pid->second == it->second;
    });

    ChangeLayout([&] {
        // Records and groups change together, because groups store positions in m_records; one
        // without the other would lead to the wrong processes.
        m_records = records;
        m_groups = std::move(groups);
        m_groupOfName = std::move(groupOfName);
        // Nodes can move in memory and take on other groups from here on, so a node pointer
        // obtained before this block must not be used after it.
        m_groupNodes.resize(m_groups.size());
        m_processNodes.assign(m_groups.size(), {});
        m_placeOfPid.clear();
        for (size_t g = 0; g < m_groups.size(); ++g) {
            // -1 marks the node of the group itself. Row is 0 only until SortNodes fills it in.
            m_groupNodes[g] = {int(g), -1, 0};
            const std::vector<int>& processes = m_groups[g].Processes;
            // The pid of a lone process gets no entry in m_placeOfPid, so IndexOfKey finds no
            // process row for it.
            if (processes.size() < 2)
                continue;
            m_processNodes[g].resize(processes.size());
            for (size_t k = 0; k < processes.size(); ++k) {
                m_processNodes[g][k] = {int(g), int(k), 0};
                // emplace keeps the first place if a pid occurs twice.
                m_placeOfPid.emplace(process(processes[k]).Pid, std::pair{int(g), int(k)});
            }
        }
        // Comes last, since it writes a row number into each node and needs the node arrays at
        // their full size.
        SortNodes();
    });
}

void ProcessStatisticsModel::SortNodes()
{
    const int column = SortColumn();
    const auto compareGroups = [&](int a, int b) {
        const ProcessGroup& x = m_groups[size_t(a)];
        const ProcessGroup& y = m_groups[size_t(b)];
        switch (column) {
        case 0:
            return TextSign(x.Name, y.Name);
        case 1:
            return SignOf(double(uint8_t(x.State)) - double(uint8_t(y.State)));
        case 2:
            // Converted to double because 2 - 3 in unsigned sizes would wrap to a huge number
            // instead of going below zero.
            return SignOf(double(x.Processes.size()) - double(y.Processes.size()));
        case 3:
            // Totals of 12.3 and 12.1 tie here, although their cells differ.
            return roundedDifference(x.CpuSum, y.CpuSum);
        default:
            return roundedDifference(x.MemSum, y.MemSum);
        }
    };
    m_shown.resize(m_groups.size());
    // Starts again from group order, so that tied groups stand in order of first appearance and
    // not as the previous sort left them.
    for (size_t g = 0; g < m_groups.size(); ++g)
        m_shown[g] = int(g);
    StableSortBy(m_shown, SortOrder(), compareGroups);
    // Stores the reverse of m_shown for NodeRow: with m_shown {2, 0, 1}, group 2 gets row 0, group
    // 0 row 1 and group 1 row 2.
    for (size_t row = 0; row < m_shown.size(); ++row)
        m_groupNodes[size_t(m_shown[row])].Row = int(row);

    for (size_t g = 0; g < m_groups.size(); ++g) {
        ProcessGroup& group = m_groups[g];
        group.Shown.clear();
        // Shown is left empty for a group of one, and NodeRowCount then reports no children.
        if (group.Processes.size() < 2)
            continue;
        for (size_t k = 0; k < group.Processes.size(); ++k)
            group.Shown.push_back(int(k));
        const auto compareProcesses = [&](int a, int b) {
            const TKProcessStatItem& x = process(group.Processes[size_t(a)]);
            const TKProcessStatItem& y = process(group.Processes[size_t(b)]);
            switch (column) {
            case 0:
                return TextSign(x.Command, y.Command);
            case 1:
                return SignOf(double(uint8_t(x.State)) - double(uint8_t(y.State)));
            case 2:
                // Each process counts as 1, so this column leaves them in record order.
                return 0;
            case 3:
                return roundedDifference(x.CpuPercent, y.CpuPercent);
            default:
                return roundedDifference(x.MemPercent, y.MemPercent);
            }
        };
        StableSortBy(group.Shown, SortOrder(), compareProcesses);
        for (size_t row = 0; row < group.Shown.size(); ++row)
            m_processNodes[g][size_t(group.Shown[row])].Row = int(row);
    }
}

const ProcessGroup* ProcessStatisticsModel::GroupOf(const QModelIndex& index) const
{
    // The node pointer may be followed only once IsLive has accepted the index.
    if (!IsLive(index))
        return nullptr;
    const auto* node = static_cast<const Node*>(index.internalPointer());
    return &m_groups[size_t(node->Group)];
}

const TKProcessStatItem* ProcessStatisticsModel::ProcessOf(const QModelIndex& index) const
{
    if (!IsLive(index))
        return nullptr;
    const auto* node = static_cast<const Node*>(index.internalPointer());
    if (node->Process < 0)
        return nullptr;
    return &process(m_groups[size_t(node->Group)].Processes[size_t(node->Process)]);
}

const TKProcessStatItem* ProcessStatisticsModel::ChosenProcessOf(const QModelIndex& index) const
{
    if (const TKProcessStatItem* p = ProcessOf(index))
        return p;
    const ProcessGroup* group = GroupOf(index);
    // A group of one has no process row, so its group row stands for that process. A larger group
    // gives null, as its row names no single process.
    return group && group->Processes.size() == 1 ? &process(group->Processes.front()) : nullptr;
}

QModelIndex ProcessStatisticsModel::IndexOfGroup(const QString& name, int column) const
{
    const auto it = m_groupOfName.find(name.toStdString());
    if (it == m_groupOfName.end())
        return {};
    const Node& node = m_groupNodes[size_t(it->second)];
    // The cast is there for createIndex; code that reads the pointer back takes it as const Node.
    return createIndex(node.Row, column, const_cast<Node*>(&node));
}

QString ProcessStatisticsModel::KeyOf(const QModelIndex& index) const
{
    if (!IsLive(index))
        return {};
    const auto* node = static_cast<const Node*>(index.internalPointer());
    const ProcessGroup& group = m_groups[size_t(node->Group)];
    // Keys look like "Gbash" for a group and "P42:bash" for a process. The name in a process key
    // lets IndexOfKey turn down a pid that now belongs to another command.
    if (node->Process < 0)
        return QLatin1Char('G') + nameKey(group.Name);
    return QLatin1Char('P') + QString::number(process(group.Processes[size_t(node->Process)]).Pid) +
           QLatin1Char(':') + nameKey(group.Name);
}

QModelIndex ProcessStatisticsModel::IndexOfKey(const QString& key) const
{
    if (key.startsWith(QLatin1Char('G'))) {
        // Undoes nameKey byte for byte; toStdString would encode as UTF-8 and miss names with
        // bytes above 127.
        const QByteArray name = key.mid(1).toLatin1();
        const auto it = m_groupOfName.find(TKText(name.constData(), size_t(name.size())));
        if (it == m_groupOfName.end())
            return {};
        const Node& node = m_groupNodes[size_t(it->second)];
        return createIndex(node.Row, 0, const_cast<Node*>(&node));
    }
    // The pid holds no colon, so the first one ends it and the name may contain more: "P42:a:b"
    // splits into 42 and "a:b".
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (!key.startsWith(QLatin1Char('P')) || colon < 0)
        return {};
    const auto place = m_placeOfPid.find(key.mid(1, colon - 1).toInt());
    if (place == m_placeOfPid.end() ||
        nameKey(m_groups[size_t(place->second.first)].Name) != key.mid(colon + 1))
        return {};
    const Node& node = m_processNodes[size_t(place->second.first)][size_t(place->second.second)];
    return createIndex(node.Row, 0, const_cast<Node*>(&node));
}

int ProcessStatisticsModel::NodeRowCount(const void* node) const
{
    // A null node stands for the root, whose children are the groups.
    if (!node)
        return int(m_shown.size());
    const Node& n = *static_cast<const Node*>(node);
    // Counts Shown and not Processes, because Shown is empty for a group of one and shrinks when
    // EraseRows removes rows. Process rows have no children.
    return n.Process < 0 ? int(m_groups[size_t(n.Group)].Shown.size()) : 0;
}

const void* ProcessStatisticsModel::NodeChild(const void* node, int row) const
{
    if (!node)
        return &m_groupNodes[size_t(m_shown[size_t(row)])];
    const Node& n = *static_cast<const Node*>(node);
    return &m_processNodes[size_t(n.Group)][size_t(m_groups[size_t(n.Group)].Shown[size_t(row)])];
}

const void* ProcessStatisticsModel::NodeParent(const void* node) const
{
    const Node& n = *static_cast<const Node*>(node);
    // Null makes the group a top-level row.
    return n.Process < 0 ? nullptr : &m_groupNodes[size_t(n.Group)];
}

int ProcessStatisticsModel::NodeRow(const void* node) const
{
    return static_cast<const Node*>(node)->Row;
}

QString ProcessStatisticsModel::NodeText(const void* node, int column) const
{
    const Node& n = *static_cast<const Node*>(node);
    const ProcessGroup& group = m_groups[size_t(n.Group)];
    if (n.Process < 0) {
        switch (column) {
        case 0:
            return QString::fromStdString(group.Name);
        case 1:
            return ProcessStateText(group.State);
        case 2:
            return QString::number(group.Processes.size());
        case 3:
            return FixedTwo(group.CpuSum).Text();
        default:
            return FixedTwo(group.MemSum).Text();
        }
    }
    const TKProcessStatItem& r = process(group.Processes[size_t(n.Process)]);
    switch (column) {
    case 0:
        return QString::fromStdString(r.Command);
    case 1:
        return ProcessStateText(r.State);
    case 2:
        return QStringLiteral("1");
    case 3:
        return FixedTwo(r.CpuPercent).Text();
    default:
        return FixedTwo(r.MemPercent).Text();
    }
}

std::optional<QColor> ProcessStatisticsModel::NodeColor(const void* node) const
{
    const Node& n = *static_cast<const Node*>(node);
    const ProcessGroup& group = m_groups[size_t(n.Group)];
    // A group with mixed states holds '?', which is not among the coloured letters, so its row
    // gets no colour.
    return ProcessStateColor(n.Process < 0 ? group.State
                                           : process(group.Processes[size_t(n.Process)]).State);
}

void ProcessStatisticsModel::EraseRows(const void* parent, int first, int last)
{
    if (!parent) {
        // last is included in the range, hence the + 1: erasing 1 to 2 from four rows leaves the
        // old rows 0 and 3, and the latter becomes row 1. Only m_shown shrinks; groups and nodes
        // keep their places, so node pointers of the remaining rows still hold.
        m_shown.erase(m_shown.begin() + first, m_shown.begin() + last + 1);
        for (size_t row = size_t(first); row < m_shown.size(); ++row)
            m_groupNodes[size_t(m_shown[row])].Row = int(row);
        return;
    }
    const int g = static_cast<const Node*>(parent)->Group;
    std::vector<int>& shown = m_groups[size_t(g)].Shown;
    shown.erase(shown.begin() + first, shown.begin() + last + 1);
    // Rows before first have not moved, so the numbering resumes at first.
    for (size_t row = size_t(first); row < shown.size(); ++row)
        m_processNodes[size_t(g)][size_t(shown[row])].Row = int(row);
}

} // namespace korva
