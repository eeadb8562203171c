/*
 * Attaches the process model to the list, without vertical grid lines, and refills that model from
 * the viewer's current records on each refresh.
 */
#include "ui/monitor/processes/ProcessListViewer.h"
#include "ui/widgets/ListView.h"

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

void ProcessListViewer::SetupColumns()
{
    m_list->SetListModel(&m_model);
    m_list->VerticalGrid = false;
}

void ProcessListViewer::Refresh()
{
    m_model.SetRows(m_data);
}

} // namespace korva
