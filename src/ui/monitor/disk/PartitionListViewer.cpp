/*
 * Feeds partition records into the list's model, taking the current sample first if there is one.
 * Otherwise the rows come from the records already in m_data.
 */
#include "ui/monitor/disk/PartitionListViewer.h"

#include "platform/utFormats.h"
#include "ui/widgets/ListView.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

PartitionListViewer::PartitionListViewer() = default;

void PartitionListViewer::Bind(ListView* list)
{
    list->SetListModel(&m_model);
}

void PartitionListViewer::Refresh()
{
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

} // namespace korva
