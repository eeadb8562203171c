/*
 * Shows partition records as a list above a box of panels, fed either by the notifier or by a
 * sample. Whichever source delivers records first builds the panels, and it does so once;
 * afterwards both only pass data to the panels that exist. The box is the one place that holds the
 * panels, and the other methods read them back from it.
 */
#include "ui/monitor/disk/PartitionsView.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "reports/KPmd.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/RecordViewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/disk/PartitionPanel.h"
#include "ui/widgets/ListView.h"
#include "ui/widgets/PanelBox.h"

#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QStringLiteral>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

QString text(const TKText& t)
{
    return QString::fromStdString(t);
}

} // namespace

PartitionsView::PartitionsView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_box(new PanelBox)
{
    PlaceListAbove(this, m_list, m_box);
}

PartitionsView::~PartitionsView() = default;

void PartitionsView::InitializeForm()
{
    ViewerForm::InitializeForm();
    m_listViewer.Bind(m_list);
    // The list waits while the view is hidden; the charts take every poll.
    FollowNotifier(
        m_notifier, [this] { m_listViewer.SetData(m_notifier.Data()); },
        [this] { recordCharts(); });
}

void PartitionsView::recordCharts()
{
    const TKDiskPartitionItems* records = m_notifier.Data();
    // Without records there is nothing to build from, and the panels keep what they show.
    if (!records)
        return;
    buildPanels(*records);
    for (PartitionPanel* panel : Panels())
        panel->SetData(records);
}

// Each later arg call fills the lowest marker still open, so the major number has to come before
// the minor.
QString PartitionsView::PanelTitle(const TKDiskPartitionItem& record)
{
    return QStringLiteral("%1 (%2) (%3, %4)")
        .arg(text(record.Mount), text(record.FileSystem))
        .arg(record.Major)
        .arg(record.Minor);
}

void PartitionsView::buildPanels(const TKDiskPartitionItems& records)
{
    // The flag decides, not the number of panels: an empty first delivery counts as built too, and
    // a mount that turns up later gets no panel.
    if (m_panelsBuilt)
        return;
    for (const TKDiskPartitionItem& r : records) {
        auto* panel = NewForm<PartitionPanel>(m_box, r.Mount, PanelTitle(r));
        m_box->AddPanel(panel);
        // Qt keeps a child hidden if it is created after its parent became visible, so each panel
        // is shown explicitly.
        panel->show();
    }
    // One layout pass after the loop, when the box holds all the panels.
    m_box->LayoutPanels();
    m_panelsBuilt = true;
}

QList<PartitionPanel*> PartitionsView::Panels() const
{
    QList<PartitionPanel*> panels;
    // The unchecked cast relies on the box holding only PartitionPanel objects, which is all that
    // buildPanels adds.
    for (QWidget* w : m_box->Panels())
        panels.append(static_cast<PartitionPanel*>(w));
    return panels;
}

void PartitionsView::ApplyOptions()
{
    for (PartitionPanel* panel : Panels())
        panel->ApplyOptions();
}

void PartitionsView::ClearView()
{
    // The panels themselves stay and m_panelsBuilt stays set, so the next data continues in the
    // same panels.
    m_listViewer.Model().ClearRows();
    for (PartitionPanel* panel : Panels())
        panel->ResetStatChart();
}

QString PartitionsView::GetDescription()
{
    return tr("You can monitor partition usage and stats.");
}

QString PartitionsView::GetTitle()
{
    return tr("Disk Partition Stats");
}

void PartitionsView::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

void PartitionsView::SetSample(const TKPmd* sample)
{
    if (!sample)
        return;
    m_listViewer.SetSample(sample);
    // Panels must exist before the sample is handed out, or a view that starts with a sample would
    // have nothing to draw on. A sample without partition records builds none but still reaches
    // those already there.
    if (const TKDiskPartitionItems* records = SampleRecords<TKDiskPartitionItems>(*sample))
        buildPanels(*records);
    for (PartitionPanel* panel : Panels())
        panel->SetSample(sample);
}

} // namespace korva
