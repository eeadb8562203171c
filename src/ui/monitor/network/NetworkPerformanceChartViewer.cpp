#include "ui/monitor/network/NetworkPerformanceChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/network/NetworkChartViewer.h"
#include "ui/monitor/network/NetworkListModel.h"

#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <utility>

namespace korva {

namespace {

const QString kSend = QStringLiteral("NETDEV_HISTORY_SEND");

const QString kReceive = QStringLiteral("NETDEV_HISTORY_RECEIVE");

// In colour order.
const QString kLines[] = {kSend, kReceive};

// The counters as NetDevDelta numbers them.
constexpr int kReceivedBytes = 0;

constexpr int kSentBytes = 5;

// The grid lines of the byte axes are at least a kilobyte apart.
constexpr double kByteIncrement = 1024;

} // namespace

NetworkPerformanceChartViewer::NetworkPerformanceChartViewer(ChartWidget* chart)
    : NetworkChartViewer(chart)
{
    AddLines();
    ApplyChartOptions();
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(kByteIncrement);
    SetSeriesTitles();
}

void NetworkPerformanceChartViewer::ApplyChartOptions()
{
    NetworkChartViewer::ApplyChartOptions();
    m_chart->SetLegendVisible(false);
    m_chart->SetXAxisVisible(false);
    SetSeriesColors();
}

void NetworkPerformanceChartViewer::Refresh()
{
    // Summed as reals: the deltas of many interfaces may pass the integer range together.
    double values[] = {0, 0};
    for (const TKNetDeviceStatItem& r : std::as_const(m_data)) {
        values[0] += double(NetDevDelta(r, kSentBytes));
        values[1] += double(NetDevDelta(r, kReceivedBytes));
    }
    for (int i = 0; i < 2; ++i)
        m_chart->AddPoint(kLines[i], ValueColor(m_option, i), values[i]);
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
