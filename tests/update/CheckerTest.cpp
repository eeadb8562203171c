#include "HttpServer.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/utUpdateChecker.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class CheckerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_served;
    QTemporaryDir m_program; // the program folder: update.pub and the installed files
    QTemporaryDir m_cache;   // the user's cache folder, where the checks download
    TemporaryHome m_home;    // the settings with the last publication number applied
    std::unique_ptr<HttpServer> m_server;

    // Publishes a manifest of one file of the given size, bound by its digest.
    bool serveManifest(const QString& name, int size)
    {
        // Needs the running server and the key from initTestCase. Manifests share one data.bin, so
        // a later call replaces the bytes an earlier manifest was bound to; a test therefore
        // publishes its own manifest just before using it.
        const QString manifest = m_served.filePath(name);
        const QString file = m_served.filePath(QStringLiteral("data.bin"));
        return writeFile(file, QByteArray(size, 'd')) &&
               writeFile(manifest,
                         QStringLiteral("<update><item><type>0</type><source>%1data.bin</source>"
                                        "<size>%2</size><target>%3</target></item></update>")
                             .arg(m_server->Base())
                             .arg(size)
                             .arg(m_program.path())
                             .toUtf8()) &&
               publishUpdate(m_served.filePath(QStringLiteral("publisher.key")), manifest, {file});
    }

private slots:
    void initTestCase()
    {
        // The private half signs in serveManifest, the public half goes where the checker is told
        // the program lives. Both must exist before the first manifest is published.
        QVERIFY(makeSigningKey(m_served.filePath(QStringLiteral("publisher.key")),
                               m_program.filePath(QStringLiteral("update.pub"))));
        // Four bytes, the size the tests play against: a manifest saying 99 makes the file out of
        // date, one saying 4 makes it present.
        QVERIFY(writeFile(m_program.filePath(QStringLiteral("data.bin")), "1234"));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
        // Set before any checker exists, so that the downloads land in the test's own folder.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    }
    void cleanupTestCase()
    {
        qunsetenv("XDG_CACHE_HOME");
        // The checks downloaded there, each into a folder of its own that it removed.
        const QDir downloads(m_cache.filePath(QStringLiteral("korva")));
        // Existence shows that the checks did use the redirected cache; without this, the
        // emptiness below would prove nothing.
        QVERIFY(downloads.exists());
        QVERIFY(downloads.isEmpty());
    }

    void urlDat_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain") << QByteArray("update=https://example.org/m.xml\n")
                               << "https://example.org/m.xml" << true;
        QTest::newRow("name in capitals")
            << QByteArray("home=x\r\nUPDATE=http://h/m.xml\r\n") << "http://h/m.xml" << true;
        // The blanks on both sides of the address are kept by the reader, and the address is still
        // allowed.
        QTest::newRow("untrimmed")
            << QByteArray("update= http://h/m.xml ") << " http://h/m.xml " << true;
        QTest::newRow("file scheme")
            << QByteArray("update=file:///etc/passwd") << "file:///etc/passwd" << false;
        // Without an update line the address is empty, and an empty address is not allowed.
        QTest::newRow("none") << QByteArray("home=https://example.org") << "" << false;
    }
    void urlDat()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("url.dat")), content));
        QTEST(ReadUpdateUrl(dir.filePath(QStringLiteral("url.dat"))), "url");
        QFETCH(QString, url);
        QTEST(IsUpdateUrlAllowed(url), "allowed");
        QCOMPARE(ReadUpdateUrl(dir.filePath(QStringLiteral("missing.dat"))), QString());
    }

    void notifiesWhenSomethingIsNeeded()
    {
        QVERIFY(serveManifest(QStringLiteral("needed.xml"), 99)); // the installed file has 4 bytes
        int notified = 0, checks = 0; // before the checker: its handlers use them
        TKUpdateChecker checker(m_server->Base() + QStringLiteral("needed.xml"), 20,
                                m_program.path());
        checker.OnNotify = [&] { ++notified; };
        checker.OnCheckFinished = [&](TLmAutoUpdateEngine*) { ++checks; };
        QTRY_VERIFY(checks >= 2); // and the timer started again after the first
        QVERIFY(notified >= 1);
        QCOMPARE(checker.Engine().ErrorMessage(), QString());
    }

    void quietWhenEverythingIsPresent()
    {
        // Only the size matches: the installed file holds "1234", the served one "dddd". Staying
        // quiet here means that equal size counts as present.
        QVERIFY(serveManifest(QStringLiteral("present.xml"), 4));
        int notified = 0, checks = 0; // before the checker: its handlers use them
        TKUpdateChecker checker(m_server->Base() + QStringLiteral("present.xml"), 20,
                                m_program.path());
        checker.OnNotify = [&] { ++notified; };
        checker.OnCheckFinished = [&](TLmAutoUpdateEngine*) { ++checks; };
        // Silence cannot be waited for, so two finished checks are awaited before the count of
        // notices is compared with zero.
        QTRY_VERIFY(checks >= 2);
        QCOMPARE(notified, 0);
    }

    void checksGoOnAfterAFailure()
    {
        QStringList errors;
        TKUpdateChecker checker(m_server->Base() + QStringLiteral("missing.xml"), 20,
                                m_program.path());
        checker.OnCheckFinished = [&](TLmAutoUpdateEngine* e) { errors << e->ErrorMessage(); };
        // A second entry can only come from a check that ran after the first had failed.
        QTRY_VERIFY(errors.size() >= 2);
        QVERIFY2(errors[0].contains(QLatin1String("404")), qPrintable(errors[0]));
    }
};

KORVA_TEST_CLASS(CheckerTest)
#include "CheckerTest.moc"
