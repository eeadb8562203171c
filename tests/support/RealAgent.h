#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korva::test {

// The real korva-agent on 127.0.0.1 and a free port, with a temporary configuration, history
// folder, configuration folder and log folder (the only logs it may serve: logs/*.log).
class RealAgent {
public:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "correct horse";

    // extra: further lines for the [agent] section (several joined with newlines).
    explicit RealAgent(const QString& extra = QString());
    ~RealAgent();

    // Makes a certificate in the agent's folder with --make-certificate and adds the settings
    // that turn TLS on (and require_tls when asked) to the configuration start() writes. Returns
    // the certificate's fingerprint ("AB:CD:..."), empty on failure. Call before start().
    QString enableTls(bool requireTls = false);
    // Before start(): another login with kPassword, and text after [users] (sections of their
    // own, such as [actions]).
    void addUser(const QString& name) { m_users.append(name); }
    void addConfig(const QString& text) { m_sections += text + QLatin1Char('\n'); }
    bool start();
    quint16 port() const { return m_port; }
    // The metrics endpoint's port, when the extra settings turn it on (metrics_listen).
    quint16 metricsPort() const { return m_metricsPort; }
    qint64 pid() const { return m_process.processId(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString log();

    static QString binary();
    // Runs the agent with arguments and standard input; returns its exit code.
    static int runOnce(const QStringList& arguments, const QByteArray& input,
                       QByteArray* out = nullptr, QByteArray* err = nullptr);

private:
    QTemporaryDir m_dir;
    QString m_extra;
    QString m_tls; // the TLS lines of the [agent] section
    QStringList m_users;
    QString m_sections;
    QProcess m_process;
    QByteArray m_stderr;
    quint16 m_port = 0;
    quint16 m_metricsPort = 0;
};

} // namespace korva::test
