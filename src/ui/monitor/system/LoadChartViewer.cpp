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
    m_chart->SetYRange(-5, 105);
}

} // namespace korva
