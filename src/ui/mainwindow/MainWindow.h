#pragma once

#include "config/KHosts.h"
#include "config/utHostPolicy.h"
#include "shell/utFormPlacements.h"
#include "ui/framework/FormInterface.h"

#include <QMainWindow>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QPoint;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace korva {

class HostsTree;
class ViewsTree;
class TKUpdateChecker;

class MainWindow : public QMainWindow, public FormInterface {
    Q_OBJECT
public:
    // withTray: show the tray icon when the desktop has a tray (tests go without).
    explicit MainWindow(bool withTray = true);
    // Whether the desktop has a tray; tests without one stand in a tray of their own.
    static inline bool (*TrayAvailable)() = &QSystemTrayIcon::isSystemTrayAvailable;
    QSystemTrayIcon* Tray() const { return m_tray; }
    ~MainWindow() override;
    QWidget* FormWidget() override { return this; }
    void InitializeForm() override;
    // Start at logon follows the option; every open window restyles.
    void ApplyOptions() override;

    HostsTree* Hosts() const { return m_hosts; }
    ViewsTree* Views() const { return m_views; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The "Views" tab is the selected one: the commands act on the views tree.
    bool ViewsTabActive() const;
    QAction* Action(const QString& name) const;
    // Re-evaluates every action's enabling rule (also done on every focus change).
    void UpdateActions();
    QString StatusText() const;
    QMenu* ToolsMenu() const { return m_toolsMenu; }
    QMenu* WindowMenu() const { return m_windowMenu; }
    // The left-click tray menu, as it would show now.
    QMenu* TrayLeftMenu();
    QMenu* TrayRightMenu() const { return m_trayRight; }
    // What placement.ini gives before the window is shown.
    const TFormPlacement& Placement() const { return *m_placement; }

    // Opens a host: its monitor window to the front, or a new connection.
    void OpenHost(const TKHostItem& host);
    // "Exit": the window closes for good and the application ends.
    void Shutdown();
    bool ShutdownRequested() const { return m_shutdown; }
    // Shows the window out of the tray and brings it to the front.
    void ShowFromTray();

    // Offers the updates checker finds (the console's own daily check unless set).
    void FollowUpdateChecker(TKUpdateChecker* checker);
    // The daily check found something newer: the link line at the top and a tray balloon.
    void NotifyUpdate();
    // The link line (hidden until an update is offered).
    QLabel* UpdateLine() const { return m_updateLine; }
    // The link line or the balloon was clicked: asks, then starts the updater.
    void UpdateOfferClicked();
    // The updater program "Check New Update" starts: "update" beside the console.
    QString UpdaterPath;

    // On the Views tab, the views.
    void ExportHosts();
    void ImportHosts();
    void RunToolOnFocused(int toolIndex);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildTray(bool withTray);
    void rebuildToolsMenu();
    void rebuildWindowMenu(QMenu* menu, int fixedEntries);
    void newHost();
    void moveToGroup();
    void properties();
    void newView();
    void tabChanged();
    void showTreeMenu(QTreeWidget* tree, const QPoint& at);
    void quickConnect();
    void showThemeMenu();
    void updateStatus();
    void checkNewUpdate();

    HostsTree* m_hosts;
    ViewsTree* m_views;
    QTabWidget* m_tabs;
    QLabel* m_updateLine;
    QLabel* m_statusImage;
    QLabel* m_statusText;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_trayLeft = nullptr;
    QMenu* m_trayRight = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    std::unique_ptr<TFormPlacement> m_placement;
    bool m_shutdown = false;
    TKUpdateChecker* m_checker = nullptr;
    bool m_updateBalloon = false; // the tray's last balloon offered the update
};

} // namespace korva
