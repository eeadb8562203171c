/*
 * Checks password encryption from the bytes up: fixed ciphertexts, round trips with exact output
 * lengths, and the error texts for malformed input. A final test goes through a whole hosts file,
 * where saving and loading encrypt and decrypt the host passwords. The table-driven tests read
 * their rows from the slot of the same name ending in _data.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/KCrypt.h"
#include "config/KHosts.h"
#include "config/KSettings.h"
#include "platform/Error.h"

#include <QSettings>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// The expected strings in knownAnswers hold for this passphrase only, so a new default needs new
// ciphertexts there.
const QString kDefault = QLatin1String(kDefaultPasswordPassphrase);

} // namespace

class CryptTest : public QObject {
    Q_OBJECT

private slots:
    // Ciphertexts computed independently (OpenSSL's command line, Blowfish-ECB, the key being
    // the first 16 bytes of SHA-256 of the default passphrase).
    void knownAnswers()
    {
        // An empty password still yields one full block, so its stored form is not empty.
        QCOMPARE(EncryptPassword(QString(), kDefault), QStringLiteral("Zjz/tpeDnMQ="));
        QCOMPARE(EncryptPassword(QStringLiteral("secret"), kDefault),
                 QStringLiteral("TbvvKDqo2D8="));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("cipherBytes");
        // Padding adds at least one byte: 7 bytes fill one block of 8, while 8 bytes already need
        // a second one.
        QTest::newRow("empty") << QString() << 8;
        QTest::newRow("7 bytes") << QStringLiteral("1234567") << 8;
        QTest::newRow("8 bytes") << QStringLiteral("12345678") << 16;
        QTest::newRow("9 bytes") << QStringLiteral("123456789") << 16;
        QTest::newRow("blanks and quotes") << QStringLiteral(" a \"b\" ,c ") << 16;
        // Five characters but eight bytes in UTF-8 (1+2+1+1+3), hence two blocks; counting
        // characters would give one.
        QTest::newRow("non-ASCII") << QStringLiteral("p\u00e4ss\u20ac") << 16;
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        QFETCH(int, cipherBytes);
        const QString stored = EncryptPassword(password, kDefault);
        QCOMPARE(QByteArray::fromBase64(stored.toLatin1()).size(), cipherBytes);
        // Base64 length with padding and no line breaks: 8 bytes give 8/3*4+4 = 12 characters, 16
        // bytes give 24.
        QCOMPARE(stored.size(), cipherBytes / 3 * 4 + (cipherBytes % 3 ? 4 : 0));
        QCOMPARE(DecryptPassword(stored, kDefault), password);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain password")
            << QStringLiteral("secret") << QStringLiteral("Invalid Base64 Character");
        QTest::newRow("bad character")
            << QStringLiteral("ab$d") << QStringLiteral("Invalid Base64 Character");
        QTest::newRow("padding inside")
            << QStringLiteral("a=cd") << QStringLiteral("Invalid Base64 Character");
        // Valid Base64, but its 8 characters decode to 6 bytes, which is no multiple of the 8-byte
        // block. The empty row passes the Base64 step too and fails here for having no block at
        // all.
        QTest::newRow("not whole blocks")
            << QStringLiteral("abcd1234") << QStringLiteral("Invalid file format");
        QTest::newRow("empty") << QString() << QStringLiteral("Invalid file format");
    }
    void failures()
    {
        QFETCH(QString, stored);
        QTEST(errorOf([&] { DecryptPassword(stored, kDefault); }), "error");
    }

    void otherPassphrase()
    {
        const QString stored = EncryptPassword(QStringLiteral("secret"), kDefault);
        QString result;
        const QString error =
            errorOf([&] { result = DecryptPassword(stored, QStringLiteral("another")); });
        // A wrong key may give an error or merely a different text, so both outcomes are accepted.
        QVERIFY(!error.isEmpty() || result != QStringLiteral("secret"));
    }

    // A hosts file is saved and loaded with one key each, made from the passphrase the settings
    // hold at that time: a later load reads it again.
    void storeUsesOneKeyPerLoad()
    {
        TemporaryHome home;
        TKHostGroupItem root;
        TKHostGroupItem* group = root.Groups.Add();
        group->Name = QStringLiteral("Hosts");
        for (int i = 0; i < 20; ++i) {
            // Even numbers go to the root and odd ones to the group, so the single key setup must
            // serve both levels.
            TKHostItem* host = (i % 2 ? root.Groups.Items(0)->Hosts : root.Hosts).Add();
            host->Name = QStringLiteral("host%1").arg(i);
            host->Password = QStringLiteral("secret%1").arg(i);
        }
        const QString file = home.path() + QStringLiteral("/host.hst");
        // The counter runs on across calls, so only the difference matters.
        int setups = PasswordKeySetups();
        root.SaveToFile(file);
        QCOMPARE(PasswordKeySetups() - setups, 1);

        TKHostGroupItem loaded;
        setups = PasswordKeySetups();
        loaded.LoadFromFile(file);
        QCOMPARE(PasswordKeySetups() - setups, 1);
        QCOMPARE(loaded.Hosts.Items(0)->Password, QStringLiteral("secret0"));
        QCOMPARE(loaded.Groups.Items(0)->Hosts.Items(0)->Password, QStringLiteral("secret1"));

        // The temporary QSettings is destroyed at the end of this statement, which writes the new
        // passphrase out before the next load.
        QSettings(SettingsFileName(), QSettings::IniFormat)
            .setValue(QStringLiteral("Security/PasswordPassphrase"), QStringLiteral("another"));
        TKHostGroupItem again;
        again.LoadFromFile(file);
        QVERIFY(again.Hosts.Items(0)->Password != QStringLiteral("secret0"));
    }
};

KORVA_TEST_CLASS(CryptTest)
#include "CryptTest.moc"
