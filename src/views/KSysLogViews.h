#pragma once

// One followed remote log file of a host: the newest messages, at most 100, on a default page,
// and further pages that each keep a filtered copy of the stream (one per process name or
// keyword). The default page also gives the resume text of the next poll, so each poll returns
// only the lines after those already shown.

#include "sessions/KDataNotifiers.h"
#include "views/KFormBase.h"
#include "views/KListView.h"
#include "views/KViewerBase.h"

#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;

namespace korva {

// A message of a page, keyed by its place in the page's stream: two identical lines stay two
// rows, and a row keeps its key (and so the user's selection) while newer lines arrive.
struct TKSysLogRow {
    quint64 Seq = 0;
    TKSysLogMessageItem Message;
};

class TKSysLogListModel : public TKListModel<TKSysLogRow> {
public:
    // The "[pid]" text drawn after the program name, empty when there is none.
    static constexpr int PidTextRole = Qt::UserRole + 1;

    explicit TKSysLogListModel(bool detailed);
    bool Detailed() const { return m_detailed; }
    // The rows in stored order (newest first).
    void SetMessages(QList<TKSysLogRow> rows);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    QString Key(const TKSysLogRow& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;

private:
    QString PidText(int stored) const;
    bool m_detailed;
    QHash<QString, int> m_storedOfKey;
};

// Draws the process cell's "[pid]" in blue after the program name.
class TKSysLogProcessDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// One page: the list of a page's window on the log (its messages and its filter are the
// model's TKSysLogPage).
class TKSysLogViewerList : public TKSysLogViewerBase {
public:
    static constexpr int MaxMessages = TKSysLogPage::MaxMessages;

    TKSysLogViewerList(bool detailed, const QString& filterText, int filterColumn, int filterFlags);
    void Bind(TKListView* list);
    // Appends the messages that pass the filter and keeps the newest MaxMessages.
    void SetData(const TKSysLogMessageItems* messages) override;
    // Shows what page holds (the default page shows the log's tail as the polls brought it).
    void ShowPage(const TKSysLogPage& page);
    void Refresh() override;
    void Clear();
    bool Passes(const TKSysLogMessageItem& message) const
    {
        return m_page.Filter().Passes(message);
    }

    // The messages held, oldest first.
    const TKSysLogMessageItems& Data() const { return m_page.Messages(); }
    const TKSysLogPage& Page() const { return m_page; }
    bool Detailed() const { return m_page.Filter().Detailed; }
    const QString& FilterText() const { return m_page.Filter().Text; }
    int FilterColumn() const { return m_page.Filter().Column; }
    int FilterFlags() const { return m_page.Filter().Flags; }
    TKListView* List() const { return m_list; }
    TKSysLogListModel& Model() { return m_model; }

private:
    TKSysLogPage m_page;
    TKListView* m_list = nullptr;
    TKSysLogListModel m_model;
};

class TKF_Monitor_SysLogFilterForm;

// "System Log": the pages of one remote log file, a tool bar to add and close filter pages and
// a page bar to switch between them.
class TKF_Monitor_SysLog : public TKViewerFormBase {
    Q_OBJECT
public:
    explicit TKF_Monitor_SysLog(QWidget* parent = nullptr);
    ~TKF_Monitor_SysLog() override;
    void InitializeForm() override;
    void ClearView() override;
    QString GetDescription() override;
    QString GetTitle() override;
    void BindConnection() override;

    // Follows path: the default page (detailed only for the system's main log), then binds.
    void SetupLog(const QString& path);
    // The new page becomes the current one; the first is the default page.
    TKSysLogViewerList* AddPage(const QString& title, bool detailed, int flags, int column,
                                const QString& filterText);
    // The raw line of the newest message of the default page; empty when it holds none.
    QByteArray ResumeText() const;

    const QString& Path() const { return m_path; }
    int PageCount() const { return int(m_pages.size()); }
    TKSysLogViewerList* Page(int i) const { return m_pages.at(size_t(i)).Viewer.get(); }
    TKSysLogViewerList* DefaultPage() const { return m_pages.empty() ? nullptr : Page(0); }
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

    // Runs the filter dialog; true when it closed with OK. Tests answer it themselves.
    std::function<bool(TKF_Monitor_SysLogFilterForm&)> RunFilterDialog;

private:
    struct PageEntry {
        std::unique_ptr<TKSysLogViewerList> Viewer;
        TKListView* List = nullptr;
        QAction* Item = nullptr;
    };

    void dataChanged();
    void showTail();
    void newProcessFilter();
    void newMsgFilter();
    void closePage();
    void showPage(int i);
    bool hasPage(int column, const QString& filterText) const;
    bool runFilterDialog(TKF_Monitor_SysLogFilterForm& dialog);

    QString m_path;
    std::vector<PageEntry> m_pages;
    QStringList m_knownProcesses;
    QStringList m_chosenProcesses;
    TKSysLogMessageDataNotifier m_notifier;
    QToolBar* m_toolBar;
    QAction* m_processFilter;
    QAction* m_msgFilter;
    QAction* m_closePage;
    QToolBar* m_pageBar;
    QActionGroup* m_pageGroup;
    QStackedWidget* m_stack;
};

// "Filtering Setting": the processes to give pages of their own (process mode) or one keyword
// with its options (message mode). Enter never closes it: the edits take their own Enter.
class TKF_Monitor_SysLogFilterForm : public TKDialogFormBase {
    Q_OBJECT
public:
    // mode: scProcess or scMessage.
    TKF_Monitor_SysLogFilterForm(QWidget* parent, int mode);
    bool CanAccept() override { return false; }

    int Mode() const { return m_mode; }
    void SetProcesses(const QStringList& known);
    void SetFilterList(const QStringList& chosen);
    QStringList FilterList() const;
    // As typed.
    QString Keyword() const;
    int Flags() const;

    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* ProcessList() const { return m_processList; }
    QLineEdit* InputEdit() const { return m_inputEdit; }
    QListWidget* FilterListBox() const { return m_filterList; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QLineEdit* KeywordEdit() const { return m_keywordEdit; }
    QCheckBox* CaseSensitiveBox() const { return m_caseSensitive; }
    QCheckBox* WholeWordBox() const { return m_wholeWord; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void addClicked();
    void addSelected();
    void addEntry(const QString& name);
    void deleteClicked();
    void okClicked();

    int m_mode;
    QTabWidget* m_tabs;
    QListWidget* m_processList;
    QLineEdit* m_inputEdit;
    QListWidget* m_filterList;
    QPushButton* m_add;
    QPushButton* m_delete;
    QLineEdit* m_keywordEdit;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_wholeWord;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// "System Log List": picks one of the host's remote log files.
class TKF_SysLog_List : public TKDialogFormBase {
    Q_OBJECT
public:
    TKF_SysLog_List(QWidget* parent, const QStringList& paths);
    bool CanAccept() override;
    // The chosen path once accepted, else empty.
    QString SelectedPath() const;
    // Shows the dialog modally: the chosen path, or empty when cancelled.
    static QString Choose(QWidget* parent, const QStringList& paths);

    QListWidget* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace korva
