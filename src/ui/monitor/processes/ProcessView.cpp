/*
 * Shows a host's process records in a list with a filter box and totals, and runs actions on the
 * selected process. New records and changes of the filter text both lead to refresh(), which
 * counts all records, hands the matching ones to the viewer and updates the actions. An action
 * reads the current row through SelectedProcess() and sends a command to the HostMonitor, whose
 * reply is reported in the outcome label. InitializeForm() has to run first, as it binds the
 * viewer to the list and starts following the notifier.
 */
#include "ui/monitor/processes/ProcessView.h"

#include "config/utOptionPolicy.h"
#include "sessions/HostMonitor.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/Viewer.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessListViewer.h"
#include "ui/monitor/processes/ProcessStatisticsViewer.h"
#include "ui/monitor/processes/ProcessTreeViewer.h"
#include "ui/widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

#include <type_traits>

namespace korva {

namespace {

QString text(const TKText& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

} // namespace

// Name and user match anywhere and in any case, the PID only from its first digit: 12 finds 12 and
// 1234 but not 312. An empty filter finds every process.
bool ProcessMatches(const TKProcessStatItem& process, const QString& filter)
{
    return filter.isEmpty() || text(process.Command).contains(filter, Qt::CaseInsensitive) ||
           text(process.UserName).contains(filter, Qt::CaseInsensitive) ||
           QString::number(process.Pid).startsWith(filter);
}

// Qt's moc takes no class templates, so the class has no slots of its own and connects lambdas
// instead; with this as their context they are dropped when the view is destroyed.
template <typename Viewer>
ProcessView<Viewer>::ProcessView(QWidget* parent)
    : ViewerForm(parent), m_list(new ListView), m_filter(new QLineEdit), m_count(new QLabel),
      m_outcome(new QLabel), m_end(new QAction(tr("&End Process"), this)),
      m_kill(new QAction(tr("&Kill Process"), this)), m_renice(new QAction(tr("&Renice..."), this)),
      m_copyPid(new QAction(tr("Copy &PID"), this)),
      m_copyCommand(new QAction(tr("Copy &Command Line"), this)), m_menu(new QMenu(this))
{
    m_filter->setPlaceholderText(tr("Filter by name, user or PID"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(tr("Filter processes"));
    m_filter->setMaximumWidth(m_filter->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
    m_count->setAccessibleName(tr("Process count"));
    m_count->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outcome->setAccessibleName(tr("Last action"));
    m_outcome->setWordWrap(false);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(8);
    bar->addWidget(m_filter, 2);
    bar->addWidget(m_count, 3);
    bar->addWidget(m_outcome, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_list);

    m_end->setShortcut(QKeySequence::Delete);
    m_kill->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_copyPid->setShortcut(QKeySequence::Copy);
    for (QAction* a : {m_end, m_kill, m_renice, m_copyPid, m_copyCommand}) {
        // The shortcuts count only while the list has the focus, so Delete and Copy keep their
        // editing meaning in the filter box.
        a->setShortcutContext(Qt::WidgetShortcut);
        m_list->addAction(a);
    }
    m_end->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    m_kill->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    m_copyPid->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    QObject::connect(m_end, &QAction::triggered, this, [this] { signalSelected("TERM"); });
    QObject::connect(m_kill, &QAction::triggered, this, [this] { signalSelected("KILL"); });
    QObject::connect(m_renice, &QAction::triggered, this, [this] { reniceSelected(); });
    QObject::connect(m_copyPid, &QAction::triggered, this, [this] {
        if (const auto p = SelectedProcess())
            QApplication::clipboard()->setText(QString::number(p->Pid));
    });
    QObject::connect(m_copyCommand, &QAction::triggered, this, [this] { copyCommandLine(); });
    m_menu->addAction(m_end);
    m_menu->addAction(m_kill);
    m_menu->addAction(m_renice);
    m_menu->addSeparator();
    m_menu->addAction(m_copyPid);
    m_menu->addAction(m_copyCommand);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowActionMenu(m_list->viewport()->mapToGlobal(at));
    });
    QObject::connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(); });
    updateActions();
}

template <typename Viewer> ProcessView<Viewer>::~ProcessView() = default;

template <typename Viewer> void ProcessView<Viewer>::InitializeForm()
{
    ViewerForm::InitializeForm();
    m_viewer.Bind(m_list);
    // GetTitle() is virtual and answered by the derived class, which a constructor of this base
    // could not reach, so the name is set here.
    m_list->setAccessibleName(GetTitle());
    FollowNotifier(m_notifier, [this] { refresh(); });
    // A Qt view gets a new selection model when a model is set on it, so this connection waits
    // until the viewer is bound.
    QObject::connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { updateActions(); });
}

