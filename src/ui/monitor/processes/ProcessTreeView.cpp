/*
 * Supplies the title and description of the process tree form; the filter box, list and process
 * actions come from the ProcessView base, whose InitializeForm() also uses the title as the list's
 * accessible name.
 */
#include "ui/monitor/processes/ProcessTreeView.h"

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

ProcessTreeView::ProcessTreeView(QWidget* parent) : ProcessView(parent) {}

QString ProcessTreeView::GetDescription()
{
    return tr("You can monitor process stats.");
}

QString ProcessTreeView::GetTitle()
{
    return tr("Process Tree");
}

} // namespace korva
