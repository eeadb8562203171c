/*
 * Holds the version text, the autostart entry and the single-instance guard. The autostart half
 * writes or removes a desktop file, with KeepRunAtLogon putting an installation test in front of
 * SetRunAtLogon. The guard combines a lock file, which decides who is first, with a Unix socket,
 * on which the first copy listens and a later one connects. Acquire is to succeed before
 * ListenForActivation, which deletes any socket file it finds under its name. Both sides derive
 * the socket path from the same window class, so they must pass the same one.
 */
#include "utGlobals.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace korva {

QString GetFileVersionText()
{
    return QStringLiteral(KORVA_VERSION);
}

QString RunAtLogonFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/korva.desktop");
}

void SetRunAtLogon(const QString& programPath, bool on)
{
    const QString file = RunAtLogonFileName();
    if (!on) {
        QFile::remove(file);
        return;
    }
    if (!ForceDirectories(QFileInfo(file).absolutePath()))
        return;
    QFile entry(file);
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Exec quoting of the desktop entry format: the path in double quotes, \ " ` $ escaped.
    QString quoted = programPath;
    // The backslash has to be first: done later, it would double the backslashes just added for
    // the other characters. A folder named a$b becomes a\$b.
    for (const char* c : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Korva\nExec=\"%1\"\n"
                               "X-GNOME-Autostart-enabled=true\n")
                    .arg(quoted)
                    .toUtf8());
}

QStringList InstallPrefixes()
{
    return {QStringLiteral("/usr"), QStringLiteral("/usr/local"), QStringLiteral("/opt"),
            QDir::homePath() + QStringLiteral("/.local")};
}

// Resolves the program and each prefix to real paths, looks for a prefix match, then climbs from
// the program's folder to the root looking for a build tree.
bool IsInstalledProgram(const QString& programPath, const QStringList& prefixes)
{
    // Links resolved on both sides where they exist: a link in /usr/local/bin to a build
    // folder's program is not an installation.
    const auto resolved = [](const QString& path) {
        // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path
        // then stands in, so a missing prefix folder can still be compared.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                   : canonical;
    };
    const QString program = resolved(programPath);
    const bool underPrefix = std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& p) {
        // The added slash makes the match end at a folder boundary: /optional/korva does not count
        // as being under /opt.
        return program.startsWith(resolved(p) + QLatin1Char('/'));
    });
    if (!underPrefix)
        return false;
    // For /usr/bin/korva this checks /usr/bin, /usr and /. cdUp fails at the root, which ends the
    // loop with true.
    for (QDir dir = QFileInfo(program).dir();;) {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return false;
        if (!dir.cdUp())
            return true;
    }
}

void KeepRunAtLogon(const QString& programPath, bool on)
{
    if (IsInstalledProgram(programPath))
        SetRunAtLogon(programPath, on);
}

namespace {

QString socketPath(const QString& windowClass)
{
    // The temporary folder can be shared by several users, so the user id in the name keeps their
    // sockets apart.
    return QDir::tempPath() + QStringLiteral("/%1.%2.sock").arg(windowClass).arg(::getuid());
}

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    // With >= one byte stays free for the closing zero, which the memset below supplies. A longer
    // path is refused rather than cut, since a cut one would name another file.
    if (std::size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace

struct TKSingleInstance::Private {
    std::unique_ptr<QLockFile> lock;
    int listenFd = -1;
    QString socketFile;
    std::unique_ptr<QSocketNotifier> notifier;
};

TKSingleInstance::TKSingleInstance() : d(std::make_unique<Private>()) {}

TKSingleInstance::~TKSingleInstance()
{
    // The notifier goes before its descriptor is closed, so it does not watch a closed or reused
    // number. The lock is released last, with d, after this body has removed the socket file;
    // otherwise a new owner's socket file could be removed here.
    d->notifier.reset();
    // listenFd is set back to -1 when setting up fails, so the file is removed here just when this
    // object was listening on it.
    if (d->listenFd >= 0) {
        ::close(d->listenFd);
        QFile::remove(d->socketFile);
    }
}

// Tries the lock once without waiting. On success the QLockFile stays in d, which keeps the name
// owned until this object is destroyed.
bool TKSingleInstance::Acquire(const QString& name)
{
    d->lock = std::make_unique<QLockFile>(QDir::tempPath() + QLatin1Char('/') + name +
                                          QStringLiteral(".lock"));
    d->lock->setStaleLockTime(0); // only a dead owner makes a lock stale
    if (d->lock->tryLock(0))
        return true;
    // A lock file that cannot be created at all counts as no other copy.
    const bool held = d->lock->error() == QLockFile::LockFailedError;
    d->lock.reset();
    return !held;
}

void TKSingleInstance::ListenForActivation(const QString& windowClass,
                                           std::function<void()> activate)
{
    sockaddr_un address;
    d->socketFile = socketPath(windowClass);
    if (!socketAddress(d->socketFile, address))
        return;
    QFile::remove(d->socketFile); // left by a copy that died; we own the lock now
    d->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (d->listenFd < 0 ||
        ::bind(d->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(d->listenFd, 4) != 0) {
        if (d->listenFd >= 0)
            ::close(d->listenFd);
        // Marks the object as not listening, so the destructor does not close the descriptor a
        // second time.
        d->listenFd = -1;
        return;
    }
    d->notifier = std::make_unique<QSocketNotifier>(d->listenFd, QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [this, activate] {
        // Connecting is the whole request: no bytes are read, and the connection is closed before
        // activate runs, so a slow activate does not hold it open.
        const int fd = ::accept4(d->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only our own user may ask: the folder is shared, the socket is not.
        ucred peer{};
        socklen_t len = sizeof peer;
        // The kernel records the peer's user id at connect time, so the test works even if the
        // asking copy has already closed its end.
        const bool sameUser =
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == ::getuid();
        ::close(fd);
        if (sameUser && activate)
            activate();
    });
}

bool ActivatePreviousInstance(const QString& windowClass)
{
    sockaddr_un address;
    if (!socketAddress(socketPath(windowClass), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Success means that a listener's queue took the connection; it does not tell whether the
    // window was shown.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace korva
