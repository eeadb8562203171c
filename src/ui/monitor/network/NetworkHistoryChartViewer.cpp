#include "ui/monitor/network/NetworkHistoryChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KRecordFields.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/network/NetworkChartViewer.h"
#include "ui/monitor/network/NetworkListModel.h"

#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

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

NetworkHistoryChartViewer::NetworkHistoryChartViewer(ChartWidget* chart) : NetworkChartViewer(chart)
{
    AddLines();
    Setup();
}

void NetworkHistoryChartViewer::Setup()
{
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
    // Traffic has no natural ceiling: the y axis follows the data.
    m_chart->SetYAutomatic();
    m_chart->SetYIncrement(kByteIncrement);
    SetSeriesTitles();
}

void NetworkHistoryChartViewer::SetInterface(const TKText& name)
{
    m_interface = name;
    for (const QString& line : kLines)
        m_chart->ClearSeries(line);
    Setup();
}

void NetworkHistoryChartViewer::ApplyChartOptions()
{
    NetworkChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("iface: %1, unit: byte").arg(RecordText(m_interface)));
    SetSeriesColors();
}

void NetworkHistoryChartViewer::Refresh()
{
    const QString label = FormatSampleTime(TakeSample());
    const int at = m_at = m_data.IndexOfName(m_interface, m_at);
    // A missing interface plots nothing sent and nothing received.
    const int64_t values[] = {at >= 0 ? NetDevDelta(m_data.At(at), kSentBytes) : 0,
                              at >= 0 ? NetDevDelta(m_data.At(at), kReceivedBytes) : 0};
    for (int i = 0; i < 2; ++i)
        m_chart->AddLabeledPoint(kLines[i], label, ValueColor(m_option, i), double(values[i]));
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
