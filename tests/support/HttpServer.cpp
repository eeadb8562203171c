/*
 * Runs Python's web server as a child process until the object goes, and reads the port from its
 * output.
 */
#include "HttpServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace korva::test {

HttpServer::HttpServer(const QString& folder)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 leaves the choice to the system; -u keeps the announcement from sitting in a buffer.
    m_process.start(QStringLiteral("python3"),
                    {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
    if (!m_process.waitForStarted())
        return;
    static const QRegularExpression port(QStringLiteral("port (\\d+)"));
    QByteArray output;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        m_process.waitForReadyRead(100);
        output += m_process.readAll();
        // Matched against everything read so far, since the line can arrive in pieces.
        const auto match = port.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_base = QStringLiteral("http://127.0.0.1:%1/").arg(match.captured(1));
            return;
        }
    }
}

HttpServer::~HttpServer()
{
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace korva::test
