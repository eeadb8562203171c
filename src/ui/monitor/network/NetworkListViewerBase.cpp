/*
 * Connects a viewer to its list control; m_list is set before SetupColumns because the subclass
 * uses it there.
 */
#include "ui/monitor/network/NetworkListViewerBase.h"

#include "platform/utFormats.h"
#include "protocol/KRecordFields.h"
#include "ui/widgets/ListView.h"

#include <QVBoxLayout>

namespace korva {

void NetworkListViewerBase::Bind(ListView* list)
{
    m_list = list;
    SetupColumns();
}

} // namespace korva
