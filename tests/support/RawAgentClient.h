#pragma once

// A raw protocol connection to a real agent, for what the console's client never sends.

#include "RealAgent.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <memory>

namespace korva::test {

inline QString fingerprintOf(const QSslCertificate& certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

// A raw connection for what the client never sends, from any address of 127.0.0.0/8; plain
// until it starts TLS.
struct Raw {
    QSslSocket socket;
    QByteArray first; // the greeting, or why the agent refused the connection
    explicit Raw(quint16 port, const QString& from = QStringLiteral("127.0.0.1"))
    {
        socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(5000);
        first = readLine();
    }
    QByteArray readLine(int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!socket.canReadLine() && t.elapsed() < ms &&
               socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(20);
        return socket.readLine().trimmed();
    }
    QByteArray ask(const QByteArray& line)
    {
        socket.write(line + "\r\n");
        socket.flush();
        return readLine();
    }
    // The lines of one reply, up to its last ("200 ..." after "200-...").
    QList<QByteArray> readReply()
    {
        QList<QByteArray> lines;
        do
            lines.append(readLine());
        while (lines.back().size() > 3 && lines.back()[3] == '-');
        return lines;
    }
    // The handshake after the agent's "220": verified against trusted alone when given, else
    // not verified (the caller pins the fingerprint).
    bool encrypt(const QSslCertificate& trusted = QSslCertificate())
    {
        if (trusted.isNull()) {
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        } else {
            QSslConfiguration configuration = socket.sslConfiguration();
            configuration.setCaCertificates({trusted});
            configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
            socket.setSslConfiguration(configuration);
        }
        socket.startClientEncryption();
        return socket.waitForEncrypted(5000);
    }
    // The last line of the reply ("200 ..." after any "200-..." lines).
    QByteArray askLast(const QByteArray& line)
    {
        socket.write(line + "\r\n");
        socket.flush();
        return readReply().back();
    }
    bool login(const char* password = RealAgent::kPassword)
    {
        return ask(QByteArray("auth ") + RealAgent::kUser + ' ' + password) == "200 Login OK";
    }
    bool startTls() { return ask("starttls") == "220 Ready to start TLS" && encrypt(); }
    QString fingerprint() const { return fingerprintOf(socket.peerCertificate()); }
    bool waitClosed(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
            socket.waitForReadyRead(50);
            socket.readAll();
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    }
};

inline std::unique_ptr<Raw> rawLoggedIn(const RealAgent& agent, bool tls = false)
{
    auto raw = std::make_unique<Raw>(agent.port());
    if (tls && !raw->startTls())
        return nullptr;
    if (!raw->login())
        return nullptr;
    return raw;
}

} // namespace korva::test
