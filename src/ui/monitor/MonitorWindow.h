#pragma once

#include "config/KHosts.h"
#include "protocol/KClientCommands.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "ui/framework/ViewerWindow.h"

#include <QString>

class QAction;
class QCloseEvent;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QWidget;

namespace korva {

class CategoryPanel;
class PerformancePanel;
class SysLogView;

class MonitorWindow : public ViewerWindow {
    Q_OBJECT
public:
    explicit MonitorWindow(QWidget* parent = nullptr);
    ~MonitorWindow() override;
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

    PerformancePanel* Performance() const { return m_performance; }
    CategoryPanel* Categories() const { return m_category; }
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
    SysLogView* LogView(const QString& path) const;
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
    PerformancePanel* m_performance = nullptr;
    CategoryPanel* m_category = nullptr;
    QWidget* m_categoryHost;
    bool m_stale = false;
};

// Opens and binds a monitor window for the provider and shows it.
MonitorWindow* OpenMonitorWindow(TKConnectionProviderItem* provider);

// The first open monitor window watching a host that is the same host.
MonitorWindow* FindMonitorWindow(const TKHostItem& host);

} // namespace korva
