/*
 * Plays a report's saved samples back into the monitor's viewer forms. Open loads the sample file,
 * creates the window and starts m_replay, which from then on drives everything through four
 * callbacks: a sample goes to the form of its kind, a reset empties the forms, a change refreshes
 * timeline and actions, and a failure is shown to the user. The first list sets the pace: its
 * samples give the end times of the timeline, the count and the time in the status bar. The user's
 * commands go to m_replay, and the window follows by way of the callbacks.
 */
#include "ui/reports/replay/ReplayWindow.h"

#include "config/utSerializer.h"
#include "platform/Error.h"
#include "platform/utFormats.h"
#include "platform/utLog.h"
#include "reports/utReportPolicy.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/Icons.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/ViewRegistry.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionsView.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/network/NetworkInterfacesView.h"
#include "ui/monitor/processes/ProcessListView.h"
#include "ui/monitor/system/SystemLoadView.h"
#include "ui/widgets/Controls.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace korva {

namespace {

// The time of day is dropped and the date is written in the user's short local format.
QString shortDate(double days)
{
    return QLocale().toString(DaysToDateTime(days).date(), QLocale::ShortFormat);
}

} // namespace

// The order matters: data first, as the labels read it, then forms and actions, and the callbacks
// last, because showState uses the actions without checking that they exist.
ReplayWindow::ReplayWindow(const TKHostItem& host, const TKReport& report, TKPmdLists samples,
                           QWidget* parent)
    : ViewerWindow(parent), m_host(host), m_tabs(new QTabWidget), m_speed(new QComboBox),
      m_timeline(new QSlider(Qt::Horizontal)), m_progress(new QLabel), m_sampleTime(new QLabel)
{
    m_report.Assign(&report);
    // The samples are moved into the replay, so from here on they are read through
    // m_replay.Data().
    m_replay.SetData(std::move(samples));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("[%1@%2] %3 ~ %4 - Replay")
                       .arg(host.Username, host.Address, shortDate(report.StartDate),
                            shortDate(report.StopDate)));
    resize(1024, 768);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_tabs->setDocumentMode(true);
    m_tabs->setAccessibleName(tr("Data kinds"));
    layout->addWidget(m_tabs, 1);

    // The timeline between the times of the first and the last sample of the period.
    auto* timelineRow = new QHBoxLayout;
    timelineRow->setContentsMargins(6, 2, 6, 2);
    timelineRow->setSpacing(8);
    const TKPmdLists& lists = m_replay.Data();
    // Covers both no lists at all and an empty first list; the end labels then stay blank instead
    // of indexing a sample that isn't there.
    const bool any = lists.Count() > 0 && lists[0].Count() > 0;
    auto* first = new QLabel(any ? FormatDateTime(lists[0][0].Timestamp) : QString());
    auto* last =
        new QLabel(any ? FormatDateTime(lists[0][lists[0].Count() - 1].Timestamp) : QString());
    m_timeline->setFocusPolicy(Qt::NoFocus);
    // It shows where the replay is; the replay moves it, not the mouse.
    m_timeline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeline->setTickPosition(QSlider::TicksBelow);
    m_timeline->setAccessibleName(tr("Timeline"));
    QFont bold = m_progress->font();
    bold.setBold(true);
    m_progress->setFont(bold);
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves the width of the longest text, so the timeline beside it doesn't change length as
    // the percentage grows.
    m_progress->setMinimumWidth(
        m_progress->fontMetrics().horizontalAdvance(QStringLiteral(" 100 % ")) + 8);
    m_progress->setAccessibleName(tr("Progress"));
    timelineRow->addWidget(first);
    timelineRow->addWidget(m_timeline, 1);
    timelineRow->addWidget(last);
    timelineRow->addWidget(m_progress);
    layout->addLayout(timelineRow);
    setCentralWidget(central);
    statusBar()->addWidget(m_sampleTime, 1);

    buildForms();
    buildActions();

    // Until these are set the replay can't reach the window, so nothing arrives while the forms
    // and actions are still being built.
    m_replay.OnSample = [this](TKPmdKind kind, const TKPmd& sample) { showSample(kind, sample); };
    m_replay.OnReset = [this] { clearForms(); };
    m_replay.OnChanged = [this] { showState(); };
    m_replay.OnFailed = [this](const QString& message) { Dialogs().Error(this, message); };
    // Shows the initial state at once: which actions apply and how many samples there are.
    showState();
}

