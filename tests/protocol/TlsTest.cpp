#include "FakeAgent.h"
#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "protocol/KClient.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/bio.h>

#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

using namespace korva;
using namespace korva::test;

namespace {

// A real agent with a certificate of its own; the fingerprint is what --make-certificate printed.
struct TlsAgent {
    RealAgent agent;
    QString fingerprint;
    explicit TlsAgent(bool requireTls = true, const QString& extra = QString()) : agent(extra)
    {
        fingerprint = agent.enableTls(requireTls);
    }
    bool start() { return !fingerprint.isEmpty() && agent.start(); }
    QString certificate() const { return agent.path(QStringLiteral("tls/korva-agent.crt")); }
};

void aimAt(TKClient& client, quint16 port, const QString& host = QStringLiteral("127.0.0.1"))
{
    client.SetHost(host);
    client.SetPort(port);
}

void login(TKClient& client)
{
    client.Login(QLatin1String(RealAgent::kUser), QLatin1String(RealAgent::kPassword));
}

// Aims client at the agent, holds it to the agent's certificate (pinned as given) and logs in.
void pinnedLogin(TKClient& client, const TlsAgent& tls, const QString& pin)
{
    aimAt(client, tls.agent.port());
    TlsPolicy policy;
    policy.enabled = true;
    policy.pinnedFingerprint = pin;
    client.SetTls(policy);
    login(client);
}

QString loginError(TKClient& client)
{
    return errorOf([&] { login(client); });
}

} // namespace

