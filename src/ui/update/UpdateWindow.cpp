/*
 * Shows one update run and steers it, from the engine's events to cancelling and getting the
 * console out of the way. InitializeForm() connects the engine, the first show queues Start(), and
 * a timer then polls until the engine stops and closes the window. While the engine runs, a close
 * request only aborts it, and the window stays until poll() sees the end. m_cancelled keeps that
 * ending free of an error box, and m_analyzed separates the early manifest transfers from those
 * counted into the totals.
 */
#include "ui/update/UpdateWindow.h"

#include "platform/Folders.h"
#include "platform/utFormats.h"
#include "ui/framework/DialogService.h"
#include "update/LmVerify.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace korva {

void SetBarProgress(QProgressBar* bar, qint64 done, qint64 total)
{
    // An unknown or empty total shows as an empty bar. The range is 0 to 1 because Qt draws a
    // range of 0 to 0 as a busy indicator.
    if (total <= 0) {
        bar->setRange(0, 1);
        bar->setValue(0);
        return;
    }
    done = std::clamp<qint64>(done, 0, total);
    if (total <= INT_MAX) {
        bar->setRange(0, int(total));
        bar->setValue(int(done));
        return;
    }
    // Totals beyond int are mapped to 1048576 steps: 1 GiB of 4 GiB gives a quarter, 262144.
    constexpr int kSteps = 1 << 20;
    bar->setRange(0, kSteps);
    bar->setValue(int(static_cast<long double>(done) / static_cast<long double>(total) * kSteps));
}

UpdateWindow::UpdateWindow(const QString& manifestUrl, QWidget* parent)
    : QWidget(parent), m_manifestUrl(manifestUrl),
      m_engine(std::make_unique<TLmAutoUpdateEngine>()), m_state(new QWidget),
      m_fileName(new QLabel), m_fileBar(new QProgressBar), m_fileTransfer(new QLabel),
      m_totalBar(new QProgressBar), m_totalTransfer(new QLabel),
      m_cancel(new QPushButton(tr("&Cancel")))
{
    setObjectName(QStringLiteral("UpdateWindow"));
    setWindowTitle(tr("Korva Update"));
    // CustomizeWindowHint drops the default decorations, so only the hints named here are
    // requested and a close button is not among them. Close requests can still arrive by other
    // ways, and closeEvent() handles them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_state->setMinimumHeight(64);
    m_state->setAccessibleName(tr("Update state"));
    outer->addWidget(m_state, 1);
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedHeight(3);
    outer->addWidget(separator);

    auto* progress = new QWidget;
    progress->setObjectName(QStringLiteral("ProgressPanel"));
    auto* grid = new QGridLayout(progress);
    grid->setContentsMargins(10, 6, 10, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    auto* total = new QLabel(tr("Total"));
    m_fileTransfer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalTransfer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QProgressBar* bar : {m_fileBar, m_totalBar}) {
        bar->setTextVisible(false);
        bar->setFixedHeight(14);
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    m_fileBar->setAccessibleName(tr("File"));
    m_totalBar->setAccessibleName(tr("Total"));
    m_cancel->setAccessibleName(tr("Cancel"));
    grid->addWidget(m_fileName, 0, 0);
    grid->addWidget(m_fileTransfer, 0, 1);
    grid->addWidget(m_fileBar, 1, 0, 1, 2);
    grid->addWidget(total, 2, 0);
    grid->addWidget(m_totalTransfer, 2, 1);
    grid->addWidget(m_totalBar, 3, 0, 1, 2);
    grid->addWidget(m_cancel, 3, 2, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(2, 0);
    outer->addWidget(progress);
    resize(500, 190);
    setMinimumSize(500, 190);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Set before the abort, so that poll() does not report the user's own cancelling as a
        // failure. If the engine is still running, close() is refused by closeEvent() and poll()
        // closes the window later.
        m_cancelled = true;
        if (m_engine->IsRunning())
            m_engine->Abort();
        close();
    });
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &UpdateWindow::poll);
}

// The engine has to go first: its callbacks use this window's members, and members are destroyed
// in reverse order, so m_painter and m_consoleLock would otherwise be gone before the engine had
// ended.
UpdateWindow::~UpdateWindow()
{
    // Waits for a run still going; the downloads no pending replacement needs are removed.
    m_engine.reset();
}

