#include "ui/monitor/memory/MemoryListModel.h"

#include "platform/utFormats.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva {

MemoryListModel::MemoryListModel()
    : ListModel({{tr("type"), 70, true, false},
                 {tr("K-total"), 70, true, true},
                 {tr("K-used"), 70, true, true},
                 {tr("K-free"), 70, true, true},
                 {tr("K-shared"), 70, true, true},
                 {tr("K-buffers"), 70, true, true},
                 {tr("K-cached"), 70, true, true}})
{
    sort(1, Qt::DescendingOrder);
}

int MemoryListModel::Compare(int a, int b, int column) const
{
    const QString& x = m_rows[a].Texts[column];
    const QString& y = m_rows[b].Texts[column];
    if (column == 0) // reversed: a type that sorts later compares as smaller
        return -x.compare(y, Qt::CaseSensitive);
    return CompareValues(x.toLongLong(), y.toLongLong());
}

} // namespace korva
