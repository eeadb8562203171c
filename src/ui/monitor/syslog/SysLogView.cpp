/*
 * Shows one remote log file as a default page holding its tail, plus filter pages that each keep
 * the messages passing their filter. Every poll is recorded at once, while the lists are redrawn
 * only when the form is shown, with pending flags linking the two steps. The default page is
 * filled from the connection's data center, the filter pages from the polled messages. A page's
 * place in m_pages is its index everywhere, with the default page at 0, and the checked action in
 * the page bar marks the current one.
 */
#include "ui/monitor/syslog/SysLogView.h"

#include "protocol/KFields.h"
#include "sessions/KDataCenters.h"
#include "sessions/KDataNotifiers.h"
#include "sessions/KSysLogMsg.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/Icons.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/syslog/SysLogFilterDialog.h"
#include "ui/monitor/syslog/SysLogPageViewer.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QStringLiteral>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>

namespace korva {

namespace {

// The system's main log is the one whose lines are split into columns and filtered by process.
const QString kMainLog = QStringLiteral("/var/log/messages");

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

SysLogView::SysLogView(QWidget* parent)
    : ViewerForm(parent), m_toolBar(new QToolBar(this)), m_pageBar(new QToolBar(this)),
      m_pageGroup(new QActionGroup(this)), m_problem(new QLabel(this)),
      m_stack(new QStackedWidget(this))
{
    setWindowTitle(tr("System Log Messages"));

    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setAccessibleName(tr("Tool Bar"));
    const auto newAction = [this](const QString& caption, const QString& hint, const char* icon) {
        QAction* action = m_toolBar->addAction(ThemedIcon(icon), caption);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (QWidget* button = m_toolBar->widgetForAction(action))
            NameControl(button, caption);
        return action;
    };
    m_processFilter =
        newAction(tr("Process Filter"), tr("Create new process filter"), "system-run");
    m_msgFilter = newAction(tr("Msg Filter"), tr("Create new message filter"), "edit-find");
    m_closePage = newAction(tr("Close"), tr("Close selected filter tab"), "tab-close");
    // There is nothing to close until showPage has run for the first page.
    m_closePage->setEnabled(false);
    connect(m_processFilter, &QAction::triggered, this, &SysLogView::newProcessFilter);
    connect(m_msgFilter, &QAction::triggered, this, &SysLogView::newMsgFilter);
    connect(m_closePage, &QAction::triggered, this, &SysLogView::closePage);

    m_pageBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pageBar->setAccessibleName(tr("Pages"));
    m_pageGroup->setExclusive(true);
    // The index is looked up on each click because closing a page shifts those after it. showPage
    // checks the action from code, which does not emit triggered, so this handler is not entered
    // again.
    connect(m_pageGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (m_pages[i].Item == item)
                showPage(int(i));
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_toolBar);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    top->addWidget(separator);
    top->addWidget(m_pageBar, 1);
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->setMargin(4);
    m_problem->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addWidget(m_stack, 1);
}

SysLogView::~SysLogView() = default;

void SysLogView::InitializeForm()
{
    // The first callback redraws and the second records. Recording sets the pending flags that the
    // redraw later reads and clears.
    ViewerForm::InitializeForm();
    // The lists wait while the view is hidden; the pages take every poll's messages.
    FollowNotifier(
        m_notifier, [this] { refreshLists(); }, [this] { recordMessages(); });
    // A view opened later shows at once what the polls brought of its log.
    connect(&m_notifier, &TKDataNotifierBase::attached, this, &SysLogView::showTail);
}

// The path and the default page have to be in place before binding: showTail looks the log up by
// m_path and fills the first page, which it skips when there is none.
void SysLogView::SetupLog(const QString& path)
{
    m_path = path;
    const bool mainLog = path == kMainLog;
    m_processFilter->setVisible(mainLog);
    AddPage(path, mainLog, 0, scProcess, QString());
    BindConnection();
}

// Builds the list, its viewer and its page bar action, then stores them as one entry. The returned
// pointer stays valid when m_pages grows, since the vector moves the owning pointers and not the
// viewers.
SysLogPageViewer* SysLogView::AddPage(const QString& title, bool detailed, int flags, int column,
                                      const QString& filterText)
{
    auto* list = new ListView(m_stack);
    list->setAccessibleName(title);
    auto viewer = std::make_unique<SysLogPageViewer>(detailed, filterText, column, flags);
    viewer->Bind(list);
    m_stack->addWidget(list);

    const char* icon = column == scProcess ? "system-run" : "edit-find";
    QAction* item = m_pageBar->addAction(ThemedIcon(icon), title);
    item->setCheckable(true);
    item->setToolTip(title);
    m_pageGroup->addAction(item);
    if (QWidget* button = m_pageBar->widgetForAction(item))
        NameControl(button, title);

    // Taken before the viewer is moved into m_pages, after which the local pointer is empty.
    SysLogPageViewer* page = viewer.get();
    if (m_pages.empty()) {
        // The default page stands for the whole form.
        ShowTitle();
    }
    m_pages.push_back({std::move(viewer), list, item});
    showPage(int(m_pages.size()) - 1);
    return page;
}

// Checking the action unchecks the previous one through the exclusive group, and that is what
// CurrentPage reads. An index out of range throws from at().
void SysLogView::showPage(int i)
{
    PageEntry& page = m_pages.at(size_t(i));
    page.Item->setChecked(true);
    m_stack->setCurrentWidget(page.List);
    m_closePage->setEnabled(true);
}

int SysLogView::CurrentPage() const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].Item->isChecked())
            return int(i);
    return -1;
}