// Has to run before the window is first shown, since showing it starts the engine. ConsoleName
// must be set by then, because the version callback keeps a copy of the path built from it.
void UpdateWindow::InitializeForm()
{
    FormInterface::InitializeForm();
    TLmAutoUpdateEngine& e = *m_engine;
    e.Threaded = true;
    e.CheckOnly = false;
    QString app = ProgramDir();
    // Leaves the folder without its trailing slash, in the same form as the other two entries:
    // /opt/korva/ becomes /opt/korva.
    while (app.endsWith(QLatin1Char('/')))
        app.chop(1);
    e.Folders = {app, QStringLiteral("/usr"), QStringLiteral("/usr/lib")};
    e.ProgramPath = QCoreApplication::applicationFilePath();
    e.TrustedKey = TrustedUpdateKey(ProgramDir());
    e.ValuesStore = HomeDir() + QStringLiteral("values.ini");
    // The console and the updater are built together: both carry this version.
    const QString console = ProgramDir() + ConsoleName;
    const QString self = e.ProgramPath;
    // The paths are captured by value, so this callback does not touch the window. Any file other
    // than the console and the updater gets a null string.
    e.FileVersion = [console, self](const QString& path) {
        const QString file = QFileInfo(path).absoluteFilePath();
        return file == QFileInfo(console).absoluteFilePath() || file == self
                   ? QStringLiteral(KORVA_VERSION)
                   : QString();
    };
    e.ManifestUrl = m_manifestUrl;
    // These callbacks hold a bare this and lead to handlers that change widgets, which Qt allows
    // only on the GUI thread.
    e.OnStateChange = [this](TLmAutoUpdateEngine*, int stage) { StateChanged(stage); };
    e.OnAnalyzed = [this](TLmAutoUpdateEngine*) { Analyzed(); };
    e.OnDownloadStart = [this](TLmAutoUpdateEngine*) { DownloadStarted(); };
    e.OnProgress = [this](TLmAutoUpdateEngine*, const QString& file, qint64 done, qint64 total) {
        Progress(file, done, total);
    };
    e.OnDownloadEnd = [this](TLmAutoUpdateEngine*) { DownloadEnded(); };
    e.OnFinish = [this](TLmAutoUpdateEngine*) { Finished(); };
    m_fileTransfer->clear();
    m_fileName->clear();
    m_totalTransfer->clear();
    m_fileCount = m_filesDone = 0;
    m_grandTotal = m_totalDone = m_counted = 0;
    m_painter.SetPaintBox(m_state);
    m_painter.SetTitle(tr("Updating..."));
    m_painter.SetDescription(QString());
}

void UpdateWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queued, so the run begins from the event loop after the show event has been handled.
    if (!m_started)
        QMetaObject::invokeMethod(this, &UpdateWindow::Start, Qt::QueuedConnection);
}

void UpdateWindow::Start()
{
    // Several shows can queue several calls before the first one runs; only the first starts the
    // engine.
    if (m_started)
        return;
    m_started = true;
    m_engine->Execute();
    m_poll.start();
}

