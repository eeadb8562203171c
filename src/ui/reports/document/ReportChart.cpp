/*
 * Turns one recorded sample list into a chart: the list's kind picks the viewer, the viewer writes
 * the samples into a new ChartWidget, and the widget alone is handed to the caller. Each viewer is
 * a local of its case and is gone before Make returns, so the chart has to be complete without it.
 */
#include "ui/reports/document/ReportChart.h"

#include "protocol/KRecordFields.h"
#include "ui/charts/ChartWidget.h"
#include "ui/monitor/cpu/CpuHistoryChartViewer.h"
#include "ui/monitor/disk/DiskIoChartViewer.h"
#include "ui/monitor/memory/MemoryHistoryChartViewer.h"
#include "ui/monitor/network/NetworkHistoryChartViewer.h"
#include "ui/monitor/system/LoadHistoryChartViewer.h"

namespace korva {

namespace {

template <typename ViewerType>
void feed(ViewerType& viewer, ChartWidget& chart, const TKPmdList& list)
{
    // Set after the viewer's constructor has had the chart, so these choices win over any it made
    // there.
    chart.SetXAutomatic();
    chart.SetYAutomatic();
    ChartLook look = chart.Look();
    look.Chart3D = false;
    chart.SetLook(look);
    for (int i = 0; i < list.Count(); ++i)
        viewer.SetSample(&list[i]);
}

} // namespace

std::unique_ptr<ChartWidget> ReportChart::Make(const TKDocItem& item, const TKPmdList& list)
{
    auto chart = std::make_unique<ChartWidget>();
    switch (list.Kind()) {
    case TKPmdKind::pkLoad: {
        LoadHistoryChartViewer viewer(chart.get());
        feed(viewer, *chart, list);
        break;
    }
    case TKPmdKind::pkCpu: {
        CpuHistoryChartViewer viewer(chart.get(), item.Processor);
        feed(viewer, *chart, list);
        // Here -1 stands for all processors together; the title is replaced after feeding, so it
        // is the last one set.
        if (item.Processor == -1)
            chart->SetTitle(tr("CPU History: all processors, unit: %"));
        break;
    }
    case TKPmdKind::pkMemory: {
        MemoryHistoryChartViewer viewer(chart.get());
        feed(viewer, *chart, list);
        break;
    }
    case TKPmdKind::pkDisk: {
        DiskIoChartViewer viewer(chart.get(), item.Subject, item.Caption);
        feed(viewer, *chart, list);
        break;
    }
    case TKPmdKind::pkNetwork: {
        NetworkHistoryChartViewer viewer(chart.get());
        viewer.SetInterface(item.Subject);
        feed(viewer, *chart, list);
        break;
    }
    // A kind without a case, such as pkProcess, gives an empty chart rather than null.
    default:
        break;
    }
    return chart;
}

} // namespace korva
