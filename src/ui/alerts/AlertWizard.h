#pragma once

#include "alerts/KAlerts.h"
#include "ui/framework/WizardDialog.h"

#include <QList>
#include <QStringList>

class QWidget;

namespace korva {

class TKConnectionProviderItem;
class TKResourceDataCenter;
struct WizardPageClass;

// What the host's latest records offer the pages: network interfaces, process names and
// partitions.
struct AlertWizardRecords {
    QStringList Interfaces;
    QStringList Processes; // distinct
    QList<TKDiskPartitionItem> Partitions;

    static AlertWizardRecords From(const TKResourceDataCenter& data);
};

// "Alert Wizard": makes a new alert or edits one, page by page, on a working copy.
class AlertWizard : public WizardDialog {
    Q_OBJECT
public:
    // alert: edit mode when given and named; the working copy starts as a copy of it.
    AlertWizard(QWidget* parent, const TKHostItem& host, const AlertWizardRecords& records,
                const TKAlert* alert);
    void InitializeForm() override;

    // True when finished with OK; alert is then assigned from the working copy.
    static bool Run(QWidget* parent, const TKHostItem& host, const AlertWizardRecords& records,
                    TKAlert& alert);
    // "New Alert": a new alert for the provider's host, appended to its list when finished.
    static bool NewAlert(QWidget* parent, TKConnectionProviderItem* provider);
    // "Property": the alert edited; on OK the host's alert with the same creation time takes
    // the result.
    static bool EditAlert(QWidget* parent, TKConnectionProviderItem* provider,
                          const TKAlert& alert);

    TKAlert& WorkingCopy() { return m_alert; }
    const TKHostItem& Host() const { return m_host; }
    const AlertWizardRecords& Records() const { return m_records; }
    bool EditMode() const { return m_editMode; }

    // The choices of the pages as they stand (the working copy where a page was not shown).
    int ChosenType() const;
    TKAlertSources ChosenSources() const;
    // The page after a performance source's page (srcCpu … srcNetwork; -1: after the sources
    // page): the next chosen source's, else the information page.
    const WizardPageClass* SourcePageAfter(int source) const;
    // The alert as the pages describe it now, the working copy left as it was.
    void PagesAlert(TKAlert& alert);

private:
    TKHostItem m_host;
    AlertWizardRecords m_records;
    TKAlert m_alert;
    bool m_editMode;
};

} // namespace korva
