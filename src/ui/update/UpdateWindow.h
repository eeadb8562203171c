#pragma once

#include "shell/utGlobals.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/FormInterface.h"
#include "update/LmAutoUpdateEngine.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korva {

// "Korva Update": one full update run of the installation, started when the window first
// shows; the window closes when the run has ended.
class UpdateWindow : public QWidget, public FormInterface {
    Q_OBJECT
public:
    explicit UpdateWindow(const QString& manifestUrl, QWidget* parent = nullptr);
    ~UpdateWindow() override;
    QWidget* FormWidget() override { return this; }
    // The engine's events go to the handlers below; it fetches from manifestUrl and installs
    // into the program's folder, trusting the key the installation holds.
    void InitializeForm() override;

    // The console's single-instance lock, which tells whether it runs.
    QString ConsoleLockName = QStringLiteral("Korva.Single.Instance");
    // The console's program file name: an update that replaces it needs the console closed.
    QString ConsoleName = QStringLiteral("korva");

    TLmAutoUpdateEngine& Engine() { return *m_engine; }
    DescriptionPainter& Painter() { return m_painter; }
    QProgressBar* FileBar() const { return m_fileBar; }
    QProgressBar* TotalBar() const { return m_totalBar; }
    QLabel* FileNameLabel() const { return m_fileName; }
    QLabel* FileTransferLabel() const { return m_fileTransfer; }
    QLabel* TotalTransferLabel() const { return m_totalTransfer; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Bytes downloaded over all files, and what they all come to.
    qint64 TotalDone() const { return m_totalDone; }
    qint64 GrandTotal() const { return m_grandTotal; }
    int FileCount() const { return m_fileCount; }
    int FilesDone() const { return m_filesDone; }

    // Runs the engine; the window closes once its worker has ended.
    void Start();
    // True when the console is running; while it is not, the updater holds its lock, so a
    // console started by hand waits for the update.
    bool ConsoleRunning();
    // Asks until the console is closed; false when the user declines.
    bool RequestConsoleShutdown();

    // The engine's events.
    void StateChanged(int stage);
    void Analyzed();
    void DownloadStarted();
    void Progress(const QString& file, qint64 done, qint64 total);
    void DownloadEnded();
    void Finished();

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void describeDownload();
    void poll();

    QString m_manifestUrl;
    std::unique_ptr<TLmAutoUpdateEngine> m_engine;
    DescriptionPainter m_painter;
    QWidget* m_state;
    QLabel* m_fileName;
    QProgressBar* m_fileBar;
    QLabel* m_fileTransfer;
    QProgressBar* m_totalBar;
    QLabel* m_totalTransfer;
    QPushButton* m_cancel;
    QTimer m_poll;
    std::unique_ptr<TKSingleInstance> m_consoleLock;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_analyzed = false;
    int m_fileCount = 0;
    int m_filesDone = 0;
    qint64 m_grandTotal = 0;
    qint64 m_totalDone = 0;
    qint64 m_counted = 0; // bytes of the current file already in m_totalDone
    QString m_currentFile;
    bool m_currentComplete = false;
};

// Shows done of total on a bar whatever the sizes: past the bar's int range it scales.
void SetBarProgress(QProgressBar* bar, qint64 done, qint64 total);

} // namespace korva
