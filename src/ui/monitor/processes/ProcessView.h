#pragma once

#include "protocol/KClientCommands.h"
#include "sessions/KDataNotifiers.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"

#include <QString>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace korva {

class ListView;

// The process a row of a process view shows.
struct ProcessChoice {
    int Pid = 0;
    QString Command;
    QString User;
    int Nice = 0;
};

// A viewer form whose one list fills it and shows the live process records, under a filter box
// and the counts; its context menu and keys end, kill and renice the selected process on the
// host, as its agent allows.
template <typename Viewer> class ProcessView : public ViewerForm {
public:
    explicit ProcessView(QWidget* parent);
    ~ProcessView() override;
    void InitializeForm() override;
    void ApplyOptions() override;
    // The list keeps its rows until the next records: nothing to clear.
    void ClearView() override {}
    void BindConnection() override;

    ListView* List() const { return m_list; }
    Viewer& ListViewer() { return m_viewer; }
    TKProcessStatDataNotifier& Notifier() { return m_notifier; }
    QLineEdit* FilterEdit() const { return m_filter; }
    // "12 of 240 processes, 3 running · CPU 12.5 % · memory 34.0 %".
    QLabel* CountLabel() const { return m_count; }
    // What the last action did, or why it was refused.
    QLabel* OutcomeLabel() const { return m_outcome; }
    QAction* EndAction() const { return m_end; }
    QAction* KillAction() const { return m_kill; }
    QAction* ReniceAction() const { return m_renice; }
    QAction* CopyPidAction() const { return m_copyPid; }
    QAction* CopyCommandAction() const { return m_copyCommand; }
    // The process of the current row; none for a row of no one process (a name's group).
    std::optional<ProcessChoice> SelectedProcess() const;
    // The menu the list's right click opens, for the process of the current row.
    QMenu* ActionMenu() const { return m_menu; }
    void ShowActionMenu(const QPoint& at);

private:
    void refresh();
    void updateActions();
    // Asks, then runs psignal or ppriority through the host's monitor.
    void signalSelected(const char* signal);
    void reniceSelected();
    // The full command line of the selected process, asked of the agent through the worker, on
    // the clipboard; its name where the agent has none.
    void copyCommandLine();
    void runAction(const TKClientCommandItem& item, const QString& done, const QString& what);
    QString hostName() const;

    ListView* m_list;
    QLineEdit* m_filter;
    QLabel* m_count;
    QLabel* m_outcome;
    QAction* m_end;
    QAction* m_kill;
    QAction* m_renice;
    QAction* m_copyPid;
    QAction* m_copyCommand;
    QMenu* m_menu;
    Viewer m_viewer;
    TKProcessStatDataNotifier m_notifier;
};

// Whether a process is one a filter text finds: part of its name or user, or its PID's start.
bool ProcessMatches(const TKProcessStatItem& process, const QString& filter);

} // namespace korva
