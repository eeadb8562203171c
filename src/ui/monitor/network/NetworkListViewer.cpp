/*
 * Attaches the network model to the list and refills it on refresh, calling TakeSample first when
 * a sample is set.
 */
#include "ui/monitor/network/NetworkListViewer.h"
#include "ui/widgets/ListView.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"

#include <QVBoxLayout>

namespace korva {

void NetworkListViewer::SetupColumns()
{
    m_list->SetListModel(&m_model);
}

void NetworkListViewer::Refresh()
{
    if (!m_sample.IsEmpty())
        TakeSample();
    m_model.SetRows(m_data);
}

} // namespace korva
