#pragma once

#include "sessions/KDataNotifiers.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/syslog/SysLogPageViewer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace korva {

class ListView;
class SysLogFilterDialog;

// "System Log": the pages of one remote log file, a tool bar to add and close filter pages and
// a page bar to switch between them.
class SysLogView : public ViewerForm {
    Q_OBJECT
public:
    explicit SysLogView(QWidget* parent = nullptr);
    ~SysLogView() override;
    void InitializeForm() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // Follows path: the default page (detailed only for the system's main log), then binds.
    void SetupLog(const QString& path);
    // The new page becomes the current one; the first is the default page.
    SysLogPageViewer* AddPage(const QString& title, bool detailed, int flags, int column,
                              const QString& filterText);
    // The raw line of the newest message of the default page; empty when it holds none.
    QByteArray ResumeText() const;

    const QString& Path() const { return m_path; }
    int PageCount() const { return int(m_pages.size()); }
    SysLogPageViewer* Page(int i) const { return m_pages.at(size_t(i)).Viewer.get(); }
    SysLogPageViewer* DefaultPage() const { return m_pages.empty() ? nullptr : Page(0); }
    QAction* PageItem(int i) const { return m_pages.at(size_t(i)).Item; }
    int CurrentPage() const;
    const QStringList& KnownProcesses() const { return m_knownProcesses; }
    const QStringList& ChosenProcesses() const { return m_chosenProcesses; }
    TKSysLogMessageDataNotifier& Notifier() { return m_notifier; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QToolBar* PageBar() const { return m_pageBar; }
    QAction* ProcessFilterAction() const { return m_processFilter; }
    QAction* MsgFilterAction() const { return m_msgFilter; }
    QAction* ClosePageAction() const { return m_closePage; }
    // Says why the last poll of the log failed; hidden while its polls succeed.
    QLabel* ProblemLabel() const { return m_problem; }

    // Runs the filter dialog; true when it closed with OK. Tests answer it themselves.
    std::function<bool(SysLogFilterDialog&)> RunFilterDialog;

private:
    struct PageEntry {
        std::unique_ptr<SysLogPageViewer> Viewer;
        ListView* List = nullptr;
        QAction* Item = nullptr;
        // Took messages its list does not show yet.
        bool Pending = false;
    };

    // Every poll: the filter pages take their messages, the known processes grow.
    void recordMessages();
    // While shown: the lists show what the pages hold.
    void refreshLists();
    void showTail();
    void newProcessFilter();
    void newMsgFilter();
    void closePage();
    void showPage(int i);
    bool hasPage(int column, const QString& filterText) const;
    bool runFilterDialog(SysLogFilterDialog& dialog);

    QString m_path;
    std::vector<PageEntry> m_pages;
    // The log's tail changed since the default page showed it.
    bool m_tailPending = false;
    QStringList m_knownProcesses;
    QStringList m_chosenProcesses;
    TKSysLogMessageDataNotifier m_notifier;
    QToolBar* m_toolBar;
    QAction* m_processFilter;
    QAction* m_msgFilter;
    QAction* m_closePage;
    QToolBar* m_pageBar;
    QActionGroup* m_pageGroup;
    QLabel* m_problem;
    QStackedWidget* m_stack;
};

} // namespace korva
