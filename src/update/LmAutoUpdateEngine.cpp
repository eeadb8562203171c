/*
 * Runs an update from the manifest to the applied items. Execute calls Run directly or on a worker
 * thread. Run downloads the manifest and its signature, verifies before parsing, drops the items
 * NeedsUpdate turns down, and passes the rest to DownloadAndApply. That one downloads the files,
 * checks them all, records the serial and only then applies item by item. The On... events go
 * through Raise, which hands them to m_caller. A thrown Error becomes m_error, and OnFinish is
 * raised after it too.
 */
#include "LmAutoUpdateEngine.h"

#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "update/LmVerify.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <unistd.h>

namespace korva {

namespace {

const char* const kSerialKey = "Update/Serial";

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Copies source over destination through a temporary file in the destination's folder, so a
// reader never sees half a file; keeps the destination's permissions when it existed.
void replaceFile(const QString& source, const QString& destination)
{
    // In the same folder, and so normally on the same file system, where rename swaps the file in
    // one step.
    const QString temporary = destination + QStringLiteral(".korva-new");
    // QFile::copy does not overwrite, so a leftover of an interrupted run would make it fail.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        throw Error(QCoreApplication::translate("TLmAutoUpdateEngine", "Cannot write \"%1\"")
                        .arg(destination));
    // Set before the rename, so the destination never appears with other permissions.
    if (QFile::exists(destination))
        QFile::setPermissions(temporary, QFile::permissions(destination));
    // The system's rename replaces an existing file, which QFile::rename refuses to do.
    if (::rename(QFile::encodeName(temporary).constData(),
                 QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporary);
        throw Error(QCoreApplication::translate("TLmAutoUpdateEngine", "Cannot replace \"%1\"")
                        .arg(destination));
    }
}

} // namespace

QString TLmAutoUpdateEngine::StageText(int stage)
{
    // The texts stand in the order of the SetStage numbers, 0 to 4, and are translated only when
    // asked for. Any other stage gives an empty string.
    static const char* const texts[] = {QT_TR_NOOP("Ready to update"),
                                        QT_TR_NOOP("Download Information"),
                                        QT_TR_NOOP("Analysis Information"),
                                        QT_TR_NOOP("Download Files"), QT_TR_NOOP("Apply Updates")};
    return stage >= 0 && stage < 5 ? tr(texts[stage]) : QString();
}

TLmAutoUpdateEngine::TLmAutoUpdateEngine() : DownloadDir(DefaultDownloadParent())
{
    m_downloader.OnProgress = [this](TLmDownloader*, const QString& file, qint64 done,
                                     qint64 total) {
        Raise([&] {
            if (OnProgress)
                OnProgress(this, file, done, total);
        });
    };
}

TLmAutoUpdateEngine::~TLmAutoUpdateEngine()
{
    m_quiet = true; // a run ending now reaches no handler: their owners may be gone
    StopThread();
    // Only after the worker has ended, since it sets m_keptFolder while applying.
    RemoveRunFolders();
}

void TLmAutoUpdateEngine::StopThread()
{
    if (!m_thread.joinable())
        return;
    m_downloader.Abort();
    // Serve the worker's pending events while it ends (they are raised here and waited for).
    if (m_caller.OnMainThread() && QCoreApplication::instance())
        m_caller.ServeUntil([this] { return m_finished.load(); });
    else
        m_caller.Cancel();
    // The worker may be waiting for an event to be handled. Joining without first serving or
    // cancelling those events could leave both threads waiting for each other.
    m_thread.join();
}

void TLmAutoUpdateEngine::Execute()
{
    if (!Threaded) {
        Run();
        return;
    }
    // Ends a run still going and joins the old thread: assigning to a std::thread that is still
    // joinable terminates the program.
    StopThread();
    m_caller.Resume();
    // Cleared before the thread starts; afterwards it could wipe out the worker's own true, and
    // StopThread would wait on.
    m_finished = false;
    m_thread = std::thread([this] {
        Run();
        // Set before Wake, so a waiting StopThread finds it true when it looks again.
        m_finished = true;
        m_caller.Wake();
    });
}

void TLmAutoUpdateEngine::Raise(const std::function<void()>& event)
{
    // m_quiet is read when the event is delivered, not when it is raised, so one still pending
    // when the destructor starts is dropped too. The events refer to locals of the code that
    // raises them, so Call must not return while one may still run.
    const auto call = [&] {
        if (!m_quiet)
            event();
    };
    m_caller.Call(call);
}

void TLmAutoUpdateEngine::SetStage(int stage)
{
    m_stage = stage;
    Raise([&] {
        if (OnStateChange)
            OnStateChange(this, stage);
    });
}

QString TLmAutoUpdateEngine::SettingsPath() const
{
    return SettingsFile.isEmpty() ? HomeDir() + QStringLiteral("settings.ini") : SettingsFile;
}