// Messages are held oldest first, so the newest is the last one.
QByteArray SysLogView::ResumeText() const
{
    const SysLogPageViewer* page = DefaultPage();
    if (!page || page->Data().Count() == 0)
        return {};
    const TKSysLogMessageItems& messages = page->Data();
    return messages[messages.Count() - 1].RawLine;
}

void SysLogView::recordMessages()
{
    const TKSysLogMessageItems* messages = m_notifier.Data();
    // Every followed file of the host shares one center: only this file's lines are ours.
    if (!messages || messages->FileName != m_path.toUtf8())
        return;
    // The default page is the log's tail, kept by the connection's data; the filter pages take
    // what passes their filters.
    m_tailPending = true;
    // Starts at 1 because the default page is replaced whole by showTail; appending here as well
    // would feed it from two sources. Pending is set only when a message passed, so untouched
    // pages are not rebuilt.
    for (size_t i = 1; i < m_pages.size(); ++i)
        if (m_pages[i].Viewer->Append(*messages))
            m_pages[i].Pending = true;
    for (const TKSysLogMessageItem& m : *messages) {
        if (!m.Parts.Bracketed)
            continue;
        const QString program = text(m.Parts.Program);
        // Letter case is ignored, so "CRON" is not added once "cron" is known. The list feeds the
        // process filter dialog.
        if (!m_knownProcesses.contains(program, Qt::CaseInsensitive))
            m_knownProcesses.append(program);
    }
}

// However many polls were recorded while the form was hidden, each page is rebuilt once here.
void SysLogView::refreshLists()
{
    for (PageEntry& page : m_pages)
        if (page.Pending) {
            page.Pending = false;
            page.Viewer->Refresh();
        }
    if (m_tailPending) {
        m_tailPending = false;
        showTail();
    }
}

// Runs both on attaching to a data center and after new lines. Without a center the page keeps its
// lines and the problem label is hidden.
void SysLogView::showTail()
{
    // The cast relies on m_notifier being bound to a center of system log messages.
    const auto* center = static_cast<const TKSysLogMessageDataCenter*>(m_notifier.DataCenter());
    const TKSysLogPage* tail = center ? center->Tail(m_path) : nullptr;
    if (tail && !m_pages.empty())
        m_pages.front().Viewer->ShowPage(*tail);
    // The lines already shown stay; the agent's own words say why no more come.
    const QString problem = center ? center->Problem(m_path) : QString();
    m_problem->setText(problem.isEmpty() ? QString()
                                         : tr("The last poll of this log failed: %1").arg(problem));
    m_problem->setVisible(!problem.isEmpty());
}

