/*
 * Presents one page of log messages to a list, either split into time, host, process and message
 * columns or as raw lines in a single column. A row is addressed by its stored index into m_rows
 * or by its visible row, which sorting can change. The column numbers 0 to 3 are shared by the
 * text, the comparison, the pid role and the process delegate, so they have to change together.
 */
#include "ui/monitor/syslog/SysLogListModel.h"

#include "protocol/KFields.h"
#include "sessions/KSysLogMsg.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QModelIndex>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QStringLiteral>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariant>

#include <utility>

namespace korva {

namespace {

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

// The columns are picked from the parameter because m_detailed is not yet set while the base class
// is being built. The descending start has to be read together with Compare, where the later time
// counts as smaller.
SysLogListModel::SysLogListModel(bool detailed)
    : ListModel(detailed ? ListColumns{{tr("Timestamp"), 120, true, false},
                                       {tr("Hostname"), 100, true, false},
                                       {tr("Process"), 150, true, false},
                                       {tr("Message"), 500, true, false}}
                         : ListColumns{{tr("Message"), 900, true, false}}),
      m_detailed(detailed)
{
    if (detailed) {
        HeaderClickRule = HeaderClickMode::KeepDirectionOnNewColumn;
        sort(0, Qt::DescendingOrder);
    }
}

void SysLogListModel::SetMessages(QList<SysLogRow> rows)
{
    SetRowList(std::move(rows));
}

ListKey SysLogListModel::Key(const SysLogRow& row) const
{
    return int64_t(row.Seq);
}

// Takes a stored index, not a visible row. A valid pid of 812 gives "[812]".
QString SysLogListModel::PidText(int stored) const
{
    const TKSysLogMsgPart& parts = m_rows[stored].Message.Parts;
    return parts.PidValid ? QStringLiteral("[%1]").arg(parts.Pid) : QString();
}

QString SysLogListModel::Text(int stored, int column) const
{
    const TKSysLogMessageItem& m = m_rows[stored].Message;
    if (!m_detailed)
        return text(m.RawLine);
    switch (column) {
    case 0:
        return text(m.TimestampText);
    case 1:
        return text(m.Host);
    case 2:
        // The pid has to stay the very end of this text, since the delegate cuts it off by length.
        return text(m.Parts.Program) + PidText(stored);
    default:
        return text(m.Parts.Message);
    }
}

QVariant SysLogListModel::data(const QModelIndex& index, int role) const
{
    if (role != PidTextRole)
        return ListModel::data(index, role);
    // An empty answer makes the delegate fall back to its ordinary painting.
    if (!m_detailed || index.column() != 2)
        return QString();
    const int stored = StoredOfRow(index.row());
    return stored < 0 ? QString() : PidText(stored);
}

int SysLogListModel::Compare(int a, int b, int column) const
{
    // The raw lines keep their order: newest first.
    if (!m_detailed)
        return 0;
    const SysLogRow& x = m_rows[a];
    const SysLogRow& y = m_rows[b];
    const TKSysLogMessageItem& p = x.Message;
    const TKSysLogMessageItem& q = y.Message;
    switch (column) {
    case 0: {
        // The later message counts as smaller; within one second the later line of the stream.
        const int byTime = CompareValues(q.Time, p.Time);
        // With equal times and Seq 7 against 8, the row with 8 counts as smaller.
        return byTime != 0 ? byTime : CompareValues(y.Seq, x.Seq);
    }
    case 1:
        return CompareValues(p.Host, q.Host);
    case 2: {
        if (const int byName = CompareValues(p.Parts.Program, q.Parts.Program); byName != 0)
            return byName;
        if (p.Parts.PidValid && q.Parts.PidValid)
            return CompareValues(p.Parts.Pid, q.Parts.Pid);
        // With equal names, an entry with a pid goes first: "cron[5]" against "cron" gives -1, and
        // swapped 1.
        if (p.Parts.PidValid != q.Parts.PidValid)
            return p.Parts.PidValid ? -1 : 1;
        return 1;
    }
    default:
        return CompareValues(p.Parts.Message, q.Parts.Message);
    }
}

} // namespace korva
