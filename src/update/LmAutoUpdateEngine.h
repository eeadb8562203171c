#pragma once

// One update run: fetch and verify the manifest, keep the items the installation needs, then
// (unless checking only) fetch, verify and apply their files. Runs on a worker thread of its
// own; every event is raised on the creating thread while the worker waits.
//
// A run downloads into a folder of its own, made fresh (mode 0700) under DownloadDir and
// removed when the run ends. A manifest whose publication number is lower than the highest one
// applied is refused, and so is any file that does not match its digest in the manifest or
// whose version is lower than the installed one; all of it before anything is applied.

#include "platform/MainThreadCall.h"
#include "update/LmAutoUpdate.h"
#include "update/LmDownloader.h"

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <thread>

namespace korva {

class TLmAutoUpdateEngine {
    Q_DECLARE_TR_FUNCTIONS(TLmAutoUpdateEngine)

public:
    TLmAutoUpdateEngine();
    // Stops a run (abort, wait), then deletes the downloaded files that are no longer needed.
    ~TLmAutoUpdateEngine();
    TLmAutoUpdateEngine(const TLmAutoUpdateEngine&) = delete;

    bool CheckOnly = false;
    bool Threaded = true;
    QString ManifestUrl;
    // Where each run makes its private folder: "korva" in the user's cache folder unless set.
    QString DownloadDir;
    TLmMacroFolders Folders; // $APP, $WIN, $SYS
    QString ProgramPath;     // the running program, replaced once it has exited
    qint64 ProgramPid = 0;   // its process (this one unless set)
    QByteArray TrustedKey;   // the publisher's public key (PEM)
    TLmFileVersion FileVersion = [](const QString&) { return QString(); };
    QString ValuesStore; // the settings file that holds "registry" values
    // The settings file that keeps the highest publication number applied (Update/Serial):
    // settings.ini in the home folder unless set.
    QString SettingsFile;

    TLmAppUpdateItems& Items() { return m_items; }
    bool Updated() const { return m_updated; }
    QString ErrorMessage() const { return m_error; }
    int Stage() const { return m_stage; }
    TLmDownloader& Downloader() { return m_downloader; }
    // The private folder of the run in progress (empty when none).
    QString RunFolder() const { return m_runFolder; }
    // The highest publication number applied, as kept in SettingsFile.
    qint64 AppliedSerial() const;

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
    void DownloadAndApply();
    void CheckBeforeApply(const TLmAppUpdateItem& item);
    void Apply(TLmAppUpdateItem& item);
    void StopThread();
    QString SettingsPath() const;
    void RemoveRunFolders();

    TLmAppUpdateItems m_items;
    TLmHTTPDownloader m_downloader;
    bool m_updated = false;
    QString m_error;
    int m_stage = 0;
    TLmManifestInfo m_manifest;
    QString m_runFolder;
    // The folder of a program this engine started: removed at the next run or at the end.
    QString m_keptFolder;
    TKMainThreadCaller m_caller;
    std::thread m_thread;
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_quiet{false};
};

} // namespace korva