// Column and text together identify a page. "sshd" and "SSHD" on the same column count as one,
// while the same word as process and as message filter gives two.
bool SysLogView::hasPage(int column, const QString& filterText) const
{
    for (const PageEntry& page : m_pages)
        if (page.Viewer->FilterColumn() == column &&
            page.Viewer->FilterText().compare(filterText, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SysLogView::runFilterDialog(SysLogFilterDialog& dialog)
{
    // A hook that is set replaces the modal loop entirely, and its result is taken as the answer.
    if (RunFilterDialog)
        return RunFilterDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Opens one page for each chosen process that has none yet. The choice is kept in
// m_chosenProcesses so that the next dialog starts from it.
void SysLogView::newProcessFilter()
{
    SysLogPageViewer* defaultPage = DefaultPage();
    if (!defaultPage)
        return;
    auto* dialog = NewForm<SysLogFilterDialog>(this, int(scProcess));
    // The dialog also has this form as parent; owning it here deletes it on every return instead
    // of leaving it until the form goes.
    std::unique_ptr<SysLogFilterDialog> owner(dialog);
    dialog->SetProcesses(m_knownProcesses);
    dialog->SetFilterList(m_chosenProcesses);
    if (!runFilterDialog(*dialog))
        return;
    m_chosenProcesses = dialog->FilterList();
    for (const QString& name : std::as_const(m_chosenProcesses)) {
        if (hasPage(scProcess, name))
            continue;
        SysLogPageViewer* page =
            AddPage(name, defaultPage->Detailed(), sfWholeWord | sfCaseSensitive, scProcess, name);
        // A new page starts with the matching messages the default page still holds; later ones
        // come through recordMessages.
        page->SetData(&defaultPage->Data());
    }
}

// Unlike the process filter, one dialog gives one page at most, and the match flags come from the
// dialog. The column layout follows the default page.
void SysLogView::newMsgFilter()
{
    SysLogPageViewer* defaultPage = DefaultPage();
    if (!defaultPage)
        return;
    auto* dialog = NewForm<SysLogFilterDialog>(this, int(scMessage));
    std::unique_ptr<SysLogFilterDialog> owner(dialog);
    if (!runFilterDialog(*dialog))
        return;
    const QString keyword = dialog->Keyword();
    if (hasPage(scMessage, keyword))
        return;
    SysLogPageViewer* page =
        AddPage(keyword, defaultPage->Detailed(), dialog->Flags(), scMessage, keyword);
    page->SetData(&defaultPage->Data());
}

void SysLogView::closePage()
{
    const int current = CurrentPage();
    if (current < 0)
        return;
    if (current == 0) {
        Dialogs().Information(this, tr("Cannot delete default tab"));
        return;
    }
    // The entry leaves m_pages before its parts are destroyed, so a lookup by index or checked
    // action cannot reach a half-removed page.
    PageEntry page = std::move(m_pages[size_t(current)]);
    m_pages.erase(m_pages.begin() + current);
    m_pageGroup->removeAction(page.Item);
    delete page.Item;
    page.Viewer.reset();
    // QStackedWidget only lets go of a removed widget, so the list has to be deleted separately.
    m_stack->removeWidget(page.List);
    delete page.List;
    // The default page was turned away above, so current is at least 1 and the left neighbour
    // exists: closing page 2 shows page 1.
    showPage(current - 1);
}

// Empties the pages but leaves them open, along with the known and chosen processes.
void SysLogView::ClearView()
{
    for (PageEntry& page : m_pages)
        page.Viewer->Clear();
}

QString SysLogView::GetDescription()
{
    return tr("You can monitor system log stats.");
}

QString SysLogView::GetTitle()
{
    return tr("System Log");
}

void SysLogView::BindConnection()
{
    ViewerForm::BindConnection();
    m_notifier.BindConnection(GetConnectionNotifier());
}

} // namespace korva