qint64 TLmAutoUpdateEngine::AppliedSerial() const
{
    // Without a stored value this is 0, which lets a first manifest of any serial pass.
    return QSettings(SettingsPath(), QSettings::IniFormat)
        .value(QLatin1String(kSerialKey), 0)
        .toLongLong();
}

void TLmAutoUpdateEngine::RemoveRunFolders()
{
    if (!m_keptFolder.isEmpty())
        QDir(m_keptFolder).removeRecursively();
    m_keptFolder.clear();
}

// Goes through the whole update on whichever thread Execute chose. State of the last run is reset
// first, including the folder kept for a program it started. Whatever way the run ends, its own
// folder is removed unless it is m_keptFolder, and OnFinish comes last, when m_error and m_updated
// are settled.
void TLmAutoUpdateEngine::Run()
{
    SetStage(0);
    Raise([&] {
        if (OnStart)
            OnStart(this);
    });
    try {
        m_items.clear();
        m_updated = false;
        m_error.clear();
        m_manifest = {};
        RemoveRunFolders();

        SetStage(1);
        m_runFolder = MakePrivateFolder(DownloadDir);
        m_downloader.Reset();
        m_downloader.TargetDir = m_runFolder;
        m_downloader.Urls = {ManifestUrl, ManifestUrl + QStringLiteral(".sig")};
        m_downloader.Run();
        const QString manifest = withSlash(m_runFolder) + DocumentName(ManifestUrl);
        if (m_downloader.GetState() == TLmDownloader::State::Done && QFile::exists(manifest)) {
            // Nothing unsigned is even parsed.
            VerifyUpdateFile(manifest, manifest + QStringLiteral(".sig"), TrustedKey);
            QFile file(manifest);
            if (!file.open(QIODevice::ReadOnly))
                throw Error(tr("Cannot read the update manifest"));
            const TLmAppUpdateItems parsed = ParseManifest(file.readAll(), &m_manifest);
            file.close();
            // An item may carry the same document name as the manifest; with the pair gone, the
            // folder holds only what the items bring.
            QFile::remove(manifest);
            QFile::remove(manifest + QStringLiteral(".sig"));
            // Every manifest the publisher ever signed stays valid: an older one served again
            // must not take the installation back.
            const qint64 applied = AppliedSerial();
            // An equal serial passes, so the manifest last applied can be run again: after 7,
            // serial 6 is refused while 7 and 8 go on. A manifest without a serial counts as 0 and
            // is refused once a higher one was recorded.
            if (m_manifest.Serial < applied)
                throw Error(tr("Update refused: the manifest's publication number %1 is lower "
                               "than %2, the one last applied")
                                .arg(m_manifest.Serial)
                                .arg(applied));
            // Assigns the list part alone. A plain assignment would also replace OnCustomCheck and
            // OnCustomApply of m_items by the empty ones of parsed.
            static_cast<QList<TLmAppUpdateItem>&>(m_items) = parsed;

            SetStage(2);
            // From the end, so that removing an item shifts only items already tested.
            for (qsizetype i = m_items.size() - 1; i >= 0; --i)
                if (!NeedsUpdate(m_items, m_items[i], Folders, FileVersion))
                    m_items.removeAt(i);
            Raise([&] {
                if (OnAnalyzed)
                    OnAnalyzed(this);
            });

            // The state is looked at again because an abort may come in during the analysis.
            if (!CheckOnly && m_downloader.GetState() != TLmDownloader::State::Aborted)
                DownloadAndApply();
        } else if (m_downloader.GetState() == TLmDownloader::State::Failed) {
            // An aborted download takes neither branch: the run ends without an error text and
            // with m_updated false.
            m_error = m_downloader.ReplyText();
        }
    } catch (const Error& e) {
        // Refusals from the checks above and from DownloadAndApply arrive here as text, and the
        // clean-up and OnFinish still follow.
        m_error = e.message();
    }
    // What the run downloaded is of no use once it is over, unless a program it started may
    // still be reading its file.
    if (!m_runFolder.isEmpty() && m_runFolder != m_keptFolder)
        QDir(m_runFolder).removeRecursively();
    m_runFolder.clear();
    Raise([&] {
        if (OnFinish)
            OnFinish(this);
    });
}

