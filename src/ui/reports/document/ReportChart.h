#pragma once

#include "reports/KPmd.h"
#include "reports/KReportDocument.h"

#include <QCoreApplication>

#include <memory>

namespace korva {

class ChartWidget;

// The history chart a report shows for one subject: the viewer of the kind's live chart fed
// every sample of the list in order, on a chart that keeps them all and spans the whole period,
// in 2D with both axes following the data. Never shown: the document paints it.
class ReportChart {
    Q_DECLARE_TR_FUNCTIONS(ReportChart)

public:
    static std::unique_ptr<ChartWidget> Make(const TKDocItem& item, const TKPmdList& list);
};

} // namespace korva