template <typename Viewer> void ProcessView<Viewer>::refresh()
{
    const TKProcessStatItems* all = m_notifier.Data();
    if (!all)
        return;
    const QString filter = m_filter->text().trimmed();
    int running = 0;
    double cpu = 0, memory = 0;
    for (const TKProcessStatItem& p : *all) {
        running += p.State == 'R' ? 1 : 0;
        cpu += double(p.CpuPercent);
        memory += double(p.MemPercent);
    }
    // The totals cover every record of the host, also when a filter hides some of them.
    const QString totals = tr("%1 running \u00b7 CPU %2 % \u00b7 memory %3 %")
                               .arg(running)
                               .arg(cpu, 0, 'f', 1)
                               .arg(memory, 0, 'f', 1);
    if (filter.isEmpty()) {
        m_count->setText(
            (all->Count() == 1 ? tr("1 process, ") : tr("%1 processes, ").arg(all->Count())) +
            totals);
        m_viewer.SetData(all);
    } else {
        QSet<int32_t> keep;
        for (const TKProcessStatItem& p : *all)
            if (ProcessMatches(p, filter))
                keep.insert(p.Pid);
        // Counted before parents are added, so the label gives matches and not rows.
        const qsizetype found = keep.size();
        if constexpr (std::is_same_v<Viewer, ProcessTreeViewer>) {
            // A tree shows where a found process hangs: its parents stay.
            QHash<int32_t, int32_t> parentOf;
            for (const TKProcessStatItem& p : *all)
                parentOf.insert(p.Pid, p.PPid);
            // Walks up from each match over a copy, since inserting into a set while iterating it
            // is not allowed. For a match 300 with parent 200 under 1, up takes 200, then 1, and
            // the 0 after that ends the walk. It also stops at a PID already kept, whose own walk
            // covers the rest; this ends a loop in the parent links too.
            for (int32_t pid : QSet<int32_t>(keep))
                for (int32_t up = parentOf.value(pid, 0); up > 0 && !keep.contains(up);
                     up = parentOf.value(up, 0))
                    keep.insert(up);
        }
        TKProcessStatItems shown;
        // Goes through the records again rather than the set, which keeps their order and skips
        // parents that have no record.
        for (const TKProcessStatItem& p : *all)
            if (keep.contains(p.Pid))
                shown.Append(p);
        m_count->setText(tr("%1 of %2 processes, ").arg(found).arg(all->Count()) + totals);
        m_viewer.SetData(&shown);
    }
    updateActions();
}

// Returns copies of the fields, so the choice stays good while a dialog is open and the records
// move on. There is no choice without a current row, for a row the model gives no process for, or
// for a PID of 0 or less.
template <typename Viewer> std::optional<ProcessChoice> ProcessView<Viewer>::SelectedProcess() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    const TKProcessStatItem* p = nullptr;
    Viewer& viewer = const_cast<Viewer&>(m_viewer);
    if constexpr (std::is_same_v<Viewer, ProcessListViewer>) {
        // A cell that holds no number turns into 0, which the check after the branches rejects
        // even if a record has that PID.
        const int pid = viewer.Model().CellText(current.row(), pcPid).toInt();
        for (const TKProcessStatItem& r : m_viewer.Data())
            if (r.Pid == pid)
                p = &r;
    } else if constexpr (std::is_same_v<Viewer, ProcessStatisticsViewer>) {
        p = viewer.Model().ChosenProcessOf(current);
    } else {
        p = viewer.Model().ProcessOf(current);
    }
    if (!p || p->Pid <= 0)
        return std::nullopt;
    return ProcessChoice{p->Pid, text(p->Command), text(p->UserName), p->NiceLevel};
}

