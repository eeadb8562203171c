/*
 * Supplies the translated title and description of the process statistics view; the constructor
 * only passes its parent on to the ProcessView template. Both texts go through tr() at each call,
 * so they follow the translator then installed.
 */
#include "ui/monitor/processes/ProcessStatisticsView.h"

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

ProcessStatisticsView::ProcessStatisticsView(QWidget* parent) : ProcessView(parent) {}

QString ProcessStatisticsView::GetDescription()
{
    return tr("You can monitor process statistics.");
}

QString ProcessStatisticsView::GetTitle()
{
    return tr("Process Statistics");
}

} // namespace korva