// Fetches the files of the remaining items and applies them in list order. The steps must keep
// their order: name clashes are refused before any download, and all files are checked before the
// serial is stored and the first item applied.
void TLmAutoUpdateEngine::DownloadAndApply()
{
    // Items that share a URL share its download; two different files under one name would
    // overwrite each other.
    QHash<QString, QString> sources;
    for (const TLmAppUpdateItem& item : m_items) {
        if (item.Kind == 1)
            continue;
        const QString name = DocumentName(item.Source);
        const auto known = sources.constFind(name);
        if (known != sources.constEnd() && *known != item.Source)
            throw Error(tr("Update refused: %1 and %2 are both downloaded as %3")
                            .arg(*known, item.Source, name));
        sources.insert(name, item.Source);
    }

    SetStage(3);
    Raise([&] {
        if (OnDownloadStart)
            OnDownloadStart(this);
    });
    // The downloader last served the manifest. The tests on Urls below count on Reset having
    // emptied it.
    m_downloader.Reset();
    m_downloader.TargetDir = m_runFolder;
    for (TLmAppUpdateItem& item : m_items) {
        if (item.Kind == 1)
            continue;
        item.DownloadDir = m_runFolder;
        if (!m_downloader.Urls.contains(item.Source))
            m_downloader.Urls << item.Source;
    }
    // With nothing but data values there is nothing to fetch, which counts as done;
    // OnDownloadStart and OnDownloadEnd are raised all the same.
    bool done = m_downloader.Urls.isEmpty();
    if (!done) {
        m_downloader.Run();
        done = m_downloader.GetState() == TLmDownloader::State::Done;
    }
    Raise([&] {
        if (OnDownloadEnd)
            OnDownloadEnd(this);
    });
    // An abort returns here without an error text; no item has been applied and no serial stored.
    if (!done) {
        if (m_downloader.GetState() == TLmDownloader::State::Failed)
            m_error = m_downloader.ReplyText();
        return;
    }
    // Every file passes before the first item is applied: a refusal leaves nothing half done.
    for (const TLmAppUpdateItem& item : m_items)
        if (item.Kind != 1)
            CheckBeforeApply(item);
    // Stored before the items are applied. If one of them fails, the same manifest can still be
    // run again, as Run lets an equal serial pass, while older ones are already shut out.
    if (m_manifest.Serial > AppliedSerial()) {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(kSerialKey), m_manifest.Serial);
        // Write errors show in status only after the values went to the file. If the serial cannot
        // be kept, nothing is applied.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw Error(
                tr("Cannot keep the update's publication number in \"%1\"").arg(SettingsPath()));
    }
    SetStage(4);
    // The first item that throws ends the loop: earlier items stay applied, later ones are left
    // out, and m_updated stays false.
    for (TLmAppUpdateItem& item : m_items)
        Apply(item);
    m_updated = true;
}

// Refuses an item by throwing, and changes nothing itself. The digest is checked for each file,
// the version only where kind 0 or 2 replaces something already installed.
void TLmAutoUpdateEngine::CheckBeforeApply(const TLmAppUpdateItem& item)
{
    const QString name = DocumentName(item.Source);
    const QString downloaded = withSlash(item.DownloadDir) + name;
    // ParseManifest refuses a file without its digest; nothing else vouches for a file.
    if (item.Sha256.isEmpty())
        throw Error(
            tr("Update refused: the manifest gives no SHA-256 digest for %1").arg(item.Source));
    VerifyUpdateDigest(downloaded, item.Sha256);

    QString installed;
    if (item.Kind == 0)
        installed = withSlash(ExpandUpdateMacros(item.Target, Folders)) + name;
    else if (item.Kind == 2)
        installed = ExpandUpdateMacros(item.Target, Folders);
    // Custom items have no installed path here, so for them the digest is the whole check.
    if (installed.isEmpty() || !QFileInfo::exists(installed))
        return;
    // The analysis dropped items that say they are older; the file itself may say so too.
    const QString installedVersion = FileVersion(installed);
    // Both the manifest's version and the one in the downloaded file must hold: with 1.5
    // installed, an item that says 2.0 is refused if its file says 1.4. An empty version is
    // unknown and passes.
    for (const QString& version : {item.Version, FileVersion(downloaded)})
        if (IsDowngrade(version, installedVersion))
            throw Error(tr("Update refused: %1 %2 is older than the installed %3")
                            .arg(name, version.trimmed(), installedVersion.trimmed()));
}

