/*
 * Presents one row per process, with text, values and order taken from the common process column
 * rules. The CPU and memory values are worked out once, when a ProcessRow is made, so that a sort
 * does not format and parse them again for each compare. The state letter colours the row: data()
 * gives the background and Foreground a text colour to match.
 */
#include "ui/monitor/processes/ProcessListModel.h"

#include "config/utOptionPolicy.h"
#include "protocol/KTypes.h"
#include "ui/framework/Palette.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/widgets/ListModel.h"

#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QModelIndex>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

ProcessRow::ProcessRow(const TKProcessStatItem& r)
    : Process(r), Cpu(ProcessCellNumber(r, pcCpu)), Mem(ProcessCellNumber(r, pcMem))
{
}

ProcessListModel::ProcessListModel() : ListModel(ProcessColumns())
{
    // Set before there are rows, so the first list already has the highest CPU use on top.
    sort(pcCpu, Qt::DescendingOrder);
}

ListKey ProcessListModel::Key(const ProcessRow& row) const
{
    // The pid and not the command, since many processes can run the same command.
    return row.Process.Pid;
}

QString ProcessListModel::Text(int stored, int column) const
{
    return ProcessCellText(m_rows[stored].Process, column);
}

QVariant ProcessListModel::SortValue(int stored, int column) const
{
    const ProcessRow& r = m_rows[stored];
    // Text columns must leave here, because ProcessCellNumber would give 0 for each of them.
    if (IsProcessTextColumn(column))
        return Text(stored, column);
    if (column == pcCpu)
        return r.Cpu;
    if (column == pcMem)
        return r.Mem;
    return ProcessCellNumber(r.Process, column);
}

int ProcessListModel::Compare(int a, int b, int column) const
{
    const ProcessRow& x = m_rows[a];
    const ProcessRow& y = m_rows[b];
    if (column == pcCpu)
        return CompareProcesses(x.Process, x.Cpu, y.Process, y.Cpu, column);
    if (column == pcMem)
        return CompareProcesses(x.Process, x.Mem, y.Process, y.Mem, column);
    // In a text column both numbers are 0 and go unused; CompareProcesses then reads the records.
    return CompareProcesses(x.Process, ProcessCellNumber(x.Process, column), y.Process,
                            ProcessCellNumber(y.Process, column), column);
}

QVariant ProcessListModel::Foreground(int stored) const
{
    // Picked to be readable on the state colour that data() returns as the background.
    if (const auto color = ProcessStateColor(m_rows[stored].Process.State))
        return ReadableTextOn(*color);
    return {};
}

QVariant ProcessListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::BackgroundRole) {
        // index.row() is a row as shown, not a stored position, so the state is read from the
        // cell's text. That text is empty for state 0, which gives no colour.
        const QString state = CellText(index.row(), pcState);
        if (const auto color = ProcessStateColor(state.isEmpty() ? 0 : state[0].toLatin1()))
            return *color;
        return {};
    }
    if (index.isValid() && role == Qt::DecorationRole)
        return index.column() == pcCommand ? QVariant(ProcessIcon()) : QVariant();
    return ListModel::data(index, role);
}

} // namespace korva
