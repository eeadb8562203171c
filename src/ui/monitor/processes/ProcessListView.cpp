/*
 * Supplies the title and description of the process list page. The rest of its behaviour comes
 * from the ProcessView template, which the header instantiates with ProcessListViewer as the
 * viewer for the records.
 */
#include "ui/monitor/processes/ProcessListView.h"

#include "config/utOptionPolicy.h"
#include "ui/monitor/processes/ProcessView.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

ProcessListView::ProcessListView(QWidget* parent) : ProcessView(parent) {}

QString ProcessListView::GetDescription()
{
    return tr("You can monitor process stats.");
}

QString ProcessListView::GetTitle()
{
    return tr("Process List");
}

} // namespace korva