ReplayWindow::~ReplayWindow()
{
    // The callbacks capture this window; clearing them keeps the replay from calling into it while
    // its members are being destroyed.
    m_replay.OnSample = nullptr;
    m_replay.OnReset = nullptr;
    m_replay.OnChanged = nullptr;
    m_replay.OnFailed = nullptr;
}

ReplayWindow* ReplayWindow::Open(QWidget* parent, const TKHostItem& host, const TKReport& report)
{
    QString fileName;
    // A name that can't be formed leaves fileName empty, which ends in the same message as a
    // missing file.
    try {
        fileName = ReportDataFileName(host, report);
    } catch (const Error&) {
    }
    TKPmdLists samples;
    bool loaded = false;
    if (!fileName.isEmpty() && QFile::exists(fileName)) {
        try {
            samples.LoadFromFile(fileName);
            // Set only once LoadFromFile has returned, so lists left half filled by an exception
            // are never played.
            loaded = true;
        } catch (const Error& e) {
            WriteLog(
                QStringLiteral(
                    "fmReplayContainer: TKF_Replay_ContainerForm.LoadPMD: Fail to load pmd list"),
                e);
        }
    }
    // One message serves all three failures: no file name, no such file and a file that can't be
    // read. Only the last is also logged.
    if (!loaded) {
        Dialogs().Error(parent, tr("Load report data failed.\r\n\r\nIf you don't run report, "
                                   "run report first."));
        return nullptr;
    }
    // A window of its own, like a monitor window: it outlives whatever opened it.
    auto* window = NewForm<ReplayWindow>(host, report, std::move(samples));
    window->show();
    // The constructor only prepares the replay; playing begins here, with the window already on
    // screen. The window deletes itself on closing, so the returned pointer is good only until
    // then.
    window->Replay().Start();
    return window;
}

void ReplayWindow::buildForms()
{
    // One row per kind that can be replayed, in the order of the tabs. Make creates the form under
    // the given parent, and a null Class means there is no registered view icon to take.
    struct Tab {
        TKPmdKind Kind;
        const char* Text;
        ViewerForm* (*Make)(QWidget* parent);
        const FormClass* Class;
    };
    const Tab tabs[] = {
        {TKPmdKind::pkLoad, QT_TR_NOOP("LoadAvg"),
         [](QWidget* p) -> ViewerForm* { return NewForm<SystemLoadView>(p); }, nullptr},
        {TKPmdKind::pkCpu, QT_TR_NOOP("Cpu"),
         [](QWidget* p) -> ViewerForm* { return NewForm<CpuStatsView>(p); },
         FormClassOf<CpuStatsView>()},
        {TKPmdKind::pkMemory, QT_TR_NOOP("Memory"),
         [](QWidget* p) -> ViewerForm* { return NewForm<MemoryStatsView>(p); },
         FormClassOf<MemoryStatsView>()},
        {TKPmdKind::pkDisk, QT_TR_NOOP("Disk"),
         [](QWidget* p) -> ViewerForm* { return NewForm<PartitionsView>(p); },
         FormClassOf<PartitionsView>()},
        {TKPmdKind::pkNetwork, QT_TR_NOOP("Network"),
         [](QWidget* p) -> ViewerForm* { return NewForm<NetworkInterfacesView>(p); },
         FormClassOf<NetworkInterfacesView>()},
        {TKPmdKind::pkProcess, QT_TR_NOOP("Process"),
         [](QWidget* p) -> ViewerForm* { return NewForm<ProcessListView>(p); },
         FormClassOf<ProcessListView>()},
    };
    for (const Tab& tab : tabs) {
        // A kind the report doesn't have gets no tab and leaves its slot in m_forms null, which
        // Form() and clearForms() rely on.
        if (!m_report.HasKind(tab.Kind))
            continue;
        ViewerForm* form = tab.Make(m_tabs);
        // The kind's numeric value is the index, so each kind in the table must be below 6, the
        // size of m_forms.
        m_forms[size_t(tab.Kind)] = form;
        const QIcon icon = tab.Class ? ViewIcon(tab.Class) : ThemedIcon("utilities-system-monitor");
        // The texts were only marked with QT_TR_NOOP in the table; the translation is looked up
        // here.
        m_tabs->addTab(form, icon, tr(tab.Text));
    }
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0);
}

