/*
 * Builds a plain text mail from a report and hands it to libcurl for sending over SMTP.
 * SendReportMail checks the settings, composes headers and body in memory, and blocks while curl
 * pulls that text through readPayload. Failures come back as false with a reason.
 */
#include "KReportMail.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace korva {

namespace {

// A header value or an address from user input: no line breaks or other control characters,
// so nothing the user typed can add headers or commands.
QByteArray oneLine(const QString& text)
{
    QString clean;
    for (const QChar c : text.trimmed())
        if (c.unicode() >= 0x20 && c != QChar(0x7f))
            clean += c;
    return clean.toUtf8();
}

// Angle brackets are dropped because the headers and the envelope add their own.
QByteArray address(const QString& text)
{
    QByteArray a = oneLine(text);
    a.replace('<', "").replace('>', "");
    return a;
}

QByteArray message(const TKReportMail& mail, const QByteArray& from, const QByteArray& to)
{
    QByteArray body = mail.Body.toUtf8();
    // The order matters: all line breaks become a single LF first, so the last step cannot double
    // the CR of an existing CRLF.
    body.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QByteArray subject = oneLine(mail.Subject);
    for (const char c : subject)
        if (uchar(c) >= 0x80) { // encoded, as headers are ASCII
            subject = "=?UTF-8?B?" + subject.toBase64() + "?=";
            // The loop must end here, as the assignment replaced the array it walks over.
            break;
        }
    return "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() +
           "\r\nTo: <" + to + ">\r\nFrom: <" + from + ">\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" +
           body + "\r\n";
}

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

// Called by curl until it returns 0, which marks the end: 10 bytes through a 4-byte buffer go out
// as 4, 4, 2, 0.
size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, size_t(upload->data.size() - upload->at));
    memcpy(buffer, upload->data.constData() + upload->at, n);
    upload->at += qsizetype(n);
    return n;
}

} // namespace

QString ReportMailUrl(const QString& server)
{
    const QString s = server.trimmed();
    if (s.contains(QLatin1String("://")))
        return s;
    return QStringLiteral("smtp://") + s;
}

bool SendReportMail(const TKReportMail& mail, QString* error)
{
    // A static is initialised once even when threads race here, and a failed start stays failed
    // for the whole run.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!initialised)
        return fail(QStringLiteral("The mail client cannot start"));
    const QByteArray to = address(mail.Recipient);
    const QByteArray from = mail.Sender.trimmed().isEmpty() ? to : address(mail.Sender);
    if (mail.Server.trimmed().isEmpty() || to.isEmpty())
        return fail(QStringLiteral("No mail server or recipient is set"));
    const QByteArray url = ReportMailUrl(mail.Server).toUtf8();
    const QString scheme = QUrl(QString::fromUtf8(url)).scheme().toLower();
    if (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps"))
        return fail(QStringLiteral("Not a mail server address: %1").arg(mail.Server));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return fail(QStringLiteral("The mail client cannot start"));
    // curl keeps only pointers to upload, the recipient list and the error buffer, so they must
    // live until curl_easy_perform returns.
    Upload upload{message(mail, from, to)};
    const QByteArray mailFrom = '<' + from + '>';
    const QByteArray rcpt = '<' + to + '>';
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.constData());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(
        recipients, &curl_slist_free_all);
    char buffer[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encrypted whenever the server offers it; a server without STARTTLS still gets the report.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, buffer);
    // Seconds: 30 to connect and 120 for the whole transfer, which bounds how long the caller
    // blocks.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 120L);
    // Keeps curl from using signals for timeouts, which do not mix with worker threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl.get());
    // The buffer stays empty when curl has no details; the general text for the code is used then.
    if (rc != CURLE_OK)
        return fail(QString::fromUtf8(*buffer ? buffer : curl_easy_strerror(rc)));
    return true;
}

} // namespace korva
