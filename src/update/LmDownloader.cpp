#include "LmDownloader.h"

#include "platform/Error.h"
#include "update/LmAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace korva {

void TLmDownloader::Run()
{
    if (OnBegin)
        OnBegin(this);
    try {
        if (!TargetDir.endsWith(QLatin1Char('/')))
            TargetDir += QLatin1Char('/');
        if (!QDir().mkpath(TargetDir))
            throw Error(QStringLiteral("Target directory can not create"));
        m_state = State::Busy;
        Fetch();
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
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->progress && done > 0)
        t->progress(t->path, qint64(done), qint64(total));
    return t->aborted() ? 1 : 0; // non-zero cuts the transfer off
}

} // namespace

void TLmHTTPDownloader::Fetch()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw Error(QStringLiteral("The HTTP client cannot start"));
    for (const QString& url : Urls) {
        if (Aborted())
            return;
        const QString scheme = QUrl(url).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            throw Error(
                QStringLiteral("Only http:// and https:// addresses are downloaded: %1").arg(url));
        const QString path = TargetDir + DocumentName(url);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));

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
        curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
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
        if (Aborted())
            return;
        if (transfer.writeFailed)
            throw Error(QStringLiteral("Cannot write file \"%1\"").arg(path));
        if (rc != CURLE_OK)
            throw Error(QStringLiteral("%1: %2").arg(
                url, QString::fromUtf8(*error ? error : curl_easy_strerror(rc))));
    }
}

} // namespace korva