void ReplayWindow::buildActions()
{
    // The window must be the action's parent: Action() searches only the window's direct children,
    // by the object name given here.
    auto action = [this](const char* name, const QString& caption, const QString& hint,
                         const QIcon& icon = {}) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    QAction* start =
        action("actStart", tr("Start"), tr("Start replay"), ThemedIcon("media-playback-start"));
    QAction* stop =
        action("actStop", tr("Stop"), tr("Stop replay"), ThemedIcon("media-playback-stop"));
    QAction* pause =
        action("actPause", tr("Pause"), tr("Pause replay"), ThemedIcon("media-playback-pause"));
    // Resume is offered in the menu only; the toolbar has start, pause and stop.
    QAction* resume = action("actResume", tr("Resume"), tr("Resume replay"));
    QAction* bmp = action("actExportBmp", tr("As BMP"), tr("Export as BMP"));
    QAction* jpeg = action("actExportJpeg", tr("As JPEG"), tr("Export as JPEG"));
    QAction* print =
        action("actPrint", tr("Print"), tr("Print replay"), ThemedIcon("document-print"));
    QAction* close = action("actClose", tr("Close"), tr("Close replay"));
    // The handlers don't enable or disable anything themselves; showState does that from what the
    // replay allows.
    connect(start, &QAction::triggered, this, [this] { m_replay.Start(); });
    connect(stop, &QAction::triggered, this, [this] { m_replay.Stop(); });
    connect(pause, &QAction::triggered, this, [this] { m_replay.Pause(); });
    connect(resume, &QAction::triggered, this, [this] { m_replay.Resume(); });
    connect(bmp, &QAction::triggered, this, [this] { ExportImage(false); });
    connect(jpeg, &QAction::triggered, this, [this] { ExportImage(true); });
    connect(print, &QAction::triggered, this, [this] { PrintForm(CurrentPrinter()); });
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QMenu* exportMenu = file->addMenu(ThemedIcon("document-export"), tr("Export As"));
    exportMenu->addAction(bmp);
    exportMenu->addAction(jpeg);
    file->addAction(print);
    file->addSeparator();
    file->addAction(close);
    QMenu* replay = menuBar()->addMenu(tr("&Replay"));
    for (QAction* a : {start, pause, resume, stop})
        replay->addAction(a);

    for (const QString& choice : TKReplay::SpeedChoices())
        m_speed->addItem(choice);
    m_speed->setCurrentText(TKReplay::DefaultSpeed());
    // The box is filled and preset before its signal is connected, so the default speed has to be
    // passed to the replay by hand.
    m_replay.SetSpeed(TKReplay::DefaultSpeed());
    m_speed->setToolTip(tr("Replay speed"));
    connect(m_speed, &QComboBox::currentTextChanged, this,
            [this](const QString& choice) { m_replay.SetSpeed(choice); });

    QToolBar* bar = addToolBar(tr("Replay"));
    bar->setObjectName(QStringLiteral("tbReplay"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(start);
    bar->addAction(pause);
    bar->addAction(stop);
    bar->addSeparator();
    bar->addWidget(CaptionFor(tr("Speed:"), m_speed));
    bar->addWidget(m_speed);
    bar->addSeparator();
    bar->addAction(bmp);
    bar->addAction(jpeg);
    bar->addAction(print);
}

QAction* ReplayWindow::Action(const QString& name) const
{
    // The direct-children option keeps out actions of the same name inside the viewer forms. An
    // unknown name gives null.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QWidget* ReplayWindow::GetViewerHost()
{
    return m_tabs;
}

ViewerForm* ReplayWindow::Form(TKPmdKind kind) const
{
    // Null both for a kind outside the array and for one the report doesn't have.
    return size_t(kind) < m_forms.size() ? m_forms[size_t(kind)] : nullptr;
}

ViewerForm* ReplayWindow::CurrentForm() const
{
    // Null when the report has none of the kinds in the table and so no tab exists.
    return qobject_cast<ViewerForm*>(m_tabs->currentWidget());
}

void ReplayWindow::showSample(TKPmdKind kind, const TKPmd& sample)
{
    // A sample whose kind has no tab is skipped here but can still move the shown time and index
    // below.
    if (ViewerForm* form = Form(kind))
        form->SetSample(&sample);
    const TKPmdLists& lists = m_replay.Data();
    // Only the first list's kind counts: samples of the other kinds update their forms without
    // touching the status text, which would otherwise mix times and positions of different lists.
    if (lists.Count() > 0 && lists[0].Kind() == kind) {
        m_shownTime = sample.Timestamp;
        m_shownIndex = m_replay.Position();
    }
}

void ReplayWindow::clearForms()
{
    for (ViewerForm* form : m_forms)
        if (form)
            form->ClearView();
    // With the index back at -1 the status text returns to the number of samples waiting to be
    // replayed.
    m_shownTime = QDateTime();
    m_shownIndex = -1;
}

void ReplayWindow::showState()
{
    // The range comes before the value, since a slider limits its value to the range it has at
    // that moment.
    m_timeline->setRange(0, m_replay.TimelineMaximum());
    // About ten ticks: a maximum of 250 gives one every 25, while 5 / 10 would be 0 and is raised
    // to 1.
    m_timeline->setTickInterval(std::max(1, m_replay.TimelineMaximum() / 10));
    m_timeline->setValue(m_replay.TimelinePosition());
    m_progress->setText(m_replay.Progress());
    Action(QStringLiteral("actStart"))->setEnabled(m_replay.CanStart());
    Action(QStringLiteral("actStop"))->setEnabled(m_replay.CanStop());
    Action(QStringLiteral("actPause"))->setEnabled(m_replay.CanPause());
    Action(QStringLiteral("actResume"))->setEnabled(m_replay.CanResume());
    const TKPmdLists& lists = m_replay.Data();
    const int count = lists.Count() > 0 ? lists[0].Count() : 0;
    // Three cases: nothing to play, nothing shown yet, and a sample on display. The index counts
    // from 0 and the text from 1, so index 4 of 120 reads "Sample 5 of 120".
    if (count == 0)
        m_sampleTime->setText(tr("There are no samples to replay."));
    else if (m_shownIndex < 0)
        m_sampleTime->setText(tr("%n sample(s) to replay", nullptr, count));
    else
        m_sampleTime->setText(tr("Sample %1 of %2, taken %3")
                                  .arg(m_shownIndex + 1)
                                  .arg(count)
                                  .arg(FormatDateTime(m_shownTime)));
}

void ReplayWindow::ExportImage(bool jpeg)
{
    ViewerForm* form = CurrentForm();
    if (!form)
        return;
    // Taken before the file dialog opens, so the picture shows the form as it was when the command
    // was given.
    const QImage image = form->grab().toImage();
    const QString name =
        jpeg ? Dialogs().SaveFileName(this, tr("Export as JPEG File"), tr("JPEG File (*.jpeg)"),
                                      QStringLiteral("jpeg"))
             : Dialogs().SaveFileName(this, tr("Export as BMP File"), tr("BMP File (*.bmp)"),
                                      QStringLiteral("bmp"));
    if (name.isEmpty())
        return;
    // The format is passed explicitly, so the content follows the chosen command even if the user
    // types another extension.
    QImageWriter writer(name, jpeg ? "jpeg" : "bmp");
    if (!writer.write(image))
        Dialogs().Error(this, tr("Export Failed\n\n%1").arg(writer.errorString()));
}

void ReplayWindow::closeEvent(QCloseEvent* event)
{
    // Asked however the window is closed, from the menu or its frame. Any answer but Yes keeps it
    // open and leaves the replay as it was.
    if (Dialogs().Question(this, tr("Are you sure to close replay?"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Playback is halted before the close is accepted, as that leads to the window's deletion.
    m_replay.Pause();
    event->accept();
}

} // namespace korva
