/*
 * Edits a used-size limit for one partition, kept as the first partition condition of the working
 * copy. The selected partition's size decides the unit, which showSize displays beside the limit
 * and SaveSettings uses to turn the typed number into bytes. Changing the partition can therefore
 * change what the same number means. Validation must pass before saving, which relies on a
 * selected partition.
 */
#include "ui/alerts/DiskUsagePage.h"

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

#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace korva {

DiskUsagePage::DiskUsagePage(WizardBase* wizard, QWidget* parent)
    : AlertWizardPage(wizard, parent, tr("Disk Usage")), m_partition(new QComboBox),
      m_limit(new QLineEdit), m_size(new QLabel)
{
    for (const TKDiskPartitionItem& p : OwnerWizard()->Records().Partitions)
        m_partition->addItem(QString::fromStdString(p.Mount));
    // Ten digits at most and no sign. This still admits 9999999999 and blank text, so
    // ValidateSettings has to check both.
    m_limit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), m_limit));
    m_limit->setAlignment(Qt::AlignRight);
    m_limit->setFixedWidth(m_limit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) +
                           12);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(m_limit);
    limitRow->addWidget(m_size, 1);
    auto* form = new QFormLayout;
    form->addRow(CaptionFor(tr("Partition(Mount):"), m_partition), m_partition);
    form->addRow(CaptionFor(tr("Limit:"), m_limit), limitRow);
    Body()->addLayout(form);
    Body()->addStretch(1);
    connect(m_partition, &QComboBox::currentIndexChanged, this, &DiskUsagePage::showSize);
    m_partition->setCurrentIndex(m_partition->count() > 0 ? 0 : -1);
    // Adding the first item already selected it, before the connection existed, so setCurrentIndex
    // may signal nothing and the label has to be filled here.
    showSize();
}

// 1023 gives 0, 1024 gives 1, and 536870912000 gives 3, as it is 500 * 1024^3. The count stops at
// 4, so larger sizes stay in TB; zero and negative sizes give 0.
int DiskUsagePage::Divisions(int64_t bytes)
{
    int divisions = 0;
    double size = double(bytes);
    while (size >= 1024 && divisions < 4) {
        size /= 1024;
        ++divisions;
    }
    return divisions;
}

QString DiskUsagePage::UnitText(int divisions)
{
    const char* const units[] = {QT_TR_NOOP("Bytes"), QT_TR_NOOP("KB"), QT_TR_NOOP("MB"),
                                 QT_TR_NOOP("GB"), QT_TR_NOOP("TB")};
    // The clamp keeps the index inside the table for any argument.
    return tr(units[std::clamp(divisions, 0, 4)]);
}

int DiskUsagePage::unitDivisions() const
{
    const int at = m_partition->currentIndex();
    const auto& partitions = OwnerWizard()->Records().Partitions;
    // Without a valid selection the unit is bytes.
    return at >= 0 && at < partitions.size() ? Divisions(partitions[at].Size) : 0;
}

void DiskUsagePage::showSize()
{
    const int at = m_partition->currentIndex();
    const auto& partitions = OwnerWizard()->Records().Partitions;
    if (at < 0 || at >= partitions.size()) {
        m_size->clear();
        return;
    }
    const int divisions = unitDivisions();
    const QString unit = UnitText(divisions);
    const double size = double(partitions[at].Size) / std::pow(1024.0, divisions);
    // A partition of 536870912000 bytes reads "GB / 500 GB": the first unit belongs to the limit
    // field on its left, the rest is the partition's rounded size.
    m_size->setText(tr("%1 / %2 %3").arg(unit).arg(qRound64(size)).arg(unit));
}

const WizardPageClass* DiskUsagePage::NextPage()
{
    // Disk usage is not one of the performance sources, so the route does not go through
    // SourcePageAfter.
    return WizardPageClassOf<AlertInfoPage>();
}

bool DiskUsagePage::IsModified()
{
    const TKDiskCondition& disk = WorkingCopy().DiskCondition;
    // Nothing stored yet counts as modified, so that saving creates the condition.
    if (disk.Count() == 0)
        return true;
    const TKDiskPartitionCondition& p = *disk.Partitions(0);
    return m_partition->currentText() != p.Mount ||
           int64_t(m_limit->text().toLongLong() * std::pow(1024.0, unitDivisions())) !=
               p.UsageRange.Start;
}

bool DiskUsagePage::ValidateSettings()
{
    if (m_partition->currentIndex() < 0) {
        Refuse(this, tr("Select item"), m_partition);
        return false;
    }
    // Tested apart from the range, since CheckNumber would report a blank field as out of range.
    if (m_limit->text().isEmpty()) {
        Refuse(this, tr("There is blank space"), m_limit);
        return false;
    }
    return CheckNumber(m_limit, 1, 2147483646, tr("Out of range"));
}

void DiskUsagePage::LoadSettings()
{
    const TKDiskCondition& disk = WorkingCopy().DiskCondition;
    // A new alert starts with a blank limit, even if the working copy already holds a condition.
    if (disk.Count() == 0 || !OwnerWizard()->EditMode()) {
        m_limit->clear();
        return;
    }
    const TKDiskPartitionCondition& p = *disk.Partitions(0);
    if (const int at = m_partition->findText(p.Mount); at >= 0)
        m_partition->setCurrentIndex(at);
    const int64_t start = p.UsageRange.Start;
    m_limit->setText(QString::number(qRound64(double(start) / std::pow(1024.0, Divisions(start)))));
}

void DiskUsagePage::SaveSettings()
{
    TKDiskCondition& disk = WorkingCopy().DiskCondition;
    TKDiskPartitionCondition* p = disk.Count() > 0 ? disk.Partitions(0) : disk.AddPartition();
    // at() needs a valid index, which the first check in ValidateSettings ensures.
    const TKDiskPartitionItem& record =
        OwnerWizard()->Records().Partitions.at(m_partition->currentIndex());
    p->Mount = m_partition->currentText();
    p->Major = record.Major;
    p->Minor = record.Minor;
    p->UsageRange.Enabled = true;
    // Only the lower side is used: the limit is the start of the range, "<=" includes the limit
    // itself, and the stop side is ignored.
    p->UsageRange.StartSign = asLessEqual;
    p->UsageRange.StopSign = asIgnore;
    // 20 on a partition shown in GB is multiplied three times and stored as 21474836480 bytes.
    int64_t start = m_limit->text().toLongLong();
    for (int i = 0; i < unitDivisions(); ++i)
        start *= 1024;
    p->UsageRange.Start = start;
    // Switches off the I/O tests that DiskStatPage may have set on the same condition.
    p->ReadRange.Enabled = false;
    p->WriteRange.Enabled = false;
}

} // namespace korva
