#pragma once

// One update run: fetch and verify the manifest, keep the items the installation needs, then
// (unless checking only) fetch, verify and apply their files. Runs on a worker thread of its
// own; every event is raised on the creating thread while the worker waits.

#include "platform/MainThreadCall.h"
#include "update/LmAutoUpdate.h"
#include "update/LmDownloader.h"

#include <atomic>
#include <functional>
#include <thread>

namespace korva {

class TLmAutoUpdateEngine {
public:
    TLmAutoUpdateEngine();
    // Stops a run (abort, wait), then deletes the downloaded files that are no longer needed.
    ~TLmAutoUpdateEngine();
    TLmAutoUpdateEngine(const TLmAutoUpdateEngine&) = delete;

    bool CheckOnly = false;
    bool Threaded = true;
    QString ManifestUrl;
    QString DownloadDir;     // the temporary folder + "lmtemp" unless set
    TLmMacroFolders Folders; // $APP, $WIN, $SYS
    QString ProgramPath;     // the running program, replaced once it has exited
    qint64 ProgramPid = 0;   // its process (this one unless set)
    QByteArray TrustedKey;   // the publisher's public key (PEM)
    TLmFileVersion FileVersion = [](const QString&) { return QString(); };
    QString ValuesStore; // the settings file that holds "registry" values

    TLmAppUpdateItems& Items() { return m_items; }
    bool Updated() const { return m_updated; }
    QString ErrorMessage() const { return m_error; }
    int Stage() const { return m_stage; }
    TLmDownloader& Downloader() { return m_downloader; }

    // Stage names: "Ready to update", "Download Information", "Analysis Information",
    // "Download Files", "Apply Updates".
    static QString StageText(int stage);

    std::function<void(TLmAutoUpdateEngine*)> OnStart, OnFinish, OnAnalyzed, OnDownloadStart,
        OnDownloadEnd;
    std::function<void(TLmAutoUpdateEngine*, int stage)> OnStateChange;
    std::function<void(TLmAutoUpdateEngine*, const QString& file, qint64 done, qint64 total)>
        OnProgress;

    // Threaded: a new worker runs Run once (a run still going is stopped first); else Run.
    void Execute();
    // Never raises: ErrorMessage and Updated tell how it went; OnFinish ends every run.
    void Run();
    void Abort() { m_downloader.Abort(); }
    bool IsRunning() const { return m_thread.joinable() && !m_finished; }

private:
    void Raise(const std::function<void()>& event);
    void SetStage(int stage);
    void Verify(const QString& file);
    void Apply(TLmAppUpdateItem& item);
    void StopThread();

    TLmAppUpdateItems m_items;
    TLmHTTPDownloader m_downloader;
    bool m_updated = false;
    QString m_error;
    int m_stage = 0;
    TKMainThreadCaller m_caller;
    std::thread m_thread;
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_quiet{false};
};

} // namespace korva
