/*
 * Checks signature verification of update files and the publishing step that prepares a manifest
 * for it. Two key pairs are generated once into a shared temporary directory, and the tests sign
 * with one or the other before calling VerifyUpdateFile with a public key. A file passes when that
 * call raises nothing; refusals are compared by the text of the raised error. The publishing tests
 * work in temporary directories of their own, so their manifests stay apart from the shared files.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmAutoUpdate.h"
#include "update/LmVerify.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class VerifyTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the path of the public key file, not its bytes; tests pass it through readFile to get
    // the key.
    QString m_publicKey;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, which matters because they all
        // rely on these keys.
        QVERIFY(makeSigningKey(path("publisher.key"), path("update.pub")));
        QVERIFY(makeSigningKey(path("stranger.key"), path("stranger.pub")));
        m_publicKey = path("update.pub");
    }

    void trustedKey()
    {
        QVERIFY(writeFile(path("manifest.xml"), "<update/>"));
        QVERIFY(signFiles(path("publisher.key"), {path("manifest.xml")}));
        const QByteArray key = TrustedUpdateKey(m_dir.path());
        QCOMPARE(key, readFile(m_publicKey));
        VerifyUpdateFile(path("manifest.xml"), path("manifest.xml.sig"), key); // raises nothing
    }

    // The publisher's script binds every file into the manifest by its digest, numbers the
    // manifest and signs it; the files need no signatures of their own.
    void publisherScript()
    {
        QTemporaryDir release, elsewhere;
        const QString manifest = release.filePath(QStringLiteral("manifest.xml"));
        const QString beside = release.filePath(QStringLiteral("korva"));
        // This file lies outside the manifest's directory, so the script can reach it only through
        // the list passed to publishUpdate, while korva is found beside the manifest.
        const QString given = elsewhere.filePath(QStringLiteral("libkorva.so"));
        QVERIFY(writeFile(beside, "console"));
        QVERIFY(writeFile(given, "library"));
        // The stated size 7 matches the seven bytes of "console". The third source has a v2
        // directory and a query, yet must still match libkorva.so by its file name. The ini item
        // names no file to hash, so its digest stays empty.
        QVERIFY(writeFile(
            manifest,
            "<?xml version=\"1.0\"?>\n<update>\n  <!-- the console -->\n"
            "  <item><type>0</type><source>https://h/dl/korva</source><size>7</size>"
            "<version>1.2</version><target>$APP</target></item>\n"
            "  <item><type>1</type><source>ini://$APP/a.ini/s/k=v</source></item>\n"
            "  <item><source>https://h/dl/v2/libkorva.so?x=1</source><target>$APP</target></item>\n"
            "</update>\n"));
        // Taken before publishing as the lower bound for a serial that follows the clock in
        // seconds.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(publishUpdate(path("publisher.key"), manifest, {given}));

        const QByteArray key = readFile(m_publicKey);
        VerifyUpdateFile(manifest, manifest + ".sig", key);
        QVERIFY(!QFile::exists(beside + ".sig"));
        QVERIFY(!QFile::exists(given + ".sig"));
        TLmManifestInfo info;
        const TLmAppUpdateItems items = ParseManifest(readFile(manifest), &info);
        QVERIFY(info.Serial >= before);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].Sha256, FileSha256(beside));
        QCOMPARE(items[0].Version, QStringLiteral("1.2"));
        QCOMPARE(items[1].Sha256, QByteArray());
        QCOMPARE(items[2].Sha256, FileSha256(given));

        // Publishing again numbers higher, or as told.
        QVERIFY(publishUpdate(path("publisher.key"), manifest, {given}));
        TLmManifestInfo again;
        ParseManifest(readFile(manifest), &again);
        // Both runs can fall within the same second, so the clock alone would not give a strictly
        // higher serial.
        QVERIFY(again.Serial > info.Serial);
        // An explicit serial is used as given, even when it is lower than the one already in the
        // manifest.
        QVERIFY(publishUpdate(path("publisher.key"), manifest, {given}, 7));
        ParseManifest(readFile(manifest), &again);
        QCOMPARE(again.Serial, qint64(7));
        VerifyUpdateFile(manifest, manifest + ".sig", key);
    }

    // A manifest the script cannot bind is left as it was, and nothing is signed.
    void publisherScriptRefuses_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::newRow("a file it cannot find")
            << QByteArray("<update><item><source>http://h/missing.bin</source></item></update>");
        // The a.bin written by the test holds one byte, so a stated size of 99 cannot match.
        QTest::newRow("a size that differs")
            << QByteArray("<update><item><source>http://h/a.bin</source><size>99</size></item>"
                          "</update>");
        QTest::newRow("two files under one name")
            << QByteArray("<update><item><source>http://h/a.bin</source></item><item><source>"
                          "http://h/v2/a.bin</source></item></update>");
        QTest::newRow("not well-formed") << QByteArray("<update><item>");
    }
    void publisherScriptRefuses()
    {
        QFETCH(QByteArray, manifest);
        QTemporaryDir release;
        const QString file = release.filePath(QStringLiteral("manifest.xml"));
        QVERIFY(writeFile(file, manifest));
        QVERIFY(writeFile(release.filePath(QStringLiteral("a.bin")), "a"));
        QVERIFY(!publishUpdate(path("publisher.key"), file));
        QCOMPARE(readFile(file), manifest);
        // Hidden files are listed too, so a leftover temporary file or a signature would make this
        // comparison fail.
        QCOMPARE(QDir(release.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"a.bin", "manifest.xml"}));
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
        // Each row gets its own file name, so a signature made for one row cannot be picked up by
        // another. The unsigned row matches no branch below and therefore has no .sig file.
        const QString file = path(kind + QStringLiteral(".bin"));
        QVERIFY(writeFile(file, "payload"));
        QByteArray key = readFile(m_publicKey);
        if (kind == QLatin1String("tampered")) {
            QVERIFY(signFiles(path("publisher.key"), {file}));
            // Rewritten after signing with the same length and one letter changed, so only the
            // content can give it away.
            QVERIFY(writeFile(file, "payloaD"));
        } else if (kind == QLatin1String("stranger")) {
            QVERIFY(signFiles(path("stranger.key"), {file}));
        } else if (kind == QLatin1String("fallback")) {
            QVERIFY(signFiles(path("publisher.key"), {file}));
            // The signature itself is genuine here; it must fail because the key from
            // CompiledInUpdateKey is not the generated one.
            key = CompiledInUpdateKey();
        }
        const QString error =
            errorOf([&] { VerifyUpdateFile(file, file + QStringLiteral(".sig"), key); });
        // The message carries the bare file name, not the full path.
        QCOMPARE(error, QStringLiteral("Update signature check failed for %1: %2")
                            .arg(kind + QStringLiteral(".bin"), reason));
    }

    void badKey()
    {
        QVERIFY(writeFile(path("x.bin"), "x"));
        // An Ed25519 signature is 64 bytes long, so this one has the right length and the error
        // must come from the key.
        QVERIFY(writeFile(path("x.bin.sig"), QByteArray(64, 'a')));
        QVERIFY(errorOf([&] {
                    VerifyUpdateFile(path("x.bin"), path("x.bin.sig"), "not a key");
                }).endsWith(QLatin1String("the trusted key is no Ed25519 public key")));
    }
};

KORVA_TEST_CLASS(VerifyTest)
#include "VerifyTest.moc"
