/*
 * Column setup for the statistics tree: the override adds nothing of its own and passes true to
 * the inherited SetupTree.
 */
#include "ui/monitor/processes/ProcessStatisticsViewer.h"

#include "config/utOptionPolicy.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

void ProcessStatisticsViewer::SetupColumns()
{
    SetupTree(true);
}

} // namespace korva
