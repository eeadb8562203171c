/*
 * Connects a process viewer to its list control; m_list has to be set before SetupColumns, since
 * the subclass attaches its model through it.
 */
#include "ui/monitor/processes/ProcessListViewerBase.h"

#include "config/utOptionPolicy.h"
#include "ui/widgets/ListView.h"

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

void ProcessListViewerBase::Bind(ListView* list)
{
    m_list = list;
    SetupColumns();
}

} // namespace korva
