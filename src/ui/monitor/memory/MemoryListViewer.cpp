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

namespace {

int64_t physicalUsed(const TKMemoryStat& m)
{
    return m.MemTotal() - m.MemFree();
}

int64_t swapUsed(const TKMemoryStat& m)
{
    return m.SwapTotal() - m.SwapFree();
}

} // namespace

void MemoryListViewer::Bind(ListView* list)
{
    list->HorizontalGrid = true;
    list->VerticalGrid = false;
    list->SetListModel(&m_model);
}

void MemoryListViewer::Refresh()
{
    if (SampleHasRecords())
        TakeSample();
    const TKMemoryStat& m = m_data;
    auto n = [](int64_t v) { return QString::number(v); };
    const QString zero = QStringLiteral("0");
    QList<MemoryRow> rows(3);
    rows[0] = {QStringLiteral("Mem"),
               {tr("Mem"), n(m.MemTotal()), n(physicalUsed(m)), n(m.MemFree()), zero,
                n(m.Buffers()), n(m.Cached())}};
    rows[1] = {QStringLiteral("Swap"),
               {tr("Swap"), n(m.SwapTotal()), n(swapUsed(m)), n(m.SwapFree()), zero, zero, zero}};
    rows[2] = {
        QStringLiteral("VM"),
        {tr("VM"), n(m.VmTotal()), n(m.VmUsed()), n(m.VmTotal() - m.VmUsed()), zero, zero, zero}};
    m_model.SetRowList(std::move(rows));
}

} // namespace korva