// Carries out one item by its kind, relying on CheckBeforeApply having passed for its file. Kind 0
// puts a file in place, 1 writes a value into an INI file, 2 opens a downloaded program, and 3 is
// left to the handler.
void TLmAutoUpdateEngine::Apply(TLmAppUpdateItem& item)
{
    switch (item.Kind) {
    case 0: {
        const QString folder = withSlash(ExpandUpdateMacros(item.Target, Folders));
        if (!QDir().mkpath(folder))
            throw Error(tr("Cannot create destination directory."));
        const QString name = DocumentName(item.Source);
        const QString downloaded = withSlash(item.DownloadDir) + name;
        const QString destination = folder + name;
        if (!QFile::exists(downloaded))
            throw Error(tr("Cannot find downloaded file."));
        // Compared as absolute paths, so a relative ProgramPath matches too. An empty ProgramPath
        // turns this case off.
        if (!ProgramPath.isEmpty() && QFileInfo(destination).absoluteFilePath() ==
                                          QFileInfo(ProgramPath).absoluteFilePath()) {
            // The running program: a helper waits for it to exit, then renames the new file
            // over it. The paths are the helper's arguments, never part of its script.
            const QString staged = destination + QStringLiteral(".korva-new");
            QFile::remove(staged);
            if (!QFile::copy(downloaded, staged))
                throw Error(tr("Cannot write \"%1\"").arg(staged));
            // mv keeps the permissions of the staged file, so the new program can be started just
            // like the old one.
            QFile::setPermissions(staged, QFile::permissions(destination));
            // Started detached, since the helper has to outlive this program. "kill -0" sends no
            // signal and only tests whether the process exists. "korva-update" fills $0, which
            // makes the process number $1, the staged file $2 and the destination $3. Until the
            // program exits, the old file stays in place although the run reports itself as
            // updated.
            QProcess::startDetached(
                QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; "
                                "mv -f \"$2\" \"$3\""),
                 QStringLiteral("korva-update"),
                 QString::number(ProgramPid ? ProgramPid : QCoreApplication::applicationPid()),
                 staged, destination});
        } else {
            replaceFile(downloaded, destination);
        }
        break;
    }
    case 1: {
        // scheme://first/second/name=value. Here paths hold "/" themselves: a registry key
        // path is everything between the root and the value, an INI file path everything
        // before the section.
        const qsizetype sep = item.Source.indexOf(QLatin1String("://"));
        const QString scheme = sep < 0 ? QString() : item.Source.left(sep).toLower();
        const QStringList rest =
            sep < 0 ? QStringList() : item.Source.mid(sep + 3).split(QLatin1Char('/'));
        const bool registry = scheme == QLatin1String("registry");
        // With fewer than three parts all strings below stay empty, and the item is passed over
        // for want of a name.
        const bool whole = rest.size() >= 3;
        const QString assignment = whole ? rest.last() : QString();
        const QString first = !whole     ? QString()
                              : registry ? rest.first()
                                         : rest.mid(0, rest.size() - 2).join(QLatin1Char('/'));
        // For registry, HKEY_CURRENT_USER/Software/App/Name=5 gives the root, then "Software/App".
        // For ini, $APP/conf.ini/Main/Level=3 gives "$APP/conf.ini", then "Main".
        const QString second = !whole     ? QString()
                               : registry ? rest.mid(1, rest.size() - 2).join(QLatin1Char('/'))
                                          : rest[rest.size() - 2];
        // Only the first "=" divides, so "Name=a=b" stores "a=b". Without one, the value is empty.
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? assignment : assignment.left(eq);
        const QString value = eq < 0 ? QString() : assignment.mid(eq + 1);
        if (registry) {
            static const QStringList roots{"HKEY_CLASS_ROOT", "HKEY_CURRENT_USER",
                                           "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
            if (!roots.contains(first.toUpper()) || name.isEmpty())
                break;
            // Registry values go to the INI file ValuesStore, under the root in upper case, so its
            // spelling in the manifest makes no second entry.
            QSettings store(ValuesStore, QSettings::IniFormat);
            store.setValue(first.toUpper() + QLatin1Char('/') + second + QLatin1Char('/') + name,
                           value);
        } else if (scheme == QLatin1String("ini")) {
            if (name.isEmpty())
                break;
            // QSettings writes the change out at the latest when ini goes out of scope.
            QSettings ini(ExpandUpdateMacros(first, Folders), QSettings::IniFormat);
            ini.setValue(second + QLatin1Char('/') + name, value);
        } else {
            // A source without "://" has an empty scheme and ends here too.
            throw Error(tr("Unknown update type"));
        }
        break;
    }
    case 2: {
        const QString downloaded = withSlash(item.DownloadDir) +
                                   item.Source.mid(item.Source.lastIndexOf(QLatin1Char('/')) + 1);
        if (QFile::exists(downloaded)) {
            // A downloaded file does not normally carry the right to run, so it is added for the
            // owner.
            QFile::setPermissions(downloaded,
                                  QFile::permissions(downloaded) | QFileDevice::ExeOwner);
            OpenDocument(downloaded);
            // Run compares this with its own folder and then leaves it in place. The next run or
            // the destructor removes it.
            m_keptFolder = item.DownloadDir; // the program may not have opened its file yet
        }
        break;
    }
    case 3:
        // Called directly on the thread of the run, which is the worker when Threaded is set, and
        // not through Raise.
        if (m_items.OnCustomApply)
            m_items.OnCustomApply(m_items, item);
        break;
    default:
        break;
    }
}

} // namespace korva
