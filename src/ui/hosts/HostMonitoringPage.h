/*
 * Declares the wizard page that maps six check boxes to bits 1 to 6 of the host's Categories byte,
 * with a button that checks them all.
 */
#pragma once

#include "ui/hosts/HostWizardPage.h"

#include <QList>
#include <QString>

#include <cstdint>

class QCheckBox;
class QPushButton;
class QWidget;

namespace korva {

class WizardBase;
struct WizardPageClass;

class HostMonitoringPage : public HostWizardPage {
    Q_OBJECT
public:
    HostMonitoringPage(WizardBase* wizard, QWidget* parent);
    QString GetPageTitle() override { return tr("Host Monitoring"); }
    QString GetPageDescription() override { return tr("Select monitoring data"); }
    const WizardPageClass* NextPage() override;
    bool IsModified() override;
    bool ValidateSettings() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Categories 1 to 6: "CPU", "Memory", "Disk", "Network", "Process", "System Log".
    QCheckBox* CategoryBox(int category) const { return m_boxes.at(category - 1); }
    QPushButton* SelectAllButton() const { return m_selectAll; }

private:
    // Gives the checked boxes as bits 1 to 6, with bits 0 and 7 clear.
    uint8_t boxBits() const;
    // Filled in the constructor in category order, so category n sits at index n - 1.
    QList<QCheckBox*> m_boxes;
    QPushButton* m_selectAll;
};

} // namespace korva
