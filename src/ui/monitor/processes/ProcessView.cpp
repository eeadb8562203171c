#include "ui/monitor/processes/ProcessView.h"

#include "config/utOptionPolicy.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/processes/ProcessListViewer.h"
#include "ui/monitor/processes/ProcessStatisticsViewer.h"
#include "ui/monitor/processes/ProcessTreeViewer.h"
#include "ui/widgets/ListView.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korva {

template <typename Viewer>
ProcessView<Viewer>::ProcessView(QWidget* parent) : ViewerForm(parent), m_list(new ListView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

template <typename Viewer> ProcessView<Viewer>::~ProcessView() = default;

template <typename Viewer> void ProcessView<Viewer>::InitializeForm()
{
    ViewerForm::InitializeForm();
    m_viewer.Bind(m_list);
    m_list->setAccessibleName(GetTitle());
    FollowNotifier(m_notifier, [this] { m_viewer.SetData(m_notifier.Data()); });
}

template <typename Viewer> void ProcessView<Viewer>::ApplyOptions()
{
    // The state colours are read as rows are painted.
    m_list->viewport()->update();
}

template <typename Viewer> void ProcessView<Viewer>::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

template class ProcessView<ProcessStatisticsViewer>;

template class ProcessView<ProcessListViewer>;

template class ProcessView<ProcessTreeViewer>;

} // namespace korva
