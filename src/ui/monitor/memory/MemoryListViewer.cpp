/*
 * Turns the current memory record into three rows, Mem, Swap and VM, and hands them to its own
 * list model. Each refresh rebuilds all three, with 0 in the columns a row has no figure for.
 */
#include "ui/monitor/memory/MemoryListViewer.h"

#include "platform/utFormats.h"
#include "protocol/KTypes.h"
#include "ui/monitor/memory/MemoryListModel.h"
#include "ui/widgets/ListView.h"

#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korva {

void MemoryListViewer::Bind(ListView* list)
{
    list->HorizontalGrid = true;
    list->VerticalGrid = false;
    list->SetListModel(&m_model);
}

void MemoryListViewer::Refresh()
{
    // Otherwise the rows come from m_data as it stands.
    if (SampleHasRecords())
        TakeSample();
    const TKMemoryStat& m = m_data;
    QList<MemoryRow> rows(3);
    rows[0] = {QStringLiteral("Mem"),
               tr("Mem"),
               {m.MemTotal(), m.MemUsed(), m.MemFree(), 0, m.Buffers(), m.Cached()}};
    rows[1] = {
        QStringLiteral("Swap"), tr("Swap"), {m.SwapTotal(), m.SwapUsed(), m.SwapFree(), 0, 0, 0}};
    // Free is derived here: a total of 1000 with 300 used gives 700.
    rows[2] = {QStringLiteral("VM"),
               tr("VM"),
               {m.VmTotal(), m.VmUsed(), m.VmTotal() - m.VmUsed(), 0, 0, 0}};
    m_model.SetRowList(std::move(rows));
}

} // namespace korva