void UpdateWindow::poll()
{
    if (m_engine->IsRunning())
        return;
    // Stopped before the error box, whose own event loop would otherwise let the timer fire again
    // and open another box.
    m_poll.stop();
    // The window closes when the run ends; a failure says why first, unless the user ended it.
    if (!m_engine->Updated() && !m_cancelled && !m_engine->ErrorMessage().isEmpty())
        Dialogs().Error(this,
                        tr("Update Failed") + QStringLiteral("\n\n") + m_engine->ErrorMessage());
    m_cancelled = true; // nothing is left to ask about
    close();
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    if (m_engine->IsRunning()) {
        // The run is cut off; the window closes once its worker has ended.
        m_cancelled = true;
        m_engine->Abort();
        // The close is only put off: poll() calls close() again once the engine has stopped.
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

bool UpdateWindow::ConsoleRunning()
{
    // A lock already held proves that the console is not running, so it is not acquired a second
    // time.
    if (m_consoleLock)
        return false;
    auto lock = std::make_unique<TKSingleInstance>();
    if (!lock->Acquire(ConsoleLockName))
        return true;
    // Asking has a side effect: the lock just gained is kept for the life of the window.
    m_consoleLock = std::move(lock);
    return false;
}

bool UpdateWindow::RequestConsoleShutdown()
{
    // Yes does not close the console; it only leads to another check, and the question returns
    // while the lock is still taken.
    while (ConsoleRunning()) {
        if (Dialogs().Question(this, tr("Shutdown korva for update."),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
            QMessageBox::Yes)
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

void UpdateWindow::StateChanged(int stage)
{
    m_painter.SetDescription(TLmAutoUpdateEngine::StageText(stage));
}

void UpdateWindow::Analyzed()
{
    bool replacesConsole = false;
    m_fileCount = 0;
    m_grandTotal = 0;
    for (const TLmAppUpdateItem& item : m_engine->Items()) {
        // Items of Kind 1 add neither to the file count nor to the bytes, and they cannot mark the
        // console as replaced.
        if (item.Kind == 1)
            continue;
        ++m_fileCount;
        m_grandTotal += item.Size;
        if (!replacesConsole)
            replacesConsole =
                DocumentName(item.Source).compare(ConsoleName, Qt::CaseInsensitive) == 0;
    }
    m_filesDone = 0;
    m_totalDone = m_counted = 0;
    // Forgets the transfers made before the analysis, so the first real file does not count one of
    // them as finished.
    m_currentFile.clear();
    m_analyzed = true;
    SetBarProgress(m_totalBar, 0, m_grandTotal);
    // The console is checked only when an item replaces it. The check also takes the lock if the
    // console is not running.
    if (replacesConsole && ConsoleRunning() && !RequestConsoleShutdown()) {
        Dialogs().Error(this,
                        tr("Korva MUST BE kill!!") + QLatin1Char('\n') + tr("Update Canceled!!"));
        // The reason has just been shown, so poll() must not add an error box of its own.
        m_cancelled = true;
        m_engine->Abort();
        close();
    }
}

void UpdateWindow::describeDownload()
{
    // The number is that of the file in progress: with three files, none done gives 1 of 3, and
    // the minimum keeps it at 3 of 3 once all are done.
    m_painter.SetDescription(tr("Downloading %1 of %2 files")
                                 .arg(std::min(m_filesDone + 1, m_fileCount))
                                 .arg(m_fileCount));
}

void UpdateWindow::DownloadStarted()
{
    describeDownload();
}

void UpdateWindow::Progress(const QString& file, qint64 done, qint64 total)
{
    if (file != m_currentFile) {
        // A new file; one whose size was never known counts as done when the next begins.
        if (!m_currentFile.isEmpty() && !m_currentComplete && m_analyzed)
            ++m_filesDone;
        m_currentFile = file;
        m_currentComplete = false;
        m_counted = 0;
    } else if (m_currentComplete) {
        return; // the transfer reports its end more than once
    }
    SetBarProgress(m_fileBar, done, total);
    m_fileName->setText(QFileInfo(file).fileName());
    // With an unknown total the bytes so far stand on both sides: 300 done of 0 is shown as 300 of
    // 300.
    m_fileTransfer->setText(
        QStringLiteral("%1 / %2").arg(FormatByteSize(done), FormatByteSize(std::max(done, total))));
    if (!m_analyzed)
        return; // the manifest and its signature: not part of the total
    // done is the running count for this file, so only the difference is added: reports of 100 and
    // 250 add 100 and then 150. A transfer that starts over at 0 takes its 250 back out.
    m_totalDone += done - m_counted;
    m_counted = done;
    SetBarProgress(m_totalBar, m_totalDone, m_grandTotal);
    m_totalTransfer->setText(
        QStringLiteral("%1 / %2").arg(FormatByteSize(m_totalDone), FormatByteSize(m_grandTotal)));
    // Avoids a division by zero when the items have no size; 250 of 1000 bytes reads 25.00.
    if (m_grandTotal > 0)
        m_painter.SetTitle(tr("Downloading %1 %")
                               .arg(double(m_totalDone) / double(m_grandTotal) * 100.0, 0, 'f', 2));
    // Only a known size can be seen to be reached here. m_currentComplete then makes further
    // reports for the same file return early, so it is counted once.
    if (total > 0 && done >= total) {
        m_currentComplete = true;
        m_counted = 0;
        ++m_filesDone;
        describeDownload();
    }
}

void UpdateWindow::DownloadEnded()
{
    m_painter.SetDescription(tr("Downloaded Completed"));
}

void UpdateWindow::Finished()
{
    // Sets only the closing texts; poll() shows any error and closes the window.
    if (m_engine->Updated()) {
        m_painter.SetDescription(tr("Update Succeeded"));
        m_painter.SetTitle(tr("Completed"));
    } else {
        m_painter.SetDescription(tr("Update Failed"));
        m_painter.SetTitle(tr("Failed"));
    }
}

} // namespace korva
