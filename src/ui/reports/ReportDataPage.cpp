/*
 * Lets the user tick which kinds of data a report holds. The list's row number is the numeric
 * value of the TKPmdKind, and SetTicked and ticked() translate between rows and the Kinds bit set
 * on that basis. LoadSettings ticks the rows from the working copy, and SaveSettings replaces its
 * Kinds with the ticked set.
 */
#include "ui/reports/ReportDataPage.h"

#include "ui/framework/WizardPageClass.h"
#include "ui/reports/ReportTermPage.h"
#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

ReportDataPage::ReportDataPage(WizardBase* wizard, QWidget* parent)
    : ReportWizardPage(wizard, parent, tr("Select Data"), tr("Select report datas")),
      m_kinds(new QListWidget), m_selectAll(CaptionedButton(tr("Select &All")))
{
    // Rows are added in the order of the kinds' values; reordering or sorting them would make each
    // tick stand for another kind.
    for (int k = 0; k < kOffered; ++k) {
        auto* item = new QListWidgetItem(ReportKindText(TKPmdKind(k)), m_kinds);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    Layout()->addWidget(CaptionFor(tr("&Datas:"), m_kinds));
    auto* row = new QHBoxLayout;
    row->addWidget(m_kinds, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_selectAll);
    side->addStretch(1);
    row->addLayout(side);
    Layout()->addLayout(row, 1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        for (int k = 0; k < kOffered; ++k)
            m_kinds->item(k)->setCheckState(Qt::Checked);
    });
}

const WizardPageClass* ReportDataPage::NextPage()
{
    return WizardPageClassOf<ReportTermPage>();
}

void ReportDataPage::SetTicked(TKPmdKind kind, bool on)
{
    // A kind beyond the offered ones has no row, and item() would return null for it, so it is
    // ignored.
    if (int(kind) < kOffered)
        m_kinds->item(int(kind))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

TKPmdKinds ReportDataPage::ticked() const
{
    TKPmdKinds kinds = 0;
    for (int k = 0; k < kOffered; ++k)
        if (m_kinds->item(k)->checkState() == Qt::Checked)
            kinds |= PmdKindBit(TKPmdKind(k));
    return kinds;
}

bool ReportDataPage::IsModified()
{
    // The mask is (1 << 5) - 1 = 31, bits 0 to 4. A stored kind without a row therefore doesn't
    // count as a change by itself.
    const TKPmdKinds offered = TKPmdKinds((1u << kOffered) - 1);
    return ticked() != (WorkingCopy().Kinds & offered);
}

bool ReportDataPage::ValidateSettings()
{
    if (ticked() != 0)
        return true;
    Refuse(this, tr("Check must be exists"), m_kinds);
    return false;
}

void ReportDataPage::LoadSettings()
{
    for (int k = 0; k < kOffered; ++k)
        SetTicked(TKPmdKind(k), WorkingCopy().HasKind(TKPmdKind(k)));
}

void ReportDataPage::SaveSettings()
{
    // A kind this page does not offer (processes) goes with the change.
    WorkingCopy().Kinds = ticked();
}

} // namespace korva
