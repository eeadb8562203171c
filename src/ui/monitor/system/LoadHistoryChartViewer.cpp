/*
 * Plots the 1, 5 and 15 minute load averages as three lines on one chart. The constructor creates
 * and titles the series, then applies the options that colour them; after that each Refresh turns
 * the bound records into one labelled point per line. The indexes 0 to 2 tie a series name to its
 * title, its value colour and its load field, so the arrays here must keep the same order.
 */
#include "ui/monitor/system/LoadHistoryChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/system/LoadChartViewer.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace korva {

namespace {

const QString kLoadNames[] = {QStringLiteral("LOADAVG_HISTORY_1MIN"),
                              QStringLiteral("LOADAVG_HISTORY_5MIN"),
                              QStringLiteral("LOADAVG_HISTORY_15MIN")};

} // namespace

LoadHistoryChartViewer::LoadHistoryChartViewer(ChartWidget* chart) : LoadChartViewer(chart)
{
    static const char* const titles[] = {QT_TR_NOOP("1min"), QT_TR_NOOP("5min"),
                                         QT_TR_NOOP("15min")};
    for (int i = 0; i < 3; ++i) {
        m_chart->AddSeries(kLoadNames[i], skLine);
        m_chart->SetSeriesTitle(kLoadNames[i], tr(titles[i]));
    }
    // Has to follow the loop, because it colours the series by name. Inside a constructor the call
    // resolves to this class's override, even for a derived object.
    ApplyChartOptions();
    m_chart->SetXLabelsAngle(90);
}

void LoadHistoryChartViewer::ApplyChartOptions()
{
    LoadChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("System Load%: 1min, 5min, 15min"));
    for (int i = 0; i < 3; ++i)
        m_chart->SetSeriesColor(kLoadNames[i], ValueColor(m_option, i));
}

void LoadHistoryChartViewer::Refresh()
{
    // One label is made per refresh, so the three points of a record share the same time.
    const QString label = FormatSampleTime(TakeSample());
    for (const TKLoadAvg& r : std::as_const(m_data)) {
        const double values[] = {r.Load1, r.Load5, r.Load15};
        for (int i = 0; i < 3; ++i)
            m_chart->AddLabeledPoint(kLoadNames[i], label, ValueColor(m_option, i), values[i]);
    }
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
