/*
 * Joins a page of filtered log messages to the list that shows it. New messages go into m_page
 * first, and Refresh then rebuilds the model's rows from it, so messages can be taken now and
 * shown later. The page holds them oldest first while the model gets them newest first, and the
 * reading position is carried across each rebuild.
 */
#include "ui/monitor/syslog/SysLogPageViewer.h"

#include "sessions/KSysLogMsg.h"
#include "ui/monitor/syslog/SysLogListModel.h"
#include "ui/monitor/syslog/SysLogProcessDelegate.h"
#include "ui/widgets/ListView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace korva {

SysLogPageViewer::SysLogPageViewer(bool detailed, const QString& filterText, int filterColumn,
                                   int filterFlags)
    : m_page(TKSysLogFilter{filterText, filterColumn, filterFlags, detailed}), m_model(detailed)
{
}

void SysLogPageViewer::Bind(ListView* list)
{
    m_list = list;
    list->SetListModel(&m_model);
    if (Detailed()) {
        // The view does not own a column delegate, so the list is made its parent. Column 2 is the
        // model's process column.
        list->setItemDelegateForColumn(2, new SysLogProcessDelegate(list));
    } else {
        list->setHeaderHidden(true);
        list->header()->setStretchLastSection(true);
    }
}

void SysLogPageViewer::SetData(const TKSysLogMessageItems* messages)
{
    if (messages && m_page.Append(*messages))
        Refresh();
}

void SysLogPageViewer::ShowPage(const TKSysLogPage& page)
{
    m_page = page;
    Refresh();
}

void SysLogPageViewer::Clear()
{
    m_page.Clear();
    m_model.ClearRows();
}

void SysLogPageViewer::Refresh()
{
    // Where the user reads: the bottom of the list (following the newest lines there), or the
    // row at the top of the view; at the top the list simply shows what arrives first.
    QString anchor;
    bool atBottom = false;
    if (m_list) {
        const QScrollBar* bar = m_list->verticalScrollBar();
        // With a maximum of 40, value 40 follows the bottom, 12 remembers the top row's key, and 0
        // needs nothing. A list too short to scroll has maximum 0 and counts as being at the top.
        atBottom = bar->value() > 0 && bar->value() == bar->maximum();
        if (bar->value() > 0 && !atBottom)
            anchor = m_model.RowKey(m_list->indexAt(QPoint(0, 0)).row());
    }

    const TKSysLogMessageItems& messages = m_page.Messages();
    QList<SysLogRow> rows;
    rows.reserve(messages.Count());
    // Seqs() runs parallel to the messages, so both are read with the same i.
    for (int i = messages.Count() - 1; i >= 0; --i)
        rows.append({m_page.Seqs()[i], messages[i]});
    m_model.SetMessages(std::move(rows));

    if (atBottom) {
        m_list->scrollToBottom();
    } else if (!anchor.isEmpty()) {
        const int row = m_model.RowOfKey(anchor);
        // The anchored message may have left the page meanwhile; the position is then left alone.
        if (row >= 0)
            m_list->scrollTo(m_model.index(row, 0), QAbstractItemView::PositionAtTop);
    }
}

} // namespace korva
