/*
 * Supplies the send and receive lines shared by network chart viewers: their creation, titles and
 * colours. AddLines has to run first, since the other two methods address the lines by name.
 */
#include "ui/monitor/network/NetworkChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"

#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

namespace korva {

namespace {

// NetworkHistoryChartViewer plots and clears the lines by these same names, so the spellings must
// agree.
const QString kSend = QStringLiteral("NETDEV_HISTORY_SEND");

const QString kReceive = QStringLiteral("NETDEV_HISTORY_RECEIVE");

// In colour order.
const QString kLines[] = {kSend, kReceive};

} // namespace

void NetworkChartViewer::AddLines()
{
    for (const QString& name : kLines)
        m_chart->AddSeries(name, skLine);
}

void NetworkChartViewer::SetSeriesTitles()
{
    m_chart->SetSeriesTitle(kSend, tr("Send Bytes"));
    m_chart->SetSeriesTitle(kReceive, tr("Receive Bytes"));
}

void NetworkChartViewer::SetSeriesColors()
{
    // Send takes value colour 0, receive colour 1.
    for (int i = 0; i < 2; ++i)
        m_chart->SetSeriesColor(kLines[i], ValueColor(m_option, i));
}

} // namespace korva
