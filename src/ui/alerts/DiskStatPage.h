/*
 * Declares the wizard page that ties one partition of the host to a range of reads and a range of
 * writes.
 */
#pragma once

#include "ui/alerts/AlertWizardPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace korva {

class RangeEditor;
struct WizardPageClass;

// "Disk Stat": the bounds of read and write I/O counters of a partition of the host.
class DiskStatPage : public AlertWizardPage {
    Q_OBJECT
public:
    DiskStatPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Disk Stat"); }
    QString GetPageDescription() override { return tr("Input Disk Stat"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    QComboBox* PartitionBox() const { return m_partition; }
    RangeEditor* Read() const { return m_read; }
    RangeEditor* Write() const { return m_write; }

private:
    // Filled once in the constructor; its rows must keep the order of the wizard's partition
    // records, because SaveSettings uses the row as an index into them.
    QComboBox* m_partition;
    RangeEditor* m_read;
    RangeEditor* m_write;
};

} // namespace korva
