#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmVerify.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class VerifyTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_publicKey;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(makeSigningKey(path("publisher.key"), path("update.pub")));
        QVERIFY(makeSigningKey(path("stranger.key"), path("stranger.pub")));
        m_publicKey = path("update.pub");
    }

    void signedBySignScript()
    {
        QVERIFY(writeFile(path("manifest.xml"), "<update/>"));
        QVERIFY(signFiles(path("publisher.key"), {path("manifest.xml")}));
        const QByteArray key = TrustedUpdateKey(m_dir.path());
        QCOMPARE(key, readFile(m_publicKey));
        VerifyUpdateFile(path("manifest.xml"), path("manifest.xml.sig"), key); // raises nothing
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tampered") << "tampered"
                                  << "invalid signature";
        QTest::newRow("unsigned") << "unsigned"
                                  << "no signature";
        QTest::newRow("other key") << "stranger"
                                   << "invalid signature";
        QTest::newRow("compiled-in key") << "fallback"
                                         << "invalid signature";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString file = path(kind + QStringLiteral(".bin"));
        QVERIFY(writeFile(file, "payload"));
        QByteArray key = readFile(m_publicKey);
        if (kind == QLatin1String("tampered")) {
            QVERIFY(signFiles(path("publisher.key"), {file}));
            QVERIFY(writeFile(file, "payloaD"));
        } else if (kind == QLatin1String("stranger")) {
            QVERIFY(signFiles(path("stranger.key"), {file}));
        } else if (kind == QLatin1String("fallback")) {
            QVERIFY(signFiles(path("publisher.key"), {file}));
            key = CompiledInUpdateKey();
        }
        const QString error =
            errorOf([&] { VerifyUpdateFile(file, file + QStringLiteral(".sig"), key); });
        QCOMPARE(error, QStringLiteral("Update signature check failed for %1: %2")
                            .arg(kind + QStringLiteral(".bin"), reason));
    }

    void badKey()
    {
        QVERIFY(writeFile(path("x.bin"), "x"));
        QVERIFY(writeFile(path("x.bin.sig"), QByteArray(64, 'a')));
        QVERIFY(errorOf([&] {
                    VerifyUpdateFile(path("x.bin"), path("x.bin.sig"), "not a key");
                }).endsWith(QLatin1String("the trusted key is no Ed25519 public key")));
    }
};

KORVA_TEST_CLASS(VerifyTest)
#include "VerifyTest.moc"
