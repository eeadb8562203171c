#include "ui/monitor/processes/ProcessTreeViewer.h"
#include "ui/widgets/ListView.h"

#include "config/utOptionPolicy.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessTreeModelBase.h"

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

void ProcessTreeViewer::SetupColumns()
{
    SetupTree(true);
    // Room for the indentation of a few levels, or every command of a service is cut short.
    m_list->header()->resizeSection(pcCommand,
                                    m_model.Columns()[pcCommand].Width + 6 * m_list->indentation());
}

} // namespace korva
