#pragma once

// The monitor window: one host over one connection, polled every ten seconds. At the top the
// performance panel (four small charts), at the left the category panel (the host's views in
// collapsible bars) above the information panel, in the middle the viewer area under a title
// line, and the connection's state in the status bar.

#include "sessions/HostMonitor.h"
#include "views/KFormBase.h"
#include "views/KFormRegistry.h"

#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korva {

class TKChartBase;
class TKCpuStatPerformanceViewerHistoryGraph;
class TKMemoryPerformanceViewerHistoryChart;
class TKPartitionPerformanceViewerUseChart;
class TKNetDevStatPerformanceViewerHistoryChart;
class TKF_Monitor_SysLog;

// The icon of a view's form class in the category panel, the tool bar and the title line.
QIcon ViewIcon(const TKFormClass* formClass);

// "Performance Panel": processor, memory, partition and network charts side by side.
class TKF_Monitor_Performance : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Performance(QWidget* parent = nullptr);
    ~TKF_Monitor_Performance() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    void BindConnection() override;
    QString GetTitle() override { return QStringLiteral("Performance Panel"); }
    TKChartBase* Chart(int i) const { return m_charts[i]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TKChartBase* m_charts[4];
    std::unique_ptr<TKCpuStatPerformanceViewerHistoryGraph> m_cpu;
    std::unique_ptr<TKMemoryPerformanceViewerHistoryChart> m_memory;
    std::unique_ptr<TKPartitionPerformanceViewerUseChart> m_disk;
    std::unique_ptr<TKNetDevStatPerformanceViewerHistoryChart> m_network;
    struct Notifiers;
    std::unique_ptr<Notifiers> m_notifiers;
};

// A titled group of entries that folds away: the category panel's bars.
class TKCollapsibleBar : public QWidget {
    Q_OBJECT
public:
    explicit TKCollapsibleBar(const QString& title, QWidget* parent = nullptr);
    QToolButton* AddItem(const QString& caption, const QIcon& icon, const TKFormClass* formClass);
    void Clear();
    int Count() const { return int(m_items.size()); }
    QToolButton* Item(int i) const { return m_items.at(i); }
    // The last item with the caption goes; none: nothing.
    void DeleteItem(const QString& caption);
    bool IsExpanded() const;
    void SetExpanded(bool expanded);
    QToolButton* Header() const { return m_header; }

signals:
    void ItemClicked(const TKFormClass* formClass, const QString& caption);

private:
    QToolButton* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<QToolButton*> m_items;
};

class TKF_Monitor_Container;

// "Category": the views available for the host, in the bars Monitor, Alerts, System Log and
// Reports.
class TKF_Monitor_Category : public TKCategoryViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Category(QWidget* parent = nullptr);
    void InitializeForm() override;
    void BindConnection() override;
    QString GetTitle() override { return QStringLiteral("Category"); }

    enum Bar { bMonitor, bAlerts, bSysLog, bReports, kBars };
    TKCollapsibleBar* BarWidget(int bar) const { return m_bars[bar]; }
    TKRegistryItemsBase& Registry(int bar) { return m_registries[bar]; }

    // "Add SysLog": asks for a path and follows it.
    void AddRemoteLog();
    // "Delete SysLog": asks which path to stop following.
    void DeleteRemoteLog();
    // Clicks the bar item.
    void ItemClicked(const TKFormClass* formClass, const QString& caption);

private:
    TKF_Monitor_Container* container() const;
    void fillBars();
    void openLogView(const QString& path);

    TKCollapsibleBar* m_bars[kBars];
    TKRegistryItemsBase m_registries[kBars];
};

class TKF_Monitor_Container : public TKMonitorFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_Container(QWidget* parent = nullptr);
    ~TKF_Monitor_Container() override;
    void InitializeForm() override;

    QWidget* GetViewerHost() override;
    TKConnectionNotifier* GetConnectionNotifier() override { return &m_monitor.Notifier(); }
    // connection: a TKConnectionNotifier whose provider the window then watches, or none.
    void ConnectionChanged(void* connection = nullptr) override;
    void SetStatusText(const QString& text) override;
    void SetViewerTitle(const QString& text) override;

    // Watches the provider's host (none: nothing).
    void Bind(TKConnectionProviderItem* provider);
    // What polls the host and says how it goes.
    HostMonitor& Monitor() { return m_monitor; }
    // The window's own copy of the host: its remote logs may change here.
    TKHostItem& Host() { return m_monitor.Host(); }
    TKConnectionProviderItem* Provider() const { return m_monitor.Provider(); }
    // The next poll, now (what the timer does).
    void Poll() { m_monitor.Poll(); }
    // The batch of one poll.
    TKClientCommandItems PollBatch() const { return m_monitor.PollBatch(); }

    TKF_Monitor_Performance* Performance() const { return m_performance; }
    TKF_Monitor_Category* Categories() const { return m_category; }
    QStackedWidget* ViewerArea() const { return m_viewerArea; }
    // Status bar panel 0 to 6.
    QLabel* StatusPanel(int i) const { return m_status[i]; }
    // Shown while the connection to the agent is encrypted; its tool tip says how.
    QLabel* LockPanel() const { return m_lock; }
    QString ViewerTitle() const;
    QString InformationTitle() const;
    QString InformationText() const;
    void ShowInformation(const QString& title, const QString& text);
    // The log view following path, or none.
    TKF_Monitor_SysLog* LogView(const QString& path) const;
    QAction* Action(const QString& name) const;

    void ExportImage(bool jpeg);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void setStateIcon(int image);
    void showStatus();
    void showFigures();
    void showStale(bool stale);
    void reconnected();
    QString hostText() const;

    HostMonitor m_monitor;
    QStackedWidget* m_viewerArea;
    QLabel* m_viewerTitle;
    QLabel* m_infoTitle;
    QLabel* m_infoText;
    QLabel* m_status[7];
    QLabel* m_lock;
    QScrollArea* m_performanceScroller;
    TKF_Monitor_Performance* m_performance = nullptr;
    TKF_Monitor_Category* m_category = nullptr;
    QWidget* m_categoryHost;
    bool m_stale = false;
};

// Opens and binds a monitor window for the provider and shows it.
TKF_Monitor_Container* OpenMonitorWindow(TKConnectionProviderItem* provider);
// The first open monitor window watching a host that is the same host.
TKF_Monitor_Container* FindMonitorWindow(const TKHostItem& host);

} // namespace korva
