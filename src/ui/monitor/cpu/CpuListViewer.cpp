/*
 * Feeds processor records into the list's model. With no sample set, Refresh shows the records
 * m_data already holds.
 */
#include "ui/monitor/cpu/CpuListViewer.h"

#include "platform/utFormats.h"
#include "ui/widgets/ListView.h"

#include <QHBoxLayout>

#include <cmath>

namespace korva {

CpuListViewer::CpuListViewer() = default;

void CpuListViewer::Bind(ListView* list)
{
    list->SetListModel(&m_model);
}

void CpuListViewer::Refresh()
{
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

} // namespace korva
