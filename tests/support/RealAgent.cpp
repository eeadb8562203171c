/*
 * Runs the agent program as a child process inside a temporary folder. The constructor,
 * enableTls(), addUser() and addConfig() only gather settings; start() writes them into one
 * configuration file, launches the agent and waits until its log names the port. Settings added
 * after start() therefore have no effect on the running agent. Short separate runs through
 * runOnce() make the password hash and the certificate.
 */
#include "RealAgent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace korva::test {

QString RealAgent::binary()
{
    return QStringLiteral(KORVA_AGENT_BINARY);
}

int RealAgent::runOnce(const QStringList& arguments, const QByteArray& input, QByteArray* out,
                       QByteArray* err)
{
    // The result is -1 when the program doesn't start, runs past 10 seconds or crashes; out and
    // err are filled only if it ended.
    QProcess p;
    p.start(binary(), arguments);
    if (!p.waitForStarted(5000))
        return -1;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(10000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

RealAgent::RealAgent(const QString& extra) : m_extra(extra)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("history"));
    QDir(m_dir.path()).mkpath(QStringLiteral("conf"));
    QDir(m_dir.path()).mkpath(QStringLiteral("logs"));
}

RealAgent::~RealAgent()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // The agent gets five seconds to end by itself before it is killed; the last wait returns
        // at once if it is already gone.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString RealAgent::log()
{
    // Reading empties the process's buffer, so the text is added up here and each call returns the
    // whole log, including lines that arrived in pieces.
    m_stderr += m_process.readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

QString RealAgent::enableTls(bool requireTls)
{
    const QString folder = path(QStringLiteral("tls"));
    QByteArray out;
    if (runOnce({QStringLiteral("--make-certificate"), folder}, {}, &out) != 0)
        return {};
    m_tls = QStringLiteral("tls_certificate = %1/korva-agent.crt\ntls_key = %1/korva-agent.key\n")
                .arg(folder);
    if (requireTls)
        m_tls += QStringLiteral("require_tls = true\n");
    return QString::fromLatin1(out.trimmed());
}

bool RealAgent::start()
{
    QByteArray hash;
    // The line feed ends the password on standard input. The one hash serves kUser and the users
    // from addUser() alike.
    if (runOnce({QStringLiteral("--hash-password")}, QByteArray(kPassword) + '\n', &hash) != 0)
        return false;
    QFile config(path(QStringLiteral("agent.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    QString users;
    for (const QString& user : m_users)
        users += QStringLiteral("%1 = %2\n").arg(user, QString::fromLatin1(hash.trimmed()));
    // The order matters: the extra and TLS lines must stand before [users] to belong to [agent],
    // and m_sections comes last because it brings its own section headers. One arg() call fills
    // all places in a single pass, so a "%1" inside a value stays as it is.
    config.write(QStringLiteral("[agent]\n"
                                "listen = 127.0.0.1:0\n"
                                "history_dir = %1\n"
                                "conf_dir = %2\n"
                                "syslog_allow = %3\n"
                                "%4\n"
                                "[users]\n"
                                "%5 = %6\n%7%8")
                     .arg(path(QStringLiteral("history")), path(QStringLiteral("conf")),
                          path(QStringLiteral("logs")) + QStringLiteral("/*.log"),
                          m_extra + QLatin1Char('\n') + m_tls, QLatin1String(kUser),
                          QString::fromLatin1(hash.trimmed()), users, m_sections)
                     .toUtf8());
    // Closing flushes the file, which must be complete before the agent reads it.
    config.close();

    // What its programs write by a relative name (the words of a pfork) stays in its folder.
    m_process.setWorkingDirectory(m_dir.path());
    m_process.start(binary(), {QStringLiteral("--config"), config.fileName()});
    if (!m_process.waitForStarted(5000))
        return false;
    static const QRegularExpression listening(
        QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        m_process.waitForReadyRead(100);
        const auto match = listening.match(log());
        static const QRegularExpression metrics(
            QStringLiteral("serving metrics on https?://[^ ]*:(\\d+)/metrics"));
        const auto metricsMatch = metrics.match(log());
        // With metrics on, both announcements (written one after the other) are awaited.
        if (match.hasMatch() &&
            (metricsMatch.hasMatch() || !m_extra.contains(QLatin1String("metrics_listen")))) {
            m_port = quint16(match.captured(1).toUInt());
            if (metricsMatch.hasMatch())
                m_metricsPort = quint16(metricsMatch.captured(1).toUInt());
            return true;
        }
        // An agent that has already ended will not announce a port, so the rest of the ten seconds
        // is not spent waiting.
        if (m_process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

} // namespace korva::test
