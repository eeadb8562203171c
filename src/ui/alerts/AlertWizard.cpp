/*
 * Leads the user through one alert on a private working copy that the pages read and write, and
 * hands the result back only when the dialog ends with OK. NewAlert and EditAlert take the host's
 * records as they are at that moment, call Run and then update the host's alert list. Inside the
 * dialog the route follows the choices on the pages, and the working copy answers for pages not
 * shown yet.
 */
#include "ui/alerts/AlertWizard.h"

#include "alerts/utAlertPolicy.h"
#include "sessions/KConnections.h"
#include "sessions/KDataCenters.h"
#include "ui/alerts/AlertInfoPage.h"
#include "ui/alerts/AlertTypePage.h"
#include "ui/alerts/CpuUsagePage.h"
#include "ui/alerts/DiskStatPage.h"
#include "ui/alerts/MemoryUsagePage.h"
#include "ui/alerts/NetworkUsagePage.h"
#include "ui/alerts/PerformanceSourcesPage.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/WizardPageClass.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace korva {

AlertWizardRecords AlertWizardRecords::From(const TKResourceDataCenter& data)
{
    AlertWizardRecords records;
    for (const TKNetDeviceStatItem& n : data.Network.Data())
        records.Interfaces.append(QString::fromStdString(n.Name));
    for (const TKProcessStatItem& p : data.Processes.Data()) {
        const QString name = QString::fromStdString(p.Command);
        if (!name.isEmpty() && !records.Processes.contains(name))
            records.Processes.append(name);
    }
    // Case is ignored here but not in the duplicate test above: "App" and "app" both stay and end
    // up side by side.
    std::sort(records.Processes.begin(), records.Processes.end(),
              [](const QString& a, const QString& b) {
                  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
              });
    for (const TKDiskPartitionItem& p : data.Partitions.Data())
        records.Partitions.append(p);
    return records;
}

// An alert without a display name counts as new; nothing is copied from it and the working copy
// keeps its defaults.
AlertWizard::AlertWizard(QWidget* parent, const TKHostItem& host, const AlertWizardRecords& records,
                         const TKAlert* alert)
    : WizardDialog(parent), m_host(host), m_records(records),
      m_editMode(alert && !alert->DisplayName().isEmpty())
{
    if (m_editMode)
        m_alert.Assign(alert);
    setWindowTitle(tr("Alert Wizard"));
    Painter().SetTitle(windowTitle());
}

void AlertWizard::InitializeForm()
{
    WizardDialog::InitializeForm();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowPage(WizardPageClassOf<AlertTypePage>());
}

int AlertWizard::ChosenType() const
{
    if (const auto* page = FindPage<AlertTypePage>(); page && page->ChosenType() >= 0)
        return page->ChosenType();
    return m_alert.AlertType();
}

TKAlertSources AlertWizard::ChosenSources() const
{
    if (const auto* page = FindPage<PerformanceSourcesPage>())
        return page->ChosenSources();
    return m_alert.Sources();
}

// The table is indexed by source value, so its order must match TKAlertSource. With CPU and
// network chosen, -1 gives the CPU page, srcCpu skips memory and disk and gives the network page,
// and srcNetwork ends the loop at once and gives the information page.
const WizardPageClass* AlertWizard::SourcePageAfter(int source) const
{
    const TKAlertSources sources = ChosenSources();
    const WizardPageClass* pages[] = {
        WizardPageClassOf<CpuUsagePage>(), WizardPageClassOf<MemoryUsagePage>(),
        WizardPageClassOf<DiskStatPage>(), WizardPageClassOf<NetworkUsagePage>()};
    for (int next = source + 1; next <= srcNetwork; ++next)
        if (sources & AlertSourceBit(TKAlertSource(next)))
            return pages[next];
    return WizardPageClassOf<AlertInfoPage>();
}

// Saving the pages writes into m_alert, so its state is put aside first and restored on success
// and on an exception alike. If saving throws, the caller's alert is untouched.
void AlertWizard::PagesAlert(TKAlert& alert)
{
    TKAlert kept;
    kept.Assign(&m_alert);
    try {
        SaveModifiedPages();
        alert.Assign(&m_alert);
    } catch (...) {
        m_alert.Assign(&kept);
        throw;
    }
    m_alert.Assign(&kept);
}

bool AlertWizard::Run(QWidget* parent, const TKHostItem& host, const AlertWizardRecords& records,
                      TKAlert& alert)
{
    auto* wizard = NewForm<AlertWizard>(parent, host, records, &alert);
    return RunModal(wizard, [&](AlertWizard* done) { alert.Assign(&done->WorkingCopy()); });
}

bool AlertWizard::NewAlert(QWidget* parent, TKConnectionProviderItem* provider)
{
    if (!provider)
        return false;
    // A copy, so that the provider is not needed once the modal dialog has run.
    const TKHostItem host = provider->Host();
    auto alert = std::make_unique<TKAlert>();
    if (!Run(parent, host, AlertWizardRecords::From(provider->Data()), *alert))
        return false;
    TKAlertList* list = GetAlertList(host);
    if (!list)
        return false;
    // Ownership leaves the unique_ptr only here; on the earlier returns the new alert is deleted.
    list->Add(alert.release());
    return true;
}

bool AlertWizard::EditAlert(QWidget* parent, TKConnectionProviderItem* provider,
                            const TKAlert& alert)
{
    if (!provider)
        return false;
    const TKHostItem host = provider->Host();
    TKAlert edited;
    edited.Assign(&alert);
    if (!Run(parent, host, AlertWizardRecords::From(provider->Data()), edited))
        return false;
    TKAlertList* list = GetAlertList(host);
    // Looked up after the dialog, by creation time, because the list may have changed meanwhile.
    // If the alert is gone, the edit is dropped and false returned.
    const int at = list ? list->IndexOfCreated(edited.Created()) : -1;
    if (at < 0)
        return false;
    list->Alerts(at)->Assign(&edited);
    return true;
}

} // namespace korva
