/*
 * Downloads a list of addresses one after another into a folder with libcurl, and makes private
 * folders for such downloads. Run frames a batch with its begin and end events and turns an Error
 * into a state and a reply; the virtual Fetch does the transfers. Two libcurl callbacks share one
 * Transfer record: one writes the body, the other reports progress and polls for an abort, which
 * another thread signals through the atomic state.
 */
#include "LmDownloader.h"

#include "platform/Error.h"
#include "update/LmAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korva {

// Works on the calling thread, so the events are raised there too. TargetDir must be set first: an
// empty one would become "/".
void TLmDownloader::Run()
{
    if (OnBegin)
        OnBegin(this);
    try {
        if (!TargetDir.endsWith(QLatin1Char('/')))
            TargetDir += QLatin1Char('/');
        if (!QDir().mkpath(TargetDir))
            throw Error(tr("Cannot create the target directory"));
        m_state = State::Busy;
        Fetch();
        // Fetch returns normally when it is cut off, so this test keeps Aborted from turning into
        // Done.
        if (m_state != State::Aborted)
            m_state = State::Done;
    } catch (const Error& e) {
        if (m_state != State::Aborted)
            m_state = State::Failed;
        m_replyCode = -1;
        m_replyText = e.message();
    }
    if (OnEnd)
        OnEnd(this);
}

void TLmDownloader::Reset()
{
    m_state = State::Idle;
    Urls.clear();
    TargetDir.clear();
    m_replyCode = -1;
    m_replyText.clear();
}

namespace {

// What the two C callbacks need, passed through libcurl's user pointer. It borrows file, which
// must stay open until curl_easy_perform returns. Aborted is protected, so the free functions
// reach it through a closure.
struct Transfer {
    TLmHTTPDownloader* self;
    QFile* file;
    QString path;
    std::function<void(const QString&, qint64, qint64)> progress;
    std::function<bool()> aborted;
    bool writeFailed = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = qint64(size * count);
    // Returning less than was handed over makes libcurl stop with a write error; writeFailed lets
    // Fetch name the file instead of showing libcurl's text.
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // total is 0 while the size is unknown, so a handler must not divide by it unchecked.
    if (t->progress && done > 0)
        t->progress(t->path, qint64(done), qint64(total));
    // libcurl also calls this while no data arrives, so an abort ends a stalled transfer as well.
    return t->aborted() ? 1 : 0; // non-zero cuts the transfer off
}

} // namespace

void TLmHTTPDownloader::Fetch()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw Error(tr("The HTTP client cannot start"));
    for (const QString& url : Urls) {
        if (Aborted())
            return;
        const QString scheme = QUrl(url).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            throw Error(tr("Only http:// and https:// addresses are downloaded: %1").arg(url));
        // Two addresses with the same document name collide here: the second open fails with
        // EEXIST and ends the batch, leaving the earlier files in place.
        const QString path = TargetDir + DocumentName(url);
        // Exclusive: whatever already sits under the name (a link planted by someone else, an
        // earlier download) is neither followed nor written over.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            throw Error(tr("Cannot create file \"%1\". %2").arg(path, qt_error_string(errno)));
        QFile file;
        // AutoCloseHandle gives the descriptor to file once open succeeds; after a failure it must
        // be closed by hand.
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw Error(tr("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        }

        Transfer transfer{this, &file, path,
                          [this](const QString& f, qint64 done, qint64 total) {
                              if (OnProgress)
                                  OnProgress(this, f, done, total);
                          },
                          [this] { return Aborted(); }};
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
        const QByteArray address = url.toUtf8();
        char error[CURL_ERROR_SIZE] = "";
        curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
        curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Mozzilla/4.0 (compatible;)");
        curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        // The scheme test above sees only the address in Urls; this option holds redirects to the
        // same two schemes.
        curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // A status of 400 or above becomes an error; otherwise the server's error page would be
        // saved as the wanted file.
        curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        const CURLcode rc = curl_easy_perform(curl.get());
        file.close();
        // The order matters: an abort also makes perform fail but is no error to report, and a
        // failed write has a clearer message than rc.
        if (Aborted())
            return;
        if (transfer.writeFailed)
            throw Error(tr("Cannot write file \"%1\"").arg(path));
        if (rc != CURLE_OK)
            throw Error(QStringLiteral("%1: %2").arg(
                url, QString::fromUtf8(*error ? error : curl_easy_strerror(rc))));
    }
}

namespace {

// Walks from the root folder to path, making missing folders (mode 0700) when create is set.
// Raises unless every folder and link on the way belongs to this user or to root and no other
// user can change it: a sticky folder (the temporary folder) lets others add entries there but
// not rename or remove ours. A link is followed to its target, which must pass the same test.
void walkPrivatePath(const QString& path, const QString& shown, bool create)
{
    const uid_t self = ::geteuid();
    QStringList prefixes{QStringLiteral("/")};
    QString prefix;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        prefixes << prefix;
    }
    const auto unusable = [&](int error) {
        return Error(QCoreApplication::translate("TLmDownloader",
                                                 "Cannot use the download folder \"%1\". %2")
                         .arg(shown, qt_error_string(error)));
    };
    for (const QString& folder : prefixes) {
        const QByteArray native = QFile::encodeName(folder);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            if (errno != ENOENT || !create)
                throw unusable(errno);
            // EEXIST means the entry appeared after the first lstat. The second lstat reads it, so
            // it still has to pass the tests below.
            if ((::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) ||
                ::lstat(native.constData(), &st) != 0)
                throw unusable(errno);
        }
        if (st.st_uid != self && st.st_uid != 0)
            throw Error(QCoreApplication::translate("TLmDownloader",
                                                    "Update refused: the download folder \"%1\" "
                                                    "is not private: \"%2\" belongs to another "
                                                    "user")
                            .arg(shown, folder));
        // Mode 0755 passes, 0775 is refused, and 01777 passes by its sticky bit. Links are left
        // out because their own permission bits do not control access.
        if (S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
            throw Error(QCoreApplication::translate("TLmDownloader",
                                                    "Update refused: the download folder \"%1\" "
                                                    "is not private: other users can change "
                                                    "\"%2\"")
                            .arg(shown, folder));
        if (S_ISLNK(st.st_mode)) {
            const QString target = QFileInfo(folder).canonicalFilePath();
            if (target.isEmpty())
                throw unusable(ENOENT);
            // The canonical target holds no links, so this goes one level deep; it already exists,
            // so nothing is created.
            walkPrivatePath(target, shown, false);
        } else if (!S_ISDIR(st.st_mode)) {
            throw unusable(ENOTDIR);
        }
    }
}

} // namespace

QString DefaultDownloadParent()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return (cache.isEmpty() ? QDir::tempPath() : cache) + QStringLiteral("/korva");
}

QString MakePrivateFolder(const QString& parent)
{
    const QString absolute = QDir::cleanPath(QFileInfo(parent).absoluteFilePath());
    walkPrivatePath(absolute, parent, true);
    // mkdtemp writes the chosen characters over the six X in place, so it needs a writable buffer,
    // which then holds the result. Resolving links first keeps them out of the returned path.
    QByteArray name = QFile::encodeName(QFileInfo(absolute).canonicalFilePath() +
                                        QStringLiteral("/update-XXXXXX"));
    if (!::mkdtemp(name.data())) // mode 0700, and never an existing name
        throw Error(
            QCoreApplication::translate("TLmDownloader", "Cannot create the target directory"));
    return QFile::decodeName(name);
}

} // namespace korva