class TlsTest : public QObject {
    Q_OBJECT
private slots:
    void fingerprints_data()
    {
        const QString canonical = QStringLiteral(
            "3F:A2:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:01:23:45:67:89:AB:CD:EF:10:"
            "32:54:76:98:BA");
        const QString hexDigits = QString(canonical).remove(QLatin1Char(':'));
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as printed") << canonical << canonical;
        QTest::newRow("plain lower case") << hexDigits.toLower() << canonical;
        QTest::newRow("SHA256: prefix") << "SHA256:" + hexDigits << canonical;
        QTest::newRow("openssl x509 output") << "sha256 Fingerprint=" + canonical << canonical;
        QTest::newRow("blanks around and between")
            << "  " + QString(canonical).replace(QLatin1Char(':'), QLatin1Char(' ')) + " "
            << canonical;
        QTest::newRow("one digit short") << hexDigits.chopped(1) << QString();
        QTest::newRow("one digit more") << hexDigits + "0" << QString();
        QTest::newRow("not hex") << "G" + hexDigits.mid(1) << QString();
        QTest::newRow("SHA-1 length") << hexDigits.left(40) << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fingerprints()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeFingerprint(text), expected);
    }

    // The monitor batch and a file round trip inside TLS, the agent held to its pinned key.
    void batchInsideTls()
    {
        TlsAgent tls;
        QVERIFY(tls.start());
        TKClient client;
        pinnedLogin(client, tls, tls.fingerprint.toLower()); // any form of it
        QVERIFY(client.Encrypted());
        QCOMPARE(client.TlsInfo().trust, TlsTrust::Pinned);
        QCOMPARE(client.TlsInfo().fingerprint, tls.fingerprint);
        QCOMPARE(client.TlsInfo().protocol, QStringLiteral("TLSv1.3"));
        QVERIFY(client.NewlyTrustedFingerprint().isEmpty());
        QVERIFY(client.SystemText().startsWith("Linux"));

        client.GetLoadAvg();
        client.GetCpuStatP();
        client.GetMemory();
        client.GetPartitionInfo();
        client.GetNetDevStat();
        client.GetProcesses();
        QVERIFY(client.GetUptime() > 0);
        QVERIFY(client.Memory().MemTotal() > 0);
        QVERIFY(client.CpuStatP().Count() >= 2);
        QVERIFY(client.NetDevStat().Count() >= 1);
        QVERIFY(client.Processes().Count() >= 1);

        // Raw bytes both ways: more than one TLS record of them.
        QTemporaryDir dir;
        QByteArray content;
        for (int i = 0; content.size() < 200000; ++i)
            content += "line " + QByteArray::number(i) + " of the configuration\n";
        QVERIFY(writeFile(dir.filePath(QStringLiteral("out.conf")), content));
        client.PutConf("tls.conf", dir.filePath(QStringLiteral("out.conf")),
                       QByteArray::number(content.size()));
        client.GetConf("tls.conf", "x", dir.filePath(QStringLiteral("in.conf")));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("in.conf"))), content);
        client.Quit();
        QVERIFY(!client.Connected());
    }

    // Whom the client trusts: a pin, an authority, or the user on first use; never a certificate
    // other than the pinned one.
    void certificateChecks_data()
    {
        QTest::addColumn<QString>("pin"); // "agent": the agent's own, "other": another one
        QTest::addColumn<bool>("authority");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("answer"); // -1: no one to ask, else the user's answer
        QTest::addColumn<int>("trust");  // TlsTrust, None: refused
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("asked");
        const QString localhost = QStringLiteral("localhost");
        const QString loopback = QStringLiteral("127.0.0.1");
        const int pinned = int(TlsTrust::Pinned), authority = int(TlsTrust::Authority),
                  firstUse = int(TlsTrust::FirstUse), refused = int(TlsTrust::None);
        QTest::newRow("pinned") << "agent" << false << loopback << 0 << pinned << "" << 0;
        QTest::newRow("other pinned")
            << "other" << false << loopback << 1 << refused << "has changed" << 0;
        QTest::newRow("other pinned, authority vouches")
            << "other" << true << loopback << 1 << refused << "has changed" << 0;
        QTest::newRow("authority, address") << "" << true << loopback << 0 << authority << "" << 0;
        QTest::newRow("authority, name") << "" << true << localhost << 0 << authority << "" << 0;
        QTest::newRow("first use trusted") << "" << false << loopback << 1 << firstUse << "" << 1;
        QTest::newRow("first use refused")
            << "" << false << loopback << 0 << refused << "is not trusted" << 1;
        QTest::newRow("no one to ask")
            << "" << false << loopback << -1 << refused << "is not trusted" << 0;
    }
    void certificateChecks()
    {
        QFETCH(QString, pin);
        QFETCH(bool, authority);
        QFETCH(QString, host);
        QFETCH(int, answer);
        QFETCH(int, trust);
        QFETCH(QString, message);
        QFETCH(int, asked);
        TlsAgent tls;
        QVERIFY(tls.start());
        TlsPolicy policy;
        policy.enabled = true;
        const QString other = NormalizeFingerprint(QString(64, QLatin1Char('a')));
        policy.pinnedFingerprint = pin == u"agent" ? tls.fingerprint : pin == u"other" ? other : "";
        // Self-signed: the certificate is its own authority.
        if (authority)
            policy.authorityFile = tls.certificate();
        int questions = 0;
        QString shown;
        if (answer >= 0)
            policy.trustFirstUse = [&](const TlsPeer& peer) {
                ++questions;
                shown = peer.fingerprint;
                return answer == 1;
            };
        TKClient client;
        aimAt(client, tls.agent.port(), host);
        client.SetTls(policy);
        const QString error = loginError(client);
        QCOMPARE(questions, asked);
        if (asked)
            QCOMPARE(shown, tls.fingerprint);
        if (trust == int(TlsTrust::None)) {
            QVERIFY2(error.contains(message), qPrintable(error));
            // The refusal names what was received, and nothing was said in the clear after it.
            QVERIFY2(error.contains(tls.fingerprint), qPrintable(error));
            QVERIFY(!client.Connected());
            QVERIFY(!tls.agent.log().contains(QLatin1String("login ")));
            return;
        }
        QVERIFY2(error.isNull(), qPrintable(error));
        QVERIFY(client.Encrypted());
        // Trusted on first use: the login went on under the new pin, which the caller keeps.
        QCOMPARE(client.TlsInfo().trust,
                 trust == int(TlsTrust::FirstUse) ? TlsTrust::Pinned : TlsTrust(trust));
        QCOMPARE(client.NewlyTrustedFingerprint(),
                 trust == int(TlsTrust::FirstUse) ? tls.fingerprint : QString());
        QCOMPARE(client.GetUptime() > 0, true);
    }

    // The question may take longer than the agent waits for a login: the login still works.
    void slowAnswerToTheQuestion()
    {
        TlsAgent tls(true, QStringLiteral("login_timeout = 1"));
        QVERIFY(tls.start());
        TlsPolicy policy;
        policy.enabled = true;
        policy.trustFirstUse = [](const TlsPeer&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            return true;
        };
        TKClient client;
        aimAt(client, tls.agent.port());
        client.SetTls(policy);
        const QString error = loginError(client);
        QVERIFY2(error.isNull(), qPrintable(error));
        QCOMPARE(client.NewlyTrustedFingerprint(), tls.fingerprint);
        QVERIFY(client.GetUptime() > 0);
    }

    // An agent killed under an encrypted connection: the next commands fail with the channel's
    // texts, and the client ends cleanly.
    void agentGoneAway()
    {
        TlsAgent tls;
        QVERIFY(tls.start());
        TKClient client;
        pinnedLogin(client, tls, tls.fingerprint);
        QVERIFY(::kill(pid_t(tls.agent.pid()), SIGKILL) == 0);
        QTRY_VERIFY(!errorOf([&] { client.GetLoadAvg(); }).isNull());
        QCOMPARE(errorOf([&] { client.GetLoadAvg(); }), QStringLiteral("Not connected."));
        client.Quit();
        QVERIFY(!client.Connected());
    }

    // TLS writes to a connection closed for writing fail with EPIPE, as the plain channel's do,
    // instead of ending the program with SIGPIPE.
    void tlsWritesRaiseNoSigpipe()
    {
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::shutdown(fds[0], SHUT_WR);
        BIO* bio = NoSignalSocketBio(fds[0]);
        QVERIFY(bio);
        errno = 0;
        QCOMPARE(BIO_write(bio, "x", 1), -1);
        QCOMPARE(errno, EPIPE);
        QVERIFY(!BIO_should_retry(bio));
        BIO_free(bio);
        ::close(fds[0]);
        ::close(fds[1]);
    }

    // What an agent's TLS settings and the host's disagree on is said plainly, and retried by
    // no one (a TlsError).
    void encryptionMismatch_data()
    {
        QTest::addColumn<bool>("agentTls");
        QTest::addColumn<bool>("clientTls");
        QTest::addColumn<QString>("message");
        QTest::newRow("agent requires it") << true << false << "accepts only encrypted connections";
        QTest::newRow("agent has none") << false << true << "does not offer encrypted connections";
        QTest::newRow("plain on both") << false << false << "";
    }
    void encryptionMismatch()
    {
        QFETCH(bool, agentTls);
        QFETCH(bool, clientTls);
        QFETCH(QString, message);
        RealAgent agent;
        if (agentTls)
            QVERIFY(!agent.enableTls(true).isEmpty());
        QVERIFY(agent.start());
        TKClient client;
        aimAt(client, agent.port());
        TlsPolicy policy;
        policy.enabled = clientTls;
        client.SetTls(policy);
        bool tlsError = false;
        QString error;
        try {
            login(client);
        } catch (const TlsError& e) {
            tlsError = true;
            error = e.message();
        } catch (const Error& e) {
            error = e.message();
        }
        if (message.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(!client.Encrypted());
            QVERIFY(client.GetUptime() > 0);
            return;
        }
        QVERIFY(tlsError);
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!client.Connected());
    }

    // Anything but 220 to starttls (a man in the middle, an old agent) ends the login with a
    // message that says encryption was refused, never the agent's bare "OK".
    void starttlsRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no certificate")
            << QByteArray("502 TLS not configured") << "has no TLS certificate set up";
        QTest::newRow("unknown command") << QByteArray("500 Unknown command")
                                         << "refused to start encryption (500 Unknown command)";
        QTest::newRow("a plain OK")
            << QByteArray("200 OK") << "refused to start encryption (200 OK)";
    }
    void starttlsRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        FakeAgent fake;
        fake.line("korva-agent 1.0 test").expect("starttls").line(answer).stall();
        fake.start();
        TKClient client;
        aimAt(client, fake.port());
        client.SetTimeouts(2000, 2000);
        TlsPolicy policy;
        policy.enabled = true;
        client.SetTls(policy);
        bool tlsError = false;
        QString error;
        try {
            login(client);
        } catch (const TlsError& e) {
            tlsError = true;
            error = e.message();
        } catch (const Error& e) {
            error = e.message();
        }
        QVERIFY2(tlsError, qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(!client.Connected());
        QVERIFY(fake.waitDone());
    }

    // A peer that agrees to starttls and then says nothing, or says more than it should in the
    // clear: the deadline and abort end the wait, the extra bytes end the connection.
    void misbehavingPeerAfterStarttls_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("message");
        QTest::newRow("silent, deadline") << "silent"
                                          << "No answer from";
        QTest::newRow("silent, abort") << "abort"
                                       << "Socket Error # 103";
        QTest::newRow("plain bytes after the 220") << "injects"
                                                   << "sent more than it should";
    }
    void misbehavingPeerAfterStarttls()
    {
        QFETCH(QString, peer);
        QFETCH(QString, message);
        FakeAgent fake;
        fake.line("korva-agent 1.0 test").expect("starttls");
        if (peer == u"injects")
            fake.send("220 Ready to start TLS\r\n200 Login OK\r\n").stall();
        else
            fake.line("220 Ready to start TLS").stall();
        fake.start();
        TKClient client;
        aimAt(client, fake.port());
        // With the abort, a deadline far off shows that the abort ended the wait.
        client.SetTimeouts(2000, peer == u"abort" ? 600000 : 300);
        TlsPolicy policy;
        policy.enabled = true;
        policy.pinnedFingerprint = QString(64, QLatin1Char('0'));
        client.SetTls(policy);
        std::atomic<bool> stop{false};
        std::thread aborter;
        if (peer == u"abort")
            aborter = std::thread([&] {
                while (!stop && !fake.isStalled())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                client.Abort();
            });
        QElapsedTimer timer;
        timer.start();
        const QString error = loginError(client);
        stop = true;
        if (aborter.joinable())
            aborter.join();
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(timer.elapsed() < 60000);
        QVERIFY(!client.Connected());
        QVERIFY(fake.waitDone());
    }
};

KORVA_TEST_CLASS(TlsTest)
#include "TlsTest.moc"
