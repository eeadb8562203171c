#include "ui/monitor/cpu/CpuListModel.h"

#include "platform/utFormats.h"
#include "protocol/KClientThread.h"
#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QHBoxLayout>
#include <QString>
#include <QStringLiteral>

#include <cmath>

namespace korva {

namespace {

double valueOf(const TKCpuStatPItem& r, int i)
{
    switch (i) {
    case 0:
        return r.User;
    case 1:
        return r.Nice;
    case 2:
        return r.System;
    default:
        return r.Idle;
    }
}

} // namespace

CpuListModel::CpuListModel()
    : ListModel({{tr("Processor"), 100, true, true},
                 {tr("User%"), 70, true, true},
                 {tr("Nice%"), 70, true, true},
                 {tr("Sys%"), 70, true, true},
                 {tr("Idle%"), 70, true, true}})
{
}

QString CpuListModel::Key(const TKCpuStatPItem& row) const
{
    return QString::number(row.Processor);
}

QString CpuListModel::Text(int stored, int column) const
{
    const TKCpuStatPItem& r = m_rows[stored];
    if (column == 0)
        return QString::number(r.Processor);
    return QString::number(valueOf(r, column - 1), 'f', 2);
}

int CpuListModel::Compare(int a, int b, int column) const
{
    const TKCpuStatPItem& x = m_rows[a];
    const TKCpuStatPItem& y = m_rows[b];
    if (column == 0)
        return CompareValues(x.Processor, y.Processor);
    // The rounded difference: values less than half a percent apart sort as equal.
    return int(std::nearbyint(valueOf(x, column - 1) - valueOf(y, column - 1)));
}

} // namespace korva
