/*
 * Edits the I/O bounds of one partition, kept as the first partition condition of the working
 * copy. The combo box lists the host's partitions in the order of the wizard's records, so its
 * index also finds the device numbers when saving. Loading shows defaults if no condition exists
 * yet, and saving then creates it.
 */
#include "ui/alerts/DiskStatPage.h"

#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertWizard.h"
#include "ui/alerts/RangeEditor.h"
#include "ui/framework/WizardPageClass.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva {

DiskStatPage::DiskStatPage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Disk Stat")), m_partition(new QComboBox),
      m_read(new RangeEditor(tr("IO Read"))), m_write(new RangeEditor(tr("IO Write")))
{
    // The I/O test finds its partition by device numbers: the page names one of the host's.
    for (const TKDiskPartitionItem& p : OwnerWizard()->Records().Partitions)
        m_partition->addItem(QString::fromStdString(p.Mount));
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Partition(Mount):"), m_partition), m_partition);
    Body()->addLayout(form);
    Body()->addSpacing(6);
    Body()->addWidget(new QLabel(tr("Input the read and write I/O counts")));
    Body()->addSpacing(6);
    Body()->addWidget(m_read);
    Body()->addWidget(m_write);
    Body()->addStretch(1);
}

const WizardPageClass* DiskStatPage::NextPage()
{
    return OwnerWizard()->SourcePageAfter(srcDiskIO);
}

bool DiskStatPage::IsModified()
{
    const TKDiskCondition& disk = WorkingCopy().DiskCondition;
    // With no condition stored, the page counts as modified even if untouched, so that
    // SaveSettings gets to add one.
    if (disk.Count() == 0)
        return true;
    return m_partition->currentText() != disk.Partitions(0)->Mount ||
           Differs(disk.Partitions(0)->ReadRange, m_read) ||
           Differs(disk.Partitions(0)->WriteRange, m_write);
}

bool DiskStatPage::ValidateSettings()
{
    // Reads must be bounded on at least one side; writes may be ignored on both, which the false
    // allows.
    return CheckBounds(m_read, true, 0, 2147483645, tr("Lowest value is digit"), 1, 2147483646,
                       tr("Highest value is digit")) &&
           CheckBounds(m_write, false, 0, 2147483645, tr("Lowest value is digit"), 1, 2147483645,
                       tr("Highest value is digit"));
}

void DiskStatPage::LoadSettings()
{
    const TKDiskCondition& disk = WorkingCopy().DiskCondition;
    // Stands in when nothing is stored; it must outlive p, which may refer to it.
    const TKDiskPartitionCondition fresh;
    const TKDiskPartitionCondition& p = disk.Count() > 0 ? *disk.Partitions(0) : fresh;
    // A mount that is not in the list leaves the selection as it was.
    if (const int at = m_partition->findText(p.Mount); at >= 0)
        m_partition->setCurrentIndex(at);
    m_read->SetRange(p.ReadRange);
    m_write->SetRange(p.WriteRange);
}

void DiskStatPage::SaveSettings()
{
    TKDiskCondition& disk = WorkingCopy().DiskCondition;
    TKDiskPartitionCondition* p = disk.Count() > 0 ? disk.Partitions(0) : disk.AddPartition();
    const int at = m_partition->currentIndex();
    const auto& records = OwnerWizard()->Records().Partitions;
    // Without a valid selection the mount and device numbers stay as stored, while the ranges are
    // still saved. The three fields are set together so that they describe the same partition.
    if (at >= 0 && at < records.size()) {
        p->Mount = m_partition->currentText();
        p->Major = records[at].Major;
        p->Minor = records[at].Minor;
    }
    p->ReadRange = m_read->Range();
    p->WriteRange = m_write->Range();
    // This page's condition tests I/O only, so the used-size test is switched off; DiskUsagePage
    // does the reverse.
    p->UsageRange.Enabled = false;
}

} // namespace korva