template <typename Viewer> void ProcessView<Viewer>::updateActions()
{
    const bool chosen = SelectedProcess().has_value();
    for (QAction* a : {m_end, m_kill, m_renice, m_copyPid, m_copyCommand})
        a->setEnabled(chosen);
}

template <typename Viewer> void ProcessView<Viewer>::ShowActionMenu(const QPoint& at)
{
    updateActions();
    m_menu->exec(at);
}

template <typename Viewer> QString ProcessView<Viewer>::hostName() const
{
    const TKConnectionProviderItem* session = GetSession();
    if (!session)
        return tr("the host");
    const TKHostItem& host = session->Host();
    return host.Name.isEmpty() ? host.Address
                               : QStringLiteral("%1 (%2)").arg(host.Name, host.Address);
}

// The signal is compared by content: KILL gets the wording for an immediate stop, any other name
// that for a request to end. The process is taken before the question, so the one named there is
// the one signalled, even if the list changes meanwhile.
template <typename Viewer> void ProcessView<Viewer>::signalSelected(const char* signal)
{
    const auto p = SelectedProcess();
    if (!p)
        return;
    const bool kill = qstrcmp(signal, "KILL") == 0;
    const QString question =
        kill ? tr("Kill process %1 (%2, user %3) on %4?\n\nIt is stopped at once (SIGKILL), "
                  "without a chance to save its work.")
             : tr("End process %1 (%2, user %3) on %4?\n\nIt is asked to end (SIGTERM).");
    // The three texts go in through one arg() call, so a % sequence in a command name is not taken
    // for a placeholder.
    if (Dialogs().Question(this, question.arg(p->Pid).arg(p->Command, p->User, hostName()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    runAction(
        {TKClientCommand::SignalProcess, false, {QString::number(p->Pid), QLatin1String(signal)}},
        kill ? tr("Killed process %1 (%2)").arg(p->Pid).arg(p->Command)
             : tr("Asked process %1 (%2) to end").arg(p->Pid).arg(p->Command),
        kill ? tr("kill process %1 (%2)").arg(p->Pid).arg(p->Command)
             : tr("end process %1 (%2)").arg(p->Pid).arg(p->Command));
}

template <typename Viewer> void ProcessView<Viewer>::reniceSelected()
{
    const auto p = SelectedProcess();
    if (!p)
        return;
    const std::optional<QString> answer = Dialogs().InputText(
        this, tr("Renice Process"),
        tr("Nice value of process %1 (%2) on %3, from -20 (most processor time) to 19 (least):")
            .arg(p->Pid)
            .arg(p->Command, hostName()),
        QString::number(p->Nice));
    if (!answer)
        return;
    bool ok = false;
    const int nice = answer->trimmed().toInt(&ok);
    // Both ends count: -20 and 19 pass, 20 does not, and an empty text or 1.5 already fails in
    // toInt().
    if (!ok || nice < -20 || nice > 19) {
        Dialogs().Error(this, tr("A nice value is a whole number from -20 to 19."));
        return;
    }
    runAction(
        {TKClientCommand::ProcessPriority, false, {QString::number(p->Pid), QString::number(nice)}},
        tr("Set the nice value of process %1 (%2) to %3").arg(p->Pid).arg(p->Command).arg(nice),
        tr("renice process %1 (%2)").arg(p->Pid).arg(p->Command));
}

// The text in done is a finished sentence for the label, such as "Killed process 42 (cron)"; what
// is a verb phrase, such as "kill process 42 (cron)", that has to fit after "Cannot", "Working:"
// and "did not".
template <typename Viewer>
void ProcessView<Viewer>::runAction(const TKClientCommandItem& item, const QString& done,
                                    const QString& what)
{
    HostMonitor* monitor = HostMonitor::OfNotifier(GetConnectionNotifier());
    const QString host = hostName();
    if (!monitor) {
        Dialogs().Error(this, tr("Cannot %1 on %2: not connected to the host.").arg(what, host));
        return;
    }
    m_outcome->setText(tr("Working: %1...").arg(what));
    // The reply can arrive after the view was destroyed; the pointer is then null and the reply is
    // dropped.
    QPointer<ProcessView> self(this);
    // The worker runs it; the window goes on meanwhile, and the list follows at the next poll.
    monitor->Act(item, [self, done, what, host](const QString& error) {
        if (!self)
            return;
        if (error.isEmpty()) {
            self->m_outcome->setText(done);
            return;
        }
        self->m_outcome->setText(tr("Refused: %1").arg(error));
        Dialogs().Error(self, tr("%1 did not %2:\n%3").arg(host, what, error));
    });
}

// Without a monitor the name from the record is copied at once. Otherwise the clipboard is filled
// only when the reply comes and keeps its old content until then.
template <typename Viewer> void ProcessView<Viewer>::copyCommandLine()
{
    const auto p = SelectedProcess();
    if (!p)
        return;
    HostMonitor* monitor = HostMonitor::OfNotifier(GetConnectionNotifier());
    if (!monitor) {
        QApplication::clipboard()->setText(p->Command);
        m_outcome->setText(tr("Copied the name of process %1 (%2)").arg(p->Pid).arg(p->Command));
        return;
    }
    m_outcome->setText(tr("Working: the command line of process %1...").arg(p->Pid));
    QPointer<ProcessView> self(this);
    // Kept by value for the reply, as another row may be current by then.
    const int pid = p->Pid;
    const QString name = p->Command;
    // The list has only the name; the worker asks the agent for the rest, the window goes on.
    monitor->Act({TKClientCommand::ProcessCommandLines, false, {QString::number(pid)}},
                 [self, pid, name](const QString& error) {
                     if (!self)
                         return;
                     // Looked up again instead of captured, since the connection may be gone when
                     // the reply comes.
                     HostMonitor* now = HostMonitor::OfNotifier(self->GetConnectionNotifier());
                     const TKConnectionProviderItem* provider =
                         now && error.isEmpty() ? now->Provider() : nullptr;
                     // The conditional yields a temporary map; binding it to a reference keeps it
                     // alive to the end of the lambda, so the iterator found stays valid. An error
                     // gives an empty map and so leads to the name being copied.
                     const auto& lines =
                         provider ? provider->CommandLines().Lines : QHash<int32_t, QString>();
                     const auto found = lines.constFind(pid);
                     // An agent without full command lines, a process gone meanwhile or a lost
                     // connection: the name is what there is.
                     if (found == lines.constEnd()) {
                         QApplication::clipboard()->setText(name);
                         self->m_outcome->setText(
                             tr("Copied the name of process %1 (%2)").arg(pid).arg(name));
                         return;
                     }
                     QApplication::clipboard()->setText(*found);
                     self->m_outcome->setText(tr("Copied the command line of process %1").arg(pid));
                 });
}

template <typename Viewer> void ProcessView<Viewer>::ApplyOptions()
{
    // The state colours are read as rows are painted.
    m_list->viewport()->update();
}

template <typename Viewer> void ProcessView<Viewer>::BindConnection()
{
    ViewerForm::BindConnection();
    // Records and actions go by the same connection notifier, so a process is acted on through the
    // connection that listed it.
    m_notifier.BindConnection(GetConnectionNotifier());
}

// The member definitions live in this source file, so each viewer type used elsewhere needs its
// instantiation here. A new one must also suit a branch of SelectedProcess(); the last branch
// expects a model with ProcessOf().
template class ProcessView<ProcessStatisticsViewer>;

template class ProcessView<ProcessListViewer>;

template class ProcessView<ProcessTreeViewer>;

} // namespace korva
