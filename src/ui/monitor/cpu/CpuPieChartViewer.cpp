/*
 * Shows one processor's current shares as four pie slices. Refresh replaces the slices from the
 * newest records, and applying options ends in a refresh.
 */
#include "ui/monitor/cpu/CpuPieChartViewer.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/ChartViewer.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/cpu/CpuChartViewer.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <cmath>

namespace korva {

namespace {

const QString kPie = QStringLiteral("STAT_CURRENT_TOTAL");

} // namespace

CpuPieChartViewer::CpuPieChartViewer(ChartWidget* chart, int processor)
    : CpuChartViewer(chart, processor)
{
    // ApplyChartOptions sets the marks of this series and may refill it, so it has to be there
    // first.
    m_chart->AddSeries(kPie, skPie);
    ApplyChartOptions();
    m_chart->SetSeriesTitle(kPie, kPie);
    m_chart->SetSeriesMarks(kPie, true, true, true, false);
}

void CpuPieChartViewer::ApplyChartOptions()
{
    CpuChartViewer::ApplyChartOptions();
    m_chart->SetTitle(tr("CPU Usage: #%1, unit %").arg(m_processor));
    m_chart->SetSeriesMarksColors(kPie, m_option.TextColor);
    // Colours are given slice by slice, so changed colours show only once the slices are added
    // again.
    Refresh();
}

void CpuPieChartViewer::Refresh()
{
    // A sample without records is not taken; the lookup then uses what m_data holds.
    if (SampleHasRecords())
        TakeSample();
    const int at = m_data.IndexOfProcessor(m_processor);
    if (at < 0)
        return; // the previous slices stay
    const TKCpuStatPItem& r = m_data.At(at);
    m_chart->ClearSeries(kPie);
    static const char* const formats[] = {QT_TR_NOOP("User %1%"), QT_TR_NOOP("Nice %1%"),
                                          QT_TR_NOOP("Sys %1%"), QT_TR_NOOP("Idle %1%")};
    // The index i picks label, share and colour alike, so the three orders must agree. A user
    // share of 12.5 gives the label "User 12.50%" and a slice of 12.5.
    for (int i = 0; i < 4; ++i) {
        const double v = r.Share(i);
        m_chart->AddPieSlice(kPie, tr(formats[i]).arg(v, 0, 'f', 2), ValueColor(m_option, i), v);
    }
    if (m_option.AutoScroll)
        m_chart->AutoScroll();
}

} // namespace korva
