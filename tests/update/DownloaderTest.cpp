#include "HttpServer.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "update/LmDownloader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class DownloaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_served;
    std::unique_ptr<HttpServer> m_server;
    QString m_base;

private slots:
    void initTestCase()
    {
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("small.txt")), "hello"));
        QVERIFY(writeFile(m_served.filePath(QStringLiteral("big.bin")), QByteArray(8 << 20, 'b')));
        m_server = std::make_unique<HttpServer>(m_served.path());
        QVERIFY(m_server->IsRunning());
        m_base = m_server->Base();
    }
    void cleanupTestCase() { m_server.reset(); }

    void fetchesIntoTheFolder()
    {
        QTemporaryDir target;
        TLmHTTPDownloader d;
        d.TargetDir = target.filePath(QStringLiteral("new/folder"));
        d.Urls = {m_base + QStringLiteral("small.txt"), m_base + QStringLiteral("big.bin")};
        QStringList events;
        qint64 lastDone = 0, lastTotal = 0;
        d.OnBegin = [&](TLmDownloader*) { events << "begin"; };
        d.OnEnd = [&](TLmDownloader*) { events << "end"; };
        d.OnProgress = [&](TLmDownloader*, const QString&, qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        };
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Done);
        QCOMPARE(events, (QStringList{"begin", "end"}));
        QCOMPARE(readFile(target.filePath(QStringLiteral("new/folder/small.txt"))),
                 QByteArray("hello"));
        QCOMPARE(readFile(target.filePath(QStringLiteral("new/folder/big.bin"))).size(), 8 << 20);
        QCOMPARE(lastDone, qint64(8 << 20));
        QCOMPARE(lastTotal, qint64(8 << 20));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("not found") << "missing.txt"
                                   << "404";
        QTest::newRow("file scheme") << "file:///etc/passwd"
                                     << "Only http:// and https:// addresses are downloaded";
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x"
                                    << "Only http:// and https:// addresses are downloaded";
    }
    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        QTemporaryDir target;
        TLmHTTPDownloader d;
        d.TargetDir = target.path();
        d.Urls = {url.contains(QLatin1String("://")) ? url : m_base + url};
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Failed);
        QCOMPARE(d.ReplyCode(), -1);
        QVERIFY2(d.ReplyText().contains(message), qPrintable(d.ReplyText()));
    }

    void abortCutsTheTransfer()
    {
        QTemporaryDir target;
        TLmHTTPDownloader d;
        d.TargetDir = target.path();
        d.Urls = {m_base + QStringLiteral("big.bin"), m_base + QStringLiteral("small.txt")};
        d.OnProgress = [](TLmDownloader* self, const QString&, qint64, qint64) { self->Abort(); };
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Aborted);
        QVERIFY(readFile(target.filePath(QStringLiteral("big.bin"))).size() < (8 << 20));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("small.txt"))));
    }

    void targetFolderCannotBeMade()
    {
        QTemporaryDir target;
        QVERIFY(writeFile(target.filePath(QStringLiteral("file")), "x"));
        TLmHTTPDownloader d;
        d.TargetDir = target.filePath(QStringLiteral("file/sub"));
        d.Urls = {m_base + QStringLiteral("small.txt")};
        d.Run();
        QCOMPARE(d.GetState(), TLmDownloader::State::Failed);
        QCOMPARE(d.ReplyText(), QStringLiteral("Target directory can not create"));
    }
};

KORVA_TEST_CLASS(DownloaderTest)
#include "DownloaderTest.moc"
