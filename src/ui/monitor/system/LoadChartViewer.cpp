#include "ui/monitor/system/LoadChartViewer.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

LoadChartViewer::LoadChartViewer(ChartWidget* chart) : ChartViewer(chart)
{
    // Load averages count runnable tasks, unbounded: the axis follows them, and reaches at
    // least one task's worth, so that an idle host's loads stay near the bottom.
    m_chart->SetYAutomatic(1);
}

} // namespace korva
