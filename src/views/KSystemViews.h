#pragma once

// What the console knows about a host as a whole: the system text and the agent's greeting,
// the loaded kernel modules, the history of the load averages, and the hardware inventory.
// All but the load history are read once, when the form is bound to its connection.

#include "sessions/KDataNotifiers.h"
#include "views/KChart.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace korva {

// A chart viewer styled by the "System load chart" options.
class TKLoadAvgViewerCBBase : public TKChartViewer<TKLoadAvgViewerBase, ckLoad> {
public:
    explicit TKLoadAvgViewerCBBase(TKChartBase* chart);
};

class TKLoadAvgViewerHistoryChart : public TKLoadAvgViewerCBBase {
public:
    explicit TKLoadAvgViewerHistoryChart(TKChartBase* chart);
    void ApplyChartOptions() override;
    void Refresh() override;
};

class TKModuleListModel : public TKListModel<TKModuleItem> {
public:
    TKModuleListModel();

protected:
    QString Key(const TKModuleItem& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;
};

class TKModuleViewerList : public TKModuleViewerBase {
public:
    void Bind(TKListView* list);
    void Refresh() override;
    TKModuleListModel& Model() { return m_model; }

private:
    TKModuleListModel m_model;
};

// "System Load": the load history filling the form; also placed alone by the replay window.
class TKF_Monitor_SystemLoad : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_SystemLoad(QWidget* parent = nullptr);
    ~TKF_Monitor_SystemLoad() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;
    void SetSample(const TKPmd* sample) override;

    TKChartLoadAvg* Chart() const { return m_chart; }
    // Binds to a data store directly (what BindConnection does with the session's).
    void BindData(TKResourceDataCenter* center);

private:
    void dataChanged();
    TKChartLoadAvg* m_chart;
    std::unique_ptr<TKLoadAvgViewerHistoryChart> m_viewer;
    TKResourceDataNotifier m_notifier;
    TKLoadAvgItems m_records;
};

// "System Information": the system text, the modules and the load history.
class TKF_Monitor_System : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_System(QWidget* parent = nullptr);
    void InitializeForm() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // What binding shows from the client.
    void ShowSystem(const QByteArray& systemText, const QByteArray& greeting,
                    const TKModuleItems& modules);
    QPlainTextEdit* SystemMemo() const { return m_system; }
    TKModuleViewerList& ModuleViewer() { return m_modules; }
    TKListView* ModuleList() const { return m_moduleList; }
    TKF_Monitor_SystemLoad* LoadForm() const { return m_load; }

private:
    QPlainTextEdit* m_system;
    TKListView* m_moduleList;
    QWidget* m_loadPanel;
    TKModuleViewerList m_modules;
    TKF_Monitor_SystemLoad* m_load = nullptr;
};

// "Hardware Devices Information": a page per device kind.
class TKF_Monitor_DevicesInfo : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_DevicesInfo(QWidget* parent = nullptr);
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // Copies the inventory, rebuilds the tree and shows the first page.
    void ShowDevices(const TKDeviceInfoDataCenter& devices);
    void ShowPage(int page);
    QTreeWidget* Tree() const { return m_tree; }
    QStringList Lines() const;

private:
    QTreeWidget* m_tree;
    QListWidget* m_contents;
    TKCpuInfoItems m_cpus;
    TKFloppyDeviceInfo m_floppy;
    TKInputDeviceInfoItems m_input;
    TKIoportDeviceInfoItems m_ioports;
    TKPciDeviceInfoItems m_pci;
};

} // namespace korva
